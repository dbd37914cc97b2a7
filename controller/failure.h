// One policy for a failure that escapes a command.
//
// Whatever front end runs a command (the editor, the game window, the
// terminal player), an exception that escapes it is shown the same way: one
// box with an error icon, the application's title as caption and the text
// FailureMessage() makes of it.  Front ends guard each event once, with
// RunGuarded (engine displays) or their own guard built on FailureMessage.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace mirvol {

// The application's title: the caption of the failure box (UTF-8 and
// Windows-1251 forms).
std::string_view AppTitleUtf8();
std::string_view AppTitle();

// The text shown for an escaped failure, Windows-1251, with its full stop:
// "Ошибка в программе", whatever escaped; a library's own text (a stream's,
// the allocator's) never reaches the player.
std::string FailureMessage(std::exception_ptr error);

// Runs one event; an exception that escapes it is shown in the display's
// failure box (FailureMessage, AppTitle).  Answers false when one escaped.
bool RunGuarded(const std::function<void()>& handler);

}  // namespace mirvol
