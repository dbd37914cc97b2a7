// The map panel: laid out from the text, a click on a location jumps to its
// entry, the picture saved as SVG and PNG.
#include <QDockWidget>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>

#include <cmath>

#include "editor/background_task.h"
#include "editor/code_editor.h"
#include "editor/map_module.h"
#include "editor/map_panel.h"
#include "tests/editor/fixture.h"

namespace mirvol::testing {

class MapPanelTest : public QObject {
    Q_OBJECT

    GuiFixture f;

    MapPanel* Map() { return f.Editor().Map(); }

    static constexpr const char* kWorld =
        "#холл\n ИМЯ \"Холл\"\n СЕВЕР зал\n ЮГ сад НУЖНО ключ\n"
        "#зал\n ЮГ холл\n ПЕРЕХОД окно ПРОДОЛЖЕНИЕ \"два.scn\"\n"
        "#сад\n ВЫХОД\n#чулан\n$ключ\n РАСПОЛОЖЕНИЕ зал\n";

private slots:
    void init() {
        f.Start();
        f.Editor().TextArea()->setPlainText(QString::fromUtf8(kWorld));
        Map()->RefreshNow();
    }
    void cleanup() { f.Stop(); }

    void drawsEveryLocationAndJumpsOnAClick_data() {
        QTest::addColumn<int>("node");
        QTest::addColumn<int>("line");  // 1-based line of its head
        QTest::newRow("start") << 0 << 1;
        QTest::newRow("second") << 1 << 5;
        QTest::newRow("unreachable") << 3 << 10;
    }
    void drawsEveryLocationAndJumpsOnAClick() {
        QFETCH(int, node);
        QFETCH(int, line);
        const MapPicture& picture = Map()->Picture();
        QVERIFY2(!picture.svg.empty(), picture.error.c_str());
        QCOMPARE(picture.boxes.size(), std::size_t(4));
        QVERIFY(QString::fromStdString(picture.svg).contains(QStringLiteral("недостижима")));
        QVERIFY(QString::fromStdString(picture.svg).contains(QStringLiteral("два.scn")));
        const MapBox& box = picture.boxes[static_cast<std::size_t>(node)];
        QVERIFY(box.x >= 0 && box.y >= 0 && box.x + box.width <= picture.width &&
                box.y + box.height <= picture.height);
        QVERIFY(Map()->ClickAt(box.x + box.width / 2, box.y + box.height / 2));
        QCOMPARE(f.Editor().Code()->CurrentLine(), line);
        QVERIFY(!Map()->ClickAt(-10, -10));
    }

    // The map module is found beside the program (the build puts it there)
    // and lays out and draws; where no folder has it, the map says why
    // instead of a picture.
    void mapModuleIsFoundFromTheProgramsFolder() {
        const QStringList folders = MapModuleFolders();
        QCOMPARE(folders.size(), 2);
        QCOMPARE(folders.front(), QCoreApplication::applicationDirPath());
        QVERIFY(folders.back().endsWith(QStringLiteral("/mirvol")));
        std::string error;
        const MapModule* module = OpenMapModule(folders, error);
        QVERIFY2(module, error.c_str());
        QCOMPARE(module, LoadMapModule(folders));
        QVERIFY(module->readSvg(QByteArray::fromStdString(Map()->Picture().svg))->IsValid());
        QVERIFY(!module->readSvg(QByteArrayLiteral("<svg"))->IsValid());

        QTemporaryDir empty;
        QVERIFY(!OpenMapModule({empty.path()}, error));
        QVERIFY(QString::fromStdString(error).startsWith(QStringLiteral("Карта недоступна")));
    }

    void followsTheTextWhenShown() {
        f.Editor().show();
        f.Editor().findChild<QDockWidget*>(QStringLiteral("MapDock"))->show();
        QSignalSpy refreshed(Map(), &MapPanel::Refreshed);
        f.Editor().TextArea()->appendPlainText(QStringLiteral("#новое"));
        QVERIFY(refreshed.wait(MapPanel::kDelayMs * 10));
        QCOMPARE(Map()->Picture().boxes.size(), std::size_t(5));
    }

