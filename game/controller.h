// What the game window does, without any toolkit.
//
// The Qt game window and the terminal player both drive the game through
// one GameController; the window only forwards its buttons, menu and command
// field here and implements the Display.  The controller owns the loaded
// scenario text (through the engine) and decides what a failure does in each
// setting:
//  - started from the editor (RunFromEditor): a failure hides the game
//    window, no second box;
//  - during play, "Новая" and continuations: the top-level handler's box
//    "Ошибка в программе." with the application's title, the game goes on.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "output.h"

namespace mirvol {

// The application's title: the caption of the top-level error box (UTF-8 and
// Windows-1251 forms).
std::string_view AppTitleUtf8();
std::string_view AppTitle();

// Runs one window event; an exception that escapes it is shown as the
// application's top-level handler shows it (its text with a full stop, the
// application's title as caption).  Answers false when one escaped.
bool RunGuarded(const std::function<void()>& handler);

class GameController {
public:
    explicit GameController(Display& display);  // becomes the engine's display
    ~GameController();                          // releases the scenario text

    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    // The editor's "Запустить" after its save: the file must open for reading
    // ("Не открыть файл", "Error"), then RunScenario and, when the game
    // started, ShowLocation.  A failure hides the game window.
    bool RunFromEditor(const std::string& fileName);

    // Releases the text, StartGame, shows the window when it started.
    bool RunScenario(const std::string& fileName);

    // Enter in the command field or "Run": the command is Windows-1251.
    // Answers true when the command ran to its end (the window then selects
    // the command field's text).  While no scenario text is held (after
    // "Close", or a "Новая" whose file did not load) the command is ignored
    // and the answer is false.
    bool RunGame(std::string_view command);

    void Close();                               // "Close"
    void NewGame(const std::string& fileName);  // "Новая" with a chosen file
    void Exit();                                // "Выход"
    void About();                               // "О программе"

    // Whether a scenario text is held, that is whether commands are played.
    bool HasScenario() const;

    // Whether the game has ended: the next command hides the window first.
    bool IsGameOver() const;

private:
    Display& display_;
};

}  // namespace mirvol
