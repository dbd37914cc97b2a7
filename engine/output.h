// How the engine speaks to the world.
//
// A Display is one front end: the Qt game window, the terminal player, the
// recording display of the tests.  The engine calls only the free functions
// below; they forward to the display set with SetDisplay().  All texts are
// Windows-1251 bytes.
#pragma once

#include <string_view>

#include "engine/sourcemap.h"

namespace mirvol {

class Display {
public:
    virtual ~Display() = default;
    virtual void AddLine(int pane, std::string_view text) = 0;  // pane 1..4
    virtual void ClearPanes() = 0;
    virtual void SaveMainPane() = 0;      // the snapshot := MainPane's lines
    virtual void RestoreMainPane() = 0;   // MainPane's lines := the snapshot
    virtual void ShowGameWindow() = 0;
    virtual void CloseGameWindow() = 0;   // hides; panes and game stay
    // A modal box with one OK button; returns when it is closed.
    virtual void MessageBox(std::string_view text, std::string_view caption) = 0;
    // The box for a failure that escaped a command: like MessageBox, with an
    // error icon where the front end has icons.
    virtual void FailureBox(std::string_view text, std::string_view caption) {
        MessageBox(text, caption);
    }
};

// A display that shows nothing: for programs that only want what the engine
// says in its boxes (they override MessageBox), or nothing at all.
class SilentDisplay : public Display {
public:
    void AddLine(int, std::string_view) override {}
    void ClearPanes() override {}
    void SaveMainPane() override {}
    void RestoreMainPane() override {}
    void ShowGameWindow() override {}
    void CloseGameWindow() override {}
    void MessageBox(std::string_view, std::string_view) override {}
};

// Pane ids, as the panes' variables hold them once a game has started.
constexpr int kMainPaneId = 1;
constexpr int kSightPaneId = 2;
constexpr int kInventoryPaneId = 3;
constexpr int kExitsPaneId = 4;

// The budget of one command's action runs: the lines and the bytes they
// print, counted across every run of the command.  One line or byte more
// ends the command with script error 12, as too many runs do: actions that
// fan out onto long texts would otherwise print hundreds of megabytes.  The
// whole text block printed twenty times over stays inside it.
constexpr int kMaxPrintedLines = 50000;
constexpr long kMaxPrintedBytes = 2000000;

// Starts a command's output budget afresh (ExecuteCommand does).
void ResetPrintBudget();

void SetDisplay(Display* display);

// ids other than 1..4: nothing.  Inside an action run the line counts
// against the command's output budget.
void Print(int pane, std::string_view text);
void ClearPanes();
void SaveMainPane();
void RestoreMainPane();
void CloseGameWindow();
void ShowMessage(std::string_view text, std::string_view caption);
void ShowFailure(std::string_view text, std::string_view caption);  // FailureBox
// As ShowMessage, for a box about a place in a file (nullptr: none).  While
// the display shows the box, MessagePlace() answers that place; a front end
// may show it beside the text, which stays as it is.
void ShowMessageAt(std::string_view text, std::string_view caption, const SourcePlace* place);
const SourcePlace* MessagePlace();

// The fixed one-line replies, printed to MainPane.
void Say(std::string_view text);
void SayDone();           // "Сделано."
void SayCannot();         // "НЕ МОГУ."
void SayNotUnderstood();  // "Я вас не понял."
void SayMissing();        // "Чего-то не хватает."

}  // namespace mirvol
