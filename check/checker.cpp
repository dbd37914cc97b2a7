/*
 * Checks a scenario file and every continuation it names the way the engine reads them, producing
 * diagnostics in Russian and a world graph. A Checker stands in as the engine's display while the
 * engine loads the scenario into the global tables g, and records message boxes and load errors.
 * Run then checks the raw bytes of each file read, walks each entry's lines in text order with the
 * engine's own scanner, collects exits and computes which locations can be reached and which items
 * obtained. Run resets its per-file state on each call, so CheckFrom calls it once per queued
 * continuation and calls NameSharedIncludes after the last. Diagnostics are de-duplicated, capped
 * per file and filtered by silence comments before they reach the Report.
 */
#include "check/checker.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "engine/chars.h"
#include "engine/codepage.h"
#include "engine/commands.h"
#include "engine/cp1251.h"
#include "engine/encoding.h"
#include "engine/errors.h"
#include "engine/files.h"
#include "engine/includes.h"
#include "engine/keywords.h"
#include "engine/labels.h"
#include "engine/loader.h"
#include "engine/lookup.h"
#include "engine/movement.h"
#include "engine/output.h"
#include "engine/reader.h"
#include "engine/rules.h"
#include "engine/scanner.h"
#include "engine/snapshot.h"
#include "engine/sourcemap.h"
#include "engine/state.h"
#include "scenario/file_kind.h"
#include "scenario/unicode.h"

