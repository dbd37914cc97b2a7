#include "explore/explorer.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "engine/candidates.h"
#include "engine/commands.h"
#include "engine/errors.h"
#include "engine/keywords.h"
#include "engine/labels.h"
#include "engine/loader.h"
#include "engine/observer.h"
#include "engine/output.h"
#include "engine/reader.h"
#include "engine/snapshot.h"
#include "engine/state.h"
#include "engine/view.h"
#include "scenario/unicode.h"

namespace mirvol {

namespace {

using Clock = std::chrono::steady_clock;

// Shows nothing; remembers the boxes' texts and whether the window hid.
class QuietDisplay : public SilentDisplay {
public:
    void MessageBox(std::string_view text, std::string_view) override { lastBox = text; }
    void CloseGameWindow() override { hidden = true; }
    std::string lastBox;
    bool hidden = false;
};

// The keys of the states found, one after another in one block, and an
// open-addressing set of their numbers.  A key is kept as its difference
// from the first key of its file met (most items stay where they were):
//
//     file  0  (gap, byte)...    the bytes that differ, each after the
//                                number of equal bytes before it (varint)
//     file  1  key[1...]         a key of another length, whole
//
// One key has one form, so keys are equal exactly when their forms are.
class KeyTable {
public:
    KeyTable() : buckets_(1024, 0) { offsets_.push_back(0); }

    long Size() const { return static_cast<long>(offsets_.size()) - 1; }
    std::size_t Bytes() const {
        std::size_t bases = 0;
        for (const std::string& b : bases_) bases += b.capacity();
        return arena_.capacity() + offsets_.capacity() * sizeof(std::uint32_t) +
               buckets_.capacity() * sizeof(std::uint32_t) + bases;
    }

    // The number of the key, and whether it was added now.
    std::pair<long, bool> Add(std::string_view key) {
        Encode(key);
        if (2 * (Size() + 1) > static_cast<long>(buckets_.size())) Grow();
        const std::size_t mask = buckets_.size() - 1;
        for (std::size_t b = Hash(form_) & mask;; b = (b + 1) & mask) {
            const std::uint32_t slot = buckets_[b];
            if (!slot) {
                const long id = Size();
                arena_.append(form_);
                offsets_.push_back(static_cast<std::uint32_t>(arena_.size()));
                buckets_[b] = static_cast<std::uint32_t>(id + 1);
                return {id, true};
            }
            if (Form(slot - 1) == form_) return {static_cast<long>(slot - 1), false};
        }
    }

