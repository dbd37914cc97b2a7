/*
 * Turns an exploration result into four outputs: checker diagnostics, a list of findings that runs
 * parallel to them, a one-line summary, and the `--explore` command-line mode that prints them
 * all. ExploreDiagnostics and ExploreFindings walk the result in the same order (start failure,
 * unwinnable, no-returns, errors, unreached), so row i of one describes row i of the other; a
 * change to either must be made in both. RunExplore parses its arguments, runs ExploreGame with an
 * optional progress callback, and prints the diagnostics to `out`. It then writes the findings
 * file, prints the summary and, if asked, writes the shortest win as a walkthrough, in that order.
 */
#include "check/explore_report.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <filesystem>
#include <iomanip>
#include <sstream>

#include "engine/errors.h"
#include "scenario/file_write.h"
#include "scenario/unicode.h"

namespace mirvol::check {

namespace {

Diagnostic At(const std::optional<SourcePlace>& place, const std::string& file, Severity severity,
              std::string text) {
    Diagnostic d;
    d.file = place && !place->file.empty() ? place->file : file;
    d.line = place ? place->line : 1;
    d.column = place ? place->column : 1;
    d.severity = severity;
    d.text = std::move(text);
    return d;
}

// One note text per kind of unreached thing, with the label in «» quotes.
std::string UnreachedText(const ExploreResult::Unreached& u) {
    using Kind = ExploreResult::Unreached::Kind;
    const std::string label = "«" + u.label + "»";
    switch (u.kind) {
    case Kind::kLocation:
        return "ни на одном пути игры не посещается локация " + label;
    case Kind::kItem:
        return "ни на одном пути игры предмет " + label + " не оказывается рядом с игроком";
    case Kind::kAction:
        return "ни на одном пути игры не выполняется действие " + label;
    case Kind::kItemRules:
        return "ни на одном пути игры не срабатывают правила предмета " + label;
    case Kind::kDescription:
        return "ни на одном пути игры не показывается описание " + label;
    case Kind::kComment:
        return "ни на одном пути игры не показывается комментарий " + label;
    }
    // Reached only for a kind value outside the enumerators; it gives an empty text.
    return {};
}

}  // namespace

// Joins the commands as «a», «b»; an empty list gives an empty string.
std::string QuotedCommands(const CommandList& commands) {
    std::string out;
    for (const std::string& c : commands) {
        if (!out.empty()) out += ", ";
        out += "«" + c + "»";
    }
    return out;
}

std::vector<Diagnostic> ExploreDiagnostics(const ExploreResult& result, const std::string& file) {
    std::vector<Diagnostic> out;
    // If the game never started, only start failures are reported. There is one error per start
    // error, or a single "does not start" error (with the failure text, if any) when there are
    // none. Nothing else is looked at.
    if (!result.started) {
        for (const ExploreResult::Error& e : result.errors)
            out.push_back(At(e.place, file, Severity::Error,
                             "ошибка «" + Utf8FromWin(ScriptErrorText(e.code)) + "» при запуске игры"));
        if (result.errors.empty())
            out.push_back(At(std::nullopt, file, Severity::Error,
                             "игра не запускается" +
                                 (result.failure.empty() ? std::string() : ": " + result.failure)));
        return out;
    }
    // Unwinnable is claimed only when the exploration ran to completion, since a cut-off search
    // proves nothing. The note about --drop is added when drops were not tried, as a win might
    // need one.
    if (result.Complete() && !result.Winnable())
        out.push_back(At(result.start, file, Severity::Error,
                         std::string("игру нельзя выиграть: ни при каком порядке команд игрок не "
                                     "попадает в локацию с «выход»") +
                             (result.drops ? "" : " (команду «бросить» пробуют только с --drop)")));
    for (const ExploreResult::NoReturn& n : result.noReturns)
        out.push_back(At(n.place, file, Severity::Warning,
                         "после команд " + QuotedCommands(n.commands) + " игру уже нельзя выиграть"));
    // An error with no commands happened at start-up; otherwise the command list that leads to it
    // is quoted.
    for (const ExploreResult::Error& e : result.errors)
        out.push_back(At(e.place, file, Severity::Error,
                         "ошибка «" + Utf8FromWin(ScriptErrorText(e.code)) + "» " +
                             (e.commands.empty() ? std::string("при запуске игры")
                                                 : "после команд " + QuotedCommands(e.commands))));
    // Unreached items carry their own file (`u.file`), so notes can point into continuation files
    // rather than the game's file.
    for (const ExploreResult::Unreached& u : result.unreached)
        out.push_back(At(u.place, u.file, Severity::Note, UnreachedText(u)));
    return out;
}

std::vector<ExploreFinding> ExploreFindings(const ExploreResult& result) {
    using Kind = ExploreFinding::Kind;
    std::vector<ExploreFinding> out;
    // In the order of ExploreDiagnostics.
    if (!result.started) {
        // Mirrors the start-failure branch above: max(errors, 1) findings, so zero errors still
        // give the one "does not start" row. For example, 0 errors gives 1 row and 3 errors give 3
        // rows.
        for (std::size_t i = 0; i < std::max<std::size_t>(result.errors.size(), 1); ++i)
            out.push_back({Kind::kError, {}, true, false, {}});
        return out;
    }
    if (result.Complete() && !result.Winnable()) out.push_back({Kind::kUnwinnable, {}, true, false, {}});
    for (const ExploreResult::NoReturn& n : result.noReturns)
        out.push_back({Kind::kNoReturn, n.location, n.ownFile, true, n.commands});
    for (const ExploreResult::Error& e : result.errors) out.push_back({Kind::kError, {}, true, true, e.commands});
    for (const ExploreResult::Unreached& u : result.unreached) {
        // Only unreached locations keep their label, for marking on a map. Every other unreached
        // kind becomes a plain note with no location.
        if (u.kind == ExploreResult::Unreached::kLocation)
            out.push_back({Kind::kNeverEntered, u.label, u.ownFile, false, {}});
        else
            out.push_back({Kind::kOtherNote, {}, u.ownFile, false, {}});
    }
    return out;
}

std::optional<ExploreFinding> WinFinding(const ExploreResult& result) {
    // The win is kept out of ExploreFindings so that list stays one-to-one with the diagnostics;
    // callers append it last.
    if (!result.shortestWin) return std::nullopt;
    return ExploreFinding{ExploreFinding::Kind::kWin, {}, true, true, *result.shortestWin};
}

namespace {

// Indexed by ExploreFinding::Kind's underlying value, so its order must match the enum's:
// kUnwinnable is 0, and so on up to kWin at 5. ParseFindings maps names back by position.
constexpr std::string_view kKindNames[] = {"unwinnable", "no-return", "error", "never-entered", "note", "win"};

}  // namespace

std::string FormatFindings(const std::vector<ExploreFinding>& findings) {
    std::string out;
    for (const ExploreFinding& f : findings) {
        out += kKindNames[static_cast<int>(f.kind)];
        // The fields are kind, location, own file and played as '1'/'0', followed by one
        // tab-separated field per command. An empty location still takes its field, giving two
        // adjacent tabs.
        out += '\t' + f.location + '\t' + (f.ownFile ? '1' : '0') + '\t' + (f.played ? '1' : '0');
        for (const std::string& c : f.commands) out += '\t' + c;
        out += '\n';
    }
    return out;
}

std::optional<std::vector<ExploreFinding>> ParseFindings(std::string_view text) {
    std::vector<ExploreFinding> out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Each line must end with '\n'; trailing text without a newline makes the whole text
        // invalid. An empty text parses to an empty list.
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        std::vector<std::string> fields;
        for (;;) {
            const std::size_t tab = line.find('\t');
            // Splitting at every tab keeps empty fields, so "win\t\t1\t1\n" gives four fields, the
            // second one empty.
            fields.emplace_back(line.substr(0, tab));
            if (tab == std::string_view::npos) break;
            line.remove_prefix(tab + 1);
        }
        // Kind, location, own file and played are required; any fields after those four are
        // commands.
        if (fields.size() < 4) return std::nullopt;
        ExploreFinding f;
        const auto kind = std::find(std::begin(kKindNames), std::end(kKindNames), fields[0]);
        if (kind == std::end(kKindNames)) return std::nullopt;
        f.kind = static_cast<ExploreFinding::Kind>(kind - std::begin(kKindNames));
        f.location = fields[1];
        // Only the exact text "1" reads as true; any other value, including "0", reads as false.
        f.ownFile = fields[2] == "1";
        f.played = fields[3] == "1";
        f.commands.assign(fields.begin() + 4, fields.end());
        out.push_back(std::move(f));
    }
    return out;
}

