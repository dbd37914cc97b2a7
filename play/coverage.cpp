/*
 * Measures which table entries a set of walkthroughs reaches and reports the rest as notes.
 * ReportCoverage installs a CoverageObserver while CheckWalkthroughs plays. The observer's play
 * events mark slots in one FileCoverage record per scenario file, built from the engine's global
 * tables the first time that file is seen. Afterwards each unreached entry becomes one note,
 * placed by the source map or else by FindEntryInFile scanning the scenario file. The reached and
 * total counts of the four tables are summed into one summary line.
 */
#include "play/coverage.h"

#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <utility>

#include "engine/codepage.h"
#include "controller/controller.h"
#include "engine/files.h"
#include "engine/keywords.h"
#include "engine/labels.h"
#include "engine/observer.h"
#include "engine/reader.h"
#include "engine/scanner.h"
#include "engine/sourcemap.h"
#include "engine/state.h"
#include "play/transcript.h"
#include "play/walkthrough.h"

namespace mirvol {

namespace {

// The entries of one table of one file and whether play reached each.
struct Entries {
    // The three vectors are parallel: Add appends to all of them, so index i of each describes the
    // same entry, the entry's slot in its table.
    std::vector<std::string> labels;
    std::vector<bool> reached;
    std::vector<std::optional<SourcePlace>> places;  // the head's place, an include's too

    // `body` is the entry's text just after its head character.
    void Add(const char* label, const char* body) {
        labels.emplace_back(label);
        reached.push_back(false);
        // The place is that of the head character, one byte before `body`, found from its offset
        // into the loaded scenario text; a null body gives no place, and Note then searches the
        // file.
        places.push_back(body ? PlaceInText(g.Sources, g.ScenarioText.get(),
                                            static_cast<int>(body - 1 - g.ScenarioText.get()))
                              : std::nullopt);
    }
    void Reach(int slot) {
        // Slots outside the table are ignored, which lets ItemRuleUsed pass -1 from ruleOfItem for
        // an item without rules.
        if (slot >= 0 && slot < static_cast<int>(reached.size())) reached[slot] = true;
    }
    int Count() const { return static_cast<int>(labels.size()); }
    int Reached() const {
        int n = 0;
        for (const bool r : reached) n += r;
        return n;
    }
};

struct FileCoverage {
    Entries locations, items, actions, rules;
    std::vector<int> ruleOfItem;  // by item slot: its row in `rules`, or -1
};

// Records what play reaches, file by file.
class CoverageObserver : public PlayObserver {
public:
    // Drawing a location shows the items lying there and the inventory.
    void LocationShown() override {
        FileCoverage& f = Current();
        // Every row whose label equals the current location is marked, so duplicate labels are all
        // reached together.
        for (int i = 0; i < f.locations.Count(); ++i)
            if (f.locations.labels[i] == g.CurrentLocation) f.locations.Reach(i);
        // Each item that AtHand answers true for is counted as shown.
        for (int i = 0; i < f.items.Count(); ++i)
            if (AtHand(i)) f.items.Reach(i);
    }
    void ActionRun(int slot) override { Current().actions.Reach(slot); }
    void ItemRuleUsed(int slot) override {
        FileCoverage& f = Current();
        f.items.Reach(slot);
        // The rules row is reached only through its item's slot; an item with no rules row maps to
        // -1, which Reach ignores.
        if (slot >= 0 && slot < static_cast<int>(f.ruleOfItem.size()))
            f.rules.Reach(f.ruleOfItem[slot]);
    }
    void ItemMoved(int slot) override { Current().items.Reach(slot); }

    const std::map<std::string, FileCoverage>& Files() const { return files_; }

private:
    // The record of the file playing now; made from its tables when first
    // seen.
    FileCoverage& Current() {
        // Keyed by the scenario file playing now, so a walkthrough that runs another file starts a
        // separate record.
        auto [it, added] = files_.try_emplace(g.ScenarioFile);
        if (!added) return it->second;
        FileCoverage& f = it->second;
        // Each table is read up to kTableSlots rows or its first row with an empty name, whichever
        // comes first.
        for (int i = 0; i < kTableSlots && g.LocationTable[i].Name[0]; ++i)
            f.locations.Add(g.LocationTable[i].Name, g.LocationTable[i].Body);
        for (int i = 0; i < kTableSlots && g.ActionTable[i].Name[0]; ++i)
            f.actions.Add(g.ActionTable[i].Name, g.ActionTable[i].Body);
        for (int i = 0; i < kTableSlots && g.ItemTable[i].Name[0]; ++i) {
            f.items.Add(g.ItemTable[i].Name, g.ItemTable[i].Body);
            // Only items whose entry holds an action keyword get a rules row. For items A (none),
            // B and C (both with rules), ruleOfItem becomes {-1, 0, 1}.
            const bool rules = static_cast<bool>(SearchEntryFrom(g.ItemTable[i].Body, kw::Action));
            f.ruleOfItem.push_back(rules ? f.rules.Count() : -1);
            if (rules) f.rules.Add(g.ItemTable[i].Name, g.ItemTable[i].Body);
        }
        return f;
    }

