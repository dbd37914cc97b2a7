// The game window: its panes as the engine's display, the command field,
// "Run", "Close", the game menu, games started from the editor, and what the
// player meets around a game: placement, font size, the end of a game.
#include <QAction>
#include <QMenu>
#include <QClipboard>
#include <QGuiApplication>
#include <QMap>
#include <QRect>
#include <QScreen>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "controller/controller.h"
#include "engine/cp1251.h"
#include "tests/editor/fixture.h"

namespace mirvol::testing {

namespace {

// A hall with a knife, and a kitchen to the north.
const char* const kDemo =
    "#зал\n"
    " ИМЯ \"Большой зал\"\n"
    " Описание\n"
    "  \"Здесь темно.\"\n"
    " Конец\n"
    " СЕВЕР кухня\n"
    "$нож\n"
    " РАСПОЛОЖЕНИЕ зал\n"
    " ПОДНИМАЕТСЯ\n"
    "#кухня\n"
    " ИМЯ \"Кухня\"\n"
    " ЮГ зал\n";

// A hall with a mirror that leads to the final tower, which lies to the
// east as well.
const char* const kTower =
    "#зал\n"
    " ИМЯ \"Большой зал\"\n"
    " Описание\n"
    "  \"Здесь темно.\"\n"
    " Конец\n"
    " ВОСТОК башня\n"
    "$зеркало\n"
    " РАСПОЛОЖЕНИЕ зал\n"
    " ДЕЙСТВИЕ войти\n"
    " ПЕРЕХОД башня\n"
    " Комментарий\n"
    "  \"Вы шагнули в зеркало.\"\n"
    " Конец\n"
    "#башня\n"
    " ИМЯ \"Башня\"\n"
    " Описание\n"
    "  \"Вы победили.\"\n"
    " Конец\n"
    " ВЫХОД\n";

// The main pane's lines on entering зал: the name in capitals, then the description.
const QStringList kHallView = {QStringLiteral("БОЛЬШОЙ ЗАЛ"), QStringLiteral("Здесь темно.")};
// The same for the final tower. The ending panel ends with these lines after a win.
const QStringList kTowerView = {QStringLiteral("БАШНЯ"), QStringLiteral("Вы победили.")};

// The controls whose place the layout fixes.
const char* const kControls[] = {"Memo1", "Memo2", "Memo3", "Memo4", "Edit1", "Button1", "Button2"};

}  // namespace

// Each slot runs against a GuiFixture that init starts and cleanup stops, so every test and every
// data row begins with a fresh one.
class GameWindowTest : public QObject {
    Q_OBJECT

    GuiFixture f;

    // These helpers look up their control by object name on each call; nothing is cached.
    QLineEdit* Edit1() { return f.Game().findChild<QLineEdit*>(QStringLiteral("Edit1")); }
    QPlainTextEdit* Memo(const char* name) {
        return f.Game().findChild<QPlainTextEdit*>(QString::fromLatin1(name));
    }
    void Click(const char* button) {
        f.Game().findChild<QPushButton*>(QString::fromLatin1(button))->click();
    }
    // Captions are compared with every & removed, so mnemonics do not matter. The first match is
    // triggered and the helper returns.
    void Menu(const QString& caption) {
        for (QAction* action : f.Game().findChildren<QAction*>())
            if (QString(action->text()).remove(QLatin1Char('&')) == caption) return action->trigger();
        // Reached only when no action's caption matches.
        QFAIL("no such menu item");
    }

    // Types a command into the command field and presses Enter.
    void Type(const QString& command) {
        // setText replaces whatever the field held. Return then submits it the same way the Enter
        // row of enterAndRunDoTheSame does.
        Edit1()->setText(command);
        QTest::keyClick(Edit1(), Qt::Key_Return);
    }

    // Leaves the game the way `how` names: ":Close", ":Выход", ":box" (the
    // window's close box), or else commands separated by "|".
    void Leave(const QString& how) {
        // Tokens that start with ":" are ways of leaving. Anything else is split on "|" and typed
        // command by command, so "выход|смотреть" types выход and then смотреть.
        if (how == QStringLiteral(":Close"))
            Click("Button1");
        else if (how == QStringLiteral(":Выход"))
            Menu(QStringLiteral("Выход"));
        else if (how == QStringLiteral(":box"))
            f.Game().close();
        else
            for (const QString& command : how.split(QLatin1Char('|'))) Type(command);
    }

