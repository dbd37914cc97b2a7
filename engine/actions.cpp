// The action interpreter: one run of an action entry ('@') for one command.
//
// A run scans its entry in fixed phases: the refusal of an event typed by
// the player, the description, every requirement ("нужно"), every
// prohibition ("ненужно"), and only when none failed the comment and the
// effect lines ("действие").  Effects change item places only.
#include "engine/actions.h"

#include <cstring>
#include <string_view>

#include "engine/cp1251.h"
#include "engine/errors.h"
#include "engine/keywords.h"
#include "engine/labels.h"
#include "engine/observer.h"
#include "engine/output.h"
#include "engine/reader.h"
#include "engine/state.h"
#include "engine/view.h"

namespace mirvol {

namespace {

constexpr int kWordFieldSize = kLabelSize;           // object and property word: 31
constexpr int kNestedTextSize = kLineSize;           // a nested run's command: 255
constexpr int kAlternativeTextSize = kLineSize - 1;  // an alternative's: 254

constexpr std::string_view kUnknownItem = "Неизвестный предмет или предмет не указан."_cp;
constexpr std::string_view kBadEffect = "Ошибка в операторе Действие"_cp;

// The failure messages of requirement and prohibition lines.
constexpr std::string_view kNeedPlayerAt = "Вы находитесь не там где надо."_cp;
constexpr std::string_view kNeedCarried = "У вас чего-то не хватает"_cp;
constexpr std::string_view kNeedHere = "Здесь чего-то не хватает"_cp;
constexpr std::string_view kNoLuck = "Что-то не получается"_cp;
constexpr std::string_view kNeedItemAt = "Где-то чего-то не хватает"_cp;
constexpr std::string_view kNeedAvailable = "Чего-то не хватает."_cp;
constexpr std::string_view kForbidPlayerAt = "Здесь нельзя это сделать"_cp;
constexpr std::string_view kForbidCarried = "Что-то мешает"_cp;
constexpr std::string_view kForbidItemAt = "Где-то что-то не так"_cp;

// The state of one run; nested and alternative runs have their own.
struct Run {
    const char* body;                     // the action's Body: every phase starts here
    const char* returnPos;                // where ScanPos goes when the run ends
    bool typed;                           // the player typed it: messages are printed
    bool failed = false;                  // a requirement or prohibition failed
    char objectWord[kWordFieldSize]{};    // "предмет" stands for it
    char propertyWord[kWordFieldSize]{};  // after the last "свойство" qualifier
};

// Counts the runs in progress and the runs an outermost run has started;
// one too many ends the command with a script error.  The depth is given
// back however the run ends.
class DepthGuard {
public:
    DepthGuard() {
        if (g.RunDepth == 0) g.RunsInCommand = 0;
        if (g.RunDepth >= kMaxRunDepth || ++g.RunsInCommand > kMaxRunsPerCommand)
            ScriptError(err::NestingTooDeep);
        ++g.RunDepth;
    }
    ~DepthGuard() { --g.RunDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// Words are kept in 31-character fields and compared as kept.
bool SameWord(const char* text, const char* field) {
    char cut[kWordFieldSize];
    CopyField(cut, kWordFieldSize, text);
    return std::strcmp(cut, field) == 0;
}

// The item the token just read names ("предмет": the object word), found
// wherever it is: slot + 1, or 0.
int ItemOfToken(const Run& run) {
    char word[kTokenSize];
    CopyField(word, kTokenSize, IsKeyword(kw::Object) ? run.objectWord : g.CurrentToken.Text);
    return ItemOfWord(word).slot;
}

// The run ends at once on an item word that names nothing.
bool UnknownItem(const Run& run) {
    if (run.typed) Say(kUnknownItem);
    return false;
}

// The rest of the line as the command text of another run: each token's
// text and a blank ("предмет": the object word), the line end included.
// The text is cut at its field.
void BuildCommandText(char* text, int size, const char* objectWord) {
    int n = 0;
    auto append = [&](const char* piece) {
        for (; *piece && n < size - 1; ++piece) text[n++] = *piece;
    };
    for (;;) {
        ReadToken();
        if (AtEndOfText() || IsNoToken()) break;
        append(IsKeyword(kw::Object) ? objectWord : g.CurrentToken.Text);
        append(" ");
        if (AtEndOfLine()) break;
    }
    text[n] = '\0';
}

// Runs the action in CurrentToken.Code with the rest of the line; the search
// of the calling run goes on after this line, wherever the other run ended.
template <int Size>
void RunFromLine(const char* objectWord) {
    const std::uint8_t code = g.CurrentToken.Code;
    char text[Size];
    BuildCommandText(text, Size, objectWord);
    const char* const lineEnd = g.ScanPos;
    g.CurrentToken.Code = code;
    RunAction(text, false);
    g.ScanPos = lineEnd;
}

// A failed line: its alternative runs, or the form's message is printed.
void Fail(Run& run, std::string_view message, bool alternative) {
    run.failed = true;
    if (alternative)
        RunAlternative(run.objectWord);
    else if (run.typed)
        Say(message);
}

bool HasProperty(int slot, const char* word) {
    g.ScanPos = g.ItemTable[slot].Body;
    while (FindInEntry(kw::Property)) {
        ReadToken();
        if (SameWord(g.CurrentToken.Text, word)) return true;
        if (EndsEntry()) break;
    }
    return false;
}

// "свойство" and a property word after the item.  A failing line takes the
// next "иначе" of the rest of the entry as its alternative.
void CheckProperty(Run& run, int slot, bool forbid) {
    const char* const afterKeyword = g.ScanPos;
    ReadToken();
    CopyField(run.propertyWord, kWordFieldSize, g.CurrentToken.Text);
    const bool holds = HasProperty(slot, run.propertyWord);
    g.ScanPos = afterKeyword;
    if (holds != forbid) return;
    run.failed = true;
    if (FindInEntry(kw::Otherwise)) {
        UnreadToken();
        RunAlternative(run.objectWord);
        return;
    }
    g.ScanPos = afterKeyword;
    if (run.typed) Say(kNoLuck);
}

// One requirement line (forbid: a prohibition line) after its keyword.
// False: the run ends.
bool CheckLine(Run& run, bool forbid) {
    ReadToken();
    if (g.CurrentToken.Kind == TokenKind::LocationName) {
        const bool at = std::strcmp(g.CurrentLocation, g.CurrentToken.Text) == 0;
        if (at == forbid)
            Fail(run, forbid ? kForbidPlayerAt : kNeedPlayerAt, LineHas(kw::Otherwise));
        return true;
    }
    const int item = ItemOfToken(run);
    if (!item) return UnknownItem(run);
    const int slot = item - 1;
    ReadToken();  // the qualifier
    if (IsKeyword(kw::Property)) {
        CheckProperty(run, slot, forbid);
        return true;
    }
    bool holds;
    std::string_view message;
    if (IsKeyword(kw::Inventory)) {
        holds = PlaceIs(slot, kCarriedPlace);
        message = forbid ? kForbidCarried : kNeedCarried;
    } else if (!forbid && IsKeyword(kw::Here)) {
        holds = LiesHere(slot);
        message = kNeedHere;
    } else if (g.CurrentToken.Kind == TokenKind::LocationName) {
        holds = PlaceIs(slot, g.CurrentToken.Text);
        message = forbid ? kForbidItemAt : kNeedItemAt;
    } else {
        holds = AtHand(slot);
        message = forbid ? kNoLuck : kNeedAvailable;
    }
    if (holds != forbid) return true;
    bool alternative;
    if (IsKeyword(kw::Otherwise)) {
        UnreadToken();  // "иначе" right after the item opens the alternative
        alternative = true;
    } else {
        alternative = !AtEndOfLine() && LineHas(kw::Otherwise);
    }
    Fail(run, message, alternative);
    return true;
}

// y takes x's place; x is destroyed.
void TurnInto(int x, int y) {
    char place[kLabelSize];
    CopyField(place, kLabelSize, g.ItemTable[x].Place);
    SetPlace(y, place);
    SetPlace(x, kDestroyedPlace);
}

// The item turns into the item that its own "свойство" line names after the
// run's property word.  False: no such line or no such item.
bool TransformByProperty(const Run& run, int slot) {
    if (!run.propertyWord[0]) return false;
    g.ScanPos = g.ItemTable[slot].Body;
    while (FindInEntry(kw::Property)) {
        ReadToken();
        if (AtEndOfLine() || EndsEntry()) return false;
        if (!SameWord(g.CurrentToken.Text, run.propertyWord)) continue;
        ReadToken();
        char word[kTokenSize];
        CopyField(word, kTokenSize, g.CurrentToken.Text);
        const int target = ItemOfWord(word).slot;
        if (!target) return false;
        TurnInto(slot, target - 1);
        return true;
    }
    return false;
}

// "превращается" and its target after the item.  False: the run ends.
bool Transform(const Run& run, int slot) {
    ReadToken();
    if (const int target = ItemOfToken(run)) {
        TurnInto(slot, target - 1);
        return true;
    }
    const char* const afterTarget = g.ScanPos;
    if (!TransformByProperty(run, slot)) return UnknownItem(run);
    g.ScanPos = afterTarget;
    return true;
}

// One effect line after "действие".  False: the effect phase ends.
bool DoEffect(Run& run) {
    ReadToken();
    const bool object = IsKeyword(kw::Object);
    if (!object && g.CurrentToken.Kind == TokenKind::ActionName) {
        RunFromLine<kNestedTextSize>(run.objectWord);
        return true;
    }
    if (!object && g.CurrentToken.Kind == TokenKind::LocationName) {
        // The run goes on at the location's Body, where no effect lines
        // stand: the rest of its effects are left out.
        const char* body = LocationBody(g.CurrentToken.Text);
        if (!body) ScriptError(err::BadAction);
        run.returnPos = body;
        return false;
    }
    const int item = ItemOfToken(run);
    if (!item) return UnknownItem(run);
    const int slot = item - 1;
    ReadToken();  // the effect word
    if (IsKeyword(kw::Vanishes))
        SetPlace(slot, kDestroyedPlace);
    else if (IsKeyword(kw::Here))
        SetPlace(slot, g.CurrentLocation);
    else if (g.CurrentToken.Kind == TokenKind::LocationName)
        SetPlace(slot, g.CurrentToken.Text);
    else if (IsKeyword(kw::Inventory))
        SetPlace(slot, kCarriedPlace);
    else if (IsKeyword(kw::Transform))
        return Transform(run, slot);
    else
        Say(kBadEffect);
    return true;
}

void ReadObjectWord(Run& run, const char* commandText) {
    g.ScanPos = commandText;
    ReadToken();
    if (AtEndOfText() || AtEndOfLine() || IsNoToken()) return;
    CopyField(run.objectWord, kWordFieldSize, g.CurrentToken.Text);
}

void Interpret(Run& run, const char* commandText) {
    g.ScanPos = run.body;
    if (run.typed && EntryHas(kw::Event)) {
        SayNotUnderstood();
        return;
    }
    ReadObjectWord(run, commandText);
    g.ScanPos = run.body;
    ShowEntryText(kw::Description, run.objectWord);
    g.ScanPos = run.body;
    while (FindInEntry(kw::Needed))
        if (!CheckLine(run, false)) return;
    g.ScanPos = run.body;
    while (FindInEntry(kw::NotNeeded))
        if (!CheckLine(run, true)) return;
    if (run.failed) return;
    g.ScanPos = run.body;
    ShowEntryText(kw::Comment, run.objectWord);
    g.ScanPos = run.body;
    while (FindInEntry(kw::Action))
        if (!DoEffect(run)) return;
}

}  // namespace

void RunAction(const char* commandText, bool typed) {
    const int slot = g.CurrentToken.Code - 1;
    if (slot < 0 || slot >= kTableSlots || !g.ActionTable[slot].Name[0]) return;
    DepthGuard depth;
    if (g.Observer) g.Observer->ActionRun(slot);
    Run run{g.ActionTable[slot].Body, g.ScanPos, typed};
    Interpret(run, commandText);
    g.ScanPos = run.returnPos;
}

ObjectUse ObjectWordUse(const char* body) {
    const ReadingKeeper keeper;
    g.ScanPos = body;
    ObjectUse use = ObjectUse::kNone;
    try {
        ReadToken();  // the action's own label
        bool itemNext = false;  // a run reads the next token as an item
        for (;;) {
            ReadToken();
            if (AtEndOfText()) return use;
            if (IsNoToken()) return ObjectUse::kPlayed;
            if (AtEntryHead() && T().Kind != TokenKind::Quoted) return use;
            if (T().Kind == TokenKind::ActionName) return ObjectUse::kPlayed;
            if (IsKeyword(kw::Object)) {
                if (itemNext) return ObjectUse::kPlayed;
                use = ObjectUse::kTextOnly;
            }
            itemNext = IsKeyword(kw::Needed) || IsKeyword(kw::NotNeeded) || IsKeyword(kw::Action) ||
                       IsKeyword(kw::Transform);
        }
    } catch (const ScriptFailure&) {
        return ObjectUse::kPlayed;
    }
}

void RunAlternative(const char* objectWord) {
    char word[kWordFieldSize];
    CopyField(word, kWordFieldSize, objectWord);
    ReadToken();
    if (IsKeyword(kw::Otherwise)) ReadToken();
    if (g.CurrentToken.Kind != TokenKind::ActionName) ScriptError(err::UndefinedLabel);
    RunFromLine<kAlternativeTextSize>(word);
}

}  // namespace mirvol
