// The editor window: start-up, the scenario file commands, saving and the
// commands that need an open scenario.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>

#include "engine/codepage.h"
#include "engine/cp1251.h"
#include "platform/platform.h"
#include "play/first_block.h"
#include "scenario/scenario_file.h"
#include "scenario/web_page.h"
#include "editor/background_task.h"
#include "editor/start_style.h"
#include "tests/editor/fixture.h"

namespace mirvol::testing {

// Each private slot below is one Qt Test case run against the fixture's editor; init and cleanup
// bracket every case, and for data-driven cases every row, so each starts from a fresh editor and
// folder.
class EditorWindowTest : public QObject {
    Q_OBJECT

    GuiFixture f;

    // Most checks compare against this, which reads the editor's text area as plain text with
    // lines joined by '\n'.
    QString Text() { return f.Editor().TextArea()->toPlainText(); }

    // A menu item or a button of the editor, by its control name.
    void Press(const char* name) {
        // Actions are looked up before push buttons, so if both carry the name the action is
        // triggered. If neither exists, QFAIL reports the name and ends the current test at once.
        if (auto* action = f.Editor().findChild<QAction*>(QString::fromLatin1(name)))
            action->trigger();
        else if (auto* button = f.Editor().findChild<QPushButton*>(QString::fromLatin1(name)))
            button->click();
        else
            QFAIL(name);
    }

private slots:
    // Every case and data row starts the fixture afresh, so queued answers, recorded boxes and
    // files never carry over from a previous case.
    void init() { f.Start(); }
    void cleanup() { f.Stop(); }