    // The key of state `id`, into `key`.
    void Key(long id, std::string& key) const {
        const std::string_view form = Form(id);
        const auto file = static_cast<unsigned char>(form[0]);
        if (form[1] == 1) {
            key.assign(1, form[0]);
            key.append(form.substr(2));
            return;
        }
        key = bases_[file];
        std::size_t at = 1;
        for (std::size_t i = 2; i < form.size();) {
            std::size_t gap = 0;
            for (int shift = 0;; shift += 7) {
                const auto c = static_cast<unsigned char>(form[i++]);
                gap |= static_cast<std::size_t>(c & 0x7f) << shift;
                if (!(c & 0x80)) break;
            }
            at += gap;
            key[at++] = form[i++];
        }
    }

private:
    std::string_view Form(long id) const {
        return std::string_view(arena_).substr(offsets_[id], offsets_[id + 1] - offsets_[id]);
    }
    void Encode(std::string_view key) {
        const auto file = static_cast<unsigned char>(key[0]);
        if (file >= bases_.size()) bases_.resize(file + 1);
        std::string& base = bases_[file];
        if (base.empty()) base = key;
        form_.assign(1, key[0]);
        if (key.size() != base.size()) {
            form_ += '\1';
            form_.append(key.substr(1));
            return;
        }
        form_ += '\0';
        std::size_t last = 1;  // the bytes before it are equal or written
        for (std::size_t i = 1; i < key.size(); ++i) {
            if (key[i] == base[i]) continue;
            for (std::size_t gap = i - last;; gap >>= 7) {
                form_ += static_cast<char>((gap & 0x7f) | (gap > 0x7f ? 0x80 : 0));
                if (gap <= 0x7f) break;
            }
            form_ += key[i];
            last = i + 1;
        }
    }
    static std::size_t Hash(std::string_view form) {
        std::uint64_t h = 0xcbf29ce484222325ULL;
        for (const char c : form) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
    void Grow() {
        std::vector<std::uint32_t> bigger(buckets_.size() * 2, 0);
        const std::size_t mask = bigger.size() - 1;
        for (long id = 0; id < Size(); ++id) {
            std::size_t b = Hash(Form(id)) & mask;
            while (bigger[b]) b = (b + 1) & mask;
            bigger[b] = static_cast<std::uint32_t>(id + 1);
        }
        buckets_.swap(bigger);
    }

    std::string arena_;
    std::vector<std::uint32_t> offsets_;
    std::vector<std::uint32_t> buckets_;  // id + 1; 0: empty
    std::vector<std::string> bases_;      // by file: its first key
    std::string form_;                    // the key being added, in its kept form
};

// What play reached in one file of the game, entry by entry.
struct FileReach {
    struct Entry {
        std::string label;  // Windows-1251
        std::optional<SourcePlace> place;
        bool reached = false;
    };
    std::vector<Entry> locations, items, actions, rules;
    std::vector<int> ruleOfItem;  // by item slot: its row in `rules`, or -1
    struct Text {
        TextBlock block;
        std::optional<SourcePlace> place;  // its keyword
    };
    std::vector<Text> texts;
    std::unordered_set<int> shown;  // offsets of the blocks shown
};

// The place of the line that holds text[offset]: its first word.
std::optional<SourcePlace> LinePlace(const SourceMap& sources, const char* text, int offset) {
    while (offset > 0 && text[offset - 1] != '\n') --offset;
    while (text[offset] == ' ' || text[offset] == '\t') ++offset;
    return PlaceInText(sources, text, offset);
}

std::optional<SourcePlace> HeadPlace(const char* body) {
    return PlaceInText(g.Sources, g.ScenarioText.get(), static_cast<int>(body - 1 - g.ScenarioText.get()));
}

// Records what play reaches and where the last change was made.
class ExploreObserver : public PlayObserver {
public:
    void LocationShown() override {
        const int slot = PlayerLocationSlot();
        FileReach& f = Current();
        if (slot >= 0 && slot < static_cast<int>(f.locations.size())) f.locations[slot].reached = true;
    }
    void ActionRun(int slot) override {
        FileReach& f = Current();
        if (slot >= 0 && slot < static_cast<int>(f.actions.size())) f.actions[slot].reached = true;
    }
    void ItemRuleUsed(int slot) override {
        FileReach& f = Current();
        if (slot >= 0 && slot < static_cast<int>(f.ruleOfItem.size()) && f.ruleOfItem[slot] >= 0)
            f.rules[f.ruleOfItem[slot]].reached = true;
    }
    void TextShown() override {
        const char* text = g.ScenarioText.get();
        if (g.ScanPos >= text && g.ScanPos < text + kTextSize)
            Current().shown.insert(static_cast<int>(g.ScanPos - text));
    }
    void ItemMoved(int slot) override {
        FileReach& f = Current();
        if (slot >= 0 && slot < static_cast<int>(f.items.size())) f.items[slot].reached = true;
        const char* text = g.ScenarioText.get();
        if (!changeText && g.ScanPos >= text && g.ScanPos < text + kTextSize) {
            changeText = text;
            change = static_cast<int>(g.ScanPos - text);
        }
    }