    // The window is recorded by size, with its origin at 0,0, so moving it does not change the
    // map. Hidden controls map to an empty QRect, so the map records both placement and
    // visibility.
    QMap<QString, QRect> Layout() {
        QMap<QString, QRect> layout;
        layout.insert(QStringLiteral("window"), QRect(QPoint(), f.Game().size()));
        for (const char* name : kControls) {
            const auto* control = f.Game().findChild<QWidget*>(QString::fromLatin1(name));
            layout.insert(QString::fromLatin1(name),
                          control->isVisibleTo(&f.Game()) ? control->geometry() : QRect());
        }
        return layout;
    }

    EndingView& Ending() { return f.Windows().Ending(); }
    // isHidden reports only whether the panel itself was hidden, so this works even while the
    // editor that owns it is off screen.
    bool EndingShown() { return !Ending().isHidden(); }
    void PlayAgain() { Ending().findChild<QPushButton*>(QStringLiteral("PlayAgain"))->click(); }

    // Gives an empty string for an empty pane, where last() would have nothing to return.
    QString LastMain() {
        const QStringList lines = f.Pane(kMainPaneId);
        return lines.isEmpty() ? QString() : lines.last();
    }

private slots:
    void init() { f.Start(); }
    void cleanup() { f.Stop(); }

    // The window as a Display, without a game.

    void linesGoToTheirPanes() {
        // Pane ids 1 to 4 index this array from 0, so pane 3 is Memo4 and pane 4 is Memo3.
        const char* memos[] = {"Memo1", "Memo2", "Memo4", "Memo3"};  // pane ids 1..4
        for (int pane = kMainPaneId; pane <= kExitsPaneId; ++pane) {
            f.Game().AddLine(pane, "Строка"_cp);
            // The empty line shows in the widget only as a trailing newline, but in the pane list
            // as an entry of its own.
            f.Game().AddLine(pane, "");
            QCOMPARE(Memo(memos[pane - 1])->toPlainText(), QStringLiteral("Строка\n"));
            QCOMPARE(f.Pane(pane), (QStringList{QStringLiteral("Строка"), QString()}));
        }
        // Ids 0 and 5 are outside the four panes. Each pane still holds its two lines afterwards.
        f.Game().AddLine(0, "x");
        f.Game().AddLine(5, "x");
        for (int pane = kMainPaneId; pane <= kExitsPaneId; ++pane) QCOMPARE(f.Pane(pane).size(), 2);
        f.Game().ClearPanes();
        for (int pane = kMainPaneId; pane <= kExitsPaneId; ++pane) QVERIFY(f.Pane(pane).isEmpty());
        // An empty first line is a line too.
        f.Game().AddLine(kMainPaneId, "");
        f.Game().AddLine(kMainPaneId, "b");
        QCOMPARE(f.Pane(kMainPaneId), (QStringList{QString(), QStringLiteral("b")}));
    }

    void mainPaneSnapshotRoundTrip() {
        f.Game().AddLine(kMainPaneId, "один"_cp);
        f.Game().AddLine(kMainPaneId, "");
        // ListBox1 stays hidden when a snapshot is taken.
        f.Game().SaveMainPane();
        QVERIFY(f.Game().findChild<QListWidget*>(QStringLiteral("ListBox1"))->isHidden());
        QCOMPARE(f.Game().SnapshotLines(), (QStringList{QStringLiteral("один"), QString()}));
        f.Game().ClearPanes();
        f.Game().AddLine(kMainPaneId, "другое"_cp);
        // Restoring brings back the saved lines and drops what was added since.
        f.Game().RestoreMainPane();
        QCOMPARE(f.Pane(kMainPaneId), (QStringList{QStringLiteral("один"), QString()}));
        // An empty pane saves an empty snapshot.
        f.Game().ClearPanes();
        // The snapshot taken now is empty, so restoring clears the x added after it.
        f.Game().SaveMainPane();
        f.Game().AddLine(kMainPaneId, "x");
        f.Game().RestoreMainPane();
        QVERIFY(f.Pane(kMainPaneId).isEmpty());
    }

    void panesScrollToTheirLastLine() {
        // The window is shown first, so the pane has a real height and the scroll bar a range.
        f.Game().ShowGameWindow();
        for (int i = 0; i < 200; ++i) f.Game().AddLine(kMainPaneId, "line");
        const QScrollBar* bar = Memo("Memo1")->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
    }

    void messageBoxesGoThroughThePlatform() {
        // Both the engine's box and the About item go through the fixture's platform, which
        // records each as "title: text".
        f.Game().MessageBox("Нет локаций"_cp, "Error");
        Menu(QStringLiteral("О программе"));
        QCOMPARE(f.platform.boxes, (QStringList{QStringLiteral("Error: Нет локаций"),
                                                QStringLiteral("About: Интерпретатор текстовых игр")}));
    }

