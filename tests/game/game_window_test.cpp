// The game window: its panes as the engine's display, the command field,
// "Run", "Close", the game menu, and games started from the editor.
#include <QAction>
#include <QMenu>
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

}  // namespace

class GameWindowTest : public QObject {
    Q_OBJECT

    GuiFixture f;

    QLineEdit* Edit1() { return f.Game().findChild<QLineEdit*>(QStringLiteral("Edit1")); }
    QPlainTextEdit* Memo(const char* name) {
        return f.Game().findChild<QPlainTextEdit*>(QString::fromLatin1(name));
    }
    void Click(const char* button) {
        f.Game().findChild<QPushButton*>(QString::fromLatin1(button))->click();
    }
    void Menu(const QString& caption) {
        for (QAction* action : f.Game().findChildren<QAction*>())
            if (action->text() == caption) return action->trigger();
        QFAIL("no such menu item");
    }

    // Types a command into the command field and presses Enter.
    void Type(const QString& command) {
        Edit1()->setText(command);
        QTest::keyClick(Edit1(), Qt::Key_Return);
    }

    QString LastMain() {
        const QStringList lines = f.Pane(kMainPaneId);
        return lines.isEmpty() ? QString() : lines.last();
    }

private slots:
    void init() { f.Start(); }
    void cleanup() { f.Stop(); }

    // The window as a Display, without a game.

    void linesGoToTheirPanes() {
        const char* memos[] = {"Memo1", "Memo2", "Memo4", "Memo3"};  // pane ids 1..4
        for (int pane = kMainPaneId; pane <= kExitsPaneId; ++pane) {
            f.Game().AddLine(pane, "Строка"_cp);
            f.Game().AddLine(pane, "");
            QCOMPARE(Memo(memos[pane - 1])->toPlainText(), QStringLiteral("Строка\n"));
            QCOMPARE(f.Pane(pane), (QStringList{QStringLiteral("Строка"), QString()}));
        }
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
        f.Game().SaveMainPane();
        QVERIFY(f.Game().findChild<QListWidget*>(QStringLiteral("ListBox1"))->isHidden());
        QCOMPARE(f.Game().SnapshotLines(), (QStringList{QStringLiteral("один"), QString()}));
        f.Game().ClearPanes();
        f.Game().AddLine(kMainPaneId, "другое"_cp);
        f.Game().RestoreMainPane();
        QCOMPARE(f.Pane(kMainPaneId), (QStringList{QStringLiteral("один"), QString()}));
        // An empty pane saves an empty snapshot.
        f.Game().ClearPanes();
        f.Game().SaveMainPane();
        f.Game().AddLine(kMainPaneId, "x");
        f.Game().RestoreMainPane();
        QVERIFY(f.Pane(kMainPaneId).isEmpty());
    }

    void panesScrollToTheirLastLine() {
        f.Game().ShowGameWindow();
        for (int i = 0; i < 200; ++i) f.Game().AddLine(kMainPaneId, "line");
        const QScrollBar* bar = Memo("Memo1")->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
    }

    void messageBoxesGoThroughThePlatform() {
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
        for (const auto& step : steps) {
            QTest::keyClick(Edit1(), step.key);
            QCOMPARE(Edit1()->text(), QString::fromUtf8(step.text));
        }
    }

    // Games.

    void runShowsTheStartLocation() {
        f.RunFromEditor(kDemo);
        QCOMPARE(f.ReadFile(f.Path("noname.scn")), f.Scenario(kDemo));
        QVERIFY(f.Game().isVisible());
        QCOMPARE(f.Pane(kMainPaneId),
                 (QStringList{QStringLiteral("БОЛЬШОЙ ЗАЛ"), QStringLiteral("Здесь темно.")}));
        QVERIFY(f.Pane(kSightPaneId).contains(QStringLiteral("нож")));
        QCOMPARE(f.Game().focusWidget(), Edit1());
        QVERIFY(f.platform.boxes.isEmpty());
    }

    void runTwiceAppendsBelowTheOldLines() {
        f.RunFromEditor(kDemo);
        const QStringList first = f.Pane(kMainPaneId);
        f.Editor().Run();
        QCOMPARE(f.Pane(kMainPaneId), first + first);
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
        f.RunFromEditor("#зал\n#зал\n");
        QCOMPARE(f.platform.boxes, QStringList{QStringLiteral("ERROR: Дублирование меток")});
        QVERIFY(!f.Game().isVisible());
    }

    void runWithoutLocationShowsTheLoadersMessage() {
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
        QCOMPARE(LastMain(), QStringLiteral("Сделано."));
        QVERIFY(f.Pane(kInventoryPaneId).contains(QStringLiteral("нож")));
        // The whole command is selected: typing replaces it.
        QCOMPARE(Edit1()->selectedText(), QStringLiteral("взять нож"));
        QTest::keyClick(Edit1(), Qt::Key_X);
        QCOMPARE(Edit1()->text(), QStringLiteral("x"));
    }

