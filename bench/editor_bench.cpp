// editor_bench: QTest benchmarks of the editor on a large scenario.
//   openLargeScenario   open a ~100 KB scenario: text, colouring, outline, map
//   keystroke           one typed character in it, redrawn, outline read again
//   mapLayout           build, lay out and draw the map of 128 locations, its
//                       reachability checked as the map panel checks it
//   keystrokeDuringMapLayout   a keystroke while a map of 200 rooms and 400
//                       ways is laid out beside it (the median of 20
//                       keystrokes, each just after a layout began, is printed)
//   startEditor         the program's five windows created and the editor
//                       shown, in this process (the start against a bare
//                       window is measured as processes: scripts/bench start)
// Run: editor_bench [-iterations N] (offscreen unless QT_QPA_PLATFORM says).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QFile>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <time.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "check/world.h"
#include "editor/app_windows.h"
#include "editor/map_panel.h"
#include "editor/outline_panel.h"
#include "engine/codepage.h"
#include "scenario/map_drawing.h"
#include "scenario/unicode.h"
#include "scenario/world_map.h"
#include "tests/platform/scripted_platform.h"

namespace {

// A scenario of 128 locations in a ring with cross links, 128 items and 128
// actions, its descriptions padded to about `bytes` (UTF-8 lines).
std::vector<std::string> LargeScenario(std::size_t bytes) {
    std::vector<std::string> lines;
    const int n = 128;
    const std::string filler = " \"Длинная стена из серого камня, сырая и холодная.\" ";
    const std::size_t perEntry = bytes / (3 * n);
    for (int i = 0; i < n; ++i) {
        const std::string id = std::to_string(i);
        lines.push_back("#место" + id);
        lines.push_back(" Описание");
        for (std::size_t size = 0; size < perEntry; size += filler.size()) lines.push_back(" " + filler);
        lines.push_back(" Конец");
        lines.push_back(" ИМЯ \"Место " + id + "\"");
        lines.push_back(" СЕВЕР место" + std::to_string((i + 1) % n));
        lines.push_back(" ЮГ место" + std::to_string((i + n - 1) % n));
        lines.push_back(" ВОСТОК место" + std::to_string((i * 7 + 3) % n) + " НУЖНО вещь" + id);
        lines.push_back(" ПЕРЕХОД дверь место" + std::to_string((i * 13 + 5) % n));
    }
    for (int i = 0; i < n; ++i) {
        const std::string id = std::to_string(i);
        lines.push_back("$вещь" + id);
        lines.push_back(" Описание");
        for (std::size_t size = 0; size < perEntry; size += filler.size()) lines.push_back(" " + filler);
        lines.push_back(" Конец");
        lines.push_back(" ИМЯ \"вещь " + id + "\"");
        lines.push_back(" РАСПОЛОЖЕНИЕ место" + id);
        lines.push_back(" ПОДНИМАЕТСЯ");
    }
    for (int i = 0; i < n; ++i) {
        const std::string id = std::to_string(i);
        lines.push_back("@дело" + id);
        lines.push_back(" НУЖНО вещь" + id);
        lines.push_back(" ДЕЙСТВИЕ вещь" + id + " ИСЧЕЗАЕТ");
        lines.push_back(" Комментарий");
        for (std::size_t size = 0; size < perEntry; size += filler.size()) lines.push_back(" " + filler);
        lines.push_back(" Конец");
    }
    return lines;
}

// The CPU time of the calling thread so far.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

class EditorBench : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    QString file_;
    qint64 bytes_ = 0;

private slots:
    void initTestCase() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
        QDir::setCurrent(folder_.path());
        file_ = QDir(folder_.path()).filePath(QStringLiteral("large.scn"));
        QFile out(file_);
        QVERIFY(out.open(QIODevice::WriteOnly));
        for (const std::string& line : LargeScenario(100 * 1000))
            out.write(QByteArray::fromStdString(mirvol::WinToDos(mirvol::WinFromUtf8(line)) + "\r\n"));
        out.close();
        bytes_ = QFileInfo(file_).size();
        qInfo("scenario: %lld bytes", bytes_);
    }

    void openLargeScenario() {
        mirvol::testing::ScriptedPlatform platform;
        mirvol::AppWindows windows(platform);
        windows.Editor().show();
        QVERIFY(QTest::qWaitForWindowExposed(&windows.Editor()));
        QBENCHMARK {
            windows.Editor().TextArea()->clear();
            platform.choices.push_back(1);  // the emptied text: "Не сохранять"
            windows.Editor().OpenFile(file_);
            windows.Editor().Outline()->Refresh();
            windows.Editor().Map()->RefreshNow();
            windows.Editor().TextArea()->repaint();
        }
        QCOMPARE(windows.Editor().Map()->Map().nodes.size(), std::size_t(128));
    }

    void keystroke() {
        mirvol::testing::ScriptedPlatform platform;
        mirvol::AppWindows windows(platform);
        windows.Editor().show();
        QVERIFY(QTest::qWaitForWindowExposed(&windows.Editor()));
        windows.Editor().OpenFile(file_);
        QPlainTextEdit* memo = windows.Editor().TextArea();
        memo->setFocus();
        windows.Editor().GoToLine(memo->blockCount() / 2);
        QBENCHMARK {
            QTest::keyClick(memo, Qt::Key_A);
            memo->repaint();
            windows.Editor().Outline()->Refresh();
        }
    }

    void keystrokeDuringMapLayout() {
        mirvol::testing::ScriptedPlatform platform;
        mirvol::AppWindows windows(platform);
        windows.Editor().show();
        QVERIFY(QTest::qWaitForWindowExposed(&windows.Editor()));
        // 200 rooms and 400 ways: the largest map laid out in full.
        QString text;
        for (int i = 0; i < 200; ++i)
            text += QStringLiteral("#к%1\n ПЕРЕХОД п0 к%2\n ПЕРЕХОД п1 к%3\n")
                        .arg(i)
                        .arg((i * 7 + 1) % 200)
                        .arg((i * 13 + 14) % 200);
        QPlainTextEdit* memo = windows.Editor().TextArea();
        memo->setPlainText(text);
        memo->setFocus();
        windows.Editor().GoToLine(memo->blockCount() / 2);
        mirvol::MapPanel* map = windows.Editor().Map();
        std::vector<double> times, cpuTimes;  // wall, and the GUI thread's CPU
        int during = 0;
        for (int i = 0; i < 20; ++i) {
            windows.Editor().repaint();  // the last picture drawn before the next layout begins
            map->Refresh();
            const bool laying = map->StatusText() == QStringLiteral("Карта раскладывается…");
            QElapsedTimer timer;
            timer.start();
            const double cpu = ThreadCpuMs();
            QTest::keyClick(memo, Qt::Key_A);
            memo->repaint();
            cpuTimes.push_back(ThreadCpuMs() - cpu);
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            if (laying && map->StatusText() == QStringLiteral("Карта раскладывается…")) ++during;
            QSignalSpy done(map, &mirvol::MapPanel::Refreshed);
            if (map->StatusText() == QStringLiteral("Карта раскладывается…")) done.wait(10000);
        }
        std::vector<double> alone, aloneCpu;  // the same keystrokes with no layout running
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer timer;
            timer.start();
            const double cpu = ThreadCpuMs();
            QTest::keyClick(memo, Qt::Key_A);
            memo->repaint();
            aloneCpu.push_back(ThreadCpuMs() - cpu);
            alone.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        const auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return (v[9] + v[10]) / 2;
        };
        qInfo("keystroke during a map layout (%d of 20 while it ran): median wall %.2f ms, CPU %.2f ms; "
              "with no layout: median wall %.2f ms, CPU %.2f ms",
              during, median(times), median(cpuTimes), median(alone), median(aloneCpu));
    }

    void mapLayout() {
        std::vector<std::string> lines;
        for (const std::string& line : LargeScenario(20 * 1000)) lines.push_back(mirvol::WinFromUtf8(line));
        mirvol::MapPicture picture;
        QBENCHMARK {
            const mirvol::WorldMap map = mirvol::check::MapOfWorld(mirvol::check::TextWorld(lines));
            picture = mirvol::DrawWorldMap(map);
        }
        QCOMPARE(picture.boxes.size(), std::size_t(128));
    }

    void startEditor() {
        QBENCHMARK {
            mirvol::testing::ScriptedPlatform platform;
            mirvol::AppWindows windows(platform);
            windows.Editor().show();
            QVERIFY(QTest::qWaitForWindowExposed(&windows.Editor()));
        }
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EditorBench bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "editor_bench.moc"
