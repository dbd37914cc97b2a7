// Errors that say where they are in the windows: "Проверить" and its panel,
// going to a row's line (in the open scenario or an include), the marks
// beside the lines it names, the error that stops "Запустить", and the place
// under a script error's box.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <optional>
#include <string>
#include <vector>

#include "editor/code_editor.h"
#include "editor/diagnostics_panel.h"
#include "editor/text_limit_note.h"
#include "platform/platform.h"
#include "scenario/text_limit.h"
#include "scenario/web_page.h"
#include "editor/background_task.h"
#include "tests/editor/fixture.h"

namespace mirvol::testing {

class DiagnosticsTest : public QObject {
    Q_OBJECT

    GuiFixture f;

    DiagnosticsPanel& Panel() { return *f.Editor().Diagnostics(); }

    // The text area's cursor as 1-based line and column.
    QPair<int, int> Cursor() {
        const QTextCursor c = f.Editor().TextArea()->textCursor();
        return {c.blockNumber() + 1, c.positionInBlock() + 1};
    }

    void Check(const char* utf8) {
        f.Editor().TextArea()->setPlainText(QString::fromUtf8(utf8));
        f.Editor().findChild<QAction*>(QStringLiteral("Check"))->trigger();
    }

private slots:
    void init() { f.Start(); }
    void cleanup() { f.Stop(); }

    void checkListsWhatItFinds_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("sound") << QByteArray("#зал\n СЕВЕР зал\n")
                               << QStringLiteral("Проверка: ошибок нет.") << QStringList{};
        QTest::newRow("an error and a warning")
            << QByteArray("#зал\n ВОСТОК кухн\n#кухня\n")
            << QStringLiteral("Проверка: ошибок 1, предупреждений 1.")
            << QStringList{QStringLiteral("noname.scn:2:9: ошибка: нет локации «кухн»; может быть, "
                                          "«кухня»?"),
                           QStringLiteral("noname.scn:3:1: предупреждение: локация «#кухня» "
                                          "недостижима: к ней не ведёт ни выход, ни переход из "
                                          "«#зал»")};
    }

    void checkListsWhatItFinds() {
        QFETCH(QByteArray, text);
        QFETCH(QString, summary);
        QFETCH(QStringList, rows);
        Check(text.constData());
        QVERIFY(!Panel().isHidden());
        QCOMPARE(Panel().Summary(), summary);
        QCOMPARE(Panel().Rows(), rows);
        // The check saved the text first.
        QCOMPARE(f.ReadFile(f.Path("noname.scn")), f.Scenario(text.constData()));
    }