    void upAndDownRecallCommands() {
        Type(QStringLiteral("первая"));
        Type(QStringLiteral("вторая"));
        Type(QStringLiteral("вторая"));  // a repeat is kept once
        const struct {
            Qt::Key key;
            const char* text;
        } steps[] = {{Qt::Key_Up, "вторая"},   {Qt::Key_Up, "первая"}, {Qt::Key_Up, "первая"},
                     {Qt::Key_Down, "вторая"}, {Qt::Key_Down, ""},     {Qt::Key_Down, ""}};
        // Up twice reaches the oldest entry, and a third Up stays there. Down goes back to вторая,
        // then to an empty field, where it stays.
        for (const auto& step : steps) {
            QTest::keyClick(Edit1(), step.key);
            QCOMPARE(Edit1()->text(), QString::fromUtf8(step.text));
        }
    }

    // Games.

    void runShowsTheStartLocation() {
        // Running from the editor first saves its text as noname.scn, and that file is what the
        // game loads.
        f.RunFromEditor(kDemo);
        QCOMPARE(f.ReadFile(f.Path("noname.scn")), f.Scenario(kDemo));
        QVERIFY(f.Game().isVisible());
        QCOMPARE(f.Pane(kMainPaneId),
                 (QStringList{QStringLiteral("БОЛЬШОЙ ЗАЛ"), QStringLiteral("Здесь темно.")}));
        // The knife lying in the hall is listed in the sight pane.
        QVERIFY(f.Pane(kSightPaneId).contains(QStringLiteral("нож")));
        // Focus goes to the command field, ready for typing.
        QCOMPARE(f.Game().focusWidget(), Edit1());
        QVERIFY(f.platform.boxes.isEmpty());
    }

    // A new game starts in empty panes: nothing of the last one stays above.
    void runTwiceStartsAfresh() {
        f.RunFromEditor(kDemo);
        const QStringList first = f.Pane(kMainPaneId);
        f.Editor().Run();
        // The second run redraws from empty panes, so the main pane holds the start once, not
        // twice.
        QCOMPARE(f.Pane(kMainPaneId), first);
        QVERIFY(f.Game().isVisible());
    }

    void scenarioErrorAtRunClosesTheWindow_data() {
        QTest::addColumn<bool>("shownBefore");
        QTest::newRow("window open from an earlier game") << true;
        QTest::newRow("window never shown") << false;
    }
    void scenarioErrorAtRunClosesTheWindow() {
        QFETCH(bool, shownBefore);
        if (shownBefore) f.RunFromEditor(kDemo);
        QCOMPARE(f.Game().isVisible(), shownBefore);
        // A repeated label makes the scenario fail to load. The box reports it, and the window
        // ends up hidden whether it was showing before or not.
        f.RunFromEditor("#зал\n#зал\n");
        QCOMPARE(f.platform.boxes, QStringList{QStringLiteral("ERROR: Дублирование меток")});
        QVERIFY(!f.Game().isVisible());
    }

    void runWithoutLocationShowsTheLoadersMessage() {
        // An item and no location: the loader refuses, one box shows, and nothing is drawn.
        f.RunFromEditor("$нож\n");
        QCOMPARE(f.platform.boxes, QStringList{QStringLiteral("Error: Нет локаций")});
        QVERIFY(!f.Game().isVisible());
        QVERIFY(f.Pane(kMainPaneId).isEmpty());
    }

    void enterAndRunDoTheSame_data() {
        QTest::addColumn<bool>("enter");
        QTest::newRow("Enter in the command field") << true;
        QTest::newRow("Run button") << false;
    }
    void enterAndRunDoTheSame() {
        QFETCH(bool, enter);
        f.RunFromEditor(kDemo);
        Edit1()->setText(QStringLiteral("взять нож"));
        if (enter)
            QTest::keyClick(Edit1(), Qt::Key_Return);
        else
            Click("Button2");
        // Taking the knife answers "Сделано." and moves it to the inventory pane.
        QCOMPARE(LastMain(), QStringLiteral("Сделано."));
        QVERIFY(f.Pane(kInventoryPaneId).contains(QStringLiteral("нож")));
        // The whole command is selected: typing replaces it.
        QCOMPARE(Edit1()->selectedText(), QStringLiteral("взять нож"));
        // Because the text is selected, the key replaces the old command instead of adding to it.
        QTest::keyClick(Edit1(), Qt::Key_X);
        QCOMPARE(Edit1()->text(), QStringLiteral("x"));
    }

