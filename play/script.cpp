/*
 * Turns one line of a terminal script into a ScriptLine and carries it out on a GameController.
 * ParseScriptLine sorts the line by exact words and prefixes, InFolder then resolves relative file
 * names against a walkthrough's folder, and PerformScriptLine maps each kind to one controller
 * call, the encoder being run here through RunGuarded. Command text stays UTF-8 until it is
 * performed, where it is converted to Windows-1251.
 */
#include "play/script.h"

#include <filesystem>

#include "engine/output.h"
#include "scenario/encoder.h"
#include "scenario/unicode.h"

namespace mirvol {

namespace {

// The rest of `line` after `prefix`, when the line starts with it and the
// rest is not empty.
bool Argument(std::string_view line, std::string_view prefix, std::string& rest) {
    // The rest must be non-empty, so ":run " alone falls through to a command.
    if (line.size() <= prefix.size() || line.substr(0, prefix.size()) != prefix) return false;
    rest = line.substr(prefix.size());
    return true;
}

// Exactly two names separated by blanks.  A name in double quotes holds
// everything up to the closing quote, blanks included; a name without
// quotes ends at the next blank.  False for any other shape.
bool TwoNames(std::string_view args, std::string& a, std::string& b) {
    // Only spaces and tabs separate names.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::string names[2];
    int count = 0;
    size_t i = 0;
    while (i < args.size()) {
        while (i < args.size() && blank(args[i])) ++i;
        if (i == args.size()) break;
        // A third name makes the whole line invalid rather than being ignored.
        if (count == 2) return false;
        size_t end = i;
        if (args[i] == '"') {
            end = args.find('"', i + 1);
            // An unclosed quote, or empty quotes "", is rejected.
            if (end == std::string_view::npos || end == i + 1) return false;
            names[count++] = std::string(args.substr(i + 1, end - i - 1));
            ++end;
            // A closing quote must be followed by a blank or the end: "a"b is rejected.
            if (end < args.size() && !blank(args[end])) return false;
        } else {
            while (end < args.size() && !blank(args[end])) ++end;
            // An unquoted name keeps any quote inside it, so a"b stays one name.
            names[count++] = std::string(args.substr(i, end - i));
        }
        i = end;
    }
    // For "\"my game.scn\" out.scn" this yields a = my game.scn and b = out.scn.
    if (count != 2) return false;
    a = names[0];
    b = names[1];
    return true;
}

// Shown for an ":encode" line whose names cannot be told apart (UTF-8).
constexpr std::string_view kEncodeUsage =
    ":encode ИСТОЧНИК ЦЕЛЬ (имя с пробелами пишется в кавычках: \"мой сценарий.scn\")";

}  // namespace

ScriptLine ParseScriptLine(std::string_view line) {
    ScriptLine s;
    std::string args;
    // Exact words are tried before the prefixes, and ":encode" alone leaves `args` empty so
    // TwoNames fails and the usage is shown.
    if (line == ":close") {
        s.kind = ScriptLine::Close;
    } else if (line == ":exit") {
        s.kind = ScriptLine::Exit;
    } else if (line == ":undo") {
        s.kind = ScriptLine::Undo;
    } else if (line == ":restart") {
        s.kind = ScriptLine::Restart;
    } else if (Argument(line, ":save ", s.first)) {
        s.kind = ScriptLine::Save;
    } else if (Argument(line, ":load ", s.first)) {
        s.kind = ScriptLine::Load;
    } else if (Argument(line, ":run ", s.first)) {
        s.kind = ScriptLine::Run;
    } else if (Argument(line, ":new ", s.first)) {
        s.kind = ScriptLine::New;
    } else if (line == ":encode" || Argument(line, ":encode ", args)) {
        s.kind = ScriptLine::Encode;  // names that cannot be told apart stay empty
        // Both names are cleared together, so Encode only has to test the first.
        if (!TwoNames(args, s.first, s.second)) s.first.clear(), s.second.clear();
    } else {
        s.kind = ScriptLine::Command;
        s.first = std::string(line);
    }
    return s;
}

ScriptLine InFolder(ScriptLine line, const std::string& folder) {
    // A command's `first` is its text, not a file name, so it is never joined to a folder.
    if (folder.empty() || line.kind == ScriptLine::Command) return line;
    for (std::string* name : {&line.first, &line.second}) {
        // Empty names stay empty so an invalid ":encode" still shows its usage; with folder
        // "walk", ":save s.sav" becomes walk/s.sav.
        if (name->empty() || std::filesystem::path(*name).is_absolute()) continue;
        *name = (std::filesystem::path(folder) / *name).string();
    }
    return line;
}

namespace {

void Encode(const ScriptLine& line, bool listFiles) {
    if (line.first.empty()) {
        // The usage text is UTF-8 and is converted to Windows-1251 before it reaches the engine's
        // box.
        ShowMessage(WinFromUtf8(kEncodeUsage), "Error");
        return;
    }
    const EncodeResult result = EncodeScenarioReport(line.first, line.second);
    // A successful encode of the scenario's own files stays silent unless a listing was asked for.
    if (listFiles || !result.ok || !result.outside.empty())
        ShowMessageAt(result.message, result.caption, result.place ? &*result.place : nullptr);
}

}  // namespace

void PerformScriptLine(GameController& game, const ScriptLine& line, bool listFiles) {
    switch (line.kind) {
    case ScriptLine::Run:
        game.RunFromEditor(line.first);
        break;
    case ScriptLine::New:
        game.NewGame(line.first);
        break;
    case ScriptLine::Close:
        game.Close();
        break;
    case ScriptLine::Exit:
        game.Exit();
        break;
    case ScriptLine::Encode:
        // Only the encoder is wrapped here; every other kind goes straight to the controller.
        RunGuarded([&] { Encode(line, listFiles); });
        break;
    case ScriptLine::Save:
        game.SaveGame(line.first);
        break;
    case ScriptLine::Load:
        game.LoadGame(line.first);
        break;
    case ScriptLine::Undo:
        game.Undo();
        break;
    case ScriptLine::Restart:
        game.Restart();
        break;
    case ScriptLine::Command:
        // Script text is UTF-8, while the engine takes its commands in Windows-1251.
        game.RunGame(WinFromUtf8(line.first));
        break;
    }
}

}  // namespace mirvol
