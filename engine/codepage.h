// Conversion between Windows-1251 (everything shown, typed and played) and
// code page 866 (scenario files on disk).
//
// Only the Cyrillic letters change: А-Я and а-я, and Ё/ё, which code page
// 866 keeps at 240/241.  Every other byte passes through unchanged.
#pragma once

#include <string>

namespace mirvol {

void WinToDos(char* text);          // in place, up to the NUL
void DosToWin(char* text);          // in place, up to the NUL
char DosCharToWin(char c);
char WinCharToDos(char c);

// Copies, for callers that hold std::string.
std::string WinToDos(std::string text);
std::string DosToWin(std::string text);

}  // namespace mirvol