    void closeThenRunStartsInEmptyPanes() {
        f.RunFromEditor(kDemo);
        Type(QStringLiteral("взять нож"));
        Click("Button1");
        // Close hides the window and drops the scenario and every pane's lines.
        QVERIFY(!f.Game().isVisible());
        QVERIFY(!f.Game().Controller().HasScenario());
        for (int pane = kMainPaneId; pane <= kExitsPaneId; ++pane) QVERIFY(f.Pane(pane).isEmpty());
        // Run starts the game again from its start location, without any box.
        f.Editor().Run();
        QVERIFY(f.Game().isVisible());
        QCOMPARE(f.Pane(kMainPaneId),
                 (QStringList{QStringLiteral("БОЛЬШОЙ ЗАЛ"), QStringLiteral("Здесь темно.")}));
        QVERIFY(f.platform.boxes.isEmpty());
    }

    void exitMenuHidesAndKeepsTheGame() {
        f.RunFromEditor(kDemo);
        const QStringList lines = f.Pane(kMainPaneId);
        // Выход only hides the window: the scenario and its lines stay.
        Menu(QStringLiteral("Выход"));
        QVERIFY(!f.Game().isVisible());
        QVERIFY(f.Game().Controller().HasScenario());
        QCOMPARE(f.Pane(kMainPaneId), lines);
    }

    void endedGameHidesTheWindowOnTheNextCommand() {
        f.RunFromEditor(kDemo);
        // After выход the window stays until the next command, which then hides it.
        Type(QStringLiteral("выход"));
        QVERIFY(f.Game().isVisible());
        Type(QStringLiteral("смотреть"));
        QVERIFY(!f.Game().isVisible());
        // A new game from the editor plays normally.
        f.Editor().Run();
        QVERIFY(f.Game().isVisible());
        Type(QStringLiteral("взять нож"));
        QCOMPARE(LastMain(), QStringLiteral("Сделано."));
        QVERIFY(f.Game().isVisible());
    }

    void scriptErrorDuringPlayKeepsTheWindow() {
        // The kitchen's description has a quote that is not closed.
        f.RunFromEditor(
            "#зал\n ИМЯ \"Зал\"\n СЕВЕР кухня\n"
            "#кухня\n ЮГ зал\n Описание\n  \"Тут\" \"Не закрыта\n Конец\n");
        // The scenario loads; the fault shows only when the kitchen is described.
        QVERIFY(f.platform.boxes.isEmpty());
        Type(QStringLiteral("север"));
        // Two boxes in order: the script error, then the one raised at top level.
        QCOMPARE(f.platform.boxes, (QStringList{QStringLiteral("ERROR: Непарные кавычки"),
                                                QStringLiteral("top level: Ошибка в программе.")}));
        QVERIFY(f.Game().isVisible());
        // After an error the command is left unselected, unlike after a command that succeeds.
        QVERIFY(Edit1()->selectedText().isEmpty());
        // The next command is understood.
        Type(QStringLiteral("юг"));
        // A command that works adds no box.
        QCOMPARE(f.platform.boxes.size(), 2);
        QVERIFY(f.Pane(kMainPaneId).contains(QStringLiteral("ЗАЛ")));
        QCOMPARE(Edit1()->selectedText(), QStringLiteral("юг"));
    }

    // Save, load, undo, restart and recording.

    void gameMenu_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("new") << QStringLiteral("Новая") << QKeySequence();
        QTest::newRow("save") << QStringLiteral("Сохранить игру…") << QKeySequence(QKeySequence::Save);
        QTest::newRow("load") << QStringLiteral("Загрузить игру…") << QKeySequence(QKeySequence::Open);
        QTest::newRow("undo") << QStringLiteral("Отменить ход") << QKeySequence(QKeySequence::Undo);
        QTest::newRow("restart") << QStringLiteral("Начать заново") << QKeySequence(QStringLiteral("Ctrl+R"));
        QTest::newRow("record") << QStringLiteral("Записывать прохождение…") << QKeySequence();
        QTest::newRow("exit") << QStringLiteral("Выход") << QKeySequence();
    }
    void gameMenu() {
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        QStringList captions;
        QAction* found = nullptr;
        // The first QMenu child is taken as the game menu. Separators are skipped, so only
        // captions are collected.
        for (QAction* action : f.Game().findChildren<QMenu*>().value(0)->actions()) {
            if (action->isSeparator()) continue;
            captions << QString(action->text()).remove(QLatin1Char('&'));
            if (captions.last() == caption) found = action;
        }
        QVERIFY(found);
        // Rows with an empty QKeySequence expect the item to have no shortcut.
        QCOMPARE(found->shortcut(), shortcut);
        // "Новая" stays first and "Выход" last.
        QCOMPARE(captions.first(), QStringLiteral("Новая"));
        QCOMPARE(captions.last(), QStringLiteral("Выход"));
    }