    // The record of the file playing now, made when first seen.
    FileReach& Current() {
        if (g.ScenarioText.get() == lastText_) return *last_;
        auto [it, added] = files_.try_emplace(g.ScenarioFile);
        lastText_ = g.ScenarioText.get();
        last_ = &it->second;
        if (!added) return *last_;
        FileReach& f = it->second;
        for (int i = 0; i < kTableSlots && g.LocationTable[i].Name[0]; ++i)
            f.locations.push_back({g.LocationTable[i].Name, HeadPlace(g.LocationTable[i].Body)});
        for (int i = 0; i < kTableSlots && g.ActionTable[i].Name[0]; ++i)
            f.actions.push_back({g.ActionTable[i].Name, HeadPlace(g.ActionTable[i].Body)});
        const CursorKeeper keeper;  // the cursor rests where play left it
        for (int i = 0; i < ItemCount(); ++i) {
            f.items.push_back({g.ItemTable[i].Name, HeadPlace(g.ItemTable[i].Body)});
            f.ruleOfItem.push_back(ItemHasRules(i) ? static_cast<int>(f.rules.size()) : -1);
            if (f.ruleOfItem.back() >= 0) f.rules.push_back(f.items.back());
        }
        for (const TextBlock& b : TextBlocks())
            f.texts.push_back({b, LinePlace(g.Sources, g.ScenarioText.get(), b.offset)});
        return f;
    }

    // Notes what the state now shows: the location and the items at hand.
    void Reach() {
        FileReach& f = Current();
        const int here = PlayerLocationSlot();
        if (here >= 0 && here < static_cast<int>(f.locations.size())) f.locations[here].reached = true;
        for (int i = 0; i < static_cast<int>(f.items.size()); ++i)
            if (!f.items[i].reached && AtHand(i)) f.items[i].reached = true;
    }

    const std::map<std::string, FileReach>& Files() const { return files_; }

    const char* changeText = nullptr;  // the text of the command's first change, or none
    int change = -1;                   // the offset of its line there

private:
    std::map<std::string, FileReach> files_;
    const char* lastText_ = nullptr;
    FileReach* last_ = nullptr;
};

// Puts back the engine's display and observer when the exploration ends.
class EngineLease {
public:
    explicit EngineLease(Display* display, PlayObserver* observer) : display_(g.Out) {
        SetDisplay(display);
        observing_.emplace(observer);
    }
    ~EngineLease() {
        observing_.reset();
        ReleaseScenarioText();
        SetDisplay(display_);
    }
    EngineLease(const EngineLease&) = delete;
    EngineLease& operator=(const EngineLease&) = delete;

private:
    Display* display_;
    std::optional<ObserverScope> observing_;
};

bool StartQuietly(const std::string& file, QuietDisplay& display, std::string& failure) {
    try {
        if (!StartGame(file.c_str())) {
            failure = Utf8FromWin(display.lastBox);
            return false;
        }
        ShowLocation();
        return true;
    } catch (const ScriptFailure&) {
        failure = Utf8FromWin(display.lastBox);
        return false;
    }
}

// One state found: how it was first reached and what it is.
struct StateInfo {
    std::int32_t parent = -1;
    std::int32_t command = -1;   // the command from the parent
    std::int32_t change = -1;    // offset of the line that made it, or -1
    std::uint8_t changeFile = 0; // in which file of the keys
    bool ending = false;
    bool viaError = false;       // the command from the parent raised a script error
};

class Explorer {
public:
    Explorer(const std::string& file, const ExploreOptions& options) : file_(file), options_(options) {}

