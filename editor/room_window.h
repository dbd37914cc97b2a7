// The room template: a fill-in form that appends one location entry to the
// current scenario file, with a small menu of scenario commands.
#pragma once

#include "editor/template_window.h"

namespace mirvol {

class RoomWindow : public TemplateWindow {
    Q_OBJECT

public:
    // Creates the window hidden; `editor` gives the current scenario, the
    // editor's reload and the boxes and dialogs.
    explicit RoomWindow(EditorServices& editor, QWidget* parent = nullptr);

    // "Очистить": the label, the six directions and the event emptied, then
    // the description, aliases and passages.
    void Clear() override;

    // "About": "Vendrak for MIRVOL".
    void About();

protected:
    AddResult Write(const std::string& scenario) override;
    char Head() const override { return '#'; }

private:
    void BuildMenu();

    QLineEdit* label_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QPlainTextEdit* aliases_ = nullptr;
    QPlainTextEdit* passages_ = nullptr;
    QLineEdit* directions_[6] = {};  // north, south, west, east, up, down
    QLineEdit* event_ = nullptr;
};

}  // namespace mirvol
