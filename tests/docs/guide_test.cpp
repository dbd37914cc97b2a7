// The author's guide (docs/guide.md) plays as it reads.
//
// Every ```scn block of the guide is a scenario file: the first unnamed
// block of an example is the game (game.scn), a block written ```scn NAME
// is the file NAME beside it (an include, a continuation).  The ```игра
// block that follows plays them afresh:
//   - lines before the first "> " are what MainPane shows at the start;
//   - "> LINE" is typed into the command field (or is one of the terminal
//     player's script lines ":run FILE", ":encode SOURCE TARGET", ...);
//   - the plain lines after it are exactly the MainPane lines that the line
//     printed (the whole pane when it was cleared), trailing blanks aside;
//   - "! caption: text" are exactly the message boxes it raised;
//   - "= ЧТО МЫ ВИДИМ: a, b", "= ИНВЕНТАРЬ: ...", "= ВЫХОДЫ: ..." are the
//     last listing of that pane, "= ОКНО: открыто|закрыто" the window.
// Files are written as authors store them: code page 866, CR LF.  An
// example that does not show a mistake is a sound game: mirvol-check finds
// no error and no warning in it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "check/explore_report.h"
#include "check/checker.h"
#include "controller/controller.h"
#include "engine/codepage.h"
#include "engine/keywords.h"
#include "engine/recorder.h"
#include "explore/explorer.h"
#include "play/script.h"
#include "scenario/unicode.h"
#include "tests/support/support.h"

namespace mirvol {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMainFile = "game.scn";

struct ScenarioFile {
    std::string name;  // kMainFile for the game itself
    std::string text;  // UTF-8, "\n" line ends
};

struct Example {
    int line = 0;                     // of the ```игра block in the guide
    std::vector<ScenarioFile> files;  // files[0] is the game
    std::vector<std::string> play;    // the ```игра block's lines
};

struct Guide {
    std::vector<Example> examples;
    std::vector<std::string> errors;  // blocks that do not form an example
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

std::string TrimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
    return s;
}

// Splits the guide into examples: the ```scn blocks since the last ```игра
// block, played by the next one.
Guide ParseGuide(const std::string& markdown) {
    Guide guide;
    std::istringstream in(markdown);
    std::string line;
    int number = 0;
    Example pending;
    int pendingLine = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string fence = TrimRight(line);
        if (fence != "```scn" && fence.rfind("```scn ", 0) != 0 && fence != "```игра") continue;
        const int start = number;
        std::vector<std::string> body;
        bool closed = false;
        while (std::getline(in, line)) {
            ++number;
            line = TrimRight(line);
            if (line == "```") {
                closed = true;
                break;
            }
            body.push_back(line);
        }
        const std::string where = "guide.md:" + std::to_string(start) + ": ";
        if (!closed) {
            guide.errors.push_back(where + "the block is not closed");
            break;
        }
        if (body.empty()) {
            guide.errors.push_back(where + "an empty block");
            continue;
        }
        std::ostringstream text;
        for (const std::string& l : body) text << l << '\n';
        if (fence == "```игра") {
            if (pending.files.empty()) {
                guide.errors.push_back(where + "a play with no scenario before it");
                continue;
            }
            pending.line = start;
            pending.play = body;
            guide.examples.push_back(pending);
            pending.play.clear();
            pendingLine = 0;
            continue;
        }
        if (pendingLine == 0) {  // the first file of a new example
            pending = Example{};
            pendingLine = start;
        }
        const std::string name = fence.size() > 6 ? TrimRight(fence.substr(7)) : std::string(kMainFile);
        for (const ScenarioFile& f : pending.files) {
            if (f.name == name) guide.errors.push_back(where + "a second file " + name);
        }
        ScenarioFile file{name, text.str()};
        if (name == kMainFile) {
            pending.files.insert(pending.files.begin(), file);
        } else {
            pending.files.push_back(file);
        }
    }
    if (pendingLine != 0) {
        guide.errors.push_back("guide.md:" + std::to_string(pendingLine) +
                               ": a scenario that no ```игра block plays");
    }
    for (const Example& e : guide.examples) {
        if (e.files.empty() || e.files[0].name != kMainFile) {
            guide.errors.push_back("guide.md:" + std::to_string(e.line) +
                                   ": an example without its game (a ```scn block with no name)");
        }
    }
    return guide;
}