std::string ExploreSummary(const ExploreResult& result, const ExploreOptions& options) {
    std::ostringstream out;
    out << "Исследовано состояний: " << result.states << ", ";
    // When the run stopped early, the summary says why, echoing the limit from the options
    // together with the flag that sets it.
    switch (result.end) {
    case ExploreEnd::kComplete:
        out << "полностью";
        break;
    case ExploreEnd::kStateLimit:
        out << "не полностью: достигнут предел состояний (" << options.maxStates << ", --max-states)";
        break;
    case ExploreEnd::kTimeLimit:
        out << "не полностью: истекло время (" << options.maxSeconds << " с, --max-time)";
        break;
    case ExploreEnd::kStopped:
        out << "не полностью: остановлено";
        break;
    }
    out << "; концовок: " << result.endings;
    if (result.shortestWin)
        out << "; самый короткий выигрыш — команд: " << result.shortestWin->size();
    else
        out << "; выигрыш не найден";
    // An action whose item word is only shown is tried alone and with one
    // item, unless every item is asked for.
    out << "; пробовались: направления, переходы, взять, осмотреть, действия "
        << (options.everyObject ? "(с каждым предметом под рукой)"
                                : "(с одним предметом там, где его слово только показывается)")
        << ", правила предметов" << (options.drops ? ", бросить" : " (бросить — только с --drop)");
    return out.str();
}

