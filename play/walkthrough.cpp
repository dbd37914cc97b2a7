/*
 * Runs walkthrough scripts as tests and answers ":expect" checks against the game and a recording
 * display. CheckExpectLine reads the current location and the item table through g, and the
 * display's MainPane and window flag. CheckOne plays one file on a fresh display and controller:
 * it counts the checks that hold and writes at most one compiler-style line per failing line.
 * CheckAll runs the files in order, sums their counts and prints the totals.
 * CheckWalkthroughsBesideGame keeps a GameAside alive for the whole check.
 */
#include "play/walkthrough.h"

#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <utility>

#include "controller/controller.h"
#include "engine/cp1251.h"
#include "engine/errors.h"
#include "engine/files.h"
#include "engine/labels.h"
#include "engine/loader.h"
#include "engine/output.h"
#include "engine/reader.h"
#include "engine/snapshot.h"
#include "play/script.h"
#include "engine/state.h"
#include "play/transcript.h"
#include "scenario/unicode.h"

namespace mirvol {

namespace {

constexpr std::string_view kExpect = ":expect ";

// A label as typed: converted, letters folded, cut like a table label.
std::string Label(std::string_view utf8) {
    // The typed text is converted, folded in place, then cut at its first NUL byte by strlen.
    std::string win = WinFromUtf8(utf8);
    ToLower(win.data());
    win.resize(std::strlen(win.c_str()));
    // Cut to kLabelSize - 1 bytes, so a longer typed label compares equal to a table label cut the
    // same way.
    if (win.size() > kLabelSize - 1) win.resize(kLabelSize - 1);
    return win;
}

std::string Quoted(std::string_view win) { return "«" + EscapeText(win) + "»"; }

// Where an item lies, told in words.
std::string PlaceOf(int slot) {
    const std::string item = Quoted(g.ItemTable[slot].Name);
    const std::string_view place = g.ItemTable[slot].Place;
    // An empty place, not carried and not destroyed, is told as lying nowhere.
    if (place == kCarriedPlace) return item + " у игрока";
    if (place == kDestroyedPlace) return item + " уничтожен";
    if (place.empty()) return item + " нигде";
    return item + " в локации " + Quoted(place);
}

std::optional<std::string> CheckItem(std::string_view kind, std::string_view argument) {
    const std::string label = Label(argument);
    // FindItemIndex answers a 1-based index, 0 for no match; with no scenario or an empty label
    // the lookup is skipped and the item counts as missing.
    const int item = HasScenarioText() && !label.empty() ? FindItemIndex(label.c_str()) : 0;
    if (!item) return "нет предмета " + Quoted(WinFromUtf8(argument));
    const int slot = item - 1;
    // Only "carried", "here" and "gone" reach this function, so any other kind here means "gone".
    const bool holds = kind == "carried" ? PlaceIs(slot, kCarriedPlace)
                       : kind == "here"  ? LiesHere(slot)
                                         : PlaceIs(slot, kDestroyedPlace);
    if (holds) return std::nullopt;
    return PlaceOf(slot);
}

// Whether box `i` says the line failed: a script error's or a loader's box
// (their captions are the kinds of box the engine shows) or the program's
// failure box, as the display was told.
bool IsFailureBox(const RecordingDisplay& shown, std::size_t i) {
    const ShownBox& box = shown.boxes[i];
    // Box captions are compared against both spellings; the failure flags are indexed in step with
    // the boxes.
    return box.caption == "ERROR" || box.caption == "Error" || shown.failures[i];
}

// Plays one walkthrough; writes its failures and counts into the totals.
void CheckOne(const std::string& file, std::ostream& out, int& passed, int& failed) {
    const auto fail = [&](int line, const std::string& text) {
        out << file << ':' << line << ":1: ошибка: " << text << '\n';
        ++failed;
    };
    std::string bytes;
    if (file != "-" && ReadFileBytes(file, bytes, FileUse::Walkthrough) != ReadStatus::Read) {
        fail(1, "не открыть файл прохождения");
        return;
    }
    std::istringstream opened(std::move(bytes));
    std::istream& in = file == "-" ? std::cin : opened;
    // The walkthrough's file names are read from its own folder.
    const std::string folder = file == "-" ? "" : std::filesystem::path(file).parent_path().string();
    RecordingDisplay display;
    GameController game(display);
    std::string line;
    // Every line is counted, comments and checks included, so failure numbers match the file's own
    // lines.
    for (int number = 1; ReadScriptLine(in, line); ++number) {
        if (IsCommentLine(line)) continue;
        if (IsExpectLine(line)) {
            if (const auto found = CheckExpectLine(line, display))
                fail(number, "не выполнено «" + line.substr(kExpect.size()) + "»: " + *found);
            else
                ++passed;
            continue;
        }
        // Clearing before each played line means only this line's boxes are judged; ":expect"
        // lines do not clear them.
        display.ClearBoxes();
        const ScriptLine parsed = InFolder(ParseScriptLine(line), folder);
        PerformScriptLine(game, parsed);
        std::string boxes;
        for (std::size_t i = 0; i < display.boxes.size(); ++i) {
            if (!IsFailureBox(display, i)) continue;
            if (!boxes.empty()) boxes += "; ";
            boxes += EscapeText(display.boxes[i].text);
        }
        // A ":run" that leaves the window hidden fails even with no failure box, and any failure
        // boxes follow after a colon; otherwise the line fails only if some box was a failure.
        if (parsed.kind == ScriptLine::Run && !display.windowShown)
            fail(number, "игра не началась" + (boxes.empty() ? "" : ": " + boxes));
        else if (!boxes.empty())
            fail(number, boxes);
    }
}

}  // namespace

bool IsCommentLine(std::string_view line) {
    // An empty or all-blank line finds nothing and is not a comment; leading spaces and tabs are
    // allowed.
    const std::size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line.substr(first, 2) == ";;";
}

bool IsExpectLine(std::string_view line) {
    // The line must be strictly longer than ":expect ", so ":expect " alone is not a check and is
    // played as an ordinary line.
    return line.size() > kExpect.size() && line.substr(0, kExpect.size()) == kExpect;
}

std::optional<std::string> CheckExpectLine(std::string_view line, const RecordingDisplay& shown) {
    // The kind runs up to the first space: ":expect window shown" gives kind "window" and argument
    // "shown"; with no space the rest is the kind and the argument is empty.
    std::string_view rest = line.substr(kExpect.size());
    const std::size_t blank = rest.find(' ');
    const std::string_view kind = rest.substr(0, blank);
    const std::string_view argument =
        blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);

