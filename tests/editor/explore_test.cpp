// "Исследовать игру": the editor saves the text, explores the game in a
// process of its own while the window stays live, lists what was found in
// the diagnostics panel with the explorer's last line, goes to a row's line,
// and can stop an exploration, which still reports.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "editor/diagnostics_panel.h"
#include "editor/explore_runner.h"
#include "editor/map_panel.h"
#include "controller/controller.h"
#include "game/game_window.h"
#include "scenario/unicode.h"
#include "tests/editor/fixture.h"

namespace mirvol::testing {

namespace {

// A game one command spoils: the key bent, the door stays shut.
constexpr char kSpoilable[] =
    "#двор\n"
    " ИМЯ \"Двор\"\n"
    " СЕВЕР башня НУЖНО ключ\n"
    "\n"
    "#башня\n"
    " ИМЯ \"Башня\"\n"
    " ВЫХОД\n"
    "\n"
    "$ключ\n"
    " ИМЯ \"ключ\"\n"
    " РАСПОЛОЖЕНИЕ двор\n"
    " ПОДНИМАЕТСЯ\n"
    " ДЕЙСТВИЕ согнуть\n"
    " ПРЕВРАЩАЕТСЯ обломок\n"
    " ИСЧЕЗАЕТ\n"
    "\n"
    "$обломок\n"
    " ИМЯ \"обломок\"\n"
    " ПОДНИМАЕТСЯ\n";

// Twenty things to carry or leave: a million states, far more than a test
// waits for.
QByteArray Endless() {
    QByteArray text = "#склад\n ИМЯ \"Склад\"\n";
    for (int i = 0; i < 20; ++i)
        text += "$вещь" + QByteArray::number(i) + "\n ИМЯ \"вещь" + QByteArray::number(i) +
                "\"\n РАСПОЛОЖЕНИЕ склад\n ПОДНИМАЕТСЯ\n";
    return text;
}

constexpr int kWaitMilliseconds = 60000;

}  // namespace

class ExploreTest : public QObject {
    Q_OBJECT

    GuiFixture f;

    DiagnosticsPanel& Panel() { return *f.Editor().Diagnostics(); }
    ExploreRunner& Runner() { return *f.Editor().Exploring(); }
    QAction& Menu() { return *f.Editor().findChild<QAction*>(QStringLiteral("Explore")); }

    void Explore(const QByteArray& utf8) {
        f.Editor().TextArea()->setPlainText(QString::fromUtf8(utf8));
        Menu().trigger();
    }

private slots:
    void init() { f.Start(); }
    void cleanup() { f.Stop(); }

    void listsAPointOfNoReturnAtItsLine() {
        Explore(kSpoilable);
        // Saved first, and running while the window goes on.
        QCOMPARE(f.ReadFile(f.Path("noname.scn")), f.Scenario(kSpoilable));
        QVERIFY(Runner().Running());
        QVERIFY(!Menu().isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!Runner().Running(), kWaitMilliseconds);
        QVERIFY(Menu().isEnabled());
        QVERIFY(Runner().isHidden());
        QCOMPARE(f.platform.boxes, QStringList{});
        QCOMPARE(Panel().Rows(),
                 QStringList{QStringLiteral("noname.scn:14:2: предупреждение: после команд «согнуть ключ» "
                                                   "игру уже нельзя выиграть")});
        QVERIFY2(Panel().Summary().startsWith(QStringLiteral("Исследовано состояний: ")), qPrintable(Panel().Summary()));
        QVERIFY(Panel().Summary().contains(QStringLiteral("самый короткий выигрыш — команд: 2")));
        Panel().ActivateRow(0);
        QCOMPARE(f.Editor().TextArea()->textCursor().blockNumber() + 1, 14);

        // The map marks the room where the key can be bent.
        f.Editor().Map()->RefreshNow();
        QStringList marked;
        for (const MapNode& node : f.Editor().Map()->Map().nodes)
            if (node.noReturn) marked << QString::fromStdString(Utf8FromWin(node.label));
        QCOMPARE(marked, QStringList{QStringLiteral("двор")});
        QVERIFY(f.Editor().Map()->StatusText().contains(QStringLiteral("с точкой невозврата: 1")));

        // "Сыграть до этого места": the game runs and the commands are typed.
        QVERIFY(Panel().CanPlayRow(0));
        Panel().PlayRow(0);
        QVERIFY(f.Game().isVisible());
        QCOMPARE(f.Game().Controller().Played().back(), std::string("согнуть ключ"));
        QCOMPARE(Panel().Rows().size(), 1);  // the rows stay to play again
        QVERIFY(Panel().CanPlayRow(0));
    }

