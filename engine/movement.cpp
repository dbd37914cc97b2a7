#include "engine/movement.h"

#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/actions.h"
#include "engine/commands.h"
#include "engine/cp1251.h"
#include "engine/errors.h"
#include "engine/keywords.h"
#include "engine/labels.h"
#include "engine/loader.h"
#include "engine/output.h"
#include "engine/reader.h"
#include "engine/state.h"
#include "engine/view.h"

namespace mirvol {

namespace {

// The folder of the scenario playing, where continuations are looked for
// after the working folder.
std::filesystem::path ScenarioFolder() {
    return std::filesystem::path(g.ScenarioFile).parent_path();
}

// Draws the location at ScanPos; reaching a final location ends the game.
MoveResult Arrive() {
    ShowLocation();
    if (EntryHas(kw::Exit)) g.GameOver = 1;
    return Moved;
}

// Whether the token just read held more characters than its text keeps: a
// file name longer than kTokenSize - 1 characters, which names no file.
bool NameWasCut() {
    const int quotes = g.CurrentToken.Kind == TokenKind::Quoted ? 2 : 0;
    return g.TokenLength - quotes > static_cast<int>(std::strlen(g.CurrentToken.Text));
}

// The line continues the game in the file named by the next token, found as
// an include is (or its encoded ".scc" twin).  No such regular file is
// script error 13; one that does not load leaves the old game as it was (the
// loader has said why).
MoveResult Continue(const char* start) {
    ReadToken();
    if (NameWasCut()) ScriptError(err::FileNotFound);  // the cut name is another file's
    const std::optional<std::filesystem::path> file =
        FindContinuationFile(g.CurrentToken.Text, ScenarioFolder());
    if (!file) ScriptError(err::FileNotFound);
    if (!LoadScenarioKeepingOld(file->c_str())) {
        g.ScanPos = start;
        ShowLocation();
        return NotMoved;
    }
    ReadToken();  // the first location's '#'
    return Arrive();
}

}  // namespace

MoveResult GoDirection(std::uint8_t code, const char* name) {
    char wanted[kTokenSize];
    CopyField(wanted, kTokenSize, name);
    const char* const start = g.ScanPos;
    while (FindInEntry(code)) {
        ReadToken();
        if (code == kw::Passage) {
            if (std::strcmp(g.CurrentToken.Text, wanted) != 0) {
                if (EndsEntry()) break;
                continue;
            }
            ReadToken();
        }
        if (IsKeyword(kw::Continuation)) return Continue(start);
        const char* target = LocationBody(g.CurrentToken.Text);
        if (!target) {
            if (EndsEntry()) break;
            continue;  // not a location: the next line of this direction
        }
        ReadToken();
        if (IsKeyword(kw::Needed)) {
            ReadToken();
            const int item = FindItemIndex(g.CurrentToken.Text);
            if (!item) ScriptError(err::UndefinedLabel);
            if (!PlaceIs(item - 1, kCarriedPlace)) {
                ReadToken();
                if (!IsKeyword(kw::Otherwise)) {
                    g.ScanPos = start;
                    ShowLocation();
                    Say("Не пройти."_cp);
                    return NotMoved;
                }
                ReadToken();
                target = LocationBody(g.CurrentToken.Text);
                if (!target) ScriptError(err::UndefinedLabel);
            }
        }
        g.ScanPos = target;
        return Arrive();
    }
    g.ScanPos = start;
    if (code != kw::Passage) Say("Не пройти "_cp);
    return NotMoved;
}

MoveResult MoveAndRunEvents(std::uint8_t code, const char* name) {
    MoveResult r = GoDirection(code, name);
    if (r == NotMoved) return r;
    const char* const reached = g.ScanPos;
    while (FindInEntry(kw::Event)) {
        r = MovedWithEvents;
        ReadToken();
        if (EndsEntry()) break;
        if (g.CurrentToken.Kind != TokenKind::ActionName) continue;
        // The event search goes on after this line, wherever the run ends.
        const char* const after = g.ScanPos;
        char label[kTokenSize];
        CopyField(label, kTokenSize, g.CurrentToken.Text);
        RunAction(label, false);
        g.ScanPos = after;
    }
    g.ScanPos = reached;
    return r;
}

}  // namespace mirvol