const Guide& TheGuide() {
    static const Guide guide = ParseGuide(ReadFile(MIRVOL_GUIDE));
    return guide;
}

// The recording display, also keeping where the current line's output
// begins in MainPane: clearing starts it afresh, restoring the snapshot
// brings back the start that held when it was taken.
class GuideDisplay : public RecordingDisplay {
public:
    size_t mark = 0;
    size_t savedMark = 0;

    void ClearPanes() override {
        RecordingDisplay::ClearPanes();
        mark = 0;
    }
    void SaveMainPane() override {
        RecordingDisplay::SaveMainPane();
        savedMark = mark;
    }
    void RestoreMainPane() override {
        RecordingDisplay::RestoreMainPane();
        mark = savedMark;
    }
};

// The last listing of a side pane after its header, as "a, b".
std::string Listing(const std::vector<std::string>& pane, std::string_view header) {
    size_t from = pane.size();
    for (size_t i = pane.size(); i-- > 0;) {
        if (Utf8FromWin(pane[i]) == header) {
            from = i + 1;
            break;
        }
    }
    std::string out;
    for (size_t i = from; i < pane.size(); ++i) {
        if (!out.empty()) out += ", ";
        out += Utf8FromWin(pane[i]);
    }
    return out;
}

// What one play line did, in the guide's own form; `asked` holds the "= "
// lines the guide wrote for it, so that only those are answered.  MainPane
// is left out when `withMain` is false (the start, when the guide does not
// show it).
std::vector<std::string> Render(const GuideDisplay& d, size_t boxesBefore, bool withMain,
                                const std::vector<std::string>& asked) {
    std::vector<std::string> out;
    for (size_t i = boxesBefore; i < d.boxes.size(); ++i) {
        out.push_back("! " + Utf8FromWin(d.boxes[i].caption) + ": " + Utf8FromWin(d.boxes[i].text));
    }
    for (size_t i = d.mark; withMain && i < d.Main().size(); ++i) {
        out.push_back(TrimRight(Utf8FromWin(d.Main()[i])));
    }
    for (const std::string& a : asked) {
        const std::string key = a.substr(0, a.find(':'));
        if (key == "= ЧТО МЫ ВИДИМ") {
            out.push_back(TrimRight(key + ": " + Listing(d.Sight(), "ЧТО МЫ ВИДИМ")));
        } else if (key == "= ИНВЕНТАРЬ") {
            out.push_back(TrimRight(key + ": " + Listing(d.Inventory(), "ИНВЕНТАРЬ")));
        } else if (key == "= ВЫХОДЫ") {
            out.push_back(TrimRight(key + ": " + Listing(d.Exits(), "ВЫХОДЫ")));
        } else if (key == "= ОКНО") {
            out.push_back(key + (d.windowShown ? ": открыто" : ": закрыто"));
        } else {
            out.push_back("(unknown check) " + a);
        }
    }
    return out;
}

// The guide's lines for one play line: boxes first, MainPane, then checks.
std::vector<std::string> Expected(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        if (l.rfind("! ", 0) == 0) out.push_back(l);
    }
    for (const std::string& l : lines) {
        if (l.rfind("! ", 0) != 0 && l.rfind("= ", 0) != 0) out.push_back(l);
    }
    for (const std::string& l : lines) {
        if (l.rfind("= ", 0) == 0) out.push_back(l);
    }
    return out;
}

std::vector<std::string> Checks(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        if (l.rfind("= ", 0) == 0) out.push_back(l);
    }
    return out;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

class GuideExampleTest : public ::testing::TestWithParam<Example> {
protected:
    fs::path dir;
    fs::path home;