    void closeThenRunStartsInEmptyPanes() {
        f.RunFromEditor(kDemo);
        Type(QStringLiteral("взять нож"));
        Click("Button1");
        QVERIFY(!f.Game().isVisible());
        QVERIFY(!f.Game().Controller().HasScenario());
        for (int pane = kMainPaneId; pane <= kExitsPaneId; ++pane) QVERIFY(f.Pane(pane).isEmpty());
        f.Editor().Run();
        QVERIFY(f.Game().isVisible());
        QCOMPARE(f.Pane(kMainPaneId),
                 (QStringList{QStringLiteral("БОЛЬШОЙ ЗАЛ"), QStringLiteral("Здесь темно.")}));
        QVERIFY(f.platform.boxes.isEmpty());
    }

    void exitMenuHidesAndKeepsTheGame() {
        f.RunFromEditor(kDemo);
        const QStringList lines = f.Pane(kMainPaneId);
        Menu(QStringLiteral("Выход"));
        QVERIFY(!f.Game().isVisible());
        QVERIFY(f.Game().Controller().HasScenario());
        QCOMPARE(f.Pane(kMainPaneId), lines);
    }

    void endedGameHidesTheWindowOnTheNextCommand() {
        f.RunFromEditor(kDemo);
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
        QVERIFY(f.platform.boxes.isEmpty());
        Type(QStringLiteral("север"));
        QCOMPARE(f.platform.boxes, (QStringList{QStringLiteral("ERROR: Непарные кавычки"),
                                                QStringLiteral("top level: Ошибка в программе.")}));
        QVERIFY(f.Game().isVisible());
        QVERIFY(Edit1()->selectedText().isEmpty());
        // The next command is understood.
        Type(QStringLiteral("юг"));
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
        for (QAction* action : f.Game().findChildren<QMenu*>().value(0)->actions()) {
            if (action->isSeparator()) continue;
            captions << action->text();
            if (action->text() == caption) found = action;
        }
        QVERIFY(found);
        QCOMPARE(found->shortcut(), shortcut);
        // "Новая" stays first and "Выход" last.
        QCOMPARE(captions.first(), QStringLiteral("Новая"));
        QCOMPARE(captions.last(), QStringLiteral("Выход"));
    }

    void saveUndoRestartLoad() {
        const QStringList carried{QStringLiteral("ИНВЕНТАРЬ"), QStringLiteral("нож")};
        const QStringList nothing{QStringLiteral("ИНВЕНТАРЬ"), QStringLiteral("У вас ничего нет.")};
        f.RunFromEditor(kDemo);
        Type(QStringLiteral("взять нож"));
        f.platform.answers.push_back(f.Path("game.sav"));
        Menu(QStringLiteral("Сохранить игру…"));
        QCOMPARE(f.platform.dialogs.last(), QStringLiteral("save *.sav sav"));
        Type(QStringLiteral("север"));
        QCOMPARE(f.Pane(kMainPaneId).value(0), QStringLiteral("КУХНЯ"));

        Menu(QStringLiteral("Отменить ход"));
        QCOMPARE(f.Pane(kMainPaneId).value(0), QStringLiteral("БОЛЬШОЙ ЗАЛ"));
        QCOMPARE(f.Pane(kInventoryPaneId), carried);
        Menu(QStringLiteral("Начать заново"));
        QCOMPARE(f.Pane(kInventoryPaneId), nothing);
        f.platform.answers.push_back(f.Path("game.sav"));
        Menu(QStringLiteral("Загрузить игру…"));
        QCOMPARE(f.platform.dialogs.last(), QStringLiteral("open existing *.sav sav"));
        QCOMPARE(f.Pane(kInventoryPaneId), carried);

        // Ctrl+Z in the command field takes back the load, not the typing.
        Edit1()->setText(QStringLiteral("ю"));
        f.Game().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.Game()));
        QTest::keyClick(Edit1(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.Pane(kInventoryPaneId), nothing);
        QCOMPARE(Edit1()->text(), QStringLiteral("ю"));
        QVERIFY(f.platform.boxes.isEmpty());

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
        Menu(QStringLiteral("Записывать прохождение…"));  // stops
        Type(QStringLiteral("юг"));
        QCOMPARE(f.ReadFile(f.Path("game.walkthrough")),
                 QByteArray(";; Мирвол: прохождение, записанное в игре\n"
                            ":run noname.scn\n"
                            "взять нож\n"
                            "север\n"
                            ":expect location кухня\n"));
        // A cancelled dialog leaves the item unchecked.
        f.platform.answers.push_back(std::nullopt);
        Menu(QStringLiteral("Записывать прохождение…"));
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
        if (!file.isEmpty()) f.WriteFile(f.Path("other.scn"), file);
        f.platform.answers.push_back(f.Path("other.scn"));
        Menu(QStringLiteral("Новая"));
        QCOMPARE(f.platform.dialogs, QStringList{QStringLiteral("open existing *.scn")});
        QCOMPARE(f.platform.boxes, boxes);
        QCOMPARE(f.Pane(kMainPaneId).value(0), firstLine);
        QCOMPARE(f.Game().Controller().HasScenario(), playing);
        if (!playing) {
            // Nothing was drawn, and commands are ignored until a game starts.
            QCOMPARE(f.Pane(kMainPaneId).size(), linesBefore);
            Type(QStringLiteral("смотреть"));
            QCOMPARE(f.Pane(kMainPaneId).size(), linesBefore);
            QCOMPARE(f.platform.boxes, boxes);
        }
    }
};

const bool registered = RegisterTest<GameWindowTest>();

}  // namespace mirvol::testing

#include "game_window_test.moc"
