#include "item_window.h"

#include "editor_window.h"

namespace mirvol {

ItemWindow::ItemWindow(EditorServices& editor, QWidget* parent) : QDialog(parent), editor_(editor) {
    setWindowTitle(QStringLiteral("Добавить Вещь"));
}

}  // namespace mirvol