    void SetUp() override {
        home = fs::current_path();
        dir = fs::temp_directory_path() /
              ("mirvol-guide-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam().line));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);  // includes and continuations are found beside the game
    }
    void TearDown() override {
        fs::current_path(home);
        fs::remove_all(dir);
    }
};

TEST_P(GuideExampleTest, PlaysAsShown) {
    const Example& example = GetParam();
    for (const ScenarioFile& f : example.files) {
        std::ofstream(dir / f.name, std::ios::binary) << WinToDos(testing::WinText(f.text));
    }

    // The play block, cut at its "> " lines; steps[0] is the start.
    struct Step {
        std::string line;
        std::vector<std::string> shown;
    };
    std::vector<Step> steps(1);
    for (const std::string& l : example.play) {
        if (l.rfind("> ", 0) == 0 || l == ">") {
            steps.push_back({l.size() > 2 ? l.substr(2) : "", {}});
        } else {
            steps.back().shown.push_back(l);
        }
    }

    GuideDisplay display;
    GameController game(display);
    std::vector<std::string> expected;
    std::vector<std::string> actual;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const size_t boxes = display.boxes.size();
        display.mark = display.Main().size();
        if (i == 0) {
            game.RunFromEditor(std::string(kMainFile));
        } else {
            PerformScriptLine(game, ParseScriptLine(step.line));
            expected.push_back("> " + step.line);
            actual.push_back("> " + step.line);
        }
        const std::vector<std::string> lines = Expected(step.shown);
        const bool withMain = i > 0 || std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
                                  return l.rfind("! ", 0) != 0 && l.rfind("= ", 0) != 0;
                              });
        expected.insert(expected.end(), lines.begin(), lines.end());
        for (const std::string& l : Render(display, boxes, withMain, Checks(step.shown))) {
            actual.push_back(l);
        }
    }
    EXPECT_TRUE(expected == actual) << "guide.md:" << example.line << ": the guide shows\n"
                                    << Join(expected) << "but it plays as\n```игра\n"
                                    << Join(actual) << "```";
}

// The section of the guide an example stands in: its "## " heading.
std::string SectionOf(const Example& example) {
    std::istringstream in(ReadFile(MIRVOL_GUIDE));
    std::string line, section;
    for (int number = 1; number <= example.line && std::getline(in, line); ++number)
        if (line.rfind("## ", 0) == 0) section = line.substr(3);
    return section;
}

// An example of the section of common mistakes, or one whose play raises a
// message box, shows a mistake; every other one is a sound game, and the
// checker finds nothing wrong with it.
bool ShowsAMistake(const Example& example) {
    return SectionOf(example) == "Частые ошибки" ||
           std::any_of(example.play.begin(), example.play.end(),
                       [](const std::string& l) { return l.rfind("! ", 0) == 0; });
}

TEST_P(GuideExampleTest, PassesTheChecker) {
    const Example& example = GetParam();
    if (ShowsAMistake(example)) GTEST_SKIP() << "the example shows a mistake";
    for (const ScenarioFile& f : example.files) {
        std::ofstream(dir / f.name, std::ios::binary) << WinToDos(testing::WinText(f.text));
    }
    const check::Report report = check::CheckScenario(std::string(kMainFile));
    std::string said;
    for (const check::Diagnostic& d : report.diagnostics)
        if (d.severity != check::Severity::Note) said += check::FormatDiagnostic(d) + "\n";
    EXPECT_TRUE(report.ran);
    EXPECT_EQ(said, "") << "guide.md:" << example.line;
}

// Trying each action with every item at hand, also where the item's word
// can only be shown, finds what the exploration finds without them: the
// same states, endings, points of no return, errors and notes.
TEST_P(GuideExampleTest, ExploresTheSameWithEveryObject) {
    for (const ScenarioFile& f : GetParam().files) {
        std::ofstream(dir / f.name, std::ios::binary) << WinToDos(testing::WinText(f.text));
    }
    const auto outcome = [](bool everyObject) {
        ExploreOptions options;
        options.maxStates = 5000;
        options.everyObject = everyObject;
        const ExploreResult r = ExploreGame(std::string(kMainFile), options);
        std::vector<std::string> lines;
        for (const check::Diagnostic& d : check::ExploreDiagnostics(r, std::string(kMainFile)))
            lines.push_back(check::FormatDiagnostic(d));
        lines.push_back(check::FormatFindings(check::ExploreFindings(r)));
        // The summary's list of the commands tried says which way it was.
        const std::string summary = check::ExploreSummary(r, options);
        lines.push_back(summary.substr(0, summary.find("; пробовались")) + "; " + std::to_string(r.expanded));
        return lines;
    };
    EXPECT_EQ(outcome(false), outcome(true)) << "guide.md:" << GetParam().line;
}

