// The checker, the map and the game over generated worlds: for every
// location and every way out, the checker's way and the map's arrow exist
// exactly when the game, given the command, moves the player, and lead to
// the same place; for every item word of an action line, the item the
// checker takes it for is the item the game changes.
//
// The worlds are drawn from a seeded generator (MIRVOL_AGREEMENT_SEED sets
// the seed, MIRVOL_AGREEMENT_WORLDS how many); a disagreement prints the
// seed, the world's files and what each side said.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "check/checker.h"
#include "check/world.h"
#include "engine/commands.h"
#include "engine/errors.h"
#include "engine/labels.h"
#include "engine/loader.h"
#include "engine/output.h"
#include "engine/reader.h"
#include "engine/snapshot.h"
#include "engine/state.h"
#include "engine/view.h"
#include "scenario/unicode.h"
#include "scenario/world_map.h"
#include "tests/check/folder.h"
#include "tests/support/files.h"

namespace mirvol::check {
namespace {

const std::vector<std::string> kRooms = {"зал", "кухня", "сад", "двор", "холл", "погреб", "чердак"};
const std::vector<std::string> kItems = {"ключ", "нож", "лампа", "купец"};
const std::vector<std::string> kNames = {"ключ", "нож", "лампа", "купец", "пленник", "фонарь"};
const std::vector<std::string> kWays = {"север", "юг", "восток", "запад", "вверх", "вниз"};
const std::vector<std::string> kPassages = {"дверь", "люк"};
const std::vector<std::string> kVerbs = {"жать", "мять", "рвать", "гнуть", "шить"};

// One generated world: its files (UTF-8 texts) and the words to try.
struct World {
    std::string main, include;  // s.scn; inc.scn when not empty
    int rooms = 0;
    std::vector<std::pair<std::string, int>> actions;  // label, the line of its effect
    std::vector<std::pair<int, int>> turns;  // an item with a rule that turns it, the rule's line
    std::string Text() const {
        return "s.scn:\n" + main + (include.empty() ? "" : "inc.scn:\n" + include);
    }
};

class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    World Next() {
        World w;
        w.rooms = Pick(2, static_cast<int>(kRooms.size()));
        const int items = Pick(0, static_cast<int>(kItems.size()));
        const int included = Chance(3) ? Pick(1, w.rooms - 1) : w.rooms;  // rooms before the include
        std::vector<std::string> itemLabels(kItems.begin(), kItems.begin() + items);
        for (int r = 0; r < w.rooms; ++r) {
            std::string& text = r < included ? w.main : w.include;
            text += "#" + kRooms[r] + "\n";
            std::vector<std::string> lines;
            if (Chance(2)) {
                std::string name = " ИМЯ \"Комната " + std::to_string(r) + "\"";
                if (Chance(3)) name += " " + ExitLine(w.rooms, r, itemLabels, true);
                lines.push_back(name);
            }
            for (int n = Pick(0, 4); n > 0; --n) lines.push_back(" " + ExitLine(w.rooms, r, itemLabels, false));
            for (const std::string& l : lines) text += l + "\n";
        }
        for (int i = 0; i < items; ++i) {
            w.main += "$" + kItems[i] + "\n";
            for (int n = Pick(0, 2); n > 0; --n) w.main += " ИМЯ \"" + kNames[Pick(0, kNames.size() - 1)] + "\"\n";
            if (Chance(2)) w.main += " РАСПОЛОЖЕНИЕ " + kRooms[Pick(0, w.rooms - 1)] + "\n";
            if (Chance(3)) {  // its rule turns it into the item a label names (or none)
                std::string other = kNames[Pick(0, kNames.size() - 1)];
                if (other == kItems[i]) other = kNames.back();
                w.main += " ДЕЙСТВИЕ вертеть\n";
                w.turns.push_back({i, static_cast<int>(std::count(w.main.begin(), w.main.end(), '\n')) + 1});
                w.main += " ПРЕВРАЩАЕТСЯ " + other + "\n";
            }
        }
        for (int a = Pick(0, static_cast<int>(kVerbs.size())); a > 0; --a) {
            const std::string& verb = kVerbs[w.actions.size()];
            w.main += "@" + verb + "\n";
            w.actions.push_back({verb, static_cast<int>(std::count(w.main.begin(), w.main.end(), '\n')) + 1});
            w.main += " ДЕЙСТВИЕ " + Word();
            w.main += Chance(2) ? " ИНВЕНТАРЬ\n" : " ПРЕВРАЩАЕТСЯ " + Word() + "\n";
        }
        if (w.main.empty()) w.main = "\n";
        if (!w.include.empty()) w.main += "^inc.scn\n";
        return w;
    }

private:
    std::mt19937 random_;

