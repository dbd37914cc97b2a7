#include "editor/app_windows.h"

#include "controller/controller.h"

namespace mirvol {

AppWindows::AppWindows(Platform& platform)
    : editor_(std::make_unique<EditorWindow>(platform)),
      room_(std::make_unique<RoomWindow>(*editor_)),
      item_(std::make_unique<ItemWindow>(*editor_)),
      action_(std::make_unique<ActionWindow>(*editor_)),
      game_(std::make_unique<GameWindow>(platform)) {
    for (QWidget* window : {static_cast<QWidget*>(room_.get()), static_cast<QWidget*>(item_.get()),
                            static_cast<QWidget*>(action_.get()),
                            static_cast<QWidget*>(game_.get())})
        window->setAttribute(Qt::WA_QuitOnClose, false);
    editor_->Connect(room_.get(), item_.get(), action_.get(), &game_->Controller());
}

// The game window goes first: it releases the scenario text.
AppWindows::~AppWindows() = default;

}  // namespace mirvol
