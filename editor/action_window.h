// The action template: a fill-in form that appends one action entry to the
// current scenario file.
#pragma once

#include "editor/template_window.h"

namespace mirvol {

class ActionWindow : public TemplateWindow {
    Q_OBJECT

public:
    // Creates the window hidden; `editor` gives the current scenario, the
    // editor's reload and the boxes and dialogs.
    explicit ActionWindow(EditorServices& editor, QWidget* parent = nullptr);

    // "Очистить": the label emptied, the five memos cleared, "Событие"
    // unticked.
    void Clear() override;

protected:
    AddResult Write(const std::string& scenario) override;
    char Head() const override { return '@'; }

private:
    QLineEdit* label_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QPlainTextEdit* needed_ = nullptr;
    QPlainTextEdit* actions_ = nullptr;
    QPlainTextEdit* comment_ = nullptr;
    QPlainTextEdit* notNeeded_ = nullptr;
    QCheckBox* event_ = nullptr;
};

}  // namespace mirvol
