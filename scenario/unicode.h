// Windows-1251 <-> UTF-8, for the boundaries of the program: the terminal,
// the Qt widgets and the tests.  The engine itself never sees UTF-8.
// Both ways go by a table of the page's upper half: no converter to set up.
#pragma once

#include <string>
#include <string_view>

namespace mirvol {

// Every Windows-1251 byte has a Unicode character except 0x98, which comes
// out as U+FFFD.
std::string Utf8FromWin(std::string_view win);

// Characters that Windows-1251 lacks (and invalid UTF-8) become '?'.
std::string WinFromUtf8(std::string_view utf8);

}  // namespace mirvol
