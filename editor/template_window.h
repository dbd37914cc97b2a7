// What the three template windows share: a fixed-size dialog whose controls
// stand at fixed places, the add commands and the boxes they show.
//
// Every control has an object name after its kind and number ("Edit1",
// "Memo2", "CheckBox1", "Button3", menu items "N3"), so the tests find them.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "scenario/entries.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace mirvol {

class EditorServices;

class TemplateWindow : public QDialog {
    Q_OBJECT

public:
    // "Добавить": has the editor save unsaved edits, appends the form's entry
    // to the current scenario, shows the warning when there is one, and has
    // the editor reload its text and show the new entry when it was added.
    // A failed save or append leaves the editor's text as it is.  The fields
    // keep their contents.
    bool AddEntry();  // true when the entry was added

    // "Добавить и закрыть": AddEntry, then hides the window, also after a
    // warning; the editor shows the entry added.
    void AddAndClose();

    // "Очистить": empties every field and unticks every box.
    virtual void Clear() = 0;

protected:
    // Shown, the window takes the keys in its label field: the author types
    // the new entry's label first.
    void showEvent(QShowEvent* event) override;
    // The label field takes the keys.
    void FocusLabel();

    // A hidden window with the caption and a client area of the given size.
    TemplateWindow(EditorServices& editor, const QString& caption, int width, int height,
                   QWidget* parent);

    // Appends the form's entry to `scenario` ("" when none is open).
    virtual AddResult Write(const std::string& scenario) = 0;
    // The head of the form's entries: '#', '$' or '@'.
    virtual char Head() const = 0;

    // Controls on the client area, named and placed.
    void Label(const QString& text, int x, int y);
    QLineEdit* Edit(const char* name, int x, int y, int width);
    // A memo with both scroll bars that does not wrap, or, with `wraps`,
    // one without scroll bars that wraps long lines on screen.
    QPlainTextEdit* Memo(const char* name, int x, int y, int width, int height,
                         bool wraps = false);
    QCheckBox* Check(const char* name, const QString& text, int x, int y);
    QPushButton* Button(const char* name, const QString& text, int x, int y, int width,
                        const std::function<void()>& handler);

    // A menu bar above the client area.
    QMenuBar* MenuBar();
    // Connects a menu item to a handler run through the platform's guard.
    void OnTriggered(QAction* action, const std::function<void()>& handler);

    // The form's texts as the entry writers take them (Windows-1251).
    static std::string Text(const QLineEdit* edit);
    static std::vector<std::string> Lines(const QPlainTextEdit* memo);

    // A box from the platform.
    void Box(const QString& text, const QString& caption);

    EditorServices& editor_;

private:
    void Run(const std::function<void()>& handler);

    QWidget* client_ = nullptr;
};

}  // namespace mirvol