std::string ExampleName(const ::testing::TestParamInfo<Example>& info) {
    return "line" + std::to_string(info.param.line);
}

INSTANTIATE_TEST_SUITE_P(Guide, GuideExampleTest, ::testing::ValuesIn(TheGuide().examples),
                         ExampleName);

TEST(GuideTest, EveryBlockBelongsToAnExample) {
    EXPECT_FALSE(TheGuide().examples.empty());
    EXPECT_EQ(Join(TheGuide().errors), "");
}

// A ```text block that starts with "mirvol-check --explore game.scn" shows,
// line by line, what exploring the example played just above it prints.
TEST(GuideTest, ExplorationsPrintAsShown) {
    const std::string markdown = ReadFile(MIRVOL_GUIDE);
    std::istringstream in(markdown);
    std::string line;
    int number = 0;
    int shown = 0;
    while (std::getline(in, line)) {
        ++number;
        if (TrimRight(line) != "```text") continue;
        std::vector<std::string> block;
        while (std::getline(in, line) && TrimRight(line) != "```") {
            ++number;
            block.push_back(TrimRight(line));
        }
        ++number;
        if (block.size() < 2 || block[0] != "mirvol-check --explore game.scn") continue;
        const Example* game = nullptr;
        for (const Example& e : TheGuide().examples)
            if (e.line < number) game = &e;
        ASSERT_NE(game, nullptr);

        const fs::path home = fs::current_path();
        const fs::path dir = fs::temp_directory_path() /
                             ("mirvol-guide-explore-" + std::to_string(::getpid()) + "-" + std::to_string(number));
        fs::create_directories(dir);
        fs::current_path(dir);
        for (const ScenarioFile& f : game->files)
            std::ofstream(dir / f.name, std::ios::binary) << WinToDos(testing::WinText(f.text));
        const ExploreOptions options;
        const ExploreResult result = ExploreGame(std::string(kMainFile), options);
        std::vector<std::string> printed{block[0]};
        for (const check::Diagnostic& d : check::ExploreDiagnostics(result, std::string(kMainFile)))
            printed.push_back(check::FormatDiagnostic(d));
        printed.push_back(check::ExploreSummary(result, options));
        fs::current_path(home);
        fs::remove_all(dir);
        EXPECT_EQ(printed, block) << "guide.md:" << number;
        ++shown;
    }
    EXPECT_GT(shown, 0);
}

// Every keyword spelling appears in some example, in a scenario or typed.
TEST(GuideTest, EveryKeywordHasAnExample) {
    std::string words;
    for (const Example& e : TheGuide().examples) {
        for (const ScenarioFile& f : e.files) words += f.text + "\n";
        for (const std::string& l : e.play) {
            if (l.rfind("> ", 0) == 0) words += l.substr(2) + "\n";
        }
    }
    std::string folded = WinFromUtf8(words);
    for (char& c : folded) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 'A' && b <= 'Z') c = static_cast<char>(b + 32);
        if (b >= 0xC0 && b <= 0xDF) c = static_cast<char>(b + 32);
    }
    const auto letter = [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return std::isalnum(b) != 0 || b >= 0xC0;
    };
    std::string missing;
    for (int row = 0; row < kKeywordCount; ++row) {
        const std::string word(KeywordTable[row].word);
        bool found = false;
        for (size_t at = folded.find(word); at != std::string::npos && !found;
             at = folded.find(word, at + 1)) {
            const bool before = at > 0 && letter(folded[at - 1]);
            const bool after = at + word.size() < folded.size() && letter(folded[at + word.size()]);
            found = !before && !after;
        }
        if (!found) missing += Utf8FromWin(word) + " ";
    }
    EXPECT_EQ(missing, "");
}

}  // namespace
}  // namespace mirvol
