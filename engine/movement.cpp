// Movement along the direction and passage lines of the player's location,
// into another scenario file, and the events of the location reached.
#include <cstdio>
#include <cstring>

#include "actions.h"
#include "commands.h"
#include "cp1251.h"
#include "errors.h"
#include "keywords.h"
#include "labels.h"
#include "loader.h"
#include "output.h"
#include "reader.h"
#include "state.h"
#include "view.h"

namespace mirvol {

namespace {

// The token read in place of a target ends the location's entry.
bool EndsEntry() { return AtEndOfText() || IsNoToken() || AtEntryHead(); }

bool CanOpen(const char* fileName) {
    std::FILE* f = std::fopen(fileName, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// Draws the location at ScanPos; reaching a final location ends the game.
MoveResult Arrive() {
    ShowLocation();
    if (EntryHas(kw::Exit)) g.GameOver = 1;
    return Moved;
}

// The line continues the game in the file named by the next token.  A file
// that cannot be opened is script error 13; one that opens but does not load
// leaves the old game as it was (the loader has said why).
MoveResult Continue(const char* start) {
    ReadToken();
    char fileName[kTokenSize];
    CopyField(fileName, kTokenSize, g.CurrentToken.Text);
    if (!CanOpen(fileName)) ScriptError(err::FileNotFound);
    if (!LoadScenarioKeepingOld(fileName)) {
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
