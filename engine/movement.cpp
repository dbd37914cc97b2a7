#include "engine/movement.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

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

const Direction kDirections[6] = {
    {kw::North, "север"_cp, "Север"_cp}, {kw::South, "юг"_cp, "Юг"_cp},
    {kw::West, "запад"_cp, "Запад"_cp},  {kw::East, "восток"_cp, "Восток"_cp},
    {kw::Up, "вверх"_cp, "Вверх"_cp},    {kw::Down, "вниз"_cp, "Вниз"_cp},
};

bool IsDirection(std::uint8_t code) { return code >= kw::North && code <= kw::Down; }

std::string_view TypedDirection(std::uint8_t code) {
    for (const Direction& d : kDirections)
        if (d.code == code) return d.typed;
    return {};
}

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

// The line continues the game in the way's file, found as an include is (or
// its encoded ".scc" twin).  No such regular file is script error 13; one
// that does not load leaves the old game as it was (the loader has said
// why).
MoveResult Continue(const char* start, const Way& way) {
    if (way.fileNameCut) ScriptError(err::FileNotFound);  // the cut name is another file's
    const std::optional<std::filesystem::path> file =
        FindContinuationFile(way.file.c_str(), ScenarioFolder(), g.LookupFolder);
    if (!file) ScriptError(err::FileNotFound);
    if (!LoadScenarioKeepingOld(file->c_str())) {
        g.ScanPos = start;
        ShowLocation();
        return NotMoved;
    }
    ReadToken();  // the first location's '#'
    return Arrive();
}

bool Carried(int slot, Lock lock) {
    if (lock == Lock::Open) return true;
    if (lock == Lock::Closed) return false;
    return PlaceIs(slot, kCarriedPlace);
}

// The way read from the first line that leads somewhere; ScanPos is left
// anywhere.
Way ReadWayHere(std::uint8_t code, const char* wanted, Lock lock) {
    Way way;
    while (FindInEntry(code)) {
        way.line = g.TokenStart;
        ReadToken();
        if (code == kw::Passage) {
            if (std::strcmp(g.CurrentToken.Text, wanted) != 0) {
                if (EndsEntry()) break;
                continue;
            }
            ReadToken();
        }
        if (IsKeyword(kw::Continuation)) {
            ReadToken();
            way.kind = Way::Continuation;
            way.file = g.CurrentToken.Text;
            way.fileNameCut = NameWasCut();
            return way;
        }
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
            way.needed = item - 1;
            if (!Carried(item - 1, lock)) {
                ReadToken();
                if (!IsKeyword(kw::Otherwise)) {
                    way.kind = Way::Blocked;
                    return way;
                }
                ReadToken();
                target = LocationBody(g.CurrentToken.Text);
                if (!target) ScriptError(err::UndefinedLabel);
                way.otherwise = true;
            }
        }
        way.kind = Way::Location;
        way.target = target;
        return way;
    }
    way.line = nullptr;
    return way;
}

}  // namespace

Way ReadWay(std::uint8_t code, const char* name, Lock lock) {
    char wanted[kTokenSize];
    CopyField(wanted, kTokenSize, name);
    const CursorKeeper keeper;
    return ReadWayHere(code, wanted, lock);
}

std::vector<WayOut> WaysOut(int locationSlot) {
    std::vector<WayOut> ways;
    if (locationSlot < 0 || locationSlot >= kTableSlots || !g.LocationTable[locationSlot].Name[0])
        return ways;
    const CursorKeeper keeper;
    const char* const body = g.LocationTable[locationSlot].Body;
    std::vector<std::pair<std::uint8_t, std::string>> asked;
    for (std::uint8_t code = kw::North; code <= kw::Down; ++code) asked.emplace_back(code, "");
    g.ScanPos = body;
    try {
        // Every name a passage line gives, as the move compares them.
        while (FindInEntry(kw::Passage)) {
            ReadToken();
            if (EndsEntry()) break;
            const std::pair<std::uint8_t, std::string> passage{kw::Passage, g.CurrentToken.Text};
            if (std::find(asked.begin(), asked.end(), passage) == asked.end()) asked.push_back(passage);
        }
    } catch (const ScriptFailure&) {
        // an unclosed quote ends the search as it ends the move's
    }
    for (const auto& [code, name] : asked) {
        g.ScanPos = body;
        WayOut out;
        out.code = code;
        out.name = name;
        try {
            out.open = ReadWay(code, name.c_str(), Lock::Open);
            out.closed = out.open.needed >= 0 ? ReadWay(code, name.c_str(), Lock::Closed) : out.open;
            // As the list of exits reads it: a direction by its first line,
            // a passage by the line taken.
            g.ScanPos = body;
            if (code != kw::Passage) {
                out.hidden = FindInEntry(code) && LineHas(kw::Hidden);
            } else if (out.open.line) {
                g.ScanPos = out.open.line;
                ReadToken();  // the keyword
                ReadToken();  // the name
                out.hidden = LineHas(kw::Hidden);
            }
        } catch (const ScriptFailure&) {
            continue;
        }
        if (out.open.kind != Way::None) ways.push_back(std::move(out));
    }
    return ways;
}

MoveResult GoDirection(std::uint8_t code, const char* name) {
    const char* const start = g.ScanPos;
    char wanted[kTokenSize];
    CopyField(wanted, kTokenSize, name);
    const Way way = ReadWayHere(code, wanted, Lock::AsPlayed);
    switch (way.kind) {
    case Way::Location:
        g.ScanPos = way.target;
        return Arrive();
    case Way::Continuation:
        return Continue(start, way);
    case Way::Blocked:
        g.ScanPos = start;
        ShowLocation();
        Say("Не пройти."_cp);
        return NotMoved;
    case Way::None:
        break;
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
