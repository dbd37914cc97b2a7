// mirvol [--] [FILE]: the editor and the game window.  FILE, when given, is
// opened in the editor, or played at once when it is an encoded game;
// without it the editor starts with "noname.scn".  "--help" and "--version"
// answer on standard output without opening a window.
#include <iostream>
#include <memory>
#include <span>

#include "editor/after_first_frame.h"
#include "editor/app_windows.h"
#include "editor/start_style.h"
#include "platform/platform.h"
#include "scenario/command_line.h"

namespace {

constexpr char kUsage[] =
    "usage: mirvol [--] [ФАЙЛ]\n"
    "       mirvol --help | --version\n"
    "Редактор сценариев и окно игры. ФАЙЛ открывается в редакторе;\n"
    "закодированная игра (.scc) сразу запускается в окне игры.\n";

}  // namespace

int main(int argc, char** argv) {
    // The command line is read before any window: "--help" and "--version"
    // need no display, and an unknown option never becomes a file.
    const mirvol::CommandLine line =
        mirvol::ReadCommandLine(argc, argv, std::span<const mirvol::OptionSpec>());
    if (const auto answered = mirvol::AnswerCommandLine("mirvol", line, kUsage, std::cout, std::cerr))
        return *answered;
    if (line.names.size() > 1 || (line.names.size() == 1 && line.names.front().empty())) {
        std::cerr << kUsage;
        return 2;
    }

    // Qt sees only the program's name: the file is ours, already read.
    int qtArgc = 1;
    mirvol::QtPlatform platform;
    mirvol::GuardedApplication app(qtArgc, argv, platform);
    mirvol::UseStartStyle(app);
    const bool withFile = !line.names.empty();
    // A failure while the windows are created is shown, and the program ends.
    std::unique_ptr<mirvol::AppWindows> windows;
    if (!mirvol::RunCommand(platform, [&] {
            windows = std::make_unique<mirvol::AppWindows>(
                platform, withFile ? mirvol::EditorStart::NoScenario : mirvol::EditorStart::NewScenario);
        }))
        return 1;
    QWidget* shown = &windows->Editor();
    if (withFile) {
        const QString file = QString::fromLocal8Bit(line.names.front());
        mirvol::RunCommand(platform, [&] { shown = &windows->OpenArgument(file); });
    }
    shown->show();
    // Edits a crashed editor left are offered back once the window's first
    // frame is drawn.
    mirvol::AfterFirstFrame recovery(shown, [&] {
        mirvol::RunCommand(platform, [&] { windows->Editor().OfferRecovery(); });
    });
    recovery.Arm();
    return QApplication::exec();
}
