// The editor as a view of its document: what F7 and F9 take (the file, or
// the text as shown when the file cannot hold it), unsaved state that undo
// clears, walkthroughs kept in UTF-8, a working folder nobody changes, new
// games in empty panes, recovery right after a crash and wherever it can be
// kept, and the keyboard reaching every command.
#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTranslator>

#include <algorithm>

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "controller/savegame.h"
#include "editor/diagnostics_panel.h"
#include "editor/ending_view.h"
#include "editor/find_bar.h"
#include "editor/item_window.h"
#include "editor/outline_panel.h"
#include "editor/recovery.h"
#include "engine/output.h"
#include "platform/platform.h"
#include "tests/editor/fixture.h"

namespace mirvol::testing {

namespace {

const char* const kHall =
    "#зал\n"
    " ИМЯ \"Большой зал\"\n"
    " Описание\n"
    "  \"Здесь темно.\"\n"
    " Конец\n";

}  // namespace

class DocumentViewTest : public QObject {
    Q_OBJECT

    GuiFixture f;

    QPlainTextEdit* Memo() { return f.Editor().TextArea(); }
    void Open(const QString& path) { f.Editor().OpenFile(path); }
    void Command(const QString& command) {
        auto* field = f.Game().findChild<QLineEdit*>(QStringLiteral("Edit1"));
        field->setText(command);
        QTest::keyClick(field, Qt::Key_Return);
    }
    ino_t Inode(const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
    }

private slots:
    void init() { f.Start(); }
    void cleanup() { f.Stop(); }

    // F7 and F9 on a file that has not changed leave it as it is: the same
    // file (not a new one put in its place), its line ends untouched.
    void anUnchangedFileIsNotRewritten_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("F7") << QStringLiteral("Check");
        QTest::newRow("F9") << QStringLiteral("mExec");
        QTest::newRow("Shift+F7") << QStringLiteral("CheckWalkthrough");
    }
    void anUnchangedFileIsNotRewritten() {
        QFETCH(QString, command);
        QByteArray bytes = f.Scenario(kHall);
        bytes.replace("\r\n", "\n");  // LF line ends, as another editor wrote them
        f.WriteFile(f.Path("hall.scn"), bytes);
        Open(f.Path("hall.scn"));
        const ino_t before = Inode(f.Path("hall.scn"));
        f.Trigger(command.toLatin1().constData());
        QCOMPARE(Inode(f.Path("hall.scn")), before);
        QCOMPARE(f.ReadFile(f.Path("hall.scn")), bytes);
        QVERIFY(f.platform.questions.isEmpty());
    }

    // A file that cannot be written back is run and checked as it is shown,
    // from memory: a UTF-8 scenario with a character code page 866 lacks.
    void aReadOnlyTextRunsAsShown() {
        f.WriteFile(f.Path("ro.scn"), QByteArray(kHall) + "; ☺\n");
        Open(f.Path("ro.scn"));
        QVERIFY(!f.Editor().ReadOnlyReason().isEmpty());
        const QByteArray disk = f.ReadFile(f.Path("ro.scn"));
        f.platform.boxes.clear();
        f.Editor().Run();
        QVERIFY(f.Game().isVisible());
        QCOMPARE(f.Pane(kMainPaneId), (QStringList{QStringLiteral("БОЛЬШОЙ ЗАЛ"), QStringLiteral("Здесь темно.")}));
        QVERIFY2(f.Editor().StatusText().contains(QStringLiteral("как он показан")),
                 qPrintable(f.Editor().StatusText()));
        // F7 checks the same text; the rows name the file, never the copy.
        Memo()->appendPlainText(QStringLiteral(" ВОСТОК кухн"));
        f.Trigger("Check");
        const QStringList rows = f.Editor().Diagnostics()->Rows();
        QVERIFY2(!rows.isEmpty() && rows[0].startsWith(QStringLiteral("ro.scn:")), qPrintable(rows.join('\n')));
        QCOMPARE(f.ReadFile(f.Path("ro.scn")), disk);
        QVERIFY2(f.platform.boxes.isEmpty(), qPrintable(f.platform.boxes.join('\n')));
    }