namespace {

constexpr char kExploreUsage[] =
    "usage: mirvol-check --explore [--max-states N] [--max-time СЕКУНДЫ] [--drop]\n"
    "                    [--every-item] [--walkthrough ФАЙЛ] [--findings ФАЙЛ] [--progress] ИГРА\n"
    "Проигрывает все пути игры и сообщает, можно ли её выиграть, после каких команд\n"
    "выиграть уже нельзя и какие ошибки сценария достижимы.\n"
    "  --max-states N        предел числа состояний (по умолчанию 1000000)\n"
    "  --max-time СЕКУНДЫ    предел времени (по умолчанию 60)\n"
    "  --drop                пробовать и «бросить» каждый предмет (состояний намного больше)\n"
    "  --every-item          пробовать каждое действие с каждым предметом под рукой, и там,\n"
    "                        где слово предмета только показывается в тексте\n"
    "  --walkthrough ФАЙЛ    записать самый короткий выигрыш как прохождение\n"
    "  --findings ФАЙЛ       записать для программ, к чему относится каждое сообщение:\n"
    "                        вид, локация и команды от начала игры (через табуляцию),\n"
    "                        затем строку win с командами самого короткого выигрыша\n"
    "  --progress            ход исследования строками в поток ошибок (на терминале он\n"
    "                        и так виден в одной строке)\n"
    "Прерванное исследование (Ctrl+C, SIGTERM) сообщает, что успело найти.\n";

// Accepts only a whole-string positive number. "12" passes, while "12x", "0" and "-3" fail;
// RunExplore turns a failure into a usage error.
template <typename Number>
bool ParseNumber(const std::string& text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value > 0;
}

// The scenario as a walkthrough in `walkthrough`'s folder names it.
std::string NameFrom(const std::string& walkthrough, const std::string& scenario) {
    // The walkthrough's folder and the scenario are both made absolute and normalised, then
    // related. For example, walkthrough "out/w.txt" and scenario "games/a.txt" give
    // "../games/a.txt".
    std::error_code failed;
    const std::filesystem::path folder =
        std::filesystem::absolute(walkthrough, failed).parent_path().lexically_normal();
    const std::filesystem::path game = std::filesystem::absolute(scenario, failed).lexically_normal();
    // If resolving a path fails, or no relative path exists (an empty result), the scenario name
    // is kept exactly as given.
    if (failed) return scenario;
    const std::filesystem::path relative = game.lexically_relative(folder);
    return relative.empty() ? scenario : relative.string();
}

}  // namespace