namespace mirvol::check {

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Small helpers

std::string U(std::string_view win) { return Utf8FromWin(win); }
// Converts to UTF-8 and wraps the text in guillemets; every message quotes words this way.
std::string Q(std::string_view win) { return "«" + U(win) + "»"; }

// Edit distance of two short byte strings.
int Distance(std::string_view a, std::string_view b) {
    // Levenshtein distance kept in one row: before row[j] is overwritten, it still holds the
    // previous row's value, and diagonal carries the previous row's j-1. Example: "abc" and "abd"
    // give 1; "ab" and "ba" give 2, since a transposition costs two edits here.
    std::vector<int> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// The candidate nearest to `word`, when it is near enough to be a slip.
std::optional<std::string> Nearest(std::string_view word, const std::vector<std::string>& candidates) {
    // A word of up to 4 bytes tolerates 1 edit, up to 8 tolerates 2, and longer words tolerate 3.
    // The distance must also stay below the word's length, so a one-byte word never gets a
    // suggestion. On ties, the first candidate with the smallest distance wins.
    const int limit = word.size() <= 4 ? 1 : word.size() <= 8 ? 2 : 3;
    std::optional<std::string> best;
    int bestDistance = limit + 1;
    for (const std::string& c : candidates) {
        if (c.empty() || c == word) continue;
        const int d = Distance(word, c);
        if (d < bestDistance && d < static_cast<int>(word.size())) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

// Empty when nothing is near, so callers can append the result unconditionally.
std::string Suggestion(std::string_view word, const std::vector<std::string>& candidates) {
    if (auto near = Nearest(word, candidates)) return "; может быть, " + Q(*near) + "?";
    return {};
}

// One shared text, so the same unclosed quote, met both by the load and by the walk, gives
// identical diagnostics that LimitErrors drops as duplicates.
constexpr char kUnclosedQuote[] = "непарные кавычки: текст не закрыт на своей строке";

// The most errors reported of one file.
constexpr int kMaxErrors = 100;

// The read status is ignored here; Run checks the main path's status before loading.
std::string ReadBytes(const std::string& path) {
    std::string bytes;
    ReadFileBytes(path, bytes);
    return bytes;
}

// One token of a line, as the reader gave it.
struct Tok {
    TokenKind kind = TokenKind::NoToken;
    // For a keyword, its keyword code. For an action name, the action's slot plus one, as the
    // callers subtract one to get the slot.
    std::uint8_t code = 0;
    std::string text;           // Windows-1251, folded for a word
    // Points into the engine's loaded text; PlaceOf maps it to file, line and column.
    const char* start = nullptr;
    // For a quoted text this counts both quotes, which CheckTokens and CheckEntry subtract.
    int length = 0;             // characters consumed
    bool Is(std::uint8_t c) const { return kind == TokenKind::Keyword && code == c; }
    // A one-character delimiter that can open an entry; CheckDeadText uses it to tell a real next
    // head from a stray one.
    bool IsDelimiterHead() const {
        return kind == TokenKind::Delimiter && text.size() == 1 &&
               chars::IsEntryHead(text[0]);
    }
};

// One line of an entry: its tokens up to the line end, or up to the token
// that ends the entry (kept in `stopper`).
struct Line {
    std::vector<Tok> toks;
    bool endsEntry = false;
    // Filled only when endsEntry is set; otherwise it stays a NoToken.
    Tok stopper;
    // Returns null past the last token, so callers test for a missing word instead of indexing out
    // of range.
    const Tok* At(std::size_t i) const { return i < toks.size() ? &toks[i] : nullptr; }
};

// Keywords that mean something in each kind of entry, as a line's first word.
bool MeansSomethingIn(char head, std::uint8_t code) {
    // The first group is accepted in every kind of entry. Location and item entries then have
    // their own lists, and any other head is treated as an action entry.
    switch (code) {
    case kw::Description: case kw::Comment: case kw::End: case kw::Name: case kw::Hidden:
    case kw::Needed: case kw::Otherwise: case kw::Thing: case kw::EndOfScenario:
        return true;
    default: break;
    }
    if (head == '#')
        return IsDirection(code) || code == kw::Passage || code == kw::Event ||
               code == kw::Exit || code == kw::Continuation;
    if (head == '$')
        return code == kw::Placement || code == kw::UseAt || code == kw::Takeable ||
               code == kw::Transform || code == kw::Vanishes || code == kw::Action ||
               code == kw::Passage || code == kw::Have || code == kw::Appears ||
               code == kw::Property;
    return code == kw::Event || code == kw::NotNeeded || code == kw::Action;
}

// The form used after "в" in the warning of CheckLine.
std::string_view KindWord(char head) {
    return head == '#' ? "локации" : head == '$' ? "предмете" : "действии";
}

// The kind selects the table; slot must lie within kTableSlots.
const char* NameOf(LabelKind kind, int slot) {
    return kind == LabelKind::Item       ? g.ItemTable[slot].Name
           : kind == LabelKind::Location ? g.LocationTable[slot].Name
                                         : g.ActionTable[slot].Name;
}

const char* BodyOf(LabelKind kind, int slot) {
    return kind == LabelKind::Item       ? g.ItemTable[slot].Body
           : kind == LabelKind::Location ? g.LocationTable[slot].Body
                                         : g.ActionTable[slot].Body;
}

// Any head other than '#' or '$' counts as an action.
LabelKind KindOf(char head) {
    return head == '#' ? LabelKind::Location : head == '$' ? LabelKind::Item : LabelKind::Action;
}

// A diagnostic at a place; without one, at the start of `file`.
Diagnostic At(const std::optional<SourcePlace>& place, const std::string& file, Severity s,
              std::string text) {
    if (place) return {place->file, place->line, place->column, s, std::move(text)};
    return {file, 1, 1, s, std::move(text)};
}

// An entry of the text: its head, table slot and Body.
struct Entry {
    char head;
    int slot;
    // Points into the loaded text just past the entry's head character, so body - 1 is where the
    // head stands, as Run, CheckWorld and the walk use it.
    const char* body;
    std::string Label() const { return NameOf(KindOf(head), slot); }
    // The head character followed by the label, for example '$' and "i3" give "$i3".
    std::string Named() const { return head + Label(); }
};

// ---------------------------------------------------------------------------

class Checker : public SilentDisplay {
public:
    Checker(Report& report, std::string gameFolder)
        : report_(report), gameFolder_(std::move(gameFolder)) {}

    // Display: only the boxes matter; the loader's come here.
    void MessageBox(std::string_view text, std::string_view caption) override;

    // The scenario's own text held in memory (code page 866, as saved) in
    // place of the file at `path`.
    void HoldText(std::string path, std::string bytes) {
        // The held bytes replace the file only for this exact path, in BytesOf, Load and Run's
        // readability test.
        textPath_ = std::move(path);
        text_ = std::move(bytes);
    }

    // Checks one file; answers the continuation files it names.
    std::vector<std::string> Run(const std::string& path, bool first);

    // A diagnostic of an include that more than one of the scenarios
    // checked reads names the scenario it concerns.
    void NameSharedIncludes();

private:
    Report& report_;
    // Every file each scenario read, across all Run calls; Run never clears it, so
    // NameSharedIncludes sees all scenarios.
    std::map<std::string, std::set<std::string>> reachedFrom_;  // include file: scenarios
    // Index in report_.diagnostics of each diagnostic placed in a file other than its scenario,
    // with that scenario's path.
    std::vector<std::pair<std::size_t, std::string>> fromIncludes_;  // diagnostic, scenario
    std::string gameFolder_;  // where relative names are looked up first
    // Set only during Load, so message boxes shown at other times are ignored.
    bool loading_ = false;
    std::vector<Diagnostic> diags_;
    // Lines under a silence comment; Run drops their warnings and notes, but not their errors.
    std::set<std::pair<std::string, int>> silenced_;  // file, line
    // Continuation files found by CheckWay; Run returns them, and CheckFrom queues them.
    std::vector<std::string> continuations_;
    // The file of the current Run; placeless diagnostics are put there.
    std::string mainPath_;

    // What the lines said, for the world's checks.
    WorldGraph graph_;
    // Zero-based item slots that some line brings into play; CheckWorld counts them as obtainable.
    std::set<int> brought_;                       // items some line brings into play
    // Zero-based action slots named by an event, "иначе" or "действие" line; CheckWorld counts
    // them as startable.
    std::set<int> startedActions_;                // actions some line starts

    // The text the engine loaded; it is null before a load.
    const char* Text() const { return g.ScenarioText.get(); }

    std::optional<SourcePlace> PlaceOf(const char* p) const {
        if (!Text() || !p) return std::nullopt;
        // The place follows from the pointer's offset in the loaded text, through the source map
        // g.Sources.
        return PlaceInText(g.Sources, Text(), static_cast<int>(p - Text()));
    }

    void Add(Severity s, const std::optional<SourcePlace>& place, std::string text) {
        diags_.push_back(At(place, mainPath_, s, std::move(text)));
    }
    // Error and Warn place the diagnostic at the token's first character.
    void Add(Severity s, const char* at, std::string text) { Add(s, PlaceOf(at), std::move(text)); }
    void Error(const Tok& t, std::string text) { Add(Severity::Error, t.start, std::move(text)); }
    void Warn(const Tok& t, std::string text) { Add(Severity::Warning, t.start, std::move(text)); }

    // Raw bytes of the files read.
    void CheckFileBytes(const std::string& path);

    // The load, what it met and what a failed one said.
    LoadReport Load(const std::string& path);
    void AddLoadError(const LoadError& e);
    // Only the last box during Load is kept. Run reports it only when the load failed without
    // throwing.
    std::optional<Diagnostic> lastBox_;
    std::optional<std::string> text_;  // HoldText
    std::string textPath_;
    std::string BytesOf(const std::string& path) const {
        // Outside the held path, each call reads the file afresh.
        return text_ && path == textPath_ ? *text_ : ReadBytes(path);
    }
    // At most kMaxErrors errors of a file, then a note that there are more.
    void LimitErrors();

    // The walk over every entry.
    std::vector<Entry> Entries() const;
    // Returns false when the line ended the entry rather than at a line end.
    bool ReadLine(Line& line);  // the next line of the entry read from at_
    // Each ReadLine continues from here, and CheckEntry sets it after the label.
    const char* at_ = nullptr;  // where the walk reads on
    void CheckEntry(const Entry& e, const char* nextHead);
    void CheckDeadText(const Entry& e, const Tok& stopper, const char* nextHead);
    void CheckLine(const Entry& e, const Line& line);
    void CheckLocationLine(const Line& line);
    void CheckItemLine(const Entry& e, const Line& line);
    void CheckActionLine(const Entry& e, const Line& line);
    void CheckWay(const Line& line, std::size_t at);
    void CollectExits();
    bool NeedLocation(const Tok* t, const Tok& after, std::string_view what);
    int NeedItemLabel(const Tok* t, const Tok& after, std::string_view what);
    int NeedItemAlias(const Tok* t, const Tok& after, std::string_view what);
    void CheckTokens(const Line& line, bool placement);
    void CheckTypo(const Tok& t);

    // The world.
    void CheckWorld();

    std::vector<std::string> Labels(LabelKind kind) const;
    std::vector<std::string> ItemNames() const;

    // Every name an item answers to (its label, the text after each of its
    // "имя"), read once with the engine's reader: the slots that answer to
    // it, in table order.  The first is what FindItemByAlias finds.
    std::unordered_map<std::string, std::vector<int>> answering_;
    // Must run after the load and before the entry walk, since ItemNames, CheckTypable and
    // NeedItemAlias read answering_.
    void IndexItemNames();
    // Returns the engine's 1-based slot, or 0 when no item answers to the text.
    int ItemByAlias(const std::string& text) const { return FindItemByAlias(text.c_str()); }

    // The item a word names on a line that takes any of its names, as the
    // game finds it: slot, or -1.  A word that is one item's label but is
    // found first as an earlier item's name is said at the word.
    int ItemOfWordAt(const Tok& t, bool* said = nullptr);
    void NoteItemWord(const Tok& t, int item);  // for the world's itemWords

    // An item's name written with capital letters, which no typed word
    // matches (typed words are folded).
    void CheckTypable(const Tok& name, int item, std::string_view whose);

    // Lines of the entry being read that a later or earlier one makes void.
    std::optional<Tok> placement_, useAt_;
};

// Whether a text has a letter that folding changes.
bool HasCapital(std::string_view text) {
    // Only the part that fits a token field is folded and compared, as the engine would hold it.
    char folded[kTokenSize];
    CopyField(folded, kTokenSize, std::string(text).c_str());
    ToLower(folded);
    return text.substr(0, kTokenSize - 1) != folded;
}

std::string Folded(const std::string& text) {
    std::string out = text;
    ToLower(out.data());
    return out;
}

// The engine reports some load failures through this box. Its place comes from MessagePlace. A
// missing-locations error gets a text of its own; any other keeps the box text with its caption in
// brackets.
void Checker::MessageBox(std::string_view text, std::string_view caption) {
    if (!loading_) return;
    const SourcePlace* place = MessagePlace();
    Diagnostic d = At(place ? std::optional<SourcePlace>(*place) : std::nullopt, mainPath_,
                      Severity::Error, {});
    if (LastErrorCode() == err::NoLocations)
        d.text = "в сценарии нет ни одной локации (записи «#»)";
    else
        d.text = U(text) + " (" + U(caption) + ")";
    lastBox_ = d;
}

void Checker::AddLoadError(const LoadError& e) {
    Diagnostic d = At(e.place, mainPath_, Severity::Error, {});
    switch (e.code) {
    case err::DuplicateLabel: {
        // The label is cut to a label field as the engine stores it, so the message names the
        // label the engine compared. The note about the first letters appears only when the
        // written label was longer.
        char name[kLabelSize];
        CopyField(name, kLabelSize, e.label.c_str());
        d.text = std::string("метка ") + Q(name) + " повторяется" +
                 (e.written > kLabelSize - 1 ? " (метки сравниваются по первым 31 букве)" : "");
        diags_.push_back(d);
        // Without the entry's head the table to search is unknown, so no note on the first entry
        // is added.
        if (!e.place || e.place->entry.empty()) return;
        const LabelKind kind = KindOf(e.place->entry[0]);
        // The first slot of that kind holding the same name is the entry the engine kept; the note
        // points at its head.
        for (int i = 0; i < kTableSlots; ++i) {
            if (std::strcmp(NameOf(kind, i), name) != 0) continue;
            if (auto first = PlaceOf(BodyOf(kind, i)))
                diags_.push_back(At(first, mainPath_, Severity::Note,
                                    "здесь первая запись " +
                                        Q(std::string(1, e.place->entry[0]) + name)));
            break;
        }
        return;
    }
    case err::CannotInclude:
        if (e.place) {
            // The name as the include line holds it.
            std::istringstream lines(BytesOf(e.place->file));
            std::string row;
            // Reads up to line place->line, so row ends as that line of the include's file. Then
            // it keeps the characters from the given column on, minus blanks and CR, to quote the
            // name as written.
            for (int i = 0; i < e.place->line && std::getline(lines, row); ++i) {}
            std::string name;
            for (std::size_t i = static_cast<std::size_t>(e.place->column); i < row.size(); ++i)
                if (row[i] != ' ' && row[i] != '\t' && row[i] != '\r') name += row[i];
            d.text = "не могу подключить файл " + Q(DosToWin(name)) +
                     " (его нет, имя длиннее 127 знаков, файл подключает сам себя или "
                     "вложенность больше 16)";
        } else {
            d.text = "подключённые файлы длиннее, чем игра прочтёт";
        }
        break;
    case err::UnpairedQuotes:
        d.text = kUnclosedQuote;
        break;
    case err::TableFull:
        d.text = "больше 128 записей одного вида";
        break;
    default:
        d.text = U(ScriptErrorText(e.code));
        break;
    }
    diags_.push_back(d);
}

// Files the engine sees as encoded are skipped. In one pass the loop counts bytes of 128 and
// above, tracks line and column, and reports the first bare LF and the first stray '^' of the
// file.
void Checker::CheckFileBytes(const std::string& path) {
    const std::string bytes = BytesOf(path);
    if (IsEncoded(bytes)) return;
    int line = 1, column = 1;
    bool reportedLf = false, reportedCaret = false;
    int high = 0, smallLetters = 0;
    int firstHighLine = 0, firstHighColumn = 0;
    bool inQuote = false;
    bool blankSoFar = true;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 128) {
            if (!high) {
                firstHighLine = line;
                firstHighColumn = column;
            }
            ++high;
            // а-п in code page 866; rare signs in 1251 (Ё and « aside).
            if (c >= 0xA0 && c <= 0xAF && c != 0xA8 && c != 0xAB) ++smallLetters;
        }
        // Reported once per file, at the first LF not preceded by CR.
        if (c == '\n' && (i == 0 || bytes[i - 1] != '\r') && !reportedLf) {
            reportedLf = true;
            diags_.push_back({path, line, column, Severity::Error,
                              "строка кончается одним LF, без CR: игра прочтёт лишь первую "
                              "строку каждой записи; сохраните файл с концами строк CR LF"});
        }
        // Quote state runs per line and resets at each LF, so a '^' after other characters is an
        // error inside a quoted text and a warning outside one.
        if (c == '"') inQuote = !inQuote;
        if (c == '^' && !blankSoFar && !reportedCaret) {
            reportedCaret = true;
            diags_.push_back({path, line, column, inQuote ? Severity::Error : Severity::Warning,
                              std::string("«^» ") + (inQuote ? "внутри текста" : "в середине строки") +
                                  ": остаток строки читается как имя подключаемого файла"});
        }
        // blankSoFar stays true only over the leading blanks, so a '^' opening its line is a real
        // include and is not reported.
        if (c != ' ' && c != '\t') blankSoFar = false;
        if (c == '\n') {
            ++line;
            column = 1;
            inQuote = false;
            blankSoFar = true;
        } else {
            ++column;
        }
    }
    // UTF-8 is tested first. The code page 1251 guess needs at least 8 high bytes with fewer than
    // a tenth in 0xA0-0xAF: 40 high bytes with 3 there warn, with 4 they do not.
    if (high && CheckScenarioBytes(bytes).unicode) {
        diags_.push_back({path, firstHighLine, firstHighColumn, Severity::Error,
                          "файл в кодировке UTF-8, а сценарий пишется в кодировке 866"});
    } else if (high >= 8 && smallLetters * 10 < high) {
        diags_.push_back({path, firstHighLine, firstHighColumn, Severity::Warning,
                          "файл похож на текст в кодировке 1251, а сценарий пишется в "
                          "кодировке 866"});
    }
}

// loading_ brackets the load so MessageBox records boxes. A ScriptFailure becomes one LoadError at
// the engine's last error place, with ended set so Run skips the box.
LoadReport Checker::Load(const std::string& path) {
    loading_ = true;
    LoadReport report;
    const std::optional<std::string_view> text =
        text_ && path == textPath_ ? std::optional<std::string_view>(*text_) : std::nullopt;
    try {
        report = LoadScenarioReadingOn(path.c_str(), gameFolder_, text);
    } catch (const ScriptFailure& failure) {
        report.errors.push_back({failure.code(), LastErrorPlace(), {}, 0});
        report.ended = true;
    }
    loading_ = false;
    return report;
}

// Keeps the first of equal file, line, column and text. Errors are counted per file: the 101st of
// a file adds a note in its place, and it and all later ones are dropped. Warnings and notes are
// never capped.
void Checker::LimitErrors() {
    std::map<std::string, int> errors;  // by file
    std::vector<Diagnostic> kept;
    std::set<std::tuple<std::string, int, int, std::string>> seen;
    for (Diagnostic& d : diags_) {
        // An unclosed quote the load met is met again by the walk.
        if (!seen.insert({d.file, d.line, d.column, d.text}).second) continue;
        if (d.severity == Severity::Error) {
            const int n = ++errors[d.file];
            if (n == kMaxErrors + 1)
                kept.push_back({d.file, d.line, d.column, Severity::Note,
                                "больше " + std::to_string(kMaxErrors) +
                                    " ошибок в файле: остальные не показаны"});
            if (n > kMaxErrors) continue;
        }
        kept.push_back(std::move(d));
    }
    diags_ = std::move(kept);
}

// Bodies all point into one loaded text, so sorting by pointer gives text order; empty slots are
// skipped.
std::vector<Entry> Checker::Entries() const {
    std::vector<Entry> all;
    for (int i = 0; i < kTableSlots; ++i) {
        if (g.LocationTable[i].Name[0]) all.push_back({'#', i, g.LocationTable[i].Body});
        if (g.ItemTable[i].Name[0]) all.push_back({'$', i, g.ItemTable[i].Body});
        if (g.ActionTable[i].Name[0]) all.push_back({'@', i, g.ActionTable[i].Body});
    }
    std::sort(all.begin(), all.end(),
              [](const Entry& a, const Entry& b) { return a.body < b.body; });
    return all;
}

// Reads the rest of the line at ScanPos.  An unclosed quote is reported
// and the line ends there, as the reader leaves it.
bool Checker::ReadLine(Line& line) {
    // An unclosed quote is reported and the loop goes on; the reader then stands at the line's
    // end, so the next token ends the line. The entry-ending token is kept as the stopper, not
    // among the line's tokens.
    line = Line{};
    Token read;
    for (;;) {
        Tok t;
        const TokenSpan span = ScanToken(at_, read);
        at_ = span.next();
        if (span.unclosed) {
            Add(Severity::Error, span.start, kUnclosedQuote);
            continue;  // the reading stands at the line's end
        }
        t.kind = read.Kind;
        t.code = read.Code;
        t.text = read.Text;
        t.start = span.start;
        t.length = span.length;
        if (IsEndOfLineToken(read)) return true;
        if (EndsEntryToken(read)) {
            line.endsEntry = true;
            line.stopper = t;
            return false;
        }
        line.toks.push_back(std::move(t));
    }
}

// Scans every slot rather than stopping at the first empty one.
std::vector<std::string> Checker::Labels(LabelKind kind) const {
    std::vector<std::string> out;
    for (int i = 0; i < kTableSlots; ++i)
        if (NameOf(kind, i)[0]) out.emplace_back(NameOf(kind, i));
    return out;
}

// Sorted because the map's order is unspecified, and Nearest picks the first candidate among
// equals; sorting keeps suggestions repeatable.
std::vector<std::string> Checker::ItemNames() const {
    std::vector<std::string> out;
    for (const auto& [name, slots] : answering_) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

void Checker::IndexItemNames() {
    answering_.clear();
    // A slot is not added twice in a row, so an item whose label equals one of its names appears
    // once under that name.
    const auto add = [this](const char* name, int slot) {
        std::vector<int>& slots = answering_[name];
        if (slots.empty() || slots.back() != slot) slots.push_back(slot);
    };
    // Items are read up to the first empty slot, in slot order, so each name's list runs in table
    // order.
    for (int i = 0; i < kTableSlots && g.ItemTable[i].Name[0]; ++i) {
        add(g.ItemTable[i].Name, i);
        // an unclosed quote ends the item's names, as it ends the engine's search
        Token name;
        // Each search restarts just past the last name scanned, so every "имя" of the entry is met
        // once.
        for (EntrySearch at = SearchEntryFrom(g.ItemTable[i].Body, kw::Name); at;
             at = SearchEntryFrom(at.after, kw::Name)) {
            const TokenSpan span = ScanToken(at.after, name);
            if (span.unclosed) break;
            if (name.Text[0]) add(name.Text, i);
            at.after = span.next();
        }
    }
}

// item is -1 when the word names no item; it is recorded all the same.
void Checker::NoteItemWord(const Tok& t, int item) {
    if (const auto place = PlaceOf(t.start))
        graph_.itemWords.push_back({place->file, place->line, place->column, item});
}

// ItemOfWord gives a 1-based slot, 0 for none, and whether a name rather than a label matched.
// Example: if $a1 has the name "b2" and a later item has the label b2, the word b2 finds $a1, and
// the warning says so.
int Checker::ItemOfWordAt(const Tok& t, bool* said) {
    const WordItem found = ItemOfWord(t.text.c_str());
    NoteItemWord(t, found.slot - 1);
    if (!found.slot) return -1;
    if (found.byName) {
        const int labelled = FindItemIndex(t.text.c_str());
        if (labelled && labelled != found.slot) {
            Warn(t, Q(t.text) + " здесь — предмет " +
                        Q("$" + std::string(g.ItemTable[found.slot - 1].Name)) + " (по имени), а не " +
                        Q("$" + std::string(g.ItemTable[labelled - 1].Name)) +
                        ": слово ищется по меткам и именам предметов по порядку");
            if (said) *said = true;
        }
    }
    return found.slot - 1;
}

// Only quoted names with a capital are considered. For a known item, the warning is skipped if its
// folded form is also one of that item's names.
void Checker::CheckTypable(const Tok& name, int item, std::string_view whose) {
    if (name.kind != TokenKind::Quoted || !HasCapital(name.text)) return;
    if (item >= 0) {
        const auto same = answering_.find(Folded(name.text));
        if (same != answering_.end() &&
            std::find(same->second.begin(), same->second.end(), item) != same->second.end())
            return;  // the item answers to the name in small letters too
    }
    Warn(name, std::string(whose) + " " + Q(name.text) +
                   " с большой буквы: игрок его так не наберёт (набранные слова читаются "
                   "маленькими буквами); напишите " + Q(Folded(name.text)));
}

// Length limits and texts that end the entry, for every token of a line.
void Checker::CheckTokens(const Line& line, bool placement) {
    // A quoted token's length includes its two quotes, hence the minus 2; a word counts as
    // written.
    for (const Tok& t : line.toks) {
        if (t.kind == TokenKind::Quoted && t.length - 2 > kTokenSize - 1)
            Warn(t, "текст длиннее 127 знаков (" + std::to_string(t.length - 2) +
                        "): в игре он будет обрезан");
        else if (t.kind != TokenKind::Quoted && t.length > kTokenSize - 1)
            Warn(t, "слово длиннее 127 знаков: в игре оно будет обрезано");
    }
    // On a placement line the quoted stopper is the place itself, so it is not reported as lost
    // text.
    const Tok& s = line.stopper;
    if (line.endsEntry && s.kind == TokenKind::Quoted && !placement)
        Warn(s, "текст " + Q(s.text) + " начинается с " + Q(s.text.substr(0, 1)) +
                    ": на нём запись кончается, и он не печатается");
}

// Only plain words, never keywords or labels, are compared with the keyword table.
void Checker::CheckTypo(const Tok& t) {
    if (t.kind != TokenKind::Word) return;
    std::vector<std::string> words;
    for (int i = 0; i < kKeywordCount; ++i) words.emplace_back(KeywordTable[i].word);
    if (auto near = Nearest(t.text, words))
        Warn(t, "неизвестное слово " + Q(t.text) + "; может быть, " + Q(*near) + "?");
}

// A missing target is only a warning here. A target is accepted when LocationBody finds a location
// under that text.
bool Checker::NeedLocation(const Tok* t, const Tok& after, std::string_view what) {
    if (!t) {
        Warn(after, "после " + Q(after.text) + " нет " + std::string(what));
        return false;
    }
    if (LocationBody(t->text.c_str())) return true;
    Error(*t, "нет локации " + Q(t->text) + Suggestion(t->text, Labels(LabelKind::Location)));
    return false;
}

// An item by its label alone (FindItemIndex): slot, or -1.
int Checker::NeedItemLabel(const Tok* t, const Tok& after, std::string_view what) {
    if (!t) {
        Error(after, "после " + Q(after.text) + " нет " + std::string(what));
        return -1;
    }
    const int item = FindItemIndex(t->text.c_str());
    NoteItemWord(*t, item - 1);
    if (item) return item - 1;
    std::string text = "нет предмета с меткой " + Q(t->text);
    // When the text is another item's name rather than its label, the message names that item
    // instead of guessing a spelling.
    if (const int alias = ItemByAlias(t->text))
        text += ": так зовут предмет " + Q("$" + std::string(g.ItemTable[alias - 1].Name)) +
                ", а здесь нужна его метка";
    else
        text += Suggestion(t->text, Labels(LabelKind::Item));
    Error(*t, text);
    return -1;
}

// An item by any of its names, wherever it is (FindItemByAlias): slot, or -1.
int Checker::NeedItemAlias(const Tok* t, const Tok& after, std::string_view what) {
    if (!t) {
        Error(after, "после " + Q(after.text) + " нет " + std::string(what));
        return -1;
    }
    // The object keyword names no item here and is not an error; CheckActionLine lets it through.
    if (t->Is(kw::Object)) return -1;
    bool said = false;
    const int item = ItemOfWordAt(*t, &said) + 1;
    if (!item) {
        Error(*t, "нет предмета " + Q(t->text) + Suggestion(t->text, ItemNames()));
        return -1;
    }
    // Named by its own label, the item is the one meant; by another name,
    // a later item that answers to it too is never found here.
    if (said || t->text == g.ItemTable[item - 1].Name) return item - 1;
    // slots[1] is the next item, in table order, that answers to the same word.
    const std::vector<int>& slots = answering_.at(t->text);
    if (slots.size() > 1)
        Warn(*t, Q(t->text) + " здесь — предмет " +
                     Q("$" + std::string(g.ItemTable[item - 1].Name)) + ", хотя так зовут и " +
                     Q("$" + std::string(g.ItemTable[slots[1]].Name)) +
                     ": строки действий находят первый по порядку");
    return item - 1;
}

// A direction or passage line from token `at` (the target or
// "продолжение").  Where the way leads is the engine's to say (WaysOut);
// here the words of the line are checked.
void Checker::CheckWay(const Line& line, std::size_t at) {
    // at is the index of the target, so the token before it is the direction or the passage name;
    // callers pass at ≥ 1.
    const Tok& key = line.toks[at - 1];
    const Tok* target = line.At(at);
    if (target && target->Is(kw::Continuation)) {
        const Tok* file = line.At(at + 1);
        if (!file) {
            Error(*target, "после «продолжение» нет имени файла");
            return;
        }
        // The file is looked up beside the scenario and in the engine's lookup folder; a found one
        // is checked later as a scenario of its own.
        const std::optional<fs::path> found = FindContinuationFile(
            file->text, fs::path(g.ScenarioFile).parent_path(), g.LookupFolder);
        if (!found) {
            Error(*file, "нет файла продолжения " + Q(file->text) +
                             " (он ищется в рабочей папке игры и в папке сценария)");
            return;
        }
        continuations_.push_back(found->string());
        // "спрятано" counts anywhere on the line; nothing else does.
        for (std::size_t i = at + 2; i < line.toks.size(); ++i) {
            const Tok& more = line.toks[i];
            if (more.Is(kw::Hidden)) continue;
            Warn(more, Q(more.text) + " после имени файла продолжения игра не читает" +
                           (more.Is(kw::Needed) ? ": путь открыт всегда" : std::string()));
            break;
        }
        return;
    }
    if (!NeedLocation(target, key, "локации")) return;
    std::size_t i = at + 1;
    const Tok* needed = line.At(i);
    // A plain word right after the location is neither "нужно" nor "спрятано", so the way carries
    // no condition.
    if (needed && needed->kind == TokenKind::Word)
        Warn(*needed, "слово " + Q(needed->text) +
                          " после локации игра не читает: путь открыт всегда" +
                          Suggestion(needed->text, {std::string("нужно"_cp), std::string("спрятано"_cp)}));
    // A condition counts only right after the location, and "иначе" only
    // right after the item: elsewhere on the line the game never reads them.
    const auto misplaced = [&line](std::size_t from, std::uint8_t code) -> const Tok* {
        for (std::size_t j = from; j < line.toks.size(); ++j)
            if (line.toks[j].Is(code)) return &line.toks[j];
        return nullptr;
    };
    // After "нужно" the next token must be an item label, and "иначе" counts only in the slot
    // after it.
    if (needed && needed->Is(kw::Needed)) {
        NeedItemLabel(line.At(i + 1), *needed, "предмета");
        const Tok* otherwise = line.At(i + 2);
        if (otherwise && otherwise->Is(kw::Otherwise))
            NeedLocation(line.At(i + 3), *otherwise, "локации");
        else if (const Tok* late = misplaced(i + 2, kw::Otherwise))
            Warn(*late, "«иначе» не сразу после предмета игра не читает: без " +
                            Q(line.toks[i + 1].text) + " путь закрыт");
    } else if (const Tok* late = misplaced(i, kw::Needed)) {
        Warn(*late, "«нужно» не сразу после локации игра не читает: путь открыт всегда");
    }
}

// The ways out of every location and the item rules' passages, as the game
// takes them.
void Checker::CollectExits() {
    // Returns 0 when the pointer has no place.
    const auto lineOf = [this](const char* p) {
        const std::optional<SourcePlace> place = PlaceOf(p);
        return place ? place->line : 0;
    };
    // Matches the way's target against location bodies by pointer; -1 when it is none of them.
    const auto slotOf = [](const char* body) {
        for (int i = 0; i < kTableSlots && g.LocationTable[i].Name[0]; ++i)
            if (g.LocationTable[i].Body == body) return i;
        return -1;
    };
    // Iterates over graph_.locations, so Run must fill the locations and items before calling
    // this.
    for (int from = 0; from < static_cast<int>(graph_.locations.size()); ++from) {
        for (const WayOut& w : WaysOut(from)) {
            WorldGraph::Exit exit;
            exit.from = from;
            exit.way = U(w.name);
            // For a direction, the word is read from the line as written instead of taking the
            // canonical name.
            if (w.code != kw::Passage) {  // the direction as the line writes it
                Token word;
                ScanToken(w.open.line, word);
                exit.way = U(word.Text);
            }
            exit.hidden = w.hidden;
            exit.passage = w.code == kw::Passage;
            exit.line = lineOf(w.open.line);
            // A continuation exit keeps the default target and leads into another file.
            if (w.open.kind == Way::Continuation) {
                exit.file = U(w.open.file);
                graph_.exits.push_back(exit);
                continue;
            }
            if (w.open.kind != Way::Location) continue;
            exit.to = slotOf(w.open.target);
            // A conditional way gives the exit that needs the item. When a closed way leads to a
            // location, it also gives an "otherwise" exit, pushed before the conditional one.
            if (w.open.needed >= 0) {
                exit.conditional = true;
                exit.needed = U(g.ItemTable[w.open.needed].Name);
                if (w.closed.kind == Way::Location) {
                    WorldGraph::Exit alt = exit;
                    alt.conditional = false;
                    alt.needed.clear();
                    alt.otherwise = true;
                    alt.to = slotOf(w.closed.target);
                    graph_.exits.push_back(alt);
                }
            }
            graph_.exits.push_back(exit);
        }
    }
    // Each item whose rules give a passage adds an exit from the item rather than from a location.
    for (int item = 0; item < static_cast<int>(graph_.items.size()); ++item) {
        const char* body = nullptr;
        try {
            body = ItemPassage(item);
        } catch (const ScriptFailure&) {
            continue;  // reported at the line
        }
        if (!body) continue;
        WorldGraph::Exit x;
        x.to = slotOf(body);
        x.item = item;
        x.way = U("$" + std::string(g.ItemTable[item].Name));
        graph_.exits.push_back(x);
    }
}

void Checker::CheckLocationLine(const Line& line) {
    const Tok& first = line.toks[0];
    if (IsDirection(first.code)) {
        CheckWay(line, 1);
    } else if (first.Is(kw::Passage)) {
        const Tok* name = line.At(1);
        if (!name) {
            Warn(first, "у «переход» нет имени");
            return;
        }
        CheckTypable(*name, -1, "имя перехода");
        if (name->kind == TokenKind::Keyword)
            Warn(*name, "имя перехода " + Q(name->text) +
                            " — слово языка: игрок, набрав его, до перехода не дойдёт");
        else if (name->kind == TokenKind::ActionName)
            Warn(*name, "имя перехода " + Q(name->text) +
                            " — метка действия: набрав его, игрок запустит действие");
        // A passage needs the keyword, its name and a location: at least three tokens.
        if (line.toks.size() < 3) {
            Error(*name, "после имени перехода " + Q(name->text) + " нет локации");
            return;
        }
        CheckWay(line, 2);
    } else if (first.Is(kw::Event)) {
        const Tok* action = line.At(1);
        if (!action) {
            Warn(first, "после «событие» нет действия");
        } else if (action->kind != TokenKind::ActionName) {
            Error(*action, "нет действия " + Q(action->text) +
                               Suggestion(action->text, Labels(LabelKind::Action)));
        } else {
            // ActionName codes are slot plus one.
            startedActions_.insert(action->code - 1);
        }
    }
}

void Checker::CheckItemLine(const Entry& e, const Line& line) {
    const Tok& first = line.toks[0];
    switch (first.code) {
    case kw::Placement: {
        // The first placement wins. Each later one is warned about and names the line of the
        // first.
        if (placement_) {
            Warn(first, "второе «расположение» игра не читает: предмет " + Q(e.Named()) +
                            " начинает игру там, где велит строка " +
                            std::to_string(PlaceOf(placement_->start) ? PlaceOf(placement_->start)->line : 0));
            break;
        }
        placement_ = first;
        // The place is the token after the keyword, whatever it is: a text
        // such as "#inve" also ends the entry, and is the place all the same.
        const Tok* place = line.At(1);
        // A text such as "#inve" ends the entry and so becomes the stopper; it is taken as the
        // place, unless the stopper is the end of the text or the end of the scenario.
        if (!place && line.endsEntry && line.stopper.kind != TokenKind::NoToken &&
            !(line.stopper.kind == TokenKind::Delimiter && line.stopper.code == kEndOfTextCode) &&
            !line.stopper.Is(kw::EndOfScenario))
            place = &line.stopper;
        if (!place) {
            Warn(first, "после «расположение» нет места");
            break;
        }
        // The carried and destroyed places are not locations and need no lookup.
        if (place->text == kCarriedPlace || place->text == kDestroyedPlace) break;
        if (!LocationBody(place->text.c_str()))
            Error(*place, "нет локации " + Q(place->text) + ": предмет " + Q(e.Named()) +
                              " не появится в игре" +
                              Suggestion(place->text, Labels(LabelKind::Location)));
        break;
    }
    case kw::Action: {
        const Tok* verb = line.At(1);
        if (!verb) {
            Warn(first, "после «действие» нет глагола");
            break;
        }
        if (verb->kind == TokenKind::Keyword)
            Warn(*verb, "глагол " + Q(verb->text) +
                            " — слово языка: игра поймёт его сама, и правило предмета " +
                            Q(e.Named()) + " не сработает");
        else if (verb->kind == TokenKind::ActionName)
            Warn(*verb, "глагол " + Q(verb->text) + " — метка действия " +
                            Q("@" + verb->text) + ": игрок запустит действие, а не правило " +
                            Q(e.Named()));
        // A rule's condition is read only in the third position, right after the verb.
        const Tok* needed = line.At(2);
        if (needed && needed->Is(kw::Needed))
            NeedItemLabel(line.At(3), *needed, "предмета");
        break;
    }
    case kw::Needed:
        NeedItemLabel(line.At(1), first, "предмета");
        break;
    case kw::Appears: {
        // A named item counts as brought into play even if the place that follows is wrong.
        const int item = NeedItemLabel(line.At(1), first, "предмета");
        if (item >= 0) brought_.insert(item);
        const Tok* place = line.At(2);
        if (item < 0 || !place) break;
        if (place->Is(kw::Here))
            Error(*place, "«локация» здесь — не место игрока: предмет " +
                              Q("$" + std::string(g.ItemTable[item].Name)) +
                              " уйдёт в место с именем «локация»; чтобы он оказался у "
                              "игрока, не пишите место");
        else if (!LocationBody(place->text.c_str()))
            Error(*place, "нет локации " + Q(place->text) + Suggestion(place->text, Labels(LabelKind::Location)));
        break;
    }
    case kw::Transform: {
        const int item = NeedItemLabel(line.At(1), first, "предмета");
        if (item >= 0) brought_.insert(item);
        break;
    }
    case kw::Passage:
        NeedLocation(line.At(1), first, "локации");
        break;
    case kw::Property: {
        // The property's target is the third token; a keyword there names no item.
        const Tok* target = line.At(2);
        if (target && target->kind != TokenKind::Keyword) {
            if (const int item = ItemOfWordAt(*target); item >= 0) brought_.insert(item);
        }
        break;
    }
    case kw::Name:
        if (const Tok* name = line.At(1)) CheckTypable(*name, e.slot, "имя предмета");
        break;
    // The earlier "использовать" line is the one warned about, naming the line of the later one
    // that replaces it.
    case kw::UseAt: {
        // Only the last "использовать" line counts.
        if (useAt_)
            Warn(*useAt_, "строку игра не читает: предмет " + Q(e.Named()) +
                              " используется только там, где велит последняя строка "
                              "«использовать» (строка " +
                              std::to_string(PlaceOf(first.start) ? PlaceOf(first.start)->line : 0) + ")");
        useAt_ = first;
        NeedLocation(line.At(1), first, "локации");
        break;
    }
    default:
        break;
    }
}

void Checker::CheckActionLine(const Entry& e, const Line& line) {
    const Tok& first = line.toks[0];
    // For conditions a location name is read before item names, so a word that is both counts as a
    // location. A plain word after the item is taken as a mistyped location. Only the first
    // "иначе" on the line is checked.
    if (first.Is(kw::Needed) || first.Is(kw::NotNeeded)) {
        const Tok* what = line.At(1);
        if (!what) {
            Error(first, "после " + Q(first.text) + " нет предмета или локации");
            return;
        }
        if (what->kind == TokenKind::LocationName) {
            if (ItemByAlias(what->text))
                Warn(*what, Q(what->text) + " — и локация, и предмет: строка читается как "
                                                "условие «игрок в локации " + Q(what->text) + "»");
        } else {
            NeedItemAlias(what, first, "предмета");
            const Tok* qualifier = line.At(2);
            if (qualifier && qualifier->kind == TokenKind::Word) {
                std::vector<std::string> words = Labels(LabelKind::Location);
                for (std::string_view w : {"инвентарь"_cp, "локация"_cp, "свойство"_cp, "иначе"_cp})
                    words.emplace_back(w);
                Warn(*qualifier, "нет локации " + Q(qualifier->text) +
                                     ": условие проверит лишь, что предмет рядом" +
                                     Suggestion(qualifier->text, words));
            }
        }
        for (std::size_t i = 1; i < line.toks.size(); ++i) {
            if (!line.toks[i].Is(kw::Otherwise)) continue;
            const Tok* alt = line.At(i + 1);
            if (!alt || alt->kind != TokenKind::ActionName)
                Error(alt ? *alt : line.toks[i],
                      "после «иначе» нужно действие" +
                          (alt ? ", а " + Q(alt->text) + " не действие" +
                                     Suggestion(alt->text, Labels(LabelKind::Action))
                               : std::string()));
            else
                startedActions_.insert(alt->code - 1);
            break;
        }
        return;
    }
    if (!first.Is(kw::Action)) return;
    const Tok* what = line.At(1);
    if (!what) {
        Error(first, "после «действие» нет предмета, действия или локации");
        return;
    }
    // An action label wins over an item of the same name, and it starts that action.
    if (what->kind == TokenKind::ActionName) {
        startedActions_.insert(what->code - 1);
        if (ItemByAlias(what->text))
            Warn(*what, Q(what->text) + " — и действие, и предмет: строка запускает действие " +
                            Q("@" + what->text));
        return;
    }
    if (what->kind == TokenKind::LocationName) {
        std::string text = Q(what->text) + " — локация: на этой строке действие " + Q(e.Named()) +
                           " кончается, следующие строки «действие» не выполняются";
        if (ItemByAlias(what->text))
            text = Q(what->text) + " — и локация, и предмет: строка читается как локация, и "
                                   "следующие строки «действие» не выполняются";
        Warn(*what, text);
        return;
    }
    const int item = NeedItemAlias(what, first, "предмета");
    // The object keyword passes on with item -1, so its effect is still checked.
    if (item < 0 && !what->Is(kw::Object)) return;
    const Tok* effect = line.At(2);
    if (!effect) {
        Error(*what, "после " + Q(what->text) + " нет того, что с ним сделать");
        return;
    }
    // Moving the item here, to the inventory or to a location brings it into play.
    if (effect->Is(kw::Vanishes)) return;
    if (effect->Is(kw::Here) || effect->Is(kw::Inventory) ||
        effect->kind == TokenKind::LocationName) {
        if (item >= 0) brought_.insert(item);
        return;
    }
    if (effect->Is(kw::Transform)) {
        const Tok* target = line.At(3);
        if (target && !target->Is(kw::Object)) {
            if (const int t = ItemOfWordAt(*target); t >= 0) {
                brought_.insert(t);
            } else {
                // A word that names no item turns the item into the one its
                // own "свойство" line names for the property the action asked.
                const EntrySearch asked = SearchEntryFrom(e.body, kw::Property);
                if (!asked && !asked.unclosed)  // an unclosed quote is reported where the walk meets it
                    Error(*target, "нет предмета " + Q(target->text) +
                                       " (превратить по свойству нельзя: в действии нет "
                                       "«свойство»)" +
                                       Suggestion(target->text, ItemNames()));
            }
        }
        return;
    }
    // The effect matched none of the known forms; the suggestion is taken from the effect keywords
    // and all location labels.
    std::vector<std::string> words = Labels(LabelKind::Location);
    for (std::string_view w : {"исчезает"_cp, "локация"_cp, "инвентарь"_cp, "превращается"_cp})
        words.emplace_back(w);
    Error(*effect, "непонятно, что сделать с предметом: " + Q(effect->text) +
                       " — не «исчезает», «локация», «инвентарь», «превращается» и не локация" +
                       Suggestion(effect->text, words));
}

// A plain word as first token gets only a keyword typo check. Other non-keyword first tokens are
// left alone, and a keyword meaningless in this kind of entry is warned about.
void Checker::CheckLine(const Entry& e, const Line& line) {
    const Tok& first = line.toks[0];
    if (first.kind == TokenKind::Word) {
        CheckTypo(first);
        return;
    }
    if (first.kind != TokenKind::Keyword) return;
    if (!MeansSomethingIn(e.head, first.code)) {
        Warn(first, "слово " + Q(first.text) + " в " + std::string(KindWord(e.head)) +
                        " ничего не значит");
        return;
    }
    if (e.head == '#')
        CheckLocationLine(line);
    else if (e.head == '$')
        CheckItemLine(e, line);
    else
        CheckActionLine(e, line);
}

// What a search loses when the entry ends before its next head: keywords
// that stand after the stopper.
void Checker::CheckDeadText(const Entry& e, const Tok& stopper, const char* nextHead) {
    // There is nothing to report when the entry ends at the end of the text, at the end of the
    // scenario, or at the next entry's own head.
    if (stopper.kind == TokenKind::Delimiter && stopper.code == kEndOfTextCode) return;
    if (stopper.Is(kw::EndOfScenario)) return;
    if (stopper.IsDelimiterHead() && stopper.start == nextHead) return;
    // The head of an entry left out of its table (a repeated label).
    if (stopper.IsDelimiterHead()) {
        const char* p = stopper.start;
        while (p > Text() && (p[-1] == ' ' || p[-1] == '\t')) --p;
        // A head that opens its line, after blanks, belongs to an entry left out of its table and
        // does not end this one early.
        if (p == Text() || p[-1] == '\n') return;
    }
    // Skipping at least one character moves the scan past a stopper of zero length.
    const char* p = stopper.start + std::max(1, stopper.length);
    std::optional<Tok> lost;
    Token t;
    // Only the text up to the next entry's head is scanned; characters that form no token are
    // skipped one at a time, and the first keyword other than "конец" is what the entry loses.
    while (p < nextHead) {
        const TokenSpan span = ScanToken(p, t);
        p = span.next();
        if (span.unclosed) continue;
        if (IsEndOfTextToken(t)) break;
        if (t.Kind == TokenKind::NoToken) {
            ++p;
            continue;
        }
        if (t.Kind == TokenKind::Keyword && t.Code != kw::End) {
            lost = Tok{t.Kind, t.Code, t.Text, span.start, span.length};
            break;
        }
    }
    if (!lost) return;
    std::string why;
    // A NoToken stopper on a line end marks where an included file breaks the entry.
    if (stopper.kind == TokenKind::NoToken && stopper.start && *stopper.start == '\n')
        why = "подключённый файл обрывает запись " + Q(e.Named());
    else if (stopper.kind == TokenKind::NoToken)
        why = "знак " + Q(std::string(1, *stopper.start)) + " обрывает запись " + Q(e.Named());
    else if (stopper.kind == TokenKind::Quoted)
        why = "текст " + Q(stopper.text) + " обрывает запись " + Q(e.Named());
    else
        why = "знак " + Q(stopper.text) + " не в начале строки обрывает запись " + Q(e.Named());
    auto at = PlaceOf(lost->start);
    Add(Severity::Warning, stopper.start,
        why + ": дальше игра её не читает (пропадает " + Q(lost->text) +
            (at ? " в строке " + std::to_string(at->line) : std::string()) + ")");
}

void Checker::CheckEntry(const Entry& e, const char* nextHead) {
    {
        Token read;
        // The label is the first token after the head; an unclosed quote gives it no kind and no
        // length.
        const TokenSpan span = ScanToken(e.body, read);  // the label
        at_ = span.next();
        const Tok label{span.unclosed ? TokenKind::NoToken : read.Kind, read.Code, read.Text,
                        span.start, span.unclosed ? 0 : span.length};
        // A quoted label is measured without its quotes before being compared with the label
        // field.
        const int written = label.kind == TokenKind::Quoted ? label.length - 2 : label.length;
        if (written > kLabelSize - 1)
            Warn(label, "метка длиннее 31 буквы: игра знает её как " + Q(e.Label()));
    }
    // block holds the open "описание" or "комментарий" block. strayLine is the first keyword line
    // inside it; it is forgotten when "конец" closes the block.
    std::optional<std::uint8_t> block;    // the open text block's keyword
    std::optional<Tok> blockStart, strayLine;
    // placement_ and useAt_ are per entry and must be cleared before each walk.
    placement_.reset();
    useAt_.reset();
    bool silenceNext = false;
    bool placementLine = false;
    Line line;
    for (;;) {
        const bool more = ReadLine(line);
        placementLine = !line.toks.empty() && line.toks[0].Is(kw::Placement);
        CheckTokens(line, placementLine);
        if (!line.toks.empty()) {
            const Tok& first = line.toks[0];
            // The silence comment line marks the next line with tokens, even in the next entry,
            // through the check after the loop.
            if (silenceNext)
                if (auto place = PlaceOf(first.start)) silenced_.insert({place->file, place->line});
            silenceNext = !block && line.toks.size() == 1 && first.kind == TokenKind::Quoted &&
                          first.text == WinFromUtf8(kSilenceComment);
            bool closes = false;
            // A line counts as closing the block if "конец" appears anywhere on it.
            for (const Tok& t : line.toks) closes = closes || t.Is(kw::End);
            if (block) {
                if (closes) {
                    block.reset();
                    strayLine.reset();
                } else if (first.kind == TokenKind::Keyword && !strayLine) {
                    strayLine = first;
                } else if (first.kind != TokenKind::Keyword) {
                    // Words outside quotes are printed as read: folded, and
                    // without the blanks between them.
                    for (const Tok& t : line.toks) {
                        if (t.kind != TokenKind::Word && t.kind != TokenKind::ItemName &&
                            t.kind != TokenKind::LocationName && t.kind != TokenKind::ActionName)
                            continue;
                        Warn(t, Q(t.text) + " в блоке " + Q(blockStart->text) +
                                    " без кавычек: игра напечатает такие слова маленькими "
                                    "буквами и без пробелов; возьмите текст в кавычки");
                        break;
                    }
                }
            }
            // A block opener starts a block and is not checked itself. Inside a block, only lines
            // that start with a keyword reach CheckLine.
            if (first.Is(kw::Description) || first.Is(kw::Comment)) {
                block = first.code;
                blockStart = first;
            } else if (!block || first.kind == TokenKind::Keyword) {
                // A lookup that meets an unclosed quote throws; the quote is reported by ReadLine,
                // so it is dropped here.
                try {
                    CheckLine(e, line);
                } catch (const ScriptFailure&) {
                    // a lookup met an unclosed quote: reported where the walk meets it
                }
            }
        }
        if (!more) break;
    }
    if (silenceNext && nextHead)
        if (auto place = PlaceOf(nextHead)) silenced_.insert({place->file, place->line});
    // Warned only if the block never closed and a keyword line appeared in it.
    if (block && strayLine)
        Warn(*blockStart, "блок " + Q(blockStart->text) + " не закрыт словом «конец»: строка " +
                              std::to_string(PlaceOf(strayLine->start) ? PlaceOf(strayLine->start)->line : 0) +
                              " с " + Q(strayLine->text) + " будет напечатана как его текст");
    // The last line read holds the stopper that ended the entry.
    CheckDeadText(e, line.stopper, nextHead);
}

// Repeats until nothing changes. l0 is reachable; exits from reachable locations or from
// obtainable items' passages reach their targets; items are obtainable if carried, brought or
// lying in a reachable place. Example: l0 leads to l1, where an item with a passage to l2 lies;
// pass one reaches l1 and marks the item, pass two reaches l2.
void Checker::CheckWorld() {
    const int locations = static_cast<int>(graph_.locations.size());
    std::vector<bool> reach(locations, false);
    std::vector<bool> obtainable(graph_.items.size(), false);
    if (locations) reach[0] = true;
    for (bool changed = true; changed;) {
        changed = false;
        for (const WorldGraph::Exit& x : graph_.exits) {
            const bool taken = x.from >= 0 ? reach[x.from] : x.item >= 0 && obtainable[x.item];
            if (x.to >= 0 && taken && !reach[x.to]) reach[x.to] = changed = true;
        }
        for (std::size_t i = 0; i < graph_.items.size(); ++i) {
            const WorldGraph::Item& it = graph_.items[i];
            const bool can = it.carried || brought_.count(static_cast<int>(i)) ||
                             (it.location >= 0 && reach[it.location]);
            if (can && !obtainable[i]) obtainable[i] = changed = true;
        }
    }
    for (int i = 0; i < locations; ++i) {
        graph_.locations[i].reachable = reach[i];
        if (reach[i]) continue;
        const char* body = g.LocationTable[i].Body;
        // body - 1 points at the head, so the warning stands at the entry's first character.
        Add(Severity::Warning, body - 1,
            "локация " + Q("#" + std::string(g.LocationTable[i].Name)) +
                " недостижима: к ней не ведёт ни выход, ни переход из " +
                Q("#" + std::string(g.LocationTable[0].Name)));
    }
    for (std::size_t i = 0; i < graph_.items.size(); ++i) {
        graph_.items[i].obtainable = obtainable[i];
        if (obtainable[i]) continue;
        Add(Severity::Warning, g.ItemTable[i].Body - 1,
            "предмет " + Q("$" + std::string(g.ItemTable[i].Name)) +
                " никогда не попадёт к игроку: он не лежит в достижимой локации, и ничто его "
                "не приносит");
    }
    for (std::size_t i = 0; i < graph_.actions.size(); ++i) {
        WorldGraph::Action& a = graph_.actions[i];
        const char* label = g.ActionTable[i].Name;
        // A non-event action can be started by typing its label, unless the label, cut to a token
        // field, is a built-in command.
        bool typed = !a.event;
        if (typed) {
            char word[kTokenSize];
            CopyField(word, kTokenSize, label);
            if (IsBuiltInCommand(LookupKeyword(word))) {
                typed = false;
                Add(Severity::Warning, g.ActionTable[i].Body - 1,
                    "действие " + Q("@" + std::string(label)) + ": " + Q(label) +
                        " — встроенная команда, набрав её, игрок действие не запустит");
            }
        }
        // An event action is startable only when some line names it.
        a.startable = typed || startedActions_.count(static_cast<int>(i));
        if (!a.startable && a.event)
            Add(Severity::Warning, g.ActionTable[i].Body - 1,
                "действие " + Q("@" + std::string(label)) +
                    " ничто не запускает: это «событие», а его не называет ни локация, ни "
                    "«иначе», ни «действие»");
    }
}

// Per-file state is reset here, while reachedFrom_ and fromIncludes_ accumulate across calls.
std::vector<std::string> Checker::Run(const std::string& path, bool first) {
    mainPath_ = path;
    diags_.clear();
    continuations_.clear();
    silenced_.clear();
    graph_ = WorldGraph{};
    graph_.file = path;
    brought_.clear();
    startedActions_.clear();

    // A pipe, a device, a folder or a file larger than any scenario is not
    // read at all.
    if (std::string bytes; !(text_ && path == textPath_) && ReadFileBytes(path, bytes) != ReadStatus::Read) {
        diags_.push_back({path, 0, 0, Severity::Error, "не открыть файл"});
        report_.diagnostics.insert(report_.diagnostics.end(), diags_.begin(), diags_.end());
        return {};
    }
    // Only the first file of a check sets ran.
    if (first) report_.ran = true;

    lastBox_.reset();
    const LoadReport load = Load(path);
    const bool loaded = load.loaded;
    if (const std::optional<TextCut>& cut = g.Sources.cut)
        diags_.push_back(At(cut->place, mainPath_, Severity::Error,
                            "сценарий длиннее " + std::to_string(kMaxTextChars) +
                                " знаков, а игра читает не больше: с этого места не прочитано " +
                                std::to_string(cut->ignored) + " знаков"));
    std::vector<std::string> files;
    // Files in the order they were read, each once, with the main path alone when the load
    // recorded none.
    for (const std::string& f : g.Sources.files)
        if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
    if (files.empty()) files.push_back(path);
    for (const std::string& f : files) CheckFileBytes(f);

    // In the order of the text, as the files were read (includes are read
    // before the labels are scanned).
    std::vector<LoadError> errors = load.errors;
    // A placeless error ranks -1 and sorts first; the stable sort keeps the engine's order among
    // equal keys.
    const auto fileRank = [&files](const std::optional<SourcePlace>& p) {
        return p ? std::find(files.begin(), files.end(), p->file) - files.begin() : -1;
    };
    std::stable_sort(errors.begin(), errors.end(), [&](const LoadError& a, const LoadError& b) {
        const auto key = [&](const LoadError& e) {
            return std::tuple(fileRank(e.place), e.place ? e.place->line : 0, e.place ? e.place->column : 0);
        };
        return key(a) < key(b);
    });
    for (const LoadError& e : errors) AddLoadError(e);
    // A box is added only when the load failed without throwing.
    if (!loaded && !load.ended && lastBox_) diags_.push_back(*lastBox_);
    if (loaded) {
        // Graph indices equal table slots because each table is read from slot 0 up to its first
        // empty slot.
        for (int i = 0; i < kTableSlots && g.LocationTable[i].Name[0]; ++i)
            graph_.locations.push_back({U(g.LocationTable[i].Name), {}, {}, 0, false, false});
        for (int i = 0; i < kTableSlots && g.ItemTable[i].Name[0]; ++i) {
            WorldGraph::Item it;
            it.label = U(g.ItemTable[i].Name);
            it.carried = g.ItemTable[i].Place == kCarriedPlace;
            // -1 when the place is not a location, for example carried, destroyed or unknown.
            it.location = LocationBody(g.ItemTable[i].Place)
                              ? FindLocation(g.ItemTable[i].Place) - 1
                              : -1;
            graph_.items.push_back(it);
        }
        for (int i = 0; i < kTableSlots && g.ActionTable[i].Name[0]; ++i) {
            const bool event = static_cast<bool>(SearchEntryFrom(g.ActionTable[i].Body, kw::Event));
            graph_.actions.push_back({U(g.ActionTable[i].Name), event, false});
        }
        for (std::size_t i = 0; i < graph_.locations.size(); ++i) {
            const char* body = g.LocationTable[i].Body;
            const EntrySearch ending = SearchEntryFrom(body, kw::Exit);
            graph_.locations[i].ending = static_cast<bool>(ending);
            // The title is read only when the exit search met no unclosed quote.
            if (!ending.unclosed) {
                if (const EntrySearch name = SearchEntryFrom(body, kw::Name)) {
                    Token title;
                    if (!ScanToken(name.after, title).unclosed) graph_.locations[i].title = U(title.Text);
                }
            }
            if (auto place = PlaceOf(g.LocationTable[i].Body - 1)) {
                graph_.locations[i].file = place->file;
                graph_.locations[i].line = place->line;
            }
        }

        // The order matters: CollectExits needs the graph's locations and items, and the entry
        // walk needs the names IndexItemNames collects.
        CollectExits();
        IndexItemNames();
        const std::vector<Entry> entries = Entries();
        const char* end = Text() + std::strlen(Text());
        // An entry ends where the next entry's head stands, at body - 1; the last one ends at the
        // end of the text.
        for (std::size_t i = 0; i < entries.size(); ++i)
            CheckEntry(entries[i], i + 1 < entries.size() ? entries[i + 1].body - 1 : end);
        // A text the game would refuse has no world to draw or walk.
        if (load.errors.empty()) CheckWorld();
        else graph_ = WorldGraph{graph_.file, {}, {}, {}, {}, {}};
    }
    // Capping comes before silencing, which drops only warnings and notes.
    LimitErrors();

    // Silenced warnings and notes go.
    std::erase_if(diags_, [&](const Diagnostic& d) {
        return d.severity != Severity::Error && silenced_.count({d.file, d.line});
    });
    for (const std::string& f : files) reachedFrom_[f].insert(path);
    for (const Diagnostic& d : diags_) {
        // The current size is the index the diagnostic gets in the next push.
        if (d.file != path) fromIncludes_.push_back({report_.diagnostics.size(), path});
        report_.diagnostics.push_back(d);
    }
    // Only the first file's graph is kept in the report.
    if (first) report_.graph = graph_;
    return continuations_;
}

}  // namespace

// Appends the scenario's name only when more than one checked scenario read the file holding the
// diagnostic.
void Checker::NameSharedIncludes() {
    for (const auto& [at, scenario] : fromIncludes_) {
        Diagnostic& d = report_.diagnostics[at];
        if (reachedFrom_[d.file].size() > 1) d.text += " (в сценарии «" + scenario + "»)";
    }
}

bool Report::HasErrors() const {
    return std::any_of(diagnostics.begin(), diagnostics.end(),
                       [](const Diagnostic& d) { return d.severity == Severity::Error; });
}

namespace {

// The scenario and, after it, every continuation it names, each once.
void CheckFrom(Checker& checker, const std::string& path) {
    // The loop indexes the queue instead of holding an iterator, so Run's continuations can be
    // appended as it goes. Paths are de-duplicated by their canonical form, or as given when that
    // fails.
    const GameAside aside(checker);  // the checker loads the game in its stead
    std::vector<std::string> queue{path};
    std::set<std::string> seen;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        std::error_code ec;
        const fs::path canonical = fs::weakly_canonical(queue[i], ec);
        if (!seen.insert(ec ? queue[i] : canonical.string()).second) continue;
        for (std::string& next : checker.Run(queue[i], i == 0)) queue.push_back(std::move(next));
    }
    checker.NameSharedIncludes();
}

// The lines as they would be saved.
std::string SavedBytes(const std::vector<std::string>& lines) {
    // Each line is converted to code page 866 and ended with CR LF, so the held text matches a
    // saved file.
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += WinToDos(line);
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace

Report CheckScenario(const std::string& path, const std::string& gameFolder) {
    Report report;
    Checker checker(report, gameFolder);
    CheckFrom(checker, path);
    return report;
}

// lines are in Windows-1251; they are checked as if saved at path, without writing the file.
Report CheckText(const std::vector<std::string>& lines, const std::string& path,
                 const std::string& gameFolder) {
    Report report;
    Checker checker(report, gameFolder);
    checker.HoldText(path, SavedBytes(lines));
    CheckFrom(checker, path);
    return report;
}

// Only the main file is checked; continuations are not followed, and the diagnostics are
// discarded.
WorldGraph ScenarioWorld(const std::string& path, const std::string& gameFolder) {
    Report report;
    Checker checker(report, gameFolder);
    const GameAside aside(checker);  // the checker loads the game in its stead
    checker.Run(path, true);
    return report.graph;
}

WorldGraph TextWorld(const std::vector<std::string>& lines, const std::string& path,
                     const std::string& gameFolder) {
    Report report;
    Checker checker(report, gameFolder);
    checker.HoldText(path, SavedBytes(lines));
    const GameAside aside(checker);  // the checker loads the game in its stead
    checker.Run(path, true);
    return report.graph;
}

// Gives PATH:LINE:COLUMN: kind: text, for example "a.txt:3:5: ошибка: ..."; a line of 0 leaves out
// the place.
std::string FormatDiagnostic(const Diagnostic& d) {
    const char* kind = d.severity == Severity::Error     ? "ошибка"
                       : d.severity == Severity::Warning ? "предупреждение"
                                                         : "примечание";
    std::string out = d.file;
    if (d.line > 0) out += ':' + std::to_string(d.line) + ':' + std::to_string(d.column);
    return out + ": " + kind + ": " + d.text;
}

std::optional<Diagnostic> ParseDiagnostic(std::string_view line) {
    static constexpr std::pair<std::string_view, Severity> kKinds[] = {
        {": ошибка: ", Severity::Error},
        {": предупреждение: ", Severity::Warning},
        {": примечание: ", Severity::Note}};
    for (const auto& [kind, severity] : kKinds) {
        const std::size_t at = line.find(kind);
        if (at == std::string_view::npos) continue;
        // PATH:LINE:COLUMN before the kind; the path may hold ':' itself.
        const std::string_view place = line.substr(0, at);
        const std::size_t second = place.rfind(':');
        const std::size_t first =
            second == std::string_view::npos || second == 0 ? second : place.rfind(':', second - 1);
        if (first == std::string_view::npos || second == std::string_view::npos || first == 0)
            continue;
        Diagnostic d;
        const std::string lineText(place.substr(first + 1, second - first - 1));
        const std::string columnText(place.substr(second + 1));
        if (lineText.empty() || columnText.empty() ||
            lineText.find_first_not_of("0123456789") != std::string::npos ||
            columnText.find_first_not_of("0123456789") != std::string::npos ||
            lineText.size() > 9 || columnText.size() > 9)
            continue;
        d.file = std::string(place.substr(0, first));
        d.line = std::stoi(lineText);
        d.column = std::stoi(columnText);
        d.severity = severity;
        d.text = std::string(line.substr(at + kind.size()));
        return d;
    }
    return std::nullopt;
}

}  // namespace mirvol::check