    ExploreResult Run() {
        const EngineLease lease(&display_, &observer_);
        const Clock::time_point begun = Clock::now();
        if (!StartQuietly(file_, display_, result_.failure)) {
            if (IsScriptErrorCode(LastErrorCode())) result_.errors.push_back({LastErrorCode(), LastErrorPlace(), {}});
            return result_;
        }
        result_.started = true;
        result_.drops = options_.drops;
        result_.start = HeadPlace(g.LocationTable[0].Body);
        coder_.Take(key_);
        found_.Add(key_);
        states_.push_back({});
        states_.back().ending = AtFinalLocation() || g.GameOver;
        if (states_.back().ending) ++result_.endings;

        long next = 0;
        reported_ = begun_ = begun;
        for (; next < found_.Size(); ++next) {
            if (found_.Size() >= options_.maxStates) {
                result_.end = ExploreEnd::kStateLimit;
                break;
            }
            if (states_[next].ending) continue;
            if (!Expand(next)) break;  // this state counts as not expanded
        }
        result_.expanded = next;
        result_.states = found_.Size();
        result_.seconds = std::chrono::duration<double>(Clock::now() - begun).count();
        result_.bytes = found_.Bytes() + states_.capacity() * sizeof(StateInfo) +
                        edges_.capacity() + edgesAt_.capacity() * sizeof(std::uint32_t);
        Conclude(next);
        return result_;
    }

private:
    // Whether to go on: false, with the reason in result_.end, when asked to
    // stop or out of time.  Tells the progress now and then.
    bool GoOn() {
        if (options_.stop && options_.stop->load()) {
            result_.end = ExploreEnd::kStopped;
            return false;
        }
        if ((checks_++ & 15) != 0) return true;
        const Clock::time_point now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - begun_).count();
        if (seconds > options_.maxSeconds) {
            result_.end = ExploreEnd::kTimeLimit;
            return false;
        }
        if (options_.progress && now - reported_ > std::chrono::milliseconds(250)) {
            reported_ = now;
            options_.progress({found_.Size(), found_.Size() - expanding_, seconds});
        }
        return true;
    }

    // Tries every candidate in the state; false when it had to stop before
    // the last one.
    bool Expand(long id) {
        expanding_ = id;
        while (static_cast<long>(edgesAt_.size()) <= id) edgesAt_.push_back(static_cast<std::uint32_t>(edges_.size()));
        found_.Key(id, here_);
        const std::string& here = here_;
        coder_.PutBack(here);
        observer_.Reach();
        CandidateCommands(options_.drops, candidates_, &words_, options_.everyObject);
        const int before = coder_.FileOf(here);
        const int location = PlayerLocationSlot();
        const int head = location >= 0 ? static_cast<int>(g.LocationTable[location].Body - 1 -
                                                          g.ScenarioText.get())
                                       : -1;
        successors_.clear();
        bool first = true;
        for (const Candidate& c : candidates_) {
            if (!GoOn()) return false;
            if (c.kind == Candidate::kExamine) {
                // Examining changes nothing: once per item and file is enough.
                if (!examined_.insert({before, c.item}).second) continue;
            }
            if (!first) coder_.PutBack(here);
            first = false;
            observer_.changeText = nullptr;
            display_.hidden = false;
            ++result_.commands;
            bool failed = false;
            try {
                ExecuteCommand(c.command.c_str());
            } catch (const ScriptFailure& failure) {
                NoteError(failure.code(), id, c.command);
                failed = true;
            }
            coder_.Take(key_);
            const auto [to, added] = found_.Add(key_);
            if (added) {
                StateInfo info;
                info.parent = static_cast<std::int32_t>(id);
                info.command = Intern(c.command);
                info.ending = g.GameOver || AtFinalLocation();
                info.viaError = failed;
                if (observer_.changeText) {
                    info.change = observer_.change;
                    info.changeFile = static_cast<std::uint8_t>(
                        observer_.changeText == coder_.FileText(before) ? before : coder_.FileOf(key_));
                } else {
                    info.change = c.line >= 0 ? c.line : head;
                    info.changeFile = static_cast<std::uint8_t>(before);
                }
                states_.push_back(info);
                if (info.ending) ++result_.endings;
            }
            if (to != id) successors_.push_back(static_cast<std::int32_t>(to));
        }
        std::sort(successors_.begin(), successors_.end());
        successors_.erase(std::unique(successors_.begin(), successors_.end()), successors_.end());
        std::int64_t from = id;
        bool firstEdge = true;
        for (const std::int32_t to : successors_) {
            const std::int64_t step = to - from;
            // The first relative to the state (zigzag), the others after it.
            PutVarint(firstEdge ? static_cast<std::uint64_t>(step >= 0 ? 2 * step : -2 * step - 1)
                                : static_cast<std::uint64_t>(step));
            firstEdge = false;
            from = to;
        }
        return true;
    }

    void PutVarint(std::uint64_t v) {
        for (; v > 0x7f; v >>= 7) edges_ += static_cast<char>((v & 0x7f) | 0x80);
        edges_ += static_cast<char>(v);
    }