    if (kind == "location") {
        if (!HasScenarioText()) return "игра не идёт";
        // The argument is folded and cut as a typed label before it is compared with the current
        // location.
        if (Label(argument) == g.CurrentLocation) return std::nullopt;
        return "игрок в локации " + Quoted(g.CurrentLocation);
    }
    if (kind == "carried" || kind == "here" || kind == "gone") return CheckItem(kind, argument);
    if (kind == "text") {
        const std::string piece = WinFromUtf8(argument);
        // The piece is converted to Windows-1251 before the substring search; an empty piece holds
        // whenever MainPane has any line.
        for (const std::string& paneLine : shown.Main())
            if (paneLine.find(piece) != std::string::npos) return std::nullopt;
        return "ни одна строка MainPane не содержит «" + std::string(argument) + "»";
    }
    // "window" with any other argument falls through to the unknown-check answer.
    if (kind == "window" && (argument == "shown" || argument == "hidden")) {
        if ((argument == "shown") == shown.windowShown) return std::nullopt;
        return shown.windowShown ? "окно показано" : "окно скрыто";
    }
    return "непонятная проверка «" + std::string(rest) + "»";
}

namespace {

WalkthroughCounts CheckAll(const std::vector<std::string>& files, std::ostream& out) {
    WalkthroughCounts counts;
    for (const std::string& file : files) CheckOne(file, out, counts.passed, counts.failed);
    // With no files, standard input is checked once under the name "-".
    if (files.empty()) CheckOne("-", out, counts.passed, counts.failed);
    out << counts.passed << " checks passed, " << counts.failed << " failed\n";
    out.flush();
    return counts;
}

}  // namespace

int CheckWalkthroughs(const std::vector<std::string>& files, std::ostream& out) {
    return CheckAll(files, out).failed;
}

WalkthroughCounts CheckWalkthroughsBesideGame(const std::vector<std::string>& files, std::ostream& out) {
    RecordingDisplay aside;  // each walkthrough's game has a display of its own
    // The GameAside lives until this function returns, so the check runs entirely while the game
    // in progress is set aside.
    const GameAside game(aside);
    return CheckAll(files, out);
}

}  // namespace mirvol