    // A game run from memory is saved under the scenario's own name, not
    // the copy's, and loads back.
    void aGameRunFromMemoryIsSavedUnderTheScenariosName() {
        f.WriteFile(f.Path("ro.scn"), "#зал\n СЕВЕР кухня\n#кухня\n ЮГ зал\n; ☺\n");
        Open(f.Path("ro.scn"));
        QVERIFY(!f.Editor().ReadOnlyReason().isEmpty());
        f.platform.boxes.clear();  // the note that it is read-only
        f.Editor().Run();
        QVERIFY(f.Game().isVisible());
        Command(QStringLiteral("север"));
        f.platform.answers.push_back(f.Path("ro.sav"));
        f.Game().SaveGame();
        SavedGame saved;
        QVERIFY(ParseSavedGame(f.ReadFile(f.Path("ro.sav")).toStdString(), saved));
        QCOMPARE(QString::fromStdString(saved.scenarioFile), f.Path("ro.scn"));
        QCOMPARE(QString::fromStdString(saved.playingFile), f.Path("ro.scn"));
        Command(QStringLiteral("юг"));
        f.platform.answers.push_back(f.Path("ro.sav"));
        f.Game().LoadGame();
        QVERIFY2(f.platform.boxes.isEmpty(), qPrintable(f.platform.boxes.join('\n')));
        QCOMPARE(f.Pane(kMainPaneId).value(0), QStringLiteral("КУХНЯ"));
    }

    // «Проверить прохождение…» plays beside a game in the game window: the
    // game, its panes and its next command are as they were.
    void aWalkthroughCheckLeavesTheGameAlone() {
        f.RunFromEditor("#зал\n СЕВЕР кухня\n#кухня\n ЮГ зал\n");
        Command(QStringLiteral("север"));
        const QStringList panes = f.Pane(kMainPaneId);
        f.WriteFile(f.Path("other.scn"), f.Scenario("#поле\n ВОСТОК лес\n#лес\n"));
        f.WriteFile(f.Path("other.walkthrough"), ":run other.scn\nвосток\n:expect location лес\n");
        f.platform.answers.push_back(f.Path("other.walkthrough"));
        f.Trigger("CheckWalkthrough");
        QCOMPARE(f.Editor().Diagnostics()->Summary(),
                 QStringLiteral("Прохождение other.walkthrough: проверок выполнено 1, нарушено 0."));
        QVERIFY(f.Game().isVisible());
        QCOMPARE(f.Pane(kMainPaneId), panes);
        Command(QStringLiteral("юг"));
        QCOMPARE(f.Pane(kMainPaneId).value(0), QStringLiteral("ЗАЛ"));
        QVERIFY2(f.platform.boxes.isEmpty(), qPrintable(f.platform.boxes.join('\n')));
    }

