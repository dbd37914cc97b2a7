// mirvol [FILE]: the editor and the game window.  FILE, when given, is opened
// in the editor, or played at once when it is an encoded game.
#include <QStringList>
#include <QTimer>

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
    const QStringList arguments = QApplication::arguments().mid(1);
    QWidget* shown = &windows->Editor();
    if (!arguments.isEmpty())
        mirvol::RunCommand(platform, [&] { shown = &windows->OpenArgument(arguments.constFirst()); });
    shown->show();
    // Edits a crashed editor left are offered back once the window is up.
    QTimer::singleShot(0, &windows->Editor(), [&] {
        mirvol::RunCommand(platform, [&] { windows->Editor().OfferRecovery(); });
    });
    return QApplication::exec();
}
