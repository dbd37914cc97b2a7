// What a file given to the editor holds, told before it is shown.
//
// A scenario file is code page 866 text.  Other editors save UTF-8; the
// encoder writes "ESC" and packed bytes; anything else (a picture, a
// program) is binary.  The editor opens the first kind as it is, converts
// the second on the author's word, offers to play the third and never shows
// or writes back the last.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/files.h"

namespace mirvol {


enum class FileKind {
    Dos,         // code page 866 text (CR LF or LF line ends)
    Utf8,        // UTF-8 text with letters beyond ASCII, all of them in code page 866
    Unmappable,  // UTF-8 text with a character code page 866 cannot hold, or
                 // code page 866 text with one the editor cannot give back
                 // unchanged (pseudo-graphics)
    Encoded,     // an encoded scenario: "ESC" at the start
    Binary,      // a NUL or another control byte
};

// A place in a text: line and column counted from 1, the column in
// characters.
struct TextPosition {
    std::size_t line = 0;
    std::size_t column = 0;
};

struct FileCheck {
    FileKind kind = FileKind::Dos;
    TextPosition at{};         // the first offending character (Unmappable, Binary)
    char32_t character = 0;    // that character (UTF-8) or byte (code page 866, Binary)
    bool unicode = false;      // the text is UTF-8 (Utf8, and Unmappable from UTF-8)
};

// Tells what the bytes of a file are.  Valid UTF-8 with bytes beyond ASCII
// counts as UTF-8 when all its characters fit code page 866 or when it holds
// a Cyrillic letter; other valid UTF-8 is taken for code page 866 text that
// happens to decode.  Code page 866 text is Unmappable when a byte would
// not survive the editor (it shows Windows-1251).  Tab, CR, LF and form feed are text; any other control
// byte, DEL included, makes the file binary.
FileCheck CheckScenarioBytes(std::string_view bytes);

// The first character of UTF-8 text (as the text area holds it) that a
// scenario file cannot hold: Windows-1251 lacks it, or it is a sign that
// code page 866 keeps elsewhere ("«", "№"); nothing when every one fits.  Invalid UTF-8 counts as such a character.
std::optional<std::pair<TextPosition, char32_t>> FirstUnmappable(std::string_view utf8);

}  // namespace mirvol
