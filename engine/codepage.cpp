/*
 * Maps Cyrillic bytes between Windows-1251 and code page 866 by fixed offsets, with Ё and ё mapped
 * one by one; every other byte comes back unchanged. The char* forms convert in place up to the
 * NUL, while the std::string forms return a copy with every byte converted.
 */
#include "engine/codepage.h"

namespace mirvol {

char DosCharToWin(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 128 && b <= 175) return static_cast<char>(b + 64);   // А-Я, а-п
    // In 866, р-я come after a block of other bytes, so they take their own offset: 224 becomes
    // 240.
    if (b >= 224 && b <= 239) return static_cast<char>(b + 16);   // р-я
    if (b == 240) return static_cast<char>(168);                  // Ё
    if (b == 241) return static_cast<char>(184);                  // ё
    return c;
}

char WinCharToDos(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 192 && b <= 239) return static_cast<char>(b - 64);   // А-Я, а-п
    if (b >= 240) return static_cast<char>(b - 16);               // р-я
    if (b == 168) return static_cast<char>(240);                  // Ё
    if (b == 184) return static_cast<char>(241);                  // ё
    return c;
}

void WinToDos(char* text) {
    for (; *text; ++text) *text = WinCharToDos(*text);
}

void DosToWin(char* text) {
    for (; *text; ++text) *text = DosCharToWin(*text);
}

std::string WinToDos(std::string text) {
    for (char& c : text) c = WinCharToDos(c);
    return text;
}

std::string DosToWin(std::string text) {
    for (char& c : text) c = DosCharToWin(c);
    return text;
}

}  // namespace mirvol