    // A map left stale while hidden is laid out once the shown panel has
    // been drawn: the window's first frame never waits for the layout (nor
    // for loading the map module), and already says that the map is coming.
    void laidOutOnceThePanelIsDrawn() {
        f.Editor().findChild<QDockWidget*>(QStringLiteral("MapDock"))->show();
        Map()->SetExplored({}, {});  // hidden: left for the show
        QVERIFY(!Map()->LayoutAwaited());
        QSignalSpy refreshed(Map(), &MapPanel::Refreshed);
        f.Editor().show();
        QCoreApplication::sendPostedEvents();  // all the window posts itself; nothing drawn yet
        QCOMPARE(Map()->StatusText(), QStringLiteral("Карта раскладывается…"));
        QVERIFY(!Map()->LayoutAwaited());
        QVERIFY(refreshed.wait(10000));
        QCOMPARE(Map()->Picture().boxes.size(), std::size_t(4));
    }

    // A layout runs beside the text area: Refresh returns at once, and a
    // text changed before the picture came is the one drawn, once.
    void theNewestTextIsDrawn() {
        QSignalSpy refreshed(Map(), &MapPanel::Refreshed);
        Map()->Refresh();
        QCOMPARE(Map()->StatusText(), QStringLiteral("Карта раскладывается…"));
        f.Editor().TextArea()->appendPlainText(QStringLiteral("#погреб\n#двор"));
        Map()->Refresh();
        QVERIFY(refreshed.wait(10000));
        QTest::qWait(200);
        QCOMPARE(refreshed.count(), 1);
        QCOMPARE(Map()->Picture().boxes.size(), std::size_t(6));
        QVERIFY(Map()->Picture().simpler.empty());
    }

