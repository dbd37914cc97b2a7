// What the game window does, without any toolkit.
//
// The Qt game window and the terminal player both drive the game through
// one GameController; the window only forwards its buttons, menu and command
// field here and implements the Display.  The controller owns the loaded
// scenario text (through the engine) and decides what a failure does in each
// setting:
//  - started from the editor (RunFromEditor): a failure hides the game
//    window, no second box;
//  - during play, "Новая" and continuations: the failure box (failure.h),
//    "Ошибка в программе." with the application's title, the game goes on.
// RunGame, Close, NewGame, Exit and About are whole events: each guards
// itself, so front ends call them without a guard of their own.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "controller/failure.h"
#include "engine/output.h"

namespace mirvol {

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