    int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }
    int Pick(int from, std::size_t to) { return Pick(from, static_cast<int>(to)); }
    bool Chance(int oneIn) { return Pick(1, oneIn) == 1; }

    std::string Word() { return kNames[Pick(0, kNames.size() - 1)]; }

    // A way to another room, sometimes locked, with another way otherwise,
    // sometimes hidden; sometimes a passage, unless on the name's line.
    std::string ExitLine(int rooms, int from, const std::vector<std::string>& items, bool onNameLine) {
        const auto other = [&] {
            int to = Pick(0, rooms - 2);
            return kRooms[to >= from ? to + 1 : to];
        };
        std::string line = !onNameLine && Chance(4) ? "ПЕРЕХОД " + kPassages[Pick(0, kPassages.size() - 1)]
                                                    : kWays[Pick(0, kWays.size() - 1)];
        line += " " + other();
        if (!items.empty() && Chance(2)) {
            line += " НУЖНО " + items[Pick(0, items.size() - 1)];
            if (Chance(2)) line += " ИНАЧЕ " + other();
        }
        if (Chance(4)) line += " СПРЯТАНО";
        return line;
    }
};

// Where a word typed at `from` leads by the checker's ways out: the
// location index, or -1 for none.  `carried`: every item is carried.
int ByChecker(const WorldGraph& graph, int from, const std::string& word, bool carried) {
    int open = -1, otherwise = -1;
    bool locked = false;
    for (const WorldGraph::Exit& x : graph.exits) {
        if (x.from != from || x.way != word || x.to < 0) continue;
        if (x.otherwise)
            otherwise = x.to;
        else if (x.conditional && !carried)
            locked = true;
        else
            open = x.to;
    }
    return locked ? otherwise : open;
}

// The same by the map's arrows.
int ByMap(const WorldMap& map, int from, const std::string& word, bool carried) {
    int open = -1, otherwise = -1;
    bool locked = false;
    for (const MapEdge& e : map.edges) {
        if (e.from != from || Utf8FromWin(e.caption) != word || e.to < 0) continue;
        if (e.otherwise) {
            otherwise = e.to;
        } else if (!e.needed.empty() && !carried) {
            locked = true;
        } else {
            open = e.to;
        }
    }
    return locked ? otherwise : open;
}

class AgreementTest : public CheckerTest {
protected:
    SilentDisplay display;
    void SetUp() override {
        CheckerTest::SetUp();
        ResetGameState();
        SetDisplay(&display);
    }
    void TearDown() override {
        ResetGameState();
        SetDisplay(nullptr);
        CheckerTest::TearDown();
    }

    // Puts the player at the location, every item carried or lying nowhere.
    static void PlaceAll(int location, bool carried) {
        g.ScanPos = g.LocationTable[location].Body;
        ShowLocation();
        for (int i = 0; i < ItemCount(); ++i) SetPlace(i, carried ? kCarriedPlace : std::string_view());
        g.ScanPos = g.LocationTable[location].Body;
    }

    // Where the game takes the player from `location` on `word`: the slot,
    // or -1 when the player stays.
    static int ByGame(int location, const std::string& word, bool carried) {
        PlaceAll(location, carried);
        const std::string command = WinFromUtf8(word);
        try {
            ExecuteCommand(command.c_str());
        } catch (const ScriptFailure&) {
            return -3;
        }
        const int now = PlayerLocationSlot();
        return now == location ? -1 : now;
    }
};

