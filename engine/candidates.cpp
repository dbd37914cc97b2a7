#include "engine/candidates.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "engine/actions.h"
#include "engine/cp1251.h"
#include "engine/errors.h"
#include "engine/keywords.h"
#include "engine/labels.h"
#include "engine/movement.h"
#include "engine/reader.h"
#include "engine/snapshot.h"
#include "engine/state.h"

namespace mirvol {

namespace {

// Whether a typed line holding only `word` is read as that one word.
bool Typeable(const std::string& word) {
    if (word.empty() || word.size() >= kWordSize) return false;
    char line[kWordSize + 2];
    std::memcpy(line, word.c_str(), word.size() + 1);
    g.ScanPos = line;
    try {
        ReadToken();
        if (word != g.CurrentToken.Text) return false;
        ReadToken();
    } catch (const ScriptFailure&) {
        return false;  // a quote that a typed line would leave open
    }
    return AtEndOfText() || AtEndOfLine();
}

struct Word {
    std::string text;
    int line;  // offset of its line's keyword in the text
    bool operator==(const std::string& other) const { return text == other; }
};

// The words after each line of `code` in the entry at `body`, in order,
// each once.  A text that cannot be read (a quote left open to the end of
// the text) ends the reading, as it ends play's: what came before stands.
std::vector<Word> WordsAfter(const char* body, std::uint8_t code) {
    std::vector<Word> words;
    g.ScanPos = body;
    try {
        while (FindInEntry(code)) {
            const int line = static_cast<int>(g.ScanPos - g.ScenarioText.get());
            ReadToken();
            if (EndsEntry() || AtEndOfLine()) break;
            if (std::find(words.begin(), words.end(), std::string(g.CurrentToken.Text)) == words.end())
                words.push_back({g.CurrentToken.Text, line});
        }
    } catch (const ScriptFailure&) {
    }
    return words;
}

// Whether the entry at the cursor has keyword `code` before any text that
// cannot be read.
bool ReadablyHas(std::uint8_t code) {
    try {
        return EntryHas(code);
    } catch (const ScriptFailure&) {
        return false;
    }
}

// The typeable words of `words`, in order.
std::vector<Word> TypeableOnly(std::vector<Word> words) {
    std::vector<Word> kept;
    for (Word& w : words)
        if (Typeable(w.text)) kept.push_back(std::move(w));
    return kept;
}

struct Action {
    std::string label;
    ObjectUse object;
};

// The ways out of the location whose entry the cursor rests on.
std::vector<Candidate> MovesHere() {
    std::vector<Candidate> moves;
    const char* const body = g.ScanPos;
    for (std::uint8_t code = kw::North; code <= kw::Down; ++code) {  // in the keywords' order
        g.ScanPos = body;
        if (ReadablyHas(code)) {
            FindInEntry(code);
            moves.push_back({Candidate::kMove, -1, static_cast<int>(g.ScanPos - g.ScenarioText.get()),
                             std::string(TypedDirection(code))});
        }
    }
    for (Word& word : TypeableOnly(WordsAfter(body, kw::Passage)))
        moves.push_back({Candidate::kMove, -1, word.line, std::move(word.text)});
    g.ScanPos = body;
    return moves;
}

// An item's label and "имя" texts that a typed line reads as one word.
std::vector<std::string> ItemAliases(int slot) {
    std::vector<std::string> aliases;
    if (Typeable(g.ItemTable[slot].Name)) aliases.emplace_back(g.ItemTable[slot].Name);
    for (Word& name : TypeableOnly(WordsAfter(g.ItemTable[slot].Body, kw::Name)))
        aliases.push_back(std::move(name.text));
    return aliases;
}

std::vector<std::string> ItemVerbs(int slot) {
    std::vector<std::string> verbs;
    for (Word& verb : TypeableOnly(WordsAfter(g.ItemTable[slot].Body, kw::Action)))
        verbs.push_back(std::move(verb.text));
    return verbs;
}

std::vector<Action> TypeableActions() {
    std::vector<Action> actions;
    for (int a = 0; a < kTableSlots && g.ActionTable[a].Name[0]; ++a) {
        g.ScanPos = g.ActionTable[a].Body;
        const std::string label = g.ActionTable[a].Name;
        if (ReadablyHas(kw::Event) || !Typeable(label)) continue;
        actions.push_back({label, ObjectWordUse(g.ActionTable[a].Body)});
    }
    return actions;
}

// The word among `aliases` that names the item here, or empty when none
// does.
std::string WordFor(int slot, const std::vector<std::string>& aliases) {
    std::string answering;
    for (const std::string& alias : aliases) {
        try {
            const int found = FindItemHere(alias.c_str(), 0);
            if (found == slot + 1) return alias;
            if (answering.empty() && FindItemHere(alias.c_str(), slot) == slot + 1) answering = alias;
        } catch (const ScriptFailure&) {
            // another item's names cannot be read: play meets the same
            // error with this word, and the word is not offered
        }
    }
    return answering;  // reaches the item's rules, though another comes first
}

}  // namespace

struct CandidateWords::Text {
    const char* text = nullptr;
    std::vector<Action> actions;
    std::vector<std::vector<std::string>> aliases, verbs;  // by item slot
    std::unordered_map<const char*, std::vector<Candidate>> moves;  // by the cursor's place
};

CandidateWords::CandidateWords() = default;
CandidateWords::~CandidateWords() = default;

CandidateWords::Text& CandidateWords::Of(const char* text) {
    for (const std::unique_ptr<Text>& t : texts_)
        if (t->text == text) return *t;
    auto t = std::make_unique<Text>();
    t->text = text;
    t->actions = TypeableActions();
    for (int i = 0, n = ItemCount(); i < n; ++i) {
        t->aliases.push_back(ItemAliases(i));
        t->verbs.push_back(ItemVerbs(i));
    }
    texts_.push_back(std::move(t));
    return *texts_.back();
}

void CandidateCommands(bool drops, std::vector<Candidate>& out, CandidateWords* words, bool everyObject) {
    out.clear();
    const ReadingKeeper keeper;
    const char* const body = g.ScanPos;
    CandidateWords own;
    CandidateWords::Text& text = (words ? *words : own).Of(g.ScenarioText.get());
    g.ScanPos = body;

    auto [moves, added] = text.moves.try_emplace(body);
    if (added) moves->second = MovesHere();
    out = moves->second;

    struct AtHandItem {
        int slot;
        std::string word;
    };
    std::vector<AtHandItem> atHand;
    for (int i = 0, n = static_cast<int>(text.aliases.size()); i < n; ++i) {
        if (!AtHand(i)) continue;
        std::string word = WordFor(i, text.aliases[static_cast<std::size_t>(i)]);
        if (!word.empty()) atHand.push_back({i, std::move(word)});
    }
    // The words are kept as views first: clang 14 crashes building a string
    // straight from these literals.
    constexpr std::string_view kTake = "взять "_cp;
    constexpr std::string_view kDrop = "бросить "_cp;
    constexpr std::string_view kExamine = "осмотреть "_cp;
    const std::string take(kTake);
    const std::string drop(kDrop);
    const std::string examine(kExamine);
    for (const AtHandItem& item : atHand) {
        if (g.DropAllowed && LiesHere(item.slot))
            out.push_back({Candidate::kTake, item.slot, -1, take + item.word});
        if (drops && g.DropAllowed && IsCarried(item.slot))
            out.push_back({Candidate::kDrop, item.slot, -1, drop + item.word});
        out.push_back({Candidate::kExamine, item.slot, -1, examine + item.word});
    }
    // Where the word only shows in texts, the item with the longest word
    // stands for all: it shows the most text.
    const AtHandItem* longest = nullptr;
    for (const AtHandItem& item : atHand)
        if (!longest || item.word.size() > longest->word.size()) longest = &item;
    for (const Action& action : text.actions) {
        out.push_back({Candidate::kAction, -1, -1, action.label});
        if (action.object == ObjectUse::kNone && !everyObject) continue;
        if (action.object == ObjectUse::kTextOnly && !everyObject) {
            if (longest) out.push_back({Candidate::kAction, longest->slot, -1, action.label + ' ' + longest->word});
            continue;
        }
        for (const AtHandItem& item : atHand)
            out.push_back({Candidate::kAction, item.slot, -1, action.label + ' ' + item.word});
    }
    for (const AtHandItem& item : atHand)
        for (const std::string& verb : text.verbs[static_cast<std::size_t>(item.slot)])
            out.push_back({Candidate::kItemRule, item.slot, -1, verb + ' ' + item.word});
}

bool ItemHasRules(int slot) {
    const ReadingKeeper keeper;
    g.ScanPos = g.ItemTable[slot].Body;
    return ReadablyHas(kw::Action);
}

bool AtFinalLocation() {
    const int here = PlayerLocationSlot();
    if (here < 0) return false;
    const ReadingKeeper keeper;
    g.ScanPos = g.LocationTable[here].Body;
    return ReadablyHas(kw::Exit);
}

}  // namespace mirvol
