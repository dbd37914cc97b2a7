// The three entries that the templates append to a scenario file: a room,
// an item and an action, each from the fields of its form.
//
// Texts are Windows-1251 as typed; a memo is its list of lines.  A text
// counts as empty only when it is the empty string (a field of blanks is
// filled); a memo counts as filled when it has at least one line, an empty
// line included.  Nothing is trimmed, cut or escaped.  The head character is
// written as it is, every other piece converted to code page 866, every
// line ended by CR LF.  When the file's last line has no line end, one is
// written first, so the new entry starts on a line of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirvol {

// The lines of a memo's text: split at each line feed, a CR before it
// dropped; the empty rest after a final line feed is no line, so an empty
// text has none and "\n" is one empty line.
std::vector<std::string> MemoLines(std::string_view text);

// The room template's fields.
struct RoomFields {
    std::string label{};
    std::vector<std::string> description{};
    std::vector<std::string> aliases{};
    std::vector<std::string> passages{};
    std::string north{}, south{}, west{}, east{}, up{}, down{};
    std::string event{};  // an action label
};

// The item template's fields.
struct ItemFields {
    std::string label{};
    std::vector<std::string> description{};
    std::vector<std::string> aliases{};
    std::vector<std::string> properties{};
    std::vector<std::string> appearances{};  // item labels
    std::string location{};
    std::string action{};          // a verb
    std::string needed{};          // an item, written only with the action
    std::string transformation{};  // an item label
    std::vector<std::string> comment{};
    bool canBePickedUp = false;
    bool disappears = false;
    bool hidden = false;
};

// The action template's fields.
struct ActionFields {
    std::string label{};
    std::vector<std::string> description{};
    std::vector<std::string> needed{};
    std::vector<std::string> notNeeded{};
    std::vector<std::string> actions{};
    std::vector<std::string> comment{};
    bool event = false;
};

// What adding an entry came to.
enum class AddResult {
    Added,
    NoScenario,   // no scenario open: nothing written
    EmptyLabel,   // the label is empty: nothing written
    WriteFailed,  // the file could not be opened for appending or written
};

// The box a result is to be shown in (Windows-1251); nothing for Added.
struct AddMessage {
    std::string_view text;
    std::string_view caption;
};
std::optional<AddMessage> MessageFor(AddResult result);

// Append one entry to the scenario file `scenario` ("" when none is open).
// The scenario is tested before the label.
AddResult AddRoom(const std::string& scenario, const RoomFields& fields);
AddResult AddItem(const std::string& scenario, const ItemFields& fields);
AddResult AddAction(const std::string& scenario, const ActionFields& fields);

}  // namespace mirvol