    // Undo back to the text saved leaves nothing unsaved: no mark in the
    // title, no question at closing.
    void undoBackToTheSavedTextIsClean_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("code page 866") << QStringLiteral("hall.scn") << f.Scenario(kHall);
        // The text area gives a no-break space back as a plain one.
        QTest::newRow("a no-break space")
            << QStringLiteral("a.walkthrough") << QByteArray(":run hall.scn\nсмотреть\u00a0всё\n");
    }
    void undoBackToTheSavedTextIsClean() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        f.WriteFile(f.Path(name), bytes);
        Open(f.Path(name));
        QVERIFY(!f.Editor().IsModified());
        Memo()->setFocus();
        QTest::keyClicks(Memo(), QStringLiteral("x"));
        QVERIFY(f.Editor().IsModified());
        QVERIFY(f.Editor().isWindowModified());
        f.Trigger("UndoItem");
        QVERIFY(!f.Editor().IsModified());
        QVERIFY(!f.Editor().isWindowModified());
        // Redo is an edit again; undo once more is clean once more.
        f.Trigger("RedoItem");
        QVERIFY(f.Editor().IsModified());
        f.Trigger("UndoItem");
        QVERIFY(!f.Editor().IsModified());
        QVERIFY(f.Editor().close());
        QVERIFY(f.platform.questions.isEmpty());
    }

    // A walkthrough opened in the editor is UTF-8 and saved so; it is not a
    // scenario to run.
    void aWalkthroughStaysUtf8() {
        const QByteArray walkthrough(":run hall.scn\nсмотреть\n? Здесь темно.\n");
        f.WriteFile(f.Path("hall.scn"), f.Scenario(kHall));
        f.WriteFile(f.Path("a.walkthrough"), walkthrough);
        Open(f.Path("a.walkthrough"));
        QVERIFY(f.platform.boxes.isEmpty());  // no word of a conversion
        QCOMPARE(Memo()->toPlainText(), QString::fromUtf8(walkthrough));
        QTextCursor end(Memo()->document());
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral("север\n"));
        QVERIFY(f.Editor().Save());
        QCOMPARE(f.ReadFile(f.Path("a.walkthrough")), walkthrough + "север\n");
        QVERIFY(f.platform.questions.isEmpty());  // no "save in 866?"
        f.Editor().Run();
        QVERIFY(!f.Game().isVisible());
        QCOMPARE(f.platform.boxes.size(), 1);
        QVERIFY(f.platform.boxes[0].contains(QStringLiteral("файл прохождения")));
    }

    // Nothing changes the working folder: the scenario's folder is handed
    // to the game, which finds the includes there.
    void theWorkingFolderStaysWhereItWas() {
        QVERIFY(QDir(f.Folder()).mkpath(QStringLiteral("game")));
        f.WriteFile(f.Path("game/room.inc"), f.Scenario(" Описание\n  \"Из файла рядом.\"\n Конец\n"));
        f.WriteFile(f.Path("game/main.scn"), f.Scenario("#зал\n^room.inc\r\n"));
        QDir::setCurrent(QDir::tempPath());
        const QString before = QDir::currentPath();
        Open(f.Path("game/main.scn"));
        f.Editor().Run();
        QCOMPARE(QDir::currentPath(), before);
        QVERIFY2(f.Pane(kMainPaneId).contains(QStringLiteral("Из файла рядом.")),
                 qPrintable(f.Pane(kMainPaneId).join('\n') + f.platform.boxes.join('\n')));
        f.Trigger("Check");
        QCOMPARE(f.Editor().Diagnostics()->Summary(), QStringLiteral("Проверка: ошибок нет."));
        QCOMPARE(QDir::currentPath(), before);
        QDir::setCurrent(f.Folder());
    }

    // A new game starts from empty panes, whatever the last one left there.
    void aNewGameStartsFromEmptyPanes() {
        f.RunFromEditor("#зал\n Описание\n  \"Первая игра.\"\n Конец\n");
        Memo()->setPlainText(QString::fromUtf8(kHall));
        f.Editor().Run();
        QCOMPARE(f.Pane(kMainPaneId), (QStringList{QStringLiteral("БОЛЬШОЙ ЗАЛ"), QStringLiteral("Здесь темно.")}));
    }

    // The Open dialog shows encoded games and walkthroughs too.
    void openShowsEveryKindOfFile() {
        f.platform.answers.push_back(std::nullopt);
        f.Trigger("N4");
        QCOMPARE(f.platform.dialogs.size(), 1);
        for (const char* pattern : {"*.scn", "*.scc", "*.walkthrough"})
            QVERIFY2(f.platform.dialogs[0].contains(QLatin1String(pattern)), qPrintable(f.platform.dialogs[0]));
    }

    // Opening another file clears the outline's filter, so its entries show.
    void openingAFileClearsTheOutlineFilter() {
        f.WriteFile(f.Path("hall.scn"), f.Scenario(kHall));
        f.Editor().Outline()->SetFilter(QStringLiteral("кухня"));
        Open(f.Path("hall.scn"));
        QCOMPARE(f.Editor().Outline()->findChild<QLineEdit*>()->text(), QString());
    }

    // A recovery file whose editor was killed a moment ago is offered at
    // once, before its parent has even reaped it.
    void recoveryRightAfterACrash() {
        const pid_t child = ::fork();
        if (child == 0) {
            ::pause();
            ::_exit(0);
        }
        QVERIFY(child > 0);
        QVERIFY(::kill(child, SIGKILL) == 0);
        // Waited for until it has ended, and left unreaped: a zombie now.
        siginfo_t ended{};
        QVERIFY(::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) == 0);
        QVERIFY(QDir().mkpath(RecoveryFile::Folder()));
        f.WriteFile(QDir(RecoveryFile::Folder()).filePath(QStringLiteral("edits-%1.txt").arg(child)),
                    "\n#потерянный зал\n");
        f.platform.choices = {0};
        f.Editor().OfferRecovery();
        ::waitpid(child, nullptr, 0);
        QCOMPARE(f.platform.questions.size(), 1);
        QCOMPARE(Memo()->toPlainText(), QStringLiteral("#потерянный зал\n"));
    }

    // When the data folder cannot take the recovery file, another place
    // does, and the status line says where.
    void recoveryKeptElsewhereWhenTheDataFolderFails() {
        const QString data = RecoveryFile::Folder();
        QVERIFY(QDir().mkpath(QFileInfo(data).path()));
        QDir(data).removeRecursively();
        f.WriteFile(data, "not a folder");  // nothing can be created there
        f.WriteFile(f.Path("hall.scn"), f.Scenario(kHall));
        Open(f.Path("hall.scn"));
        Memo()->appendPlainText(QStringLiteral("#кухня"));
        QTRY_VERIFY2(f.Editor().StatusText().contains(QStringLiteral("откладываются в")),
                     qPrintable(f.Editor().StatusText()));
        const QString where = f.Editor().StatusText().section(QStringLiteral("откладываются в "), 1);
        QVERIFY2(QFile::exists(where), qPrintable(where));
        QVERIFY(f.ReadFile(where).endsWith("#кухня"));
        // And a crash leaves it to be found there.
        f.Editor().OfferRecovery();  // this editor runs: nothing offered
        QVERIFY(f.platform.questions.isEmpty());
        QFile::remove(data);
    }

    // An empty text offers a start: the skeleton goes into the text as an
    // edit (the file stays empty until saved), and the offer goes.
    void anEmptyTextOffersAStart() {
        auto* panel = Memo()->findChild<QWidget*>(QStringLiteral("StartPanel"));
        QVERIFY(panel);
        QVERIFY(panel->isVisibleTo(Memo()));
        panel->findChild<QPushButton*>(QStringLiteral("NewFromSkeleton"))->click();
        QVERIFY(!panel->isVisibleTo(Memo()));
        QCOMPARE(f.ReadFile(f.Path("noname.scn")), QByteArray());
        QVERIFY(f.Editor().IsModified());
        // The skeleton is a scenario that checks clean and runs.
        f.Trigger("Check");
        QCOMPARE(f.Editor().Diagnostics()->Summary(), QStringLiteral("Проверка: ошибок нет."));
        f.Editor().Run();
        QVERIFY(f.Game().isVisible());
        // The example is there to be opened.
        QVERIFY(panel->findChild<QPushButton*>(QStringLiteral("OpenExample"))->isEnabled());
    }

    // A template adds no entry whose label the text has already, and says
    // where it is; "Добавить и закрыть" puts the cursor on what it added.
    void aTemplateRefusesALabelThatExistsAndShowsWhatItAdded() {
        const QByteArray file = f.Scenario("#зал\n$фляга\n РАСПОЛОЖЕНИЕ зал\n");
        f.WriteFile(f.Path("hall.scn"), file);
        Open(f.Path("hall.scn"));
        ItemWindow& item = f.Windows().Item();
        item.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("Фляга"));
        QVERIFY(!item.AddEntry());
        QCOMPARE(f.platform.boxes,
                 QStringList{QStringLiteral("Warning: Запись «$Фляга» уже есть в сценарии, в строке 2.\n"
                                            "Новая запись не добавлена.")});
        QCOMPARE(f.ReadFile(f.Path("hall.scn")), file);
        item.show();
        item.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("нож"));
        item.AddAndClose();
        QVERIFY(item.isHidden());
        QCOMPARE(Memo()->textCursor().block().text(), QStringLiteral("$нож"));
    }

    // Tab leaves the text for the next control; Ctrl+Tab types a tab.
    void tabMovesOnCtrlTabTypesATab() {
        f.Editor().show();
        QVERIFY(QTest::qWaitForWindowActive(&f.Editor()));
        Memo()->setFocus();
        QTest::keyClick(Memo(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(Memo()->toPlainText(), QStringLiteral("\t"));
        QTest::keyClick(Memo(), Qt::Key_Tab);
        QCOMPARE(Memo()->toPlainText(), QStringLiteral("\t"));
        QVERIFY(!Memo()->hasFocus());
    }

    // The find bar and the diagnostics panel, once shown, come after the
    // buttons under the text, whichever of them was wanted first, and
    // Shift+Tab walks the same ring backwards.
    void tabOrderReachesTheFindBarAndTheDiagnostics_data() {
        QTest::addColumn<bool>("findFirst");
        QTest::newRow("find bar first") << true;
        QTest::newRow("diagnostics first") << false;
    }
    void tabOrderReachesTheFindBarAndTheDiagnostics() {
        QFETCH(bool, findFirst);
        f.Editor().show();
        QVERIFY(QTest::qWaitForWindowActive(&f.Editor()));
        const auto diagnose = [&] {
            f.Editor().Diagnostics()->ShowDiagnostics(
                {{"a.scn", 1, 1, check::Severity::Error, "ошибка"}}, QStringLiteral("1 ошибка"));
        };
        if (!findFirst) diagnose();
        f.Editor().Finder()->Open(true);
        if (findFirst) diagnose();
        f.Editor().Diagnostics()->SetWin(DiagnosticsPanel::Commands{"север"});
        const auto name = [](QWidget* w) -> QString {
            if (!w) return QStringLiteral("(none)");
            if (!w->objectName().isEmpty()) return w->objectName();
            if (!w->accessibleName().isEmpty()) return w->accessibleName();
            if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
            return QString::fromLatin1(w->metaObject()->className());
        };
        const auto walk = [&](Qt::Key key) {
            QStringList seen;
            Memo()->setFocus();
            for (int i = 0; i < 60; ++i) {
                QTest::keyClick(QApplication::focusWidget(), key);
                if (QApplication::focusWidget() == Memo()) return seen;
                seen << name(QApplication::focusWidget());
            }
            return seen;
        };
        // The buttons under the text, the start panel's, the find bar's, the
        // diagnostics', then the outline's and the map's.
        const QStringList ring = {
            "Button1", "Button2", "Button3", "OpenExample", "NewFromSkeleton", "ShowGuide",
            "FindText", "ReplaceText", "Слово целиком", "С учётом регистра", "Да&лее", "&Назад",
            "Закрыть поиск", "За&менить", "Заменить вс&е", "PlayWin", "DiagnosticsList",
            "OutlineFilter", "Записи сценария", "Карта мира", "О&бновить", "MapExport"};
        QCOMPARE(walk(Qt::Key_Tab), ring);
        QStringList backward = walk(Qt::Key_Backtab);
        std::reverse(backward.begin(), backward.end());
        QCOMPARE(backward, ring);
    }

    // The dialogs Qt draws itself speak Russian.
    void qtsOwnTextsAreRussian() {
        QVERIFY(InstallRussianQtTexts(*QCoreApplication::instance()));
        const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        const QString open = QCoreApplication::translate("QFileDialog", "Open");
        for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        QCOMPARE(cancel, QStringLiteral("Отмена"));
        QCOMPARE(open, QStringLiteral("Открыть"));
    }

    // Every control the keyboard reaches in both windows tells a screen
    // reader its Russian name and its role.
    void everyControlHasARussianNameAndRole() {
        f.Editor().show();
        f.RunFromEditor(kHall);
        const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
        for (QWidget* window : {static_cast<QWidget*>(&f.Editor()), static_cast<QWidget*>(&f.Game())}) {
            for (QWidget* control : window->findChildren<QWidget*>()) {
                if (control->focusPolicy() == Qt::NoFocus || control->focusProxy() ||
                    !control->isVisibleTo(window))
                    continue;
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control);
                QVERIFY(a);
                const QString what = control->objectName() + QLatin1Char(' ') +
                                     QString::fromLatin1(control->metaObject()->className());
                QVERIFY2(a->text(QAccessible::Name).contains(cyrillic), qPrintable(what));
                QVERIFY2(a->role() != QAccessible::NoRole, qPrintable(what));
            }
        }
    }

    // F10 opens the menu bar in both windows; leaving a game menu with
    // Escape gives the keys back to the command field.
    void f10OpensTheMenusAndEscapeGivesTheKeysBack() {
        f.Editor().show();
        QVERIFY(QTest::qWaitForWindowActive(&f.Editor()));
        QTest::keyClick(&f.Editor(), Qt::Key_F10);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());

        f.RunFromEditor(kHall);
        QVERIFY(QTest::qWaitForWindowActive(&f.Game()));
        auto* command = f.Game().findChild<QLineEdit*>(QStringLiteral("Edit1"));
        QTest::keyClick(&f.Game(), Qt::Key_F10);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        f.Game().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.Game()));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(command));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("look"));
        QCOMPARE(command->text(), QStringLiteral("look"));
    }

    // The "Игра окончена" panel keeps room for the story's end, and its
    // button stands clear of the edge.
    void theEndingPanelHasRoom() {
        f.Editor().show();
        f.RunFromEditor(kHall);
        for (const QString& command : {QStringLiteral("выход"), QStringLiteral("смотреть")}) {
            f.Game().findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(command);
            f.Game().RunGame();
        }
        EndingView& ending = f.Windows().Ending();
        QTRY_VERIFY(ending.isVisible());
        auto* text = ending.findChild<QPlainTextEdit*>(QStringLiteral("EndingText"));
        QVERIFY(text->viewport()->height() >= 10 * text->fontMetrics().lineSpacing());
        auto* button = ending.findChild<QPushButton*>(QStringLiteral("PlayAgain"));
        const QRect inBody(button->mapTo(ending.widget(), QPoint()), button->size());
        QVERIFY(ending.widget()->width() - inBody.right() >= 8);
    }

    // Every menu, menu item and button of both windows has its mnemonic.
    void everyCommandHasAMnemonic() {
        for (QWidget* window : {static_cast<QWidget*>(&f.Editor()), static_cast<QWidget*>(&f.Game())}) {
            for (QMenu* menu : window->findChildren<QMenu*>()) {
                QVERIFY2(menu->title().contains(QLatin1Char('&')), qPrintable(menu->title()));
                for (QAction* action : menu->actions())
                    if (!action->isSeparator() && !action->menu() && action->objectName() != QLatin1String("RecentFile"))
                        QVERIFY2(action->text().contains(QLatin1Char('&')), qPrintable(action->text()));
            }
            for (QPushButton* button : window->findChildren<QPushButton*>())
                QVERIFY2(button->text().contains(QLatin1Char('&')), qPrintable(button->text()));
        }
    }
};

const bool registeredDocumentView = RegisterTest<DocumentViewTest>();

}  // namespace mirvol::testing

#include "document_view_test.moc"
