// The item template: a fill-in form that appends one item entry to the
// current scenario file.
#pragma once

#include "editor/template_window.h"

namespace mirvol {

class ItemWindow : public TemplateWindow {
    Q_OBJECT

public:
    // Creates the window hidden; `editor` gives the current scenario, the
    // editor's reload and the boxes and dialogs.
    explicit ItemWindow(EditorServices& editor, QWidget* parent = nullptr);

    // "Очистить": the label, location, action, needed and transformation
    // emptied, then the five memos, then the three boxes unticked.
    void Clear() override;

protected:
    AddResult Write(const std::string& scenario) override;
    char Head() const override { return '$'; }

private:
    QLineEdit* label_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QPlainTextEdit* aliases_ = nullptr;
    QPlainTextEdit* properties_ = nullptr;
    QPlainTextEdit* appearances_ = nullptr;
    QLineEdit* location_ = nullptr;
    QLineEdit* action_ = nullptr;
    QLineEdit* needed_ = nullptr;
    QLineEdit* transformation_ = nullptr;
    QPlainTextEdit* comment_ = nullptr;
    QCheckBox* canBePickedUp_ = nullptr;
    QCheckBox* disappears_ = nullptr;
    QCheckBox* hidden_ = nullptr;
};

}  // namespace mirvol
