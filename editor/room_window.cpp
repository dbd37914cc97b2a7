#include "room_window.h"

#include "editor_window.h"

namespace mirvol {

RoomWindow::RoomWindow(EditorServices& editor, QWidget* parent) : QDialog(parent), editor_(editor) {
    setWindowTitle(QStringLiteral("Шаблон комнаты"));
}

}  // namespace mirvol