    // A map of more locations than the layout can take in time is a grid,
    // and the panel says so; a click still finds its location.
    void aLargeMapIsAGridAndSaysSo() {
        // The most locations a game holds, each with six ways: more ways
        // than the full layout takes.
        QString text;
        const char* const ways[] = {"СЕВЕР", "ЮГ", "ВОСТОК", "ЗАПАД", "ВВЕРХ", "ВНИЗ"};
        const int steps[] = {1, 127, 2, 3, 5, 7};
        for (int i = 0; i < 128; ++i) {
            text += QStringLiteral("#к%1\n").arg(i);
            for (int w = 0; w < 6; ++w)
                text += QStringLiteral(" %1 к%2\n").arg(QString::fromUtf8(ways[w])).arg((i + steps[w]) % 128);
        }
        f.Editor().TextArea()->setPlainText(text);
        Map()->RefreshNow();
        QCOMPARE(Map()->Picture().boxes.size(), std::size_t(128));
        QCOMPARE(Map()->StatusText(), QStringLiteral("Локаций: 128, недостижимых: 0; упрощённая раскладка: больше "
                                                     "200 локаций или 400 путей"));
        const MapBox& box = Map()->Picture().boxes[100];
        QVERIFY(Map()->ClickAt(box.x + box.width / 2, box.y + box.height / 2));
        QCOMPARE(f.Editor().Code()->CurrentLine(), 701);
        // The long status stands under the buttons, across the panel,
        // not in a tall column beside them.
        f.Editor().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.Editor()));
        const auto* save = f.Editor().findChild<QPushButton*>(QStringLiteral("MapExport"));
        const auto* status = Map()->findChild<QLabel*>(QStringLiteral("MapStatus"));
        QVERIFY(status->geometry().top() >= save->geometry().bottom());
        QVERIFY(status->width() > save->geometry().right());
    }

    void savesSvgAndPng_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("svg") << QStringLiteral("map.svg");
        QTest::newRow("png") << QStringLiteral("map.png");
    }
    void savesSvgAndPng() {
        QFETCH(QString, name);
        f.platform.answers.push_back(f.Path(name));
        f.Editor().findChild<QPushButton*>(QStringLiteral("MapExport"))->click();
        Map()->Task()->Wait();  // a PNG is drawn beside the window
        QCOMPARE(f.platform.dialogs, QStringList{QStringLiteral("save *.svg *.png svg")});
        const QByteArray bytes = f.ReadFile(f.Path(name));
        if (name.endsWith(QStringLiteral(".svg"))) {
            QVERIFY(bytes.contains("<svg"));
            QVERIFY(bytes.contains("Холл"));
        } else {
            QImage image;
            QVERIFY(image.loadFromData(bytes, "PNG"));
            QCOMPARE(image.size(), QSize(qCeil(Map()->Picture().width * 2), qCeil(Map()->Picture().height * 2)));
            QVERIFY(!image.hasAlphaChannel());
            QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));
        }
        QVERIFY(f.platform.boxes.isEmpty());
    }

    // A PNG is twice the picture's size, up to the pixel budget.
    void pngIsTwiceThePicturesSize_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QSize>("size");
        QTest::newRow("small") << 100.0 << 50.0 << QSize(200, 100);
        QTest::newRow("fractions rounded up") << 300.2 << 10.5 << QSize(601, 21);
        QTest::newRow("just at the budget") << 4000.0 << 4000.0 << QSize(8000, 8000);
        QTest::newRow("empty") << 0.0 << 0.0 << QSize();
    }
    void pngIsTwiceThePicturesSize() {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QSize, size);
        QCOMPARE(PngSize(width, height), size);
    }

    // Past the budget (a sprawling layout would take gigabytes and minutes
    // at twice its size) the PNG is as large as fits, in the same proportions.
    void aSprawlingPictureIsSavedWithinThePixelBudget_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("square") << 12970.0 << 13877.0;
        QTest::newRow("just past the budget") << 4000.0 << 4001.0;
        QTest::newRow("long and thin") << 400000.0 << 100.0;
    }
    void aSprawlingPictureIsSavedWithinThePixelBudget() {
        QFETCH(double, width);
        QFETCH(double, height);
        const QSize size = PngSize(width, height);
        const qint64 pixels = qint64(size.width()) * size.height();
        QVERIFY2(pixels <= kPngPixels, qPrintable(QString::number(pixels)));
        QVERIFY2(pixels > kPngPixels * 99 / 100, qPrintable(QString::number(pixels)));
        QVERIFY(std::abs(size.width() / width * height - size.height()) <= 1.0);
    }

    // The busy line of an export never widens the panel: its dock would
    // stay wider when the export is done.
    void anExportNeverWidensThePanel() {
        f.Editor().show();
        f.Editor().findChild<QDockWidget*>(QStringLiteral("MapDock"))->show();
        const int narrowest = Map()->minimumSizeHint().width();
        f.platform.answers.push_back(f.Path("map.png"));
        f.Editor().findChild<QPushButton*>(QStringLiteral("MapExport"))->click();
        QVERIFY(Map()->Task()->isVisible());
        QCOMPARE(Map()->minimumSizeHint().width(), narrowest);
        Map()->Task()->Wait();
        QVERIFY(QFileInfo::exists(f.Path("map.png")));
    }

    void unwritableExportSaysSo() {
        f.platform.answers.push_back(f.Path("no/such/folder/map.svg"));
        f.Editor().findChild<QPushButton*>(QStringLiteral("MapExport"))->click();
        QCOMPARE(f.platform.boxes.size(), 1);
        QVERIFY(f.platform.boxes.first().startsWith(QStringLiteral("Error: Не удалось сохранить файл")));
    }
};

const bool kRegistered = RegisterTest<MapPanelTest>();

}  // namespace mirvol::testing

#include "map_panel_test.moc"
