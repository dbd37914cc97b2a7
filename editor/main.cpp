// mirvol: the editor and the game window.
#include <exception>

#include "app_windows.h"
#include "platform.h"

int main(int argc, char** argv) {
    mirvol::QtPlatform platform;
    mirvol::GuardedApplication app(argc, argv, platform);
    // A failure while the windows are created is shown, and the program ends.
    int result = 1;
    mirvol::RunCommand(platform, [&] {
        mirvol::AppWindows windows(platform);
        windows.Editor().show();
        result = QApplication::exec();
    });
    return result;
}
