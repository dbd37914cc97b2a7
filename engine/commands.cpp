// The command loop: one typed line, word by word, offered to the built-in
// commands, the scenario's actions, the rules of the items at hand and the
// passages of the player's location.  Movement lives in movement.cpp.
#include "engine/commands.h"
#include "engine/movement.h"

#include "engine/actions.h"
#include "engine/cp1251.h"
#include "engine/errors.h"
#include "engine/items.h"
#include "engine/keywords.h"
#include "engine/labels.h"
#include "engine/output.h"
#include "engine/reader.h"
#include "engine/rules.h"
#include "engine/state.h"
#include "engine/view.h"

namespace mirvol {

namespace {

// One command in progress: the typed line, where its next word begins, and
// the resting position (the Body of the player's location).
struct Command {
    const char* line;
    const char* next;
    const char* resting;

    // Reads the next word of the line into CurrentToken and answers a copy;
    // the cursor goes back to the resting position.
    Token ReadWord() {
        g.ScanPos = next;
        ReadToken();
        next = g.ScanPos;
        g.ScanPos = resting;
        return g.CurrentToken;
    }
};

}  // namespace

bool IsBuiltInCommand(std::uint8_t code) {
    switch (code) {
    case kw::Description: case kw::North: case kw::South: case kw::East: case kw::West:
    case kw::Up: case kw::Down: case kw::Exit: case kw::Look: case kw::Inventory: case kw::Help:
        return true;
    case kw::Take: case kw::Drop:
        return g.DropAllowed;
    default:
        return false;
    }
}

namespace {

// The built-in command of keyword `code`.  False when the word is not one
// (take and drop while the scenario forbids them included).
bool RunBuiltIn(Command& cmd, std::uint8_t code) {
    if (!IsBuiltInCommand(code)) return false;
    switch (code) {
    case kw::Description:
        ExamineItem(cmd.ReadWord().Text);
        return true;
    case kw::North:
    case kw::South:
    case kw::East:
    case kw::West:
        ClearPanes();
        MoveAndRunEvents(code, "");
        return true;
    case kw::Up:
    case kw::Down:
        MoveAndRunEvents(code, "");
        return true;
    case kw::Exit:
        g.GameOver = 1;
        return true;
    case kw::Look:
        ClearPanes();
        ShowLocation();
        return true;
    case kw::Inventory:
        ShowInventory();
        return true;
    case kw::Take:
        TakeItem(cmd.ReadWord().Text);
        return true;
    case kw::Drop:
        DropItem(cmd.ReadWord().Text);
        return true;
    case kw::Help:
        ShowVocabulary();
        return true;
    default:
        return false;
    }
}

// Runs the action in CurrentToken.Code with the rest of the line.
void RunTypedAction(const Command& cmd) {
    RunAction(cmd.next, true);
    g.ScanPos = cmd.resting;
}

// Offers the line to the rules of every item at hand that the word names,
// in table order.  The verb is read from the beginning of the line, so that
// "открыть сундук" reaches the rules of the chest.
bool TryItemRules(const Command& cmd, const Token& word) {
    for (int found = FindItemHere(word.Text, 0); found; found = FindItemHere(word.Text, found)) {
        g.ScanPos = cmd.resting;
        if (ItemUse(found - 1, cmd.line)) return true;
        g.ScanPos = cmd.resting;
        CopyField(g.CurrentToken.Text, kTokenSize, word.Text);
    }
    return false;
}

// The word as the name of a passage.  When nobody moved, the side panes are
// drawn afresh and MainPane gets back the lines it had.
bool TryPassage(const Command& cmd, const Token& word) {
    SaveMainPane();
    ClearPanes();
    const MoveResult r = MoveAndRunEvents(kw::Passage, word.Text);
    if (r == Moved) {
        ClearPanes();
        ShowLocation();
        return true;
    }
    if (r == MovedWithEvents) return true;
    g.ScanPos = cmd.resting;
    ShowLocation();
    RestoreMainPane();
    return false;
}

void Interpret(const char* line) {
    Command cmd{line, line, g.ScanPos};
    for (;;) {
        const Token word = cmd.ReadWord();
        if (word.Kind == TokenKind::Keyword) {
            if (RunBuiltIn(cmd, word.Code)) return;
            const int action = FindAction(word.Text);
            if (!action) return;  // a keyword nobody answers: no reply
            g.CurrentToken.Code = static_cast<std::uint8_t>(action);
            RunTypedAction(cmd);
            return;
        }
        if (word.Kind == TokenKind::ActionName) {
            RunTypedAction(cmd);
            return;
        }
        if (TryItemRules(cmd, word)) return;
        if (TryPassage(cmd, word)) return;
        g.CurrentToken = word;
        if (AtEndOfText() || AtEndOfLine() || IsNoToken()) {
            g.ScanPos = cmd.resting;
            SayNotUnderstood();
            return;
        }
    }
}

// After an abandoned command: back to the Body of the player's location.
// When that label names no location (a continuation failed before its first
// location was drawn), the player is put at the first location.
void RepairScanPos() {
    if (const char* body = LocationBody(g.CurrentLocation)) {
        g.ScanPos = body;
    } else if (g.LocationTable[0].Name[0]) {
        g.ScanPos = g.LocationTable[0].Body;
        CopyField(g.CurrentLocation, kLocationSize, g.LocationTable[0].Name);
    }
}

}  // namespace

void ExecuteCommand(const char* command) {
    if (!command || !g.ScanPos) return;
    ForgetErrorPlace();
    struct Typed {  // errors in the typed line are located in it
        explicit Typed(const char* line) { g.CommandLine = line; }
        ~Typed() { g.CommandLine = nullptr; }
    } typed(command);
    ResetPrintBudget();
    try {
        Interpret(command);
    } catch (...) {
        RepairScanPos();
        throw;
    }
}

}  // namespace mirvol
