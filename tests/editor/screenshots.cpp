// mirvol-screenshots SCENARIO FOLDER [COMMAND...] [-- COMMAND...]: pictures
// of the program for the documentation.  A copy of the scenario is opened in
// the editor with its outline and map beside it (editor.png; the map alone,
// map.png), run, and the commands are typed into the game window (game.png,
// and the whole screen as desktop.png).  The commands after "--" are typed
// next; they should end the game, whose end the editor then shows
// (ending.png).  Boxes are not shown but listed on standard error.  Run it
// under a display with a window manager, e.g. `xvfb-run -a` with openbox, or
// on the offscreen platform.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDockWidget>
#include <QLineEdit>
#include <QSettings>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include "editor/app_windows.h"
#include "editor/code_editor.h"
#include "editor/ending_view.h"
#include "editor/map_panel.h"
#include "editor/outline_panel.h"
#include "tests/platform/scripted_platform.h"

namespace {

bool Save(QWidget& window, const QString& path) {
    window.raise();
    QTest::qWait(200);
    if (window.grab().save(path)) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: mirvol-screenshots SCENARIO FOLDER [COMMAND...]\n");
        return 2;
    }
    const QString scenario = QFile::decodeName(argv[1]);
    const QDir folder(QFileInfo(QFile::decodeName(argv[2])).absoluteFilePath());
    QTemporaryDir work;
    const QString copy = QDir(work.path()).filePath(QFileInfo(scenario).fileName());
    if (!work.isValid() || !QFile::copy(scenario, copy)) {
        std::fprintf(stderr, "cannot copy %s\n", argv[1]);
        return 1;
    }
    QDir::setCurrent(work.path());
    // The pictures do not depend on the settings of whoever makes them.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, work.path());

    mirvol::testing::ScriptedPlatform platform;
    mirvol::AppWindows windows(platform);
    windows.Editor().resize(1280, 760);
    windows.Editor().show();
    platform.answers.push_back(copy);
    windows.Editor().OpenScenario();
    // The outline and the map; the ending panel only when a game has ended.
    for (QDockWidget* dock : windows.Editor().findChildren<QDockWidget*>())
        if (!qobject_cast<mirvol::EndingView*>(dock)) dock->show();
    windows.Editor().Outline()->Refresh();
    windows.Editor().Map()->Refresh();
    windows.Editor().GoToLine(1);
    bool ok = Save(windows.Editor(), folder.filePath(QStringLiteral("editor.png")));
    ok = windows.Editor().Map()->SavePng(folder.filePath(QStringLiteral("map.png"))) && ok;

    windows.Editor().Run();
    auto* field = windows.Game().findChild<QLineEdit*>(QStringLiteral("Edit1"));
    int arg = 3;
    for (; arg < argc && QByteArray(argv[arg]) != "--"; ++arg) {
        field->setText(QString::fromUtf8(argv[arg]));
        QTest::keyClick(field, Qt::Key_Return);
    }
    field->clear();
    ok = Save(windows.Game(), folder.filePath(QStringLiteral("game.png"))) && ok;
    const QString desktop = folder.filePath(QStringLiteral("desktop.png"));
    if (!windows.Game().screen()->grabWindow(0).save(desktop)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(desktop));
        ok = false;
    }
    if (arg < argc) {
        for (++arg; arg < argc; ++arg) {
            field->setText(QString::fromUtf8(argv[arg]));
            QTest::keyClick(field, Qt::Key_Return);
        }
        ok = Save(windows.Editor(), folder.filePath(QStringLiteral("ending.png"))) && ok;
    }
    for (const QString& box : platform.boxes) std::fprintf(stderr, "box: %s\n", qPrintable(box));
    return ok ? 0 : 1;
}