    void doubleClickGoesToTheLine() {
        Check("#зал\n СЕВЕР зал\n ВОСТОК кухн\n");
        auto* list = Panel().findChild<QListWidget*>(QStringLiteral("DiagnosticsList"));
        QVERIFY(list);
        QCOMPARE(list->count(), 1);
        f.Editor().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.Editor()));
        const QRect row = list->visualItemRect(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(Cursor(), qMakePair(3, 9));
    }

    void rowInAnIncludeOpensIt() {
        f.WriteFile(f.Path("part.scn"), f.Scenario("#кухня\n ЮГ зол\n"));
        Check("#зал\n СЕВЕР кухня\n^part.scn\n");
        QCOMPARE(Panel().Rows(),
                 QStringList{QStringLiteral("part.scn:2:5: ошибка: нет локации «зол»; может быть, «зал»?")});
        Panel().ActivateRow(0);
        QCOMPARE(f.Editor().StatusText(), QDir::toNativeSeparators(f.Path("part.scn")));
        QCOMPARE(f.Editor().TextArea()->toPlainText(), QStringLiteral("#кухня\n ЮГ зол\n"));
        QCOMPARE(Cursor(), qMakePair(2, 5));
        // The scenario left was saved before.
        QCOMPARE(f.ReadFile(f.Path("noname.scn")), f.Scenario("#зал\n СЕВЕР кухня\n^part.scn\n"));
    }

    // The margin beside the lines of the current file that the check names:
    // 1-based line -> 'E' (error, red) or 'W' (warning, orange).
    QMap<int, QChar> Marks() {
        QMap<int, QChar> marks;
        const QMap<int, LineMark>& shown = f.Editor().Code()->LineMarks();
        for (auto it = shown.begin(); it != shown.end(); ++it)
            marks.insert(it.key() + 1, it->kind == LineMark::Kind::Error ? QLatin1Char('E') : QLatin1Char('W'));
        return marks;
    }

    void checkMarksTheLinesOfTheFile_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("include");  // part.scn, when not empty
        QTest::addColumn<QString>("marks");       // "line:kind" of each mark
        QTest::addColumn<QString>("tooltip");     // of the first mark
        QTest::newRow("error") << QByteArray("#зал\n СЕВЕР зал\n ВОСТОК кухн\n") << QByteArray()
                               << QStringLiteral("3:E")
                               << QStringLiteral("нет локации «кухн»");
        QTest::newRow("warning") << QByteArray("#зал\n СЕВЕР зал\n#кухня\n") << QByteArray()
                                 << QStringLiteral("3:W")
                                 << QStringLiteral("локация «#кухня» недостижима: к ней не ведёт ни "
                                                   "выход, ни переход из «#зал»");
        QTest::newRow("error and warning") << QByteArray("#зал\n ВОСТОК кухн\n#кухня\n") << QByteArray()
                                           << QStringLiteral("2:E 3:W")
                                           << QStringLiteral("нет локации «кухн»; может быть, «кухня»?");
        QTest::newRow("an include's, not in the main file")
            << QByteArray("#зал\n СЕВЕР кухня\n^part.scn\n") << QByteArray("#кухня\n ЮГ зол\n")
            << QString() << QString();
    }
    // A text longer than the game reads says so as it is typed: in the status
    // line and by a mark on the line where the game stops; both go when the
    // text fits again.
    void textLongerThanTheGameReadsIsSaid() {
        QString text = QStringLiteral("#зал");
        for (int i = 0; i < 1000; ++i) text += QLatin1Char('\n') + QString(98, QLatin1Char('x'));
        auto* note = f.Editor().findChild<QLabel*>(QStringLiteral("TextLimit"));
        QVERIFY(note);
        f.Editor().TextArea()->setPlainText(text.left(text.size() - 99));  // 99,906 characters saved
        QVERIFY(note->isHidden());
        QVERIFY(Marks().isEmpty());

        f.Editor().TextArea()->setPlainText(text);  // 100,006
        QVERIFY(!note->isHidden());
        QCOMPARE(note->text(), QStringLiteral("Текст длиннее 99999 знаков: со строки 1001 игра не прочтёт 7 знаков"));
        QCOMPARE(Marks(), (QMap<int, QChar>{{1001, QLatin1Char('E')}}));
        QCOMPARE(f.Editor().Code()->LineMarks().value(1000).text,
                 QStringLiteral("Текст обрезан здесь, у знака 94 строки: игра читает не больше 99999 знаков"));

        QTextCursor cursor(f.Editor().TextArea()->document());
        cursor.insertText(QString(100, QLatin1Char('x')));
        QCOMPARE(note->text(), QStringLiteral("Текст длиннее 99999 знаков: со строки 1000 игра не прочтёт 107 знаков"));
        QCOMPARE(Marks(), (QMap<int, QChar>{{1000, QLatin1Char('E')}}));

        f.Editor().TextArea()->setPlainText(QStringLiteral("#зал\n"));
        QVERIFY(note->isHidden());
        QVERIFY(Marks().isEmpty());
    }

    // A file as long as the game reads, its last line ended as files are,
    // fits: the empty paragraph after the last line end is no line of it.
    void fullTextEndingWithALineEndFits() {
        auto* note = f.Editor().findChild<TextLimitNote*>(QStringLiteral("TextLimit"));
        QVERIFY(note);
        QString text = QStringLiteral("#зал\n");  // 6 characters saved
        for (int i = 0; i < 999; ++i) text += QString(98, QLatin1Char('x')) + QLatin1Char('\n');
        text += QString(91, QLatin1Char('y')) + QLatin1Char('\n');  // 99,999 in all
        f.Editor().TextArea()->setPlainText(text);
        QVERIFY(!note->Cut());
        QVERIFY(note->isHidden());
        QTextCursor end(f.Editor().TextArea()->document());
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral("z"));  // one more line: its letter and line end left out
        QVERIFY(note->Cut());
        QCOMPARE(note->Cut()->line, 1001);
        QCOMPARE(note->Cut()->ignored, 3LL);
    }

    // The cut follows every kind of edit in a text at the limit, each change
    // counting again only the lines it touched: after each step it is where
    // counting the whole text puts it.
    void cutFollowsEditsAtTheLimit() {
        auto* note = f.Editor().findChild<TextLimitNote*>(QStringLiteral("TextLimit"));
        QVERIFY(note);
        QPlainTextEdit* area = f.Editor().TextArea();
        QString text = QStringLiteral("#зал\n");
        for (int i = 0; i < 1000; ++i) text += QString(97, QLatin1Char('x')) + QLatin1Char('\n');
        area->setPlainText(text);  // 100,006 saved
        const auto whole = [&]() -> std::optional<LinesCut> {
            std::vector<std::string> lines;
            const QTextDocument* document = area->document();
            for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
                if (b.next().isValid() || !b.text().isEmpty()) lines.push_back(ToWin(b.text()));
            return CutOfLines(lines);
        };
        // Each step: where (a block and a column, -1 for the end), how many
        // characters it takes away, what it types.
        struct Step {
            const char* id;
            int block;
            int column;
            int removed;
            QString typed;
        };
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one '?' once saved
        const Step steps[] = {
            {"a letter before the cut", 10, 5, 0, QStringLiteral("ж")},
            {"a letter after the cut", 1000, 3, 0, QStringLiteral("q")},
            {"a line end splitting a line", 500, 40, 0, QStringLiteral("\n")},
            {"lines pasted", 20, 0, 0, QStringLiteral("один\nдва\nтри\n")},
            {"a character outside the code page", 30, 2, 0, emoji + emoji},
            {"a line end taken away", 300, 97, 1, QString()},
            {"lines taken away, the text fits", 100, 0, 9000, QString()},
            {"lines typed back over the limit", 100, 0, 0, QString(9000, QLatin1Char('w'))},
            {"typed at the end", -1, -1, 0, QStringLiteral("\n#конец")},
            {"a selection replaced across lines", 5, 3, 400, QStringLiteral("a\nb")},
        };
        for (const Step& step : steps) {
            QTextCursor cursor(area->document());
            if (step.block < 0) {
                cursor.movePosition(QTextCursor::End);
            } else {
                cursor.setPosition(area->document()->findBlockByNumber(step.block).position() + step.column);
            }
            cursor.setPosition(cursor.position() + step.removed, QTextCursor::KeepAnchor);
            cursor.insertText(step.typed);
            const std::optional<LinesCut> expected = whole();
            QVERIFY2(note->Cut().has_value() == expected.has_value(), step.id);
            QCOMPARE(note->isHidden(), !expected.has_value());
            if (!expected) continue;
            QVERIFY2(note->Cut()->line == expected->line && note->Cut()->column == expected->column &&
                         note->Cut()->ignored == expected->ignored,
                     step.id);
        }
        // Undone and done again, step by step.
        for (const bool back : {true, false}) {
            for (int i = 0; i < 6; ++i) {
                back ? area->undo() : area->redo();
                const std::optional<LinesCut> expected = whole();
                QCOMPARE(note->Cut().has_value(), expected.has_value());
                if (!expected) continue;
                QCOMPARE(note->Cut()->line, expected->line);
                QCOMPARE(note->Cut()->ignored, expected->ignored);
            }
        }
    }

    void checkMarksTheLinesOfTheFile() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, include);
        QFETCH(QString, marks);
        QFETCH(QString, tooltip);
        if (!include.isEmpty()) f.WriteFile(f.Path("part.scn"), f.Scenario(include.constData()));
        Check(text.constData());
        QVERIFY(!Panel().Rows().isEmpty());
        QStringList shown;
        const QMap<int, QChar> found = Marks();
        for (auto it = found.begin(); it != found.end(); ++it)
            shown << QStringLiteral("%1:%2").arg(it.key()).arg(*it);
        QCOMPARE(shown.join(QLatin1Char(' ')), marks);
        const QMap<int, LineMark>& all = f.Editor().Code()->LineMarks();
        QCOMPARE(all.isEmpty() ? QString() : all.first().text, tooltip);
    }

    void marksFollowTheFileAndGo() {
        // Going to a row in an include shows the include's marks.
        f.WriteFile(f.Path("part.scn"), f.Scenario("#кухня\n ЮГ зол\n"));
        Check("#зал\n ВОСТОК кухн\n СЕВЕР кухня\n^part.scn\n");
        QCOMPARE(Panel().Rows().size(), 2);
        QCOMPARE(Marks(), (QMap<int, QChar>{{2, QLatin1Char('E')}}));
        Panel().ActivateRow(1);
        QCOMPARE(f.Editor().StatusText(), QDir::toNativeSeparators(f.Path("part.scn")));
        QCOMPARE(Marks(), (QMap<int, QChar>{{2, QLatin1Char('E')}}));
        // Another text in the area takes the marks away.
        f.Editor().findChild<QAction*>(QStringLiteral("N11"))->trigger();
        QVERIFY(Marks().isEmpty());
        // So does a run that starts, as it empties the panel.
        Check("#зал\n ВОСТОК кухн\n");
        QCOMPARE(Marks(), (QMap<int, QChar>{{2, QLatin1Char('E')}}));
        f.RunFromEditor("#зал\n СЕВЕР зал\n");
        QVERIFY(Panel().isHidden());
        QVERIFY(Marks().isEmpty());
    }

    void runStoppedByAnErrorShowsItsPlace() {
        f.RunFromEditor("#зал\n СЕВЕР зал\n#зал\n");
        QCOMPARE(f.platform.boxes, QStringList{QStringLiteral("ERROR: Дублирование меток")});
        QCOMPARE(f.platform.places, QStringList{QStringLiteral("noname.scn, строка 3, #зал")});
        // Rows name files from the scenario's folder, as a check's rows do.
        QCOMPARE(Panel().Rows(), QStringList{QStringLiteral("noname.scn:3:2: ошибка: Дублирование меток")});
        QCOMPARE(Cursor(), qMakePair(3, 2));
        QCOMPARE(Marks(), (QMap<int, QChar>{{3, QLatin1Char('E')}}));
        // A run that starts clears the panel.
        f.RunFromEditor("#зал\n СЕВЕР зал\n");
        QVERIFY(Panel().isHidden());
    }

    // "Кодировать" and "Опубликовать в HTML…" refuse a game the player
    // would not load, and say where, as a run does; nothing is written.
    void encodeAndPublishRefuseAGameThatDoesNotLoad_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("target");
        QTest::newRow("Кодировать") << QStringLiteral("N13") << QStringLiteral("out.scc");
        QTest::newRow("Опубликовать в HTML") << QStringLiteral("Publish") << QStringLiteral("game.html");
    }
    void encodeAndPublishRefuseAGameThatDoesNotLoad() {
        QFETCH(QString, action);
        QFETCH(QString, target);
        if (action == QStringLiteral("Publish") && FindWebRuntime(MIRVOL_WEB_INSTALLED_DIR).empty())
            QSKIP("this build has no web runtime");
        f.Editor().TextArea()->setPlainText(QStringLiteral("#зал\n СЕВЕР зал\n#зал\n"));
        f.platform.answers.push_back(f.Path(target));
        f.Editor().findChild<QAction*>(action)->trigger();
        QCOMPARE(f.platform.boxes, QStringList{});
        QCOMPARE(Panel().Rows(), QStringList{QStringLiteral("noname.scn:3:2: ошибка: Дублирование меток")});
        QCOMPARE(Cursor(), qMakePair(3, 2));
        QVERIFY(!QFileInfo::exists(f.Path(target)));
    }

    // A page takes files from outside the game's folder only when the
    // author says so.
    void publishAsksBeforeFilesOutsideTheFolder() {
        if (FindWebRuntime(MIRVOL_WEB_INSTALLED_DIR).empty()) QSKIP("this build has no web runtime");
        QTemporaryDir elsewhere;
        const QString include = elsewhere.filePath(QStringLiteral("inc.scn"));
        f.WriteFile(include, f.Scenario("#сад\n"));
        const QString text = QStringLiteral("#зал\n СЕВЕР сад\n^") + include + QStringLiteral("\r");
        for (const int answer : {1, 0}) {  // "Отмена", then "Публиковать"
            f.Editor().TextArea()->setPlainText(text);
            f.platform.answers.push_back(f.Path("game.html"));
            f.platform.choices.push_back(answer);
            f.Editor().findChild<QAction*>(QStringLiteral("Publish"))->trigger();
            f.Editor().Task()->Wait();
            if (answer == 0) f.Editor().Task()->Wait();  // asked, then written
            QCOMPARE(f.platform.boxes, QStringList{});
            QCOMPARE(QFileInfo::exists(f.Path("game.html")), answer == 0);
        }
    }

    void scriptErrorDuringPlayNamesItsPlace() {
        f.RunFromEditor("#зал\n СЕВЕР кухня\n#кухня\n Описание\n  \"Тут\" \"Не закрыта\n Конец\n");
        auto* command = f.Game().findChild<QLineEdit*>();
        QVERIFY(command);
        command->setText(QStringLiteral("север"));
        QTest::keyClick(command, Qt::Key_Return);
        QCOMPARE(f.platform.boxes, (QStringList{QStringLiteral("ERROR: Непарные кавычки"),
                                                QStringLiteral("top level: Ошибка в программе.")}));
        QCOMPARE(f.platform.places, QStringList{QStringLiteral("noname.scn, строка 5, #кухня")});
    }

    // "Проверить прохождение…" plays a walkthrough in the terminal player and
    // lists its failed checks; a row leads to the walkthrough's line.
    void walkthroughCheckListsWhatFailed() {
        f.WriteFile(f.Path("game.scn"), f.Scenario("#зал\n СЕВЕР кухня\n#кухня\n"));
        f.WriteFile(f.Path("game.walkthrough"), ":run game.scn\n:expect location зал\nсевер\n"
                                                ":expect location зал\n");
        f.platform.answers.push_back(f.Path("game.walkthrough"));
        f.Editor().findChild<QAction*>(QStringLiteral("CheckWalkthrough"))->trigger();
        QCOMPARE(f.platform.boxes, QStringList{});
        QVERIFY(!Panel().isHidden());
        QCOMPARE(Panel().Summary(),
                 QStringLiteral("Прохождение game.walkthrough: проверок выполнено 1, нарушено 1."));
        QCOMPARE(Panel().Rows(), QStringList{QStringLiteral("game.walkthrough:4:1: ошибка: не выполнено "
                                                            "«location зал»: игрок в локации «кухня»")});
        QVERIFY(!f.Game().isVisible());  // played elsewhere: no game here
    }
};

const bool registered = RegisterTest<DiagnosticsTest>();

}  // namespace mirvol::testing

#include "diagnostics_test.moc"