    // The shortest win is played from the panel's button; exploring with
    // "бросить" says it tried it; a check forgets the win.
    void playsTheShortestWin() {
        QAction& dropping = *f.Editor().findChild<QAction*>(QStringLiteral("ExploreDropping"));
        f.Editor().TextArea()->setPlainText(QString::fromUtf8(kSpoilable));
        dropping.trigger();
        QVERIFY(!dropping.isEnabled() && !Menu().isEnabled());  // one exploration at a time
        QTRY_VERIFY_WITH_TIMEOUT(!Runner().Running(), kWaitMilliseconds);
        QVERIFY2(Panel().Summary().contains(QStringLiteral("правила предметов, бросить")), qPrintable(Panel().Summary()));
        auto* button = Panel().findChild<QPushButton*>(QStringLiteral("PlayWin"));
        QVERIFY(button && !button->isHidden());
        QCOMPARE(Panel().Win(), std::optional(DiagnosticsPanel::Commands{"взять ключ", "север"}));
        button->click();
        QCOMPARE(f.Game().Controller().Played(), (std::vector<std::string>{"взять ключ", "север"}));
        QVERIFY(!button->isHidden());  // the win stays to play again, as the rows do

        f.Editor().Check();
        QVERIFY(button->isHidden());
        QCOMPARE(Panel().Win(), std::nullopt);
    }

    void stoppingStillReports() {
        Explore(Endless());
        QVERIFY(Runner().Running());
        // The first progress line: the explorer is at work and listens.
        QTRY_VERIFY_WITH_TIMEOUT(Runner().ProgressText().contains(QStringLiteral("состояний: ")),
                                 kWaitMilliseconds);
        Runner().findChild<QPushButton*>(QStringLiteral("StopExploring"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!Runner().Running(), 10000);
        QVERIFY2(Panel().Summary().contains(QStringLiteral("не полностью: остановлено")),
                 qPrintable(Panel().Summary()));
        QVERIFY(!Panel().isHidden());
    }

    void readsWhatTheExplorerPrinted_data() {
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("summary");
        QTest::newRow("rows and the last line")
            << QByteArray("/игры/a.scn:3:1: ошибка: x\npart.scn:2:2: примечание: y\nИтог.\n") << QByteArray()
            << QStringList{QStringLiteral("/игры/a.scn"), QStringLiteral("/папка/part.scn")}
            << QStringLiteral("Итог.");
        QTest::newRow("no last line: the error stream says why")
            << QByteArray() << QByteArray("mirvol-check: нет файла a.scn\n") << QStringList{}
            << QStringLiteral("mirvol-check: нет файла a.scn");
        QTest::newRow("nothing at all") << QByteArray() << QByteArray() << QStringList{} << QString();
    }

    void readsWhatTheExplorerPrinted() {
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(QStringList, files);
        QFETCH(QString, summary);
        const ExploreOutput read = ReadExploreOutput(out, err, QStringLiteral("/папка"));
        QStringList names;
        for (const check::Diagnostic& d : read.diagnostics) names << QString::fromStdString(d.file);
        QCOMPARE(names, files);
        QCOMPARE(read.summary, summary);
    }
};

const bool registered = RegisterTest<ExploreTest>();

}  // namespace mirvol::testing

#include "explore_test.moc"