    // The program's style reads the menu bar's overflow icon only when the
    // button is drawn: a menu bar too narrow for its menus shows the "»"
    // button with the base style's picture, and the icon was never empty.
    void menuBarOverflowButtonDrawsTheStylesIcon() {
        // The start style is applied twice on purpose; the checks below show that the second call
        // does not wrap the start style inside another one.
        UseStartStyle(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        UseStartStyle(*qobject_cast<QApplication*>(QCoreApplication::instance()));  // once is enough
        auto* style = qobject_cast<StartStyle*>(QApplication::style());
        QVERIFY(style);
        // The style under the start style must be a plain style, not a second StartStyle, or the
        // icons compared below would come from the wrapper itself.
        QVERIFY(!qobject_cast<StartStyle*>(style->baseStyle()));
        QMenuBar bar;
        for (const char* caption : {"&Первое", "&Второе", "&Третье", "&Четвёртое"})
            bar.addMenu(QString::fromUtf8(caption));
        auto* button = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(button);
        // The icon is checked before the bar is shown, so it must be set without waiting for a
        // paint.
        QVERIFY(!button->icon().isNull());
        // Only the width shrinks; the height stays at the size hint so the menus still fit
        // vertically and only the horizontal overflow is triggered.
        bar.resize(60, bar.sizeHint().height());
        bar.show();
        // Showing is asynchronous, so the check is retried until the button becomes visible.
        QTRY_VERIFY(button->isVisible());
        const QSize size(16, 16);
        // Both icons are rendered at the same 16×16 size and compared as images, so any difference
        // in the picture fails the case.
        const QImage shown = button->icon().pixmap(size).toImage();
        const QImage base =
            style->baseStyle()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(size).toImage();
        QVERIFY(!base.isNull());
        QCOMPARE(shown, base);
        // Grabbing paints the button, which runs the style's drawing path for it at least once.
        QVERIFY(!button->grab().isNull());
    }

    // The docked panels' title buttons show the base style's icons, made
    // once and handed out again at every later layout and paint.
    void dockTitleButtonsShowTheBaseStylesIcons_data() {
        QTest::addColumn<int>("which");
        QTest::newRow("close") << int(QStyle::SP_TitleBarCloseButton);
        QTest::newRow("dock close") << int(QStyle::SP_DockWidgetCloseButton);
        QTest::newRow("float") << int(QStyle::SP_TitleBarNormalButton);
    }
    void dockTitleButtonsShowTheBaseStylesIcons() {
        QFETCH(int, which);
        UseStartStyle(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        auto* style = qobject_cast<StartStyle*>(QApplication::style());
        QVERIFY(style);
        const auto pixmap = QStyle::StandardPixmap(which);
        const QIcon first = style->standardIcon(pixmap);
        // A second request returns an icon with the same cache key, showing the first icon is
        // handed out again rather than rebuilt.
        QCOMPARE(style->standardIcon(pixmap).cacheKey(), first.cacheKey());
        const QIcon base = style->baseStyle()->standardIcon(pixmap);
        QVERIFY(!base.isNull());
        // Two sizes are compared because title buttons may ask for small and normal pixmaps; each
        // must match the base style's picture exactly.
        for (const QSize size : {QSize(10, 10), QSize(16, 16)})
            QCOMPARE(first.pixmap(size).toImage(), base.pixmap(size).toImage());
        // Both of a panel's buttons are there and work as before.
        auto* dock = f.Editor().findChild<QDockWidget*>(QStringLiteral("MapDock"));
        QVERIFY(dock);
        f.Editor().show();
        // The panel's title buttons only become visible once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&f.Editor()));
        auto* close = dock->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_closebutton"));
        auto* floating = dock->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_floatbutton"));
        QVERIFY(close && floating);
        QVERIFY(close->isVisible() && floating->isVisible());
        // The close button's icon shares its cache key with the style's cached close icon, so the
        // panel really uses the icon made once above.
        QCOMPARE(close->icon().cacheKey(), style->standardIcon(QStyle::SP_TitleBarCloseButton).cacheKey());
        floating->click();
        QTRY_VERIFY(dock->isFloating());
        // Docking the panel again before pressing close checks closing from the docked state,
        // where it must simply hide the panel.
        dock->setFloating(false);
        close->click();
        QVERIFY(dock->isHidden());
    }

    // Started with a file named (as "mirvol FILE" starts): that file is
    // opened and no "noname.scn" is made or remembered.
    void startUpWithAFileMakesNoNoname() {
        QFile::remove(f.Path("noname.scn"));
        f.WriteFile(f.Path("game.scn"), f.Scenario("#зал\n"));
        // With no scenario, the editor starts with its text area hidden and the bare program
        // title.
        f.Restart(EditorStart::NoScenario);
        QVERIFY(f.Editor().TextArea()->isHidden());
        QCOMPARE(f.Editor().windowTitle(), QStringLiteral("Мирвол"));
        // Opening a command-line argument hands back the editor window itself, not a new window.
        QVERIFY(&f.Windows().OpenArgument(f.Path("game.scn")) == &f.Editor());
        QCOMPARE(QString::fromStdString(f.Editor().CurrentScenarioName()),
                 QFileInfo(f.Path("game.scn")).absoluteFilePath());
        QVERIFY(Text().startsWith(QStringLiteral("#зал")));
        QVERIFY(!f.Editor().TextArea()->isHidden());
        // Only the named file is in the folder, so no "noname.scn" was created on the way.
        QCOMPARE(QDir(f.Folder()).entryList(QDir::Files), QStringList({QStringLiteral("game.scn")}));
        // The recent list holds exactly the opened file, with no "noname.scn" entry remembered.
        QCOMPARE(f.Editor().RecentFiles(), QStringList({f.Path("game.scn")}));
        // No message box may be shown during this start.
        QVERIFY(f.platform.boxes.isEmpty());
    }

    void startUpSetsAsideNonameAndMakesItCurrent() {
        // The previous "noname.scn" has text, so the next start must set it aside instead of
        // losing it.
        f.WriteFile(f.Path("noname.scn"), "old text\r\n");
        f.Restart();
        // After the start the current "noname.scn" is empty.
        QCOMPARE(f.ReadFile(f.Path("noname.scn")), QByteArray());
        // The old text is kept beside it under a dated name, and the status
        // line says where.
        const QStringList kept = QDir(f.Folder()).entryList({QStringLiteral("noname-*.scn")});
        // Exactly one set-aside copy is made; its name matches "noname-*.scn".
        QCOMPARE(kept.size(), 1);
        QCOMPARE(f.ReadFile(f.Path(kept[0])), QByteArray("old text\r\n"));
        QCOMPARE(f.Editor().StatusText(),
                 QStringLiteral("noname.scn — прежний текст сохранён в ") + f.Path(kept[0]));
        QCOMPARE(QString::fromStdString(f.Editor().CurrentScenarioName()),
                 QFileInfo(f.Path("noname.scn")).absoluteFilePath());
        QCOMPARE(f.Editor().windowTitle(), QStringLiteral("noname.scn[*] — Мирвол"));
        // An empty one is simply reused: the same file, not a new one.
        const std::filesystem::path reused = FileName(f.Path("reused.lnk"));
        std::filesystem::create_hard_link(FileName(f.Path("noname.scn")), reused);
        f.Restart();
        QVERIFY(std::filesystem::equivalent(FileName(f.Path("noname.scn")), reused));
        std::filesystem::remove(reused);
        QCOMPARE(QDir(f.Folder()).entryList({QStringLiteral("noname-*.scn")}), kept);
        QCOMPARE(f.Editor().StatusText(), QStringLiteral("noname.scn"));
        QVERIFY(!f.Editor().TextArea()->isHidden());
        QCOMPARE(Text(), QString());
        QVERIFY(f.platform.boxes.isEmpty());
        const QString captions[] = {QStringLiteral("Шаблон комнаты"),
                                    QStringLiteral("Добавить Вещь"),
                                    QStringLiteral("Добавить действие"),
                                    QStringLiteral("Мирвол 3.0 for WINDOWS")};
        // The start made the editor alone: no other window, no game's ending panel.
        for (const QWidget* window : QApplication::topLevelWidgets())
            QVERIFY2(!std::count(std::begin(captions), std::end(captions), window->windowTitle()),
                     qPrintable(window->windowTitle()));
        // The ending panel appears only once the game window is first asked for; before that the
        // editor has none.
        QVERIFY(!f.Editor().findChild<EndingView*>());
        // The other four windows are made hidden when first asked for, with
        // their captions; the game window brings the ending panel.
        const QWidget* others[] = {&f.Windows().Room(), &f.Windows().Item(),
                                   &f.Windows().Action(), &f.Game()};
        // Asking for the game window above is what creates the ending panel inside the editor.
        QVERIFY(f.Editor().findChild<EndingView*>());
        for (int i = 0; i < 4; ++i) {
            QVERIFY(others[i]->isHidden());
            QCOMPARE(others[i]->windowTitle(), captions[i]);
            // These windows must not end the program when closed; only the editor keeps that role.
            QVERIFY(!others[i]->testAttribute(Qt::WA_QuitOnClose));
        }
    }

    void openOfAMissingNameCreatesAnEmptyFile() {
        f.Editor().TextArea()->setPlainText(QStringLiteral("unsaved"));
        // The unsaved text makes the editor ask whether to save before opening; answer 1 is queued
        // for that question.
        f.platform.choices.push_back(1);  // don't save
        // The open dialog's answer is a name that does not exist yet, so the editor must create
        // it.
        f.platform.answers.push_back(f.Path("new.scn"));
        // "N4" is the open command.
        Press("N4");
        // The recorded dialog entry holds its kind, the filter list and the default suffix.
        QCOMPARE(f.platform.dialogs, QStringList{QStringLiteral("open Сценарии (*.scn *.scc);;Прохождения (*.walkthrough);;Все файлы (*) scn")});
        QVERIFY(QFileInfo::exists(f.Path("new.scn")));
        // The created file is empty rather than given any starting text.
        QCOMPARE(f.ReadFile(f.Path("new.scn")), QByteArray());
        QCOMPARE(Text(), QString());
        QCOMPARE(f.Editor().StatusText(), f.Path("new.scn"));
        QVERIFY(f.platform.boxes.isEmpty());
    }

    void cancelledOpenReloadsTheCurrentFile_data() {
        QTest::addColumn<bool>("scenarioOpen");
        QTest::addColumn<QString>("expected");
        // With a scenario open, a cancelled open throws away the unsaved typing and shows the
        // file's text from disk again.
        QTest::newRow("scenario open: reloaded") << true << QStringLiteral("на диске\n");
        // With none open there is nothing to reload, so the typed text stays in the area.
        QTest::newRow("none open: text kept") << false << QStringLiteral("unsaved");
    }
    void cancelledOpenReloadsTheCurrentFile() {
        QFETCH(bool, scenarioOpen);
        QFETCH(QString, expected);
        f.WriteFile(f.Path("noname.scn"), f.Scenario("на диске\n"));
        // Closing first gives the row where no scenario is current.
        if (!scenarioOpen) f.Editor().CloseScenario();
        f.Editor().TextArea()->setPlainText(QStringLiteral("unsaved"));
        f.platform.choices.push_back(1);  // don't save
        // An empty answer stands for a cancelled open dialog.
        f.platform.answers.push_back(std::nullopt);
        Press("N4");
        QCOMPARE(Text(), expected);
        // In both rows the text area ends up visible, even after closing the scenario.
        QVERIFY(!f.Editor().TextArea()->isHidden());
    }

    // Each row gives the bytes on disk, the text shown after opening and the bytes written back by
    // saving.
    void fileLoadsAndSavesBack_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("saved");
        // Every line shows with its line end, so typing goes on below it.
        QTest::newRow("empty file") << QByteArray() << QString() << QByteArray();
        // Example: "a\r\nb" shows as "a\nb\n" and saves as "a\r\nb\r\n"; a missing final line end
        // is added on load and written as CRLF.
        QTest::newRow("no final line end")
            << QByteArray("a\r\nb") << QStringLiteral("a\nb\n") << QByteArray("a\r\nb\r\n");
        // Bare LF line ends are read as line ends and saved as CRLF.
        QTest::newRow("bare LF") << QByteArray("a\nb\n") << QStringLiteral("a\nb\n")
                                 << QByteArray("a\r\nb\r\n");
        QTest::newRow("final line end adds no line")
            << QByteArray("a\r\n") << QStringLiteral("a\n") << QByteArray("a\r\n");
        QTest::newRow("one empty line") << QByteArray("\r\n") << QStringLiteral("\n")
                                        << QByteArray("\r\n");
        // Consecutive empty lines, including one at the end, survive the round trip one for one.
        QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\n\r\nb\r\n\r\n")
                                          << QStringLiteral("a\n\n\nb\n\n")
                                          << QByteArray("a\r\n\r\n\r\nb\r\n\r\n");
        // A Cyrillic scenario built by the fixture must come back byte for byte after opening and
        // saving.
        QTest::newRow("code page 866") << f.Scenario("#Зал\n \"Ёлка\"\n")
                                       << QStringLiteral("#Зал\n \"Ёлка\"\n")
                                       << f.Scenario("#Зал\n \"Ёлка\"\n");
        // A 700-character line checks that opening and saving never split a long line.
        const QByteArray longLine(700, 'x');
        QTest::newRow("a long line stays one line")
            << longLine + "\r\n" << QString::fromLatin1(longLine + "\n") << longLine + "\r\n";
    }
    void fileLoadsAndSavesBack() {
        QFETCH(QByteArray, file);
        QFETCH(QString, text);
        QFETCH(QByteArray, saved);
        f.WriteFile(f.Path("story.scn"), file);
        f.platform.answers.push_back(f.Path("story.scn"));
        Press("N4");
        QCOMPARE(Text(), text);
        // "Button1" is the save button; saving writes to the same file that was opened.
        Press("Button1");
        QCOMPARE(f.ReadFile(f.Path("story.scn")), saved);
        QVERIFY(f.platform.boxes.isEmpty());
    }

    // Every byte a scenario may hold shows as its line's conversion to
    // Windows-1251 and on to Unicode says, whatever ends the lines.
    void everyByteShowsAsItsLineConverts() {
        // The first line holds printable ASCII and a tab, ends with CRLF and is followed by an
        // empty LF line.
        QByteArray file("\t !\"#$%&'()*+,-./09:;<=>?@AZ[\\]^_`az{|}~\r\n\n");
        // Bytes 0x80 to 0xFF are added in four lines of 32. A line ends after 0x9F, 0xBF, 0xDF and
        // 0xFF; the ones at 0xBF and 0xFF (b % 64 == 63) end with LF, the other two with CRLF.
        for (int b = 0x80; b <= 0xFF; ++b) {
            file += static_cast<char>(b);
            if (b % 32 == 31) file += b % 64 == 63 ? "\n" : "\r\n";
        }
        // A CR before CRLF, then a last line with no line end.
        file += "\r\r\nlast";
        QString expected;
        // The expected text is built with the same line splitting and code-page conversion the
        // editor uses, each line closed by '\n'.
        for (const std::string& line : SplitLines(std::string_view(file.constData(), static_cast<std::size_t>(file.size()))))
            expected += FromWin(DosToWin(line)) + QLatin1Char('\n');
        // As a text area shows it (a lone CR, too, ends a paragraph there).
        QPlainTextEdit area;
        // Passing the text through a plain text area turns any lone CR into a paragraph break, as
        // the editor's own area would.
        area.setPlainText(expected);
        expected = area.toPlainText();
        f.WriteFile(f.Path("bytes.scn"), file);
        f.Editor().OpenFile(f.Path("bytes.scn"));
        QCOMPARE(Text(), expected);
        // Some high bytes convert to Cyrillic capitals, so the conversion really happened and the
        // bytes were not shown raw.
        QVERIFY(Text().contains(QStringLiteral("АБВ")));
        // Some of the bytes have no place in code page 866 once shown.
        QVERIFY(!f.Editor().ReadOnlyReason().isEmpty());
        // Opening a file, even one shown read-only, must not mark the text as modified.
        QVERIFY(!f.Editor().IsModified());
    }

    void typedTextIsSavedLineByLine_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("saved");
        // The text area wraps on screen; the file gets the lines as typed.
        const QString paragraph = QStringLiteral("слово ").repeated(80);
        QTest::newRow("wrapped paragraph")
            << paragraph + QStringLiteral("\nконец")
            << f.Scenario((paragraph + QStringLiteral("\nконец\n")).toUtf8().constData());
        // A last line without a line end gets CRLF on save.
        QTest::newRow("no last line end") << QStringLiteral("a") << QByteArray("a\r\n");
        QTest::newRow("last line end") << QStringLiteral("a\n") << QByteArray("a\r\n");
        QTest::newRow("empty line at the end") << QStringLiteral("a\n\n")
                                               << QByteArray("a\r\n\r\n");
        // A text of one line end saves as exactly one empty line.
        QTest::newRow("only a line end") << QStringLiteral("\n") << QByteArray("\r\n");
    }
    void typedTextIsSavedLineByLine() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, saved);
        // The narrow window forces the paragraph row to wrap on screen.
        f.Editor().resize(300, 300);
        f.Editor().TextArea()->setPlainText(typed);
        // Save returns true when the file was written.
        QVERIFY(f.Editor().Save());
        QCOMPARE(f.ReadFile(f.Path("noname.scn")), saved);
    }

    void saveWithAnEmptyTextAreaEmptiesTheFile() {
        f.WriteFile(f.Path("noname.scn"), "old\r\n");
        // Clearing the area and saving must empty the existing file, not keep its old text.
        f.Editor().TextArea()->clear();
        Press("Button1");
        QCOMPARE(f.ReadFile(f.Path("noname.scn")), QByteArray());
    }

    // Each row names the control, the single box it must show and the title of the window it may
    // still show; an empty title means no window becomes visible.
    void commandsThatNeedAScenario_data() {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("shownWindow");
        QTest::newRow("Сохранить (menu)")
            << QByteArray("Save") << QStringLiteral("Warning: Scenario not open") << QString();
        QTest::newRow("Сохранить (button)")
            << QByteArray("Button1") << QStringLiteral("Warning: Scenario not open") << QString();
        QTest::newRow("Запустить") << QByteArray("Button3")
                                   << QStringLiteral("Warning: Нет открытого сценария")
                                   << QString();
        QTest::newRow("Кодировать")
            << QByteArray("N13") << QStringLiteral("Warning: Scenario not open") << QString();
        QTest::newRow("Опубликовать в HTML…") << QByteArray("Publish")
                                             << QStringLiteral("Warning: Нет открытого сценария")
                                             << QString();
        QTest::newRow("Комнату") << QByteArray("N8") << QStringLiteral("Warning: Scenario not open")
                                 << QStringLiteral("Шаблон комнаты");
        QTest::newRow("Вещь") << QByteArray("N9") << QStringLiteral("Warning: Scenario not open")
                              << QStringLiteral("Добавить Вещь");
        QTest::newRow("Действие") << QByteArray("N10")
                                  << QStringLiteral("Warning: Scenario not open")
                                  << QStringLiteral("Добавить действие");
    }
    void commandsThatNeedAScenario() {
        QFETCH(QByteArray, control);
        QFETCH(QString, box);
        QFETCH(QString, shownWindow);
        f.WriteFile(f.Path("noname.scn"), "kept\r\n");
        // "N5" closes the scenario, leaving the status line saying none is open and the text area
        // hidden.
        Press("N5");
        QCOMPARE(f.Editor().StatusText(), QStringLiteral("Нет открытого сценария"));
        QVERIFY(f.Editor().TextArea()->isHidden());
        Press(control.constData());
        QCOMPARE(f.platform.boxes, QStringList{box});
        // No file dialog may open before the warning.
        QVERIFY(f.platform.dialogs.isEmpty());
        // The file on disk stays as it was, so nothing was saved.
        QCOMPARE(f.ReadFile(f.Path("noname.scn")), QByteArray("kept\r\n"));
        const QWidget* windows[] = {&f.Windows().Room(), &f.Windows().Item(),
                                    &f.Windows().Action(), &f.Game()};
        // Only the window whose title equals shownWindow may be visible; with an empty title none
        // is.
        for (const QWidget* window : windows)
            QCOMPARE(window->isVisible(), window->windowTitle() == shownWindow);
    }

    void closeTwiceOnlyClearsAndHides() {
        // The first close leaves no scenario open; the area is then shown and given text by hand.
        Press("N5");
        f.Editor().TextArea()->show();
        f.Editor().TextArea()->setPlainText(QStringLiteral("x"));
        // Closing again with no scenario clears and hides the area without any box.
        Press("N5");
        QCOMPARE(Text(), QString());
        QVERIFY(f.Editor().TextArea()->isHidden());
        QVERIFY(f.platform.boxes.isEmpty());
    }

    void failedSaveAsLeavesEverythingAsItWas() {
        // The chosen name is a folder, so the text cannot be written there.
        QVERIFY(QDir(f.Folder()).mkdir(QStringLiteral("folder.scn")));
        f.WriteFile(f.Path("folder.scn/inside"), "x");
        f.WriteFile(f.Path("story.scn"), "old\r\n");
        f.platform.answers.push_back(f.Path("story.scn"));
        Press("N4");
        f.Editor().TextArea()->setPlainText(QStringLiteral("new"));
        f.platform.answers.push_back(f.Path("folder.scn"));
        // "SaveAS" opens the save dialog and tries the folder's name.
        Press("SaveAS");
        QCOMPARE(f.platform.dialogs.last(), QStringLiteral("save *.scn scn"));
        QCOMPARE(f.platform.boxes.size(), 1);
        // The failure shows exactly one error box.
        QVERIFY(f.platform.boxes[0].startsWith(QStringLiteral("Error: Не удалось сохранить")));
        // The status line still names the file that was open before, so the current scenario did
        // not change.
        QCOMPARE(f.Editor().StatusText(), f.Path("story.scn"));
        QCOMPARE(f.ReadFile(f.Path("story.scn")), QByteArray("old\r\n"));
        QCOMPARE(f.ReadFile(f.Path("folder.scn/inside")), QByteArray("x"));
        // Hidden files are listed too, so any leftover file from the failed write would show up
        // here.
        QCOMPARE(QDir(f.Folder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("noname.scn"), QStringLiteral("story.scn")}));
        // The typed text stays in the area after the failure.
        QCOMPARE(Text(), QStringLiteral("new"));
    }

    void newScenarioGoesBesideTheChosenOne() {
        QVERIFY(QDir(f.Folder()).mkdir(QStringLiteral("sub")));
        f.Editor().TextArea()->setPlainText(QStringLiteral("текст"));
        // The chosen name is in a subfolder; saving there must not change the working folder.
        f.platform.answers.push_back(f.Path("sub/story.scn"));
        Press("SaveAS");
        QCOMPARE(f.ReadFile(f.Path("sub/story.scn")), f.Scenario("текст\n"));
        QCOMPARE(f.Editor().StatusText(), f.Path("sub/story.scn"));
        // The working folder never moves, whatever folder the scenario is saved in.
        QCOMPARE(QDir::currentPath(), f.Folder());  // the working folder never moves
        // "Создать" makes its "noname.scn" beside it; the old one stays.
        f.WriteFile(f.Path("noname.scn"), "kept\r\n");
        // "N11" makes a new "noname.scn" in the folder of the current scenario, not in the working
        // folder.
        Press("N11");
        QVERIFY(QFileInfo::exists(f.Path("sub/noname.scn")));
        // The "noname.scn" in the working folder is left as it was.
        QCOMPARE(f.ReadFile(f.Path("noname.scn")), QByteArray("kept\r\n"));
        QCOMPARE(f.Editor().StatusText(), QStringLiteral("noname.scn"));
    }

    // The text is saved, then published with the runtime page of this build
    // (or the box that there is none); a continuation that is not there is
    // named in a warning.
    void publishSavesAndWritesThePage() {
        // The text names a continuation file that does not exist, which produces the warning
        // checked last.
        f.Editor().TextArea()->setPlainText(QStringLiteral("#зал\n ВНИЗ продолжение \"next.scn\""));
        f.platform.answers.push_back(f.Path("game.html"));
        Press("Publish");
        // Publishing runs as a background task, so the case waits for it before reading files or
        // boxes.
        f.Editor().Task()->Wait();
        QCOMPARE(f.platform.dialogs, QStringList{QStringLiteral("save *.html html")});
        // The text is saved before publishing, with a line end added.
        QCOMPARE(f.ReadFile(f.Path("noname.scn")),
                 f.Scenario("#зал\n ВНИЗ продолжение \"next.scn\"\n"));
        // If this build has no web runtime, only the error box is shown and no page is written,
        // and the case stops here.
        if (FindWebRuntime(MIRVOL_WEB_INSTALLED_DIR).empty()) {
            QCOMPARE(f.platform.boxes,
                     QStringList{QStringLiteral("Error: Не найден веб-проигрыватель")});
            QVERIFY(!QFileInfo::exists(f.Path("game.html")));
            return;
        }
        const QByteArray page = f.ReadFile(f.Path("game.html"));
        QVERIFY(page.startsWith("<!DOCTYPE html>"));
        // The page's placeholder must have been replaced by the game data.
        QVERIFY(!page.contains("@MIRVOL_GAME@"));
        // The game's start, as the terminal player's runtime session gives
        // it, drawn by the page before its runtime is ready.
        const std::string first = PublishedFirstBlock(f.Path("noname.scn").toStdString());
        QVERIFY(!first.empty());
        // The page holds the first block base64-encoded in a JSON "first" field.
        QVERIFY(page.contains("\"first\":\"" + QByteArray::fromStdString(first).toBase64() + "\""));
        // Only the missing continuation is warned about; publishing still succeeded.
        QCOMPARE(f.platform.boxes,
                 QStringList{QStringLiteral("Warning: Не найден файл продолжения: next.scn")});
    }

    void encodeWritesTheSavedFile() {
        f.WriteFile(f.Path("noname.scn"), "#a\r\n");
        f.platform.answers.push_back(f.Path("out.scc"));
        // "N13" encodes the saved scenario to a chosen file, as a background task.
        Press("N13");
        f.Editor().Task()->Wait();
        QCOMPARE(f.platform.dialogs, QStringList{QStringLiteral("save *.scc scc")});
        // The encoded file starts with "ESC" and has the exact length checked on the next line.
        QVERIFY(f.ReadFile(f.Path("out.scc")).startsWith("ESC"));
        QCOMPARE(f.ReadFile(f.Path("out.scc")).size(), 3 + 4);
        QVERIFY(f.platform.boxes.isEmpty());
        // Never over the scenario itself.
        f.platform.answers.push_back(f.Path("noname.scn"));
        Press("N13");
        f.Editor().Task()->Wait();
        QCOMPARE(f.platform.boxes.size(), 1);
        QVERIFY(f.platform.boxes[0].startsWith(QStringLiteral("Error: ")));
        QCOMPARE(f.ReadFile(f.Path("noname.scn")), QByteArray("#a\r\n"));
    }

    // The program, its version, what it is for and its licence.
    void aboutBox() {
        // "N3" opens the about box, recorded as one message.
        Press("N3");
        QCOMPARE(f.platform.boxes.size(), 1);
        const QString box = f.platform.boxes.first();
        QVERIFY(box.startsWith(QStringLiteral("About: Мирвол v3.0\n")));
        QVERIFY(box.contains(QStringLiteral("текстовых приключений")));
        QVERIFY(box.contains(QStringLiteral("Лицензия: ")));
    }

    void keysSaveOpenAndRun() {
        f.Editor().show();
        f.Editor().activateWindow();
        // Shortcuts reach the text area only when the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&f.Editor()));
        f.Editor().TextArea()->setFocus();
        f.Editor().TextArea()->setPlainText(QStringLiteral("ключ"));
        // Ctrl+S saves the area to the current file.
        QTest::keyClick(f.Editor().TextArea(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.ReadFile(f.Path("noname.scn")), f.Scenario("ключ\n"));
        // Ctrl+O opens the same open dialog as the open command.
        QTest::keyClick(f.Editor().TextArea(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(f.platform.dialogs, QStringList{QStringLiteral("open Сценарии (*.scn *.scc);;Прохождения (*.walkthrough);;Все файлы (*) scn")});
        // F9 and Ctrl+R save and run; this text has no location.
        f.Editor().TextArea()->setPlainText(QStringLiteral("ключ 2"));
        // F9 saves before running, so the new text is on disk at once.
        QTest::keyClick(f.Editor().TextArea(), Qt::Key_F9);
        QCOMPARE(f.ReadFile(f.Path("noname.scn")), f.Scenario("ключ 2\n"));
        QTest::keyClick(f.Editor().TextArea(), Qt::Key_R, Qt::ControlModifier);
        // Each run shows the same error because the text has no locations: two runs give two
        // boxes.
        QCOMPARE(f.platform.boxes, (QStringList{QStringLiteral("Error: Нет локаций"),
                                                QStringLiteral("Error: Нет локаций")}));
    }

    void failureInACommandIsShownAndGoesNoFurther() {
        // RunCommand catches the exception thrown by the command and returns false.
        const bool ran = RunCommand(f.platform, [] { throw std::runtime_error(std::string("Сбой"_cp)); });
        QVERIFY(!ran);
        // What a library throws is no text for the author: the program's own is shown.
        QCOMPARE(f.platform.boxes, QStringList{QStringLiteral("top level: Ошибка в программе.")});
    }
};

// Assigning the result to a namespace-scope constant registers the test class during static
// initialisation.
const bool registered = RegisterTest<EditorWindowTest>();

}  // namespace mirvol::testing

#include "editor_window_test.moc"