    // Calls f(to) for each distinct state the state's commands led to.
    template <typename F>
    bool AnySuccessor(long id, F f) const {
        if (id >= static_cast<long>(edgesAt_.size())) return false;
        const std::size_t end = id + 1 < static_cast<long>(edgesAt_.size()) ? edgesAt_[id + 1] : edges_.size();
        std::int64_t to = id;
        bool firstEdge = true;
        for (std::size_t at = edgesAt_[id]; at < end;) {
            std::uint64_t v = 0;
            for (int shift = 0;; shift += 7) {
                const auto c = static_cast<unsigned char>(edges_[at++]);
                v |= static_cast<std::uint64_t>(c & 0x7f) << shift;
                if (!(c & 0x80)) break;
            }
            if (firstEdge)
                to += (v & 1) ? -static_cast<std::int64_t>((v + 1) / 2) : static_cast<std::int64_t>(v / 2);
            else
                to += static_cast<std::int64_t>(v);
            firstEdge = false;
            if (f(to)) return true;
        }
        return false;
    }

    std::int32_t Intern(const std::string& command) {
        const auto [it, added] = commandIds_.try_emplace(command, static_cast<std::int32_t>(commands_.size()));
        if (added) commands_.push_back(command);
        return it->second;
    }

    CommandList PathTo(long id, const std::string* last = nullptr) const {
        CommandList list;
        if (last) list.push_back(Utf8FromWin(*last));
        for (long s = id; states_[s].parent >= 0; s = states_[s].parent)
            list.push_back(Utf8FromWin(commands_[states_[s].command]));
        std::reverse(list.begin(), list.end());
        return list;
    }

    void NoteError(int code, long id, const std::string& command) {
        const std::optional<SourcePlace>& place = LastErrorPlace();
        auto key = std::make_tuple(code, place ? place->file : std::string(), place ? place->line : 0,
                                   place ? place->column : 0);
        if (!errorsSeen_.insert(key).second) return;
        result_.errors.push_back({code, place, PathTo(id, &command)});
    }

    // The place of the line of the change: its first word.
    std::optional<SourcePlace> ChangePlace(const StateInfo& s) const {
        if (s.change < 0) return std::nullopt;
        return LinePlace(coder_.FileSources(s.changeFile), coder_.FileText(s.changeFile), s.change);
    }

    void Conclude(long next) {
        const long n = found_.Size();
        // The shortest win, preferably one on which no command fails: a
        // walkthrough of it must pass its check.
        long firstEnding = -1;
        long cleanEnding = -1;
        for (long i = 0; i < n && cleanEnding < 0; ++i) {
            if (!states_[i].ending) continue;
            if (firstEnding < 0) firstEnding = i;
            bool clean = true;
            for (long s = i; s > 0 && clean; s = states_[s].parent) clean = !states_[s].viaError;
            if (clean) cleanEnding = i;
        }
        if (firstEnding >= 0) result_.shortestWin = PathTo(cleanEnding >= 0 ? cleanEnding : firstEnding);

        // Alive: an ending, or a state not expanded, can still be reached.
        // Passes from the last state found to the first until nothing
        // changes: most commands lead to states found later, so a pass or
        // two suffice.
        std::vector<char> alive(n, 0);
        for (long i = 0; i < n; ++i) alive[i] = states_[i].ending || i >= next;
        for (bool changed = true; changed;) {
            changed = false;
            for (long i = n - 1; i >= 0; --i)
                if (!alive[i] && AnySuccessor(i, [&](std::int64_t to) { return alive[to] != 0; })) {
                    alive[i] = 1;
                    changed = true;
                }
        }
        if (firstEnding >= 0) {
            std::map<std::tuple<std::string, int, int>, bool> placesSeen;
            for (long i = 1; i < n; ++i) {
                if (alive[i] || !alive[states_[i].parent]) continue;
                std::optional<SourcePlace> place = ChangePlace(states_[i]);
                auto key = std::make_tuple(place ? place->file : std::string(), place ? place->line : 0,
                                           place ? place->column : 0);
                if (!placesSeen.emplace(key, true).second) continue;
                found_.Key(states_[i].parent, here_);
                coder_.PutBack(here_);
                result_.noReturns.push_back({std::move(place), PathTo(i), Utf8FromWin(std::string(PlayerLocation())),
                                             StateKeys::FileOf(here_) == 0});
            }
        }
        if (result_.Complete()) ListUnreached();
    }