    std::map<std::string, FileCoverage> files_;
};

// One note on an entry play never reached, at its head: in the file the
// source map names (an include, when it came from one), else searched for
// in the scenario file.
void Note(std::ostream& out, const std::string& file, char head, const std::string& label,
          const std::optional<SourcePlace>& place, std::string_view what) {
    std::string in = file;
    EntryPlace at;
    // A place from the command line or with no file name cannot point into a file, so those
    // entries fall back to searching the scenario file.
    if (place && !place->file.empty() && place->file != kCommandFile) {
        in = place->file;
        at = {place->line, place->column};
    } else {
        at = FindEntryInFile(file, head, label);
    }
    // Written as "FILE:LINE:COLUMN: примечание: WHAT «LABEL»", with the file named from the
    // working folder.
    out << NameFromWorkingFolder(in) << ':' << at.line << ':' << at.column << ": примечание: " << what
        << " «" << EscapeText(label) << "»\n";
}

void NotesFor(std::ostream& out, const std::string& file, const Entries& e, char head,
              std::string_view what) {
    for (int i = 0; i < e.Count(); ++i)
        if (!e.reached[i]) Note(out, file, head, e.labels[i], e.places[i], what);
}

}  // namespace

EntryPlace FindEntryInFile(const std::string& file, char head, std::string_view label) {
    std::string bytes;
    ReadFileBytes(file, bytes);
    std::istringstream in(std::move(bytes));
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::size_t first = line.find_first_not_of(" \t");
        // Lines that are blank or whose first non-blank character, converted from the DOS code
        // page, is not the head are skipped.
        if (first == std::string::npos || DosCharToWin(line[first]) != head) continue;
        // The entry this line begins, named as the label scan reads it.
        const std::string entry = EntryAround(DosToWin(line).c_str(), 0);
        // The entry's first character is its head, so the rest must equal the label exactly; the
        // column counts bytes, so a tab before the head counts as one.
        if (entry.size() > 1 && std::string_view(entry).substr(1) == label)
            return {number, static_cast<int>(first) + 1};
    }
    // Not found gives the default {1, 1}.
    return {};
}

int ReportCoverage(const std::vector<std::string>& files, std::ostream& out) {
    CoverageObserver observer;
    std::ostringstream failures;
    int failed = 0;
    {
        // The scope block removes the observer before the report is written, so nothing after play
        // is recorded.
        const ObserverScope observing(&observer);
        // Failure texts go to a stream that is never printed; only the failed count is used.
        failed = CheckWalkthroughs(files, failures);
    }

    int reached = 0;
    int total = 0;
    int counts[4][2] = {};  // locations, items, actions, rules: reached, all
    // Files come in the map's order, sorted by file name, and within a file the notes follow table
    // order.
    for (const auto& [file, f] : observer.Files()) {
        NotesFor(out, file, f.locations, '#', "локация ни разу не посещена:");
        NotesFor(out, file, f.items, '$', "предмет ни разу не показан и не использован:");
        NotesFor(out, file, f.actions, '@', "действие ни разу не выполнено:");
        // Item rules live inside the item's own entry, so their notes point at the '$' head too.
        NotesFor(out, file, f.rules, '$', "правила предмета ни разу не сработали:");
        const Entries* tables[4] = {&f.locations, &f.items, &f.actions, &f.rules};
        for (int k = 0; k < 4; ++k) {
            counts[k][0] += tables[k]->Reached();
            counts[k][1] += tables[k]->Count();
        }
    }
    for (const auto& c : counts) {
        reached += c[0];
        total += c[1];
    }
    // Integer percentage: 7 of 9 reached prints 77%; with no entries at all it prints 100%.
    out << "Охват: " << reached << " из " << total << " ("
        << (total ? reached * 100 / total : 100) << "%): локации " << counts[0][0] << '/'
        << counts[0][1] << ", предметы " << counts[1][0] << '/' << counts[1][1] << ", действия "
        << counts[2][0] << '/' << counts[2][1] << ", правила предметов " << counts[3][0] << '/'
        << counts[3][1] << '\n';
    if (failed) out << "Прохождения с ошибками: " << failed << " (mirvol-play --check)\n";
    out.flush();
    // The exit status depends only on failed walkthroughs, never on how much is covered.
    return failed ? 1 : 0;
}

}  // namespace mirvol
