// The program's five windows: the editor (the main window), the room, item
// and action templates, and the game window.  Only the editor is made at
// start-up; each other window is made when it is first wanted (its menu
// item, a run, an accessor below), so that start-up draws the editor alone.
// Closing the editor ends the program, closing any other only hides it.
// The game window opens beside the editor, and the end of a game stays
// readable in the editor's "Игра окончена" panel, made with the game window.
#pragma once

#include <memory>

#include "editor/action_window.h"
#include "editor/editor_window.h"
#include "editor/ending_view.h"
#include "editor/item_window.h"
#include "editor/room_window.h"
#include "game/game_window.h"
#include "platform/platform.h"

namespace mirvol {

class AppWindows {
public:
    // Creates the editor, hidden; it starts with "noname.scn",
    // created empty in the working directory, or with no scenario.
    explicit AppWindows(Platform& platform, EditorStart start = EditorStart::NewScenario);
    ~AppWindows();

    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    // The program's argument: a scenario opens in the editor; an encoded
    // game (".scc", or any file that starts "ESC") is played at once in the
    // game window, the editor showing when it cannot start or is closed.
    // Answers the window shown.
    QWidget& OpenArgument(const QString& path);

    // The windows, each made hidden on the first call.
    EditorWindow& Editor() { return *editor_; }
    RoomWindow& Room();
    ItemWindow& Item();
    ActionWindow& Action();
    GameWindow& Game();
    EndingView& Ending();

private:
    Platform& platform_;
    std::unique_ptr<EditorWindow> editor_;
    std::unique_ptr<RoomWindow> room_;
    std::unique_ptr<ItemWindow> item_;
    std::unique_ptr<ActionWindow> action_;
    std::unique_ptr<GameWindow> game_;
    EndingView* ending_ = nullptr;  // a panel of the editor, made with the game window
};

}  // namespace mirvol