TEST_F(AgreementTest, CheckerMapAndGameAgreeOnGeneratedWorlds) {
    const char* seedText = std::getenv("MIRVOL_AGREEMENT_SEED");
    const char* countText = std::getenv("MIRVOL_AGREEMENT_WORLDS");
    const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 20261217u;
    const int worlds = countText ? std::atoi(countText) : 3000;
    Generator generate(seed);
    int failures = 0;
    int moves = 0, locked = 0, changes = 0, turned = 0;  // what the worlds tried
    std::vector<std::string> words = kWays;
    words.insert(words.end(), kPassages.begin(), kPassages.end());
    for (int n = 0; n < worlds && failures < 5; ++n) {
        const World w = generate.Next();
        Write("s.scn", testing::ScenarioBytes(w.main));
        if (!w.include.empty()) Write("inc.scn", testing::ScenarioBytes(w.include));
        const Report report = CheckScenario("s.scn");
        const WorldGraph& graph = report.graph;
        const WorldMap map = MapOfWorld(graph);
        std::ostringstream trouble;
        if (static_cast<int>(graph.locations.size()) != w.rooms) {
            trouble << "the checker did not read the world: " << report.diagnostics.size()
                    << " diagnostics\n";
            for (const Diagnostic& d : report.diagnostics) trouble << FormatDiagnostic(d) << '\n';
        } else {
            ASSERT_TRUE(StartGame("s.scn"));
            for (int from = 0; from < w.rooms; ++from) {
                for (const std::string& word : words) {
                    for (const bool carried : {false, true}) {
                        const int game = ByGame(from, word, carried);
                        moves += game >= 0;
                        locked += carried && game >= 0 && ByGame(from, word, false) != game;
                        const int checker = ByChecker(graph, from, word, carried);
                        const int drawn = ByMap(map, from, word, carried);
                        if (game != checker || game != drawn)
                            trouble << kRooms[from] << " " << word << (carried ? " (all carried)" : "")
                                    << ": game " << game << ", checker " << checker << ", map " << drawn
                                    << '\n';
                    }
                }
            }
            // Each action's line: the items its words name, and what the
            // game changes.  Every item lies at a place of its own first.
            for (const auto& [verb, line] : w.actions) {
                std::vector<int> named;
                for (const WorldGraph::ItemWord& word : graph.itemWords)
                    if (word.file == "s.scn" && word.line == line) named.push_back(word.item);
                PlaceAll(0, false);
                for (int i = 0; i < ItemCount(); ++i) SetPlace(i, "#p" + std::to_string(i));
                g.ScanPos = g.LocationTable[0].Body;
                const std::string command = WinFromUtf8(verb);
                ExecuteCommand(command.c_str());
                std::vector<int> changed;  // carried; or destroyed, then the one taking its place
                int destroyed = -1, taking = -1;
                for (int i = 0; i < ItemCount(); ++i) {
                    const std::string place(ItemPlace(i));
                    if (IsCarried(i)) changed.push_back(i);
                    if (place == kDestroyedPlace) destroyed = i;
                }
                for (int i = 0; i < ItemCount(); ++i)
                    if (destroyed >= 0 && std::string(ItemPlace(i)) == "#p" + std::to_string(destroyed))
                        taking = i;
                if (destroyed >= 0) changed = {destroyed, taking < 0 ? destroyed : taking};
                changes += !changed.empty();
                std::vector<int> expected = named;
                if (named.size() == 2 && named[0] < 0) expected.clear();  // the run ends at the first word
                if (named.size() == 1 && named[0] < 0) expected.clear();
                if (named.size() == 2 && named[0] >= 0 && named[1] < 0) expected.clear();
                if (changed != expected) {
                    trouble << "@" << verb << ": checker names";
                    for (int i : named) trouble << ' ' << i;
                    trouble << ", game changes";
                    for (int i : changed) trouble << ' ' << i;
                    trouble << '\n';
                }
            }
        }
        // Each item rule's transformation: the item the checker takes its
        // word for is the one that takes the item's place.
        if (static_cast<int>(graph.locations.size()) == w.rooms) {
            for (const auto& [item, line] : w.turns) {
                int named = -2;
                for (const WorldGraph::ItemWord& word : graph.itemWords)
                    if (word.file == "s.scn" && word.line == line) named = word.item;
                PlaceAll(0, false);
                for (int i = 0; i < ItemCount(); ++i) SetPlace(i, "#p" + std::to_string(i));
                SetPlace(item, g.LocationTable[0].Name);
                g.ScanPos = g.LocationTable[0].Body;
                const std::string command = WinFromUtf8("вертеть " + kItems[static_cast<std::size_t>(item)]);
                try {
                    ExecuteCommand(command.c_str());
                } catch (const ScriptFailure&) {
                }
                int taking = -1;
                for (int i = 0; i < ItemCount(); ++i)
                    if (i != item && ItemPlace(i) == std::string_view(g.LocationTable[0].Name)) taking = i;
                turned += taking >= 0;
                if (taking != named)
                    trouble << "$" << kItems[static_cast<std::size_t>(item)] << " turns: checker names " << named
                            << ", game changes " << taking << '\n';
            }
        }
        if (!trouble.str().empty()) {
            ++failures;
            ADD_FAILURE() << "seed " << seed << ", world " << n << ":\n" << w.Text() << trouble.str();
        }
        std::filesystem::remove("inc.scn");
    }
    // The worlds moved the player, along locked ways too, changed items by
    // actions and turned them by their rules.
    EXPECT_GT(moves, worlds);
    EXPECT_GT(locked, worlds / 10);
    EXPECT_GT(changes, worlds / 2);
    EXPECT_GT(turned, worlds / 10);
}

}  // namespace
}  // namespace mirvol::check