int RunExplore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               bool terminal, const std::atomic<bool>* stop) {
    ExploreOptions options;
    options.stop = stop;
    bool lines = false;
    std::string game;
    std::string walkthrough;
    std::string findings;
    bool usage = false;
    for (std::size_t i = 0; i < args.size() && !usage; ++i) {
        const std::string& arg = args[i];
        // A valued option that comes last, with no value after it, is a usage error. This check
        // runs before `args[++i]` is read.
        const bool valued =
            arg == "--max-states" || arg == "--max-time" || arg == "--walkthrough" || arg == "--findings";
        if (valued && i + 1 >= args.size()) {
            usage = true;
        } else if (arg == "--max-states") {
            usage = !ParseNumber(args[++i], options.maxStates);
        } else if (arg == "--max-time") {
            usage = !ParseNumber(args[++i], options.maxSeconds);
        } else if (arg == "--walkthrough") {
            walkthrough = args[++i];
        } else if (arg == "--findings") {
            findings = args[++i];
        } else if (arg == "--drop") {
            options.drops = true;
        } else if (arg == "--every-item") {
            options.everyObject = true;
        } else if (arg == "--progress") {
            lines = true;
        } else if (!arg.empty() && arg[0] == '-') {
            usage = true;
        } else {
            // A second positional argument is a usage error; only one game may be named.
            usage = !game.empty();
            game = arg;
        }
    }
    if (usage || game.empty()) {
        err << kExploreUsage;
        return 2;
    }
    // On a terminal without --progress, one status line is rewritten with '\r'. With --progress,
    // each update is a line of its own. Otherwise no callback is set.
    const bool inPlace = terminal && !lines;
    if (inPlace || lines) {
        options.progress = [&err, inPlace](const ExploreProgress& p) {
            err << (inPlace ? "\r" : "") << "состояний: " << p.states << ", в секунду: "
                << static_cast<long>(p.seconds > 0 ? static_cast<double>(p.states) / p.seconds : 0)
                << ", в очереди: " << p.queue << (inPlace ? "   " : "\n") << std::flush;
        };
    }
    const ExploreResult result = ExploreGame(game, options);
    // Wipes the in-place progress line, so the diagnostics that follow start on a clean line.
    if (inPlace) err << "\r\033[K" << std::flush;
    const std::vector<Diagnostic> diagnostics = ExploreDiagnostics(result, game);
    bool errors = false;
    for (const Diagnostic& d : diagnostics) {
        out << FormatDiagnostic(d) << '\n';
        errors = errors || d.severity == Severity::Error;
    }
    std::vector<ExploreFinding> found = ExploreFindings(result);
    // The findings file holds the diagnostics' findings, then the win's row if a win was found,
    // matching FormatFindings' documented layout.
    if (std::optional<ExploreFinding> win = WinFinding(result)) found.push_back(std::move(*win));
    // The findings file is written even when the game did not start. A write failure ends the run
    // with status 2 before the summary is printed.
    if (!findings.empty() && !ReplaceFile(findings, FormatFindings(found))) {
        err << "mirvol-check: не записан файл: " << findings << '\n';
        return 2;
    }
    // A game that never started gets no summary. It returns 1 if any error was printed, otherwise
    // 2.
    if (!result.started) {
        out.flush();
        return errors ? 1 : 2;
    }
    out << ExploreSummary(result, options) << '\n';
    out.flush();
    if (!walkthrough.empty()) {
        // A walkthrough was requested but no win was found, so nothing can be written. The status
        // is 1 if errors were printed, otherwise 2.
        if (!result.shortestWin) {
            err << "mirvol-check: прохождение не записано: выигрыш не найден\n";
            return errors ? 1 : 2;
        }
        std::ostringstream states;
        states << "Самый короткий выигрыш из найденных исследованием (состояний: " << result.states
               << (result.Complete() ? ", полностью" : ", не полностью") << ").";
        // The scenario is named relative to the walkthrough's own folder, so the walkthrough can
        // be replayed from there. The two strings are header lines for the walkthrough text.
        const std::string text =
            WalkthroughOf(game, NameFrom(walkthrough, game), *result.shortestWin,
                          {states.str(), "mirvol-play --check в папке этого файла проверяет строки :expect."});
        // An empty text from WalkthroughOf counts as a failure, just like a failed write.
        if (text.empty() || !ReplaceFile(walkthrough, text)) {
            err << "mirvol-check: прохождение не записано: " << walkthrough << '\n';
            return 2;
        }
    }
    return errors ? 1 : 0;
}

}  // namespace mirvol::check