    void ListUnreached() {
        using Kind = ExploreResult::Unreached::Kind;
        const std::string& first = coder_.FileName(0);
        for (const auto& [file, f] : observer_.Files()) {
            const std::pair<const std::vector<FileReach::Entry>*, Kind> tables[] = {
                {&f.locations, Kind::kLocation},
                {&f.items, Kind::kItem},
                {&f.actions, Kind::kAction},
                {&f.rules, Kind::kItemRules},
            };
            for (const auto& [entries, kind] : tables)
                for (const FileReach::Entry& e : *entries)
                    if (!e.reached)
                        result_.unreached.push_back({kind, Utf8FromWin(e.label), e.place, file, file == first});
            // The texts of the entries play reached that it never showed.
            for (const FileReach::Text& t : f.texts) {
                if (f.shown.count(t.block.offset)) continue;
                const std::vector<FileReach::Entry>& table =
                    t.block.head == '#' ? f.locations : t.block.head == '$' ? f.items : f.actions;
                if (t.block.slot >= static_cast<int>(table.size()) || !table[t.block.slot].reached) continue;
                const std::string label = std::string(1, t.block.head) + table[t.block.slot].label;
                result_.unreached.push_back({t.block.code == kw::Comment ? Kind::kComment : Kind::kDescription,
                                             Utf8FromWin(label), t.place, file, file == first});
            }
        }
    }

    const std::string& file_;
    const ExploreOptions& options_;
    Clock::time_point begun_;
    Clock::time_point reported_;
    long expanding_ = 0;
    unsigned checks_ = 0;
    ExploreResult result_;
    QuietDisplay display_;
    ExploreObserver observer_;
    StateKeys coder_;
    KeyTable found_;
    std::string key_;
    std::string here_;  // the key of the state being expanded
    std::vector<StateInfo> states_;
    std::vector<Candidate> candidates_;
    CandidateWords words_;  // of the texts coder_ keeps
    std::vector<std::int32_t> successors_;
    // The distinct states each expanded state led to, ascending, as varints:
    // the first relative to the state, each other after the one before.
    std::string edges_;
    std::vector<std::uint32_t> edgesAt_;  // by state: where its list begins
    std::vector<std::string> commands_;
    std::unordered_map<std::string, std::int32_t> commandIds_;
    std::set<std::pair<int, int>> examined_;
    std::set<std::tuple<int, std::string, int, int>> errorsSeen_;
};

}  // namespace

ExploreResult ExploreGame(const std::string& file, const ExploreOptions& options) {
    return Explorer(file, options).Run();
}

std::string WalkthroughOf(const std::string& file, const std::string& scenario,
                          const CommandList& commands, const std::vector<std::string>& comments) {
    QuietDisplay display;
    const EngineLease lease(&display, nullptr);
    std::string failure;
    if (!StartQuietly(file, display, failure)) return {};
    std::string out;
    for (const std::string& c : comments) out += ";; " + c + "\n";
    out += ":run " + scenario + "\n";
    out += ":expect location " + Utf8FromWin(std::string(PlayerLocation())) + "\n";
    for (const std::string& command : commands) {
        const std::string before(PlayerLocation());
        display.hidden = false;
        try {
            ExecuteCommand(WinFromUtf8(command).c_str());
        } catch (const ScriptFailure&) {
            return {};
        }
        out += command + "\n";
        if (before != PlayerLocation())
            out += ":expect location " + Utf8FromWin(std::string(PlayerLocation())) + "\n";
    }
    if (!g.GameOver && !AtFinalLocation()) return {};
    if (display.hidden) out += ":expect window hidden\n";
    return out;
}

}  // namespace mirvol
