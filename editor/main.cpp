// mirvol: the editor and the game window.
#include <memory>

#include "editor/app_windows.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    mirvol::QtPlatform platform;
    mirvol::GuardedApplication app(argc, argv, platform);
    // A failure while the windows are created is shown, and the program ends.
    std::unique_ptr<mirvol::AppWindows> windows;
    if (!mirvol::RunCommand(platform, [&] { windows = std::make_unique<mirvol::AppWindows>(platform); }))
        return 1;
    windows->Editor().show();
    return QApplication::exec();
}
