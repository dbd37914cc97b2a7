// The action template: a fill-in form that appends one action entry to the
// current scenario file.
#pragma once

#include <QDialog>

namespace mirvol {

class EditorServices;

class ActionWindow : public QDialog {
    Q_OBJECT

public:
    // Creates the window hidden; `editor` gives the current scenario, the
    // editor's reload and the boxes and dialogs.
    explicit ActionWindow(EditorServices& editor, QWidget* parent = nullptr);

private:
    EditorServices& editor_;
};

}  // namespace mirvol