    void saveUndoRestartLoad() {
        // The inventory pane while carrying the knife, and while empty.
        const QStringList carried{QStringLiteral("ИНВЕНТАРЬ"), QStringLiteral("нож")};
        const QStringList nothing{QStringLiteral("ИНВЕНТАРЬ"), QStringLiteral("У вас ничего нет.")};
        f.RunFromEditor(kDemo);
        Type(QStringLiteral("взять нож"));
        // Each file dialog takes the next queued answer, and dialogs records a line for each one
        // (its kind and filters).
        f.platform.answers.push_back(f.Path("game.sav"));
        Menu(QStringLiteral("Сохранить игру…"));
        QCOMPARE(f.platform.dialogs.last(), QStringLiteral("save *.sav sav"));
        Type(QStringLiteral("север"));
        QCOMPARE(f.Pane(kMainPaneId).value(0), QStringLiteral("КУХНЯ"));

        // Undo takes back only the move north, so the knife is still carried.
        Menu(QStringLiteral("Отменить ход"));
        QCOMPARE(f.Pane(kMainPaneId).value(0), QStringLiteral("БОЛЬШОЙ ЗАЛ"));
        QCOMPARE(f.Pane(kInventoryPaneId), carried);
        // Starting again empties the inventory.
        Menu(QStringLiteral("Начать заново"));
        QCOMPARE(f.Pane(kInventoryPaneId), nothing);
        f.platform.answers.push_back(f.Path("game.sav"));
        // Loading the save made after taking the knife brings it back.
        Menu(QStringLiteral("Загрузить игру…"));
        QCOMPARE(f.platform.dialogs.last(), QStringLiteral("open existing *.sav sav"));
        QCOMPARE(f.Pane(kInventoryPaneId), carried);

        // Ctrl+Z in the command field takes back the load, not the typing.
        Edit1()->setText(QStringLiteral("ю"));
        // The window must be active for the Ctrl+Z shortcut to reach the menu's undo action.
        f.Game().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.Game()));
        QTest::keyClick(Edit1(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.Pane(kInventoryPaneId), nothing);
        // The letter typed before is left alone.
        QCOMPARE(Edit1()->text(), QStringLiteral("ю"));
        QVERIFY(f.platform.boxes.isEmpty());

        // A save file that is not there leaves the game as it was and reports the failure in a
        // box.
        f.platform.answers.push_back(f.Path("missing.sav"));
        Menu(QStringLiteral("Загрузить игру…"));
        QCOMPARE(f.platform.boxes,
                 QStringList{QStringLiteral("Мирвол: Не удалось прочитать файл сохранения.")});
        QCOMPARE(f.Pane(kInventoryPaneId), nothing);
    }

    void recordWalkthrough() {
        f.RunFromEditor(kDemo);
        Type(QStringLiteral("взять нож"));
        f.platform.answers.push_back(f.Path("game.walkthrough"));
        Menu(QStringLiteral("Записывать прохождение…"));
        QCOMPARE(f.platform.dialogs.last(), QStringLiteral("save *.walkthrough walkthrough"));
        Type(QStringLiteral("север"));
        // The second trigger stops recording, so юг is not written.
        Menu(QStringLiteral("Записывать прохождение…"));  // stops
        Type(QStringLiteral("юг"));
        // взять нож was typed before recording began, yet it is in the file: the record starts
        // from the game's first command. It ends with an :expect for кухня, where recording
        // stopped.
        QCOMPARE(f.ReadFile(f.Path("game.walkthrough")),
                 QByteArray(";; Мирвол: прохождение, записанное в игре\n"
                            ":run noname.scn\n"
                            "взять нож\n"
                            "север\n"
                            ":expect location кухня\n"));
        // A cancelled dialog leaves the item unchecked.
        f.platform.answers.push_back(std::nullopt);
        Menu(QStringLiteral("Записывать прохождение…"));
        // Cancelling the dialog leaves the game not recording.
        QVERIFY(!f.Game().Controller().IsRecording());
    }

    void newGame_data() {
        QTest::addColumn<QByteArray>("file");  // "" for a file that does not exist
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("firstLine");  // MainPane afterwards
        QTest::addColumn<bool>("playing");
        QTest::newRow("another scenario") << f.Scenario("#сад\n ИМЯ \"Сад\"\n") << QStringList{}
                                          << QStringLiteral("САД") << true;
        QTest::newRow("no location")
            << f.Scenario("$нож\n") << QStringList{QStringLiteral("Error: Нет локаций")}
            << QStringLiteral("БОЛЬШОЙ ЗАЛ") << false;
        QTest::newRow("missing file")
            << QByteArray() << QStringList{QStringLiteral("Error: Не открыть файл")}
            << QStringLiteral("БОЛЬШОЙ ЗАЛ") << true;
    }
    void newGame() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, boxes);
        QFETCH(QString, firstLine);
        QFETCH(bool, playing);
        f.RunFromEditor(kDemo);
        const int linesBefore = static_cast<int>(f.Pane(kMainPaneId).size());
        // An empty file column writes nothing, and other.scn is then opened as it stands.
        if (!file.isEmpty()) f.WriteFile(f.Path("other.scn"), file);
        f.platform.answers.push_back(f.Path("other.scn"));
        Menu(QStringLiteral("Новая"));
        // Exactly one dialog, an open dialog for .scn files.
        QCOMPARE(f.platform.dialogs, QStringList{QStringLiteral("open existing *.scn")});
        QCOMPARE(f.platform.boxes, boxes);
        // If the new scenario cannot load, the old game's lines stay, and the first one is still
        // БОЛЬШОЙ ЗАЛ.
        QCOMPARE(f.Pane(kMainPaneId).value(0), firstLine);
        // A missing file leaves the old game running, while a file with no location leaves no
        // scenario, as the rows show.
        QCOMPARE(f.Game().Controller().HasScenario(), playing);
        if (!playing) {
            // Nothing was drawn, and commands are ignored until a game starts.
            QCOMPARE(f.Pane(kMainPaneId).size(), linesBefore);
            Type(QStringLiteral("смотреть"));
            QCOMPARE(f.Pane(kMainPaneId).size(), linesBefore);
            QCOMPARE(f.platform.boxes, boxes);
        }
    }

    // Around the game.

    void layoutSurvivesHidingAndShowing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close") << QStringLiteral(":Close");
        QTest::newRow("Выход") << QStringLiteral(":Выход");
        QTest::newRow("close box") << QStringLiteral(":box");
        QTest::newRow("command after выход") << QStringLiteral("выход|смотреть");
        QTest::newRow("rule's passage to the end") << QStringLiteral("войти зеркало");
    }
    void layoutSurvivesHidingAndShowing() {
        QFETCH(QString, how);
        f.RunFromEditor(kTower);
        const QMap<QString, QRect> shown = Layout();
        // Before leaving, every control is shown with a non-empty geometry.
        QVERIFY(!shown.values().contains(QRect()));
        // Two rounds: leaving and running again must restore the same layout the second time too.
        for (int round = 0; round < 2; ++round) {
            Leave(how);
            QVERIFY(!f.Game().isVisible());
            f.Editor().Run();
            QVERIFY(f.Game().isVisible());
            QCOMPARE(Layout(), shown);
        }
    }

    // Every way a new game starts leaves the command field empty and focused,
    // whatever the last game left in it; the old commands can be recalled.
    void commandFieldAtANewGame_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Запустить") << QStringLiteral("run");
        QTest::newRow("Новая") << QStringLiteral("new");
        QTest::newRow("Сыграть ещё раз") << QStringLiteral("again");
    }
    void commandFieldAtANewGame() {
        QFETCH(QString, how);
        f.RunFromEditor(kTower);
        // For "again", выход is typed first. The next command then ends the game, which brings up
        // the ending panel and its button.
        if (how == QStringLiteral("again")) Type(QStringLiteral("выход"));
        // помощь stays in the field; in the "again" row it is also the command that ends the game.
        Type(QStringLiteral("помощь"));
        QCOMPARE(Edit1()->text(), QStringLiteral("помощь"));
        if (how == QStringLiteral("run")) {
            f.Editor().Run();
        } else if (how == QStringLiteral("new")) {
            f.WriteFile(f.Path("other.scn"), f.Scenario(kTower));
            f.platform.answers.push_back(f.Path("other.scn"));
            Menu(QStringLiteral("Новая"));
        } else {
            QVERIFY(EndingShown());
            PlayAgain();
        }
        QVERIFY(f.Game().isVisible());
        // mid takes the last two lines, which must be the hall's start view.
        QCOMPARE(f.Pane(kMainPaneId).mid(f.Pane(kMainPaneId).size() - 2), kHallView);
        QCOMPARE(Edit1()->text(), QString());
        QCOMPARE(f.Game().focusWidget(), Edit1());
        QTest::keyClicks(Edit1(), QStringLiteral("go"));  // typing is not added to old text
        QCOMPARE(Edit1()->text(), QStringLiteral("go"));
        // Up recalls помощь from the history of the game before.
        QTest::keyClick(Edit1(), Qt::Key_Up);
        QCOMPARE(Edit1()->text(), QStringLiteral("помощь"));
        QVERIFY(f.platform.boxes.isEmpty());
    }

    // While the same game goes on (a move taken back, a saved game loaded,
    // the game begun anew) what is typed in the command field stays.
    void commandFieldKeptInTheSameGame_data() {
        QTest::addColumn<QString>("caption");
        QTest::newRow("Отменить ход") << QStringLiteral("Отменить ход");
        QTest::newRow("Загрузить игру") << QStringLiteral("Загрузить игру…");
        QTest::newRow("Начать заново") << QStringLiteral("Начать заново");
    }
    void commandFieldKeptInTheSameGame() {
        QFETCH(QString, caption);
        f.RunFromEditor(kTower);
        f.platform.answers.push_back(f.Path("kept.sav"));
        Menu(QStringLiteral("Сохранить игру…"));
        Menu(QStringLiteral("Начать заново"));  // a step to take back
        Edit1()->setText(QStringLiteral("взять"));
        // Loading needs a second queued answer for its dialog.
        if (caption.startsWith(QStringLiteral("Загрузить")))
            f.platform.answers.push_back(f.Path("kept.sav"));
        Menu(caption);
        QVERIFY(f.Game().isVisible());
        QCOMPARE(Edit1()->text(), QStringLiteral("взять"));
        QCOMPARE(f.platform.boxes, QStringList{});
    }

    // The end of a game stays readable in the editor's "Игра окончена"
    // panel, whichever way it ended; leaving a game shows no panel.
    // "Сыграть ещё раз" starts the same scenario afresh.
    void endingStaysReadable_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("ending");  // empty: no panel
        QTest::newRow("command after выход")
            << QStringLiteral("выход|смотреть") << kHallView;
        QTest::newRow("command after reaching a final location")
            << QStringLiteral("восток|смотреть") << kTowerView;
        // A rule's passage records the whole game: the hall, the rule's comment, then the tower.
        QTest::newRow("rule's passage to a final location")
            << QStringLiteral("войти зеркало")
            << kHallView + QStringList{QStringLiteral("Вы шагнули в зеркало.")} + kTowerView;
        QTest::newRow("Close") << QStringLiteral(":Close") << QStringList{};
        QTest::newRow("Выход") << QStringLiteral(":Выход") << QStringList{};
        QTest::newRow("close box") << QStringLiteral(":box") << QStringList{};
    }
    void endingStaysReadable() {
        QFETCH(QString, how);
        QFETCH(QStringList, ending);
        f.RunFromEditor(kTower);
        QVERIFY(!EndingShown());
        Leave(how);
        QVERIFY(!f.Game().isVisible());
        // The panel shows exactly when the row expects ending lines.
        QCOMPARE(EndingShown(), !ending.isEmpty());
        QVERIFY(f.platform.boxes.isEmpty());
        if (ending.isEmpty()) return;
        QCOMPARE(Ending().windowTitle(), QStringLiteral("Игра окончена"));
        QCOMPARE(Ending().Lines(), ending);
        // The panel belongs to the editor, not to the hidden game window.
        QCOMPARE(Ending().parentWidget(), &f.Editor());

        // The editor's text changes without being saved. Play again still starts in зал, so it
        // replays the saved scenario.
        f.Editor().TextArea()->setPlainText(QStringLiteral("#другой\n"));  // not saved
        PlayAgain();
        QVERIFY(f.Game().isVisible());
        QVERIFY(!EndingShown());
        QCOMPARE(f.Pane(kMainPaneId), kHallView);
        Type(QStringLiteral("восток"));
        QCOMPARE(LastMain(), QStringLiteral("Вы победили."));
        QVERIFY(f.Game().isVisible());
    }

    void fontSizeIsRemembered() {
        f.RunFromEditor(kTower);
        QVERIFY(QTest::qWaitForWindowActive(&f.Game()));
        // Panes start at 11 points.
        QCOMPARE(f.Game().PaneFontSize(), 11);
        const struct {
            QWidget* where;
            Qt::Key key;
            int times;
            int size;
        } steps[] = {{Edit1(), Qt::Key_Plus, 1, 12},  {Memo("Memo1"), Qt::Key_Minus, 3, 9},
                     {Edit1(), Qt::Key_Minus, 5, 8},  {Memo("Memo3"), Qt::Key_Equal, 30, 24},
                     {Edit1(), Qt::Key_Minus, 10, 14}};
        // Worked through the steps: +1 gives 12; −3 gives 9; −5 from 9 stops at 8, the floor; 30
        // presses of = reach 24, the ceiling; −10 from 24 gives 14. The keys work from the field
        // and from the panes alike.
        for (const auto& step : steps) {
            for (int i = 0; i < step.times; ++i)
                QTest::keyClick(step.where, step.key, Qt::ControlModifier);
            QCOMPARE(f.Game().PaneFontSize(), step.size);
        }
        QVERIFY(Edit1()->text().isEmpty());  // the keys typed nothing
        // After the fixture restarts, size 14 comes back and applies to all four panes.
        f.Restart();
        QCOMPARE(f.Game().PaneFontSize(), 14);
        for (const char* name : {"Memo1", "Memo2", "Memo3", "Memo4"})
            QCOMPARE(Memo(name)->font().pointSize(), 14);
    }

    void opensBesideTheEditor_data() {
        QTest::addColumn<QRect>("editor");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("placed");
        // The editor ends at x = 700, so the window goes 8 pixels beyond it, at 708, with the same
        // top.
        QTest::newRow("room to the right") << QRect(100, 100, 600, 400) << QSize(500, 400)
                                           << QPoint(708, 100);
        // On the right, 1308+500 passes 1400, so the window goes left: 800−8−500 = 292.
        QTest::newRow("room to the left only") << QRect(800, 100, 500, 400) << QSize(500, 400)
                                               << QPoint(292, 100);
        // 352 pixels are free on each side, less than 700. The window sits against the screen's
        // right edge at 1400−700 = 700.
        QTest::newRow("partly beside, on the wider side") << QRect(352, 210, 696, 480)
                                                          << QSize(700, 500) << QPoint(700, 210);
        // 200 pixels are free on either side, so again it lands at 1400−700 = 700.
        QTest::newRow("no room: against the wider side's edge, the text in view")
            << QRect(200, 100, 1000, 600) << QSize(700, 450) << QPoint(700, 100);
        // 72 pixels are free on either side, and the same rule gives 700.
        QTest::newRow("the editor's first size, centred")
            << QRect(72, 210, 1256, 480) << QSize(700, 450) << QPoint(700, 210);
        // x is as in the first row. The top moves up from 700 to 900−400 = 500 so that the bottom
        // stays on screen.
        QTest::newRow("kept inside the screen") << QRect(100, 700, 600, 150) << QSize(500, 400)
                                                << QPoint(708, 500);
    }
    void opensBesideTheEditor() {
        QFETCH(QRect, editor);
        QFETCH(QSize, size);
        QFETCH(QPoint, placed);
        // PlaceBeside is static, so it is tested against a fixed 1400 by 900 screen with no window
        // shown.
        QCOMPARE(GameWindow::PlaceBeside(editor, size, QRect(0, 0, 1400, 900)), placed);
    }

    void positionIsRemembered() {
        // The editor is shown so that its frame geometry is the real one.
        f.Editor().show();
        f.RunFromEditor(kTower);
        // Placed before it is shown, when the menu bar may still settle its
        // height by a pixel or two.
        const QPoint beside =
            GameWindow::PlaceBeside(f.Editor().frameGeometry(), f.Game().frameGeometry().size(),
                                    f.Editor().screen()->availableGeometry());
        // Up to 4 pixels off in total is accepted.
        QVERIFY2((f.Game().pos() - beside).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("at %1,%2").arg(f.Game().x()).arg(f.Game().y())));
        // A position the player chose outlives a fixture restart and replaces the computed one.
        f.Game().move(123, 145);
        Click("Button1");
        f.Restart();
        f.RunFromEditor(kTower);
        QCOMPARE(f.Game().pos(), QPoint(123, 145));
    }

    void panesForScreenReaders() {
        QStringList names;
        // The four panes and the field each need an accessible name, all five different.
        for (const char* name : {"Memo1", "Memo2", "Memo3", "Memo4", "Edit1"}) {
            const auto* control = f.Game().findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY(!control->accessibleName().isEmpty());
            QVERIFY(!names.contains(control->accessibleName()));
            names << control->accessibleName();
        }
        for (const char* name : {"Memo1", "Memo2", "Memo3", "Memo4"})
            QVERIFY(Memo(name)->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
        // The story can be selected and copied from the keyboard.
        f.RunFromEditor(kTower);
        QTest::keyClick(Memo("Memo1"), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Memo("Memo1"), Qt::Key_C, Qt::ControlModifier);
        // Ctrl+A then Ctrl+C copies the main pane, its lines joined by newlines.
        QCOMPARE(QGuiApplication::clipboard()->text(), kHallView.join(QLatin1Char('\n')));
    }
};

// Keeping the result in a namespace-scope constant makes the registration call run during static
// initialisation, before main.
const bool registered = RegisterTest<GameWindowTest>();

}  // namespace mirvol::testing

#include "game_window_test.moc"
