#include "action_window.h"

#include "editor_window.h"

namespace mirvol {

ActionWindow::ActionWindow(EditorServices& editor, QWidget* parent) : QDialog(parent), editor_(editor) {
    setWindowTitle(QStringLiteral("Добавить действие"));
}

}  // namespace mirvol
