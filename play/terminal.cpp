#include "play/terminal.h"

#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <vector>

#include "controller/controller.h"
#include "engine/cp1251.h"
#include "engine/files.h"
#include "engine/recorder.h"
#include "play/script.h"
#include "play/transcript.h"
#include "play/walkthrough.h"
#include "scenario/unicode.h"

#ifdef MIRVOL_HAVE_LIBEDIT
#include <editline/readline.h>
#endif

namespace mirvol {

namespace {

// Reads one line of the player's input; false at end of input.  Uses line
// editing and history when the input is a terminal and libedit is there.
bool Prompt(const char* prompt, std::string& line) {
#ifdef MIRVOL_HAVE_LIBEDIT
    if (::isatty(STDIN_FILENO)) {
        char* read = ::readline(prompt);
        if (read == nullptr) return false;
        line = read;
        std::free(read);
        if (!line.empty()) ::add_history(line.c_str());
        return true;
    }
#endif
    std::cout << prompt << std::flush;
    return ReadScriptLine(std::cin, line);
}

// A Display that records the panes and tells the player what changed.
class TerminalDisplay : public RecordingDisplay {
public:
    void ClearPanes() override {
        RecordingDisplay::ClearPanes();
        cleared_ = true;
    }

    void RestoreMainPane() override {
        RecordingDisplay::RestoreMainPane();
        cleared_ = false;  // the story is what it was; the prefix test decides
    }

    void MessageBox(std::string_view text, std::string_view caption) override {
        RecordingDisplay::MessageBox(text, caption);
        FlushStory();
        std::cout << '[' << EscapeText(caption) << "] " << EscapeText(text) << '\n';
        if (const SourcePlace* place = MessagePlace())
            std::cout << "  где: " << PlaceText(*place) << '\n';
    }

    // Prints the lines MainPane gained since the last call, or the whole
    // pane, after a blank line, when it was rewritten meanwhile.  A pane
    // cleared and drawn again exactly as it was ("смотреть") is printed
    // whole; drawn again with more lines (a blocked way), only the new ones.
    void FlushStory() {
        const std::vector<std::string>& now = Main();
        const bool grown = now.size() >= told_.size() &&
                           (!cleared_ || now.size() > told_.size()) &&
                           std::equal(told_.begin(), told_.end(), now.begin());
        size_t from = grown ? told_.size() : 0;
        if (!grown && !now.empty()) std::cout << '\n';
        for (size_t i = from; i < now.size(); ++i) std::cout << EscapeText(now[i]) << '\n';
        told_ = now;
        cleared_ = false;
    }

    // One line per side pane: its newest picture, joined by commas.  An
    // emptied pane keeps the line it had last.  `oneLine`: the three
    // joined into one line by "; ".
    void ShowSummary(bool oneLine = false) {
        Summarise(Sight(), "ЧТО МЫ ВИДИМ"_cp, "Что мы видим", sight_);
        Summarise(Inventory(), "ИНВЕНТАРЬ"_cp, "Инвентарь", inventory_);
        Summarise(Exits(), "ВЫХОДЫ"_cp, "Выходы", exits_);
        if (oneLine) {
            const std::string* parts[] = {&sight_, &inventory_, &exits_};
            std::string line;
            for (const std::string* part : parts) {
                if (part->empty()) continue;
                line += line.empty() ? "  " : "; ";
                line += part->substr(2);
            }
            if (!line.empty()) std::cout << line << '\n';
            return;
        }
        for (const std::string* part : {&sight_, &inventory_, &exits_})
            if (!part->empty()) std::cout << *part << '\n';
    }

    // Forgets the story told so far (a new game starts).
    void Forget() {
        told_.clear();
        sight_.clear();
        inventory_.clear();
        exits_.clear();
    }

private:
    static void Summarise(const std::vector<std::string>& pane, std::string_view header,
                          std::string_view title, std::string& last) {
        size_t start = 0;
        for (size_t i = pane.size(); i-- > 0;) {
            if (pane[i] == header) {
                start = i + 1;
                break;
            }
        }
        if (!pane.empty()) {
            std::string joined;
            for (size_t i = start; i < pane.size(); ++i) {
                if (!joined.empty()) joined += ", ";
                joined += EscapeText(pane[i]);
            }
            last = "  " + std::string(title) + ": " + (joined.empty() ? "нет" : joined);
        }
    }

    std::vector<std::string> told_;  // MainPane as last printed
    bool cleared_ = false;           // the panes were emptied since
    std::string sight_, inventory_, exits_;
};

constexpr const char* kHelp =
    "Команды игры набираются как в окне игры (\"помощь\" — словарь игры).\n"
    "Служебные команды:\n"
    "  :new ФАЙЛ   начать другой сценарий\n"
    "  :restart    начать этот сценарий заново\n"
    "  :undo       отменить последний ход\n"
    "  :save ФАЙЛ  сохранить игру\n"
    "  :load ФАЙЛ  загрузить сохранённую игру\n"
    "  :expect ЧТО АРГУМЕНТ   проверить: location, carried, here, gone, text, window\n"
    "  :close      закрыть игру (кнопка \"Close\")\n"
    "  :encode СЦЕНАРИЙ ФАЙЛ   закодировать сценарий (имя с пробелами — в кавычках)\n"
    "  :about      о программе\n"
    "  :help       эта справка\n"
    "  :quit       выйти (или Ctrl-D)\n";

class Session {
public:
    explicit Session(std::string scenario) : scenario_(std::move(scenario)), game_(display_) {}

    int Run() {
        std::cout << AppTitleUtf8() << ". :help — служебные команды, Ctrl-D — выход.\n";
        if (!scenario_.empty() && !Start(scenario_)) return 1;
        if (scenario_.empty()) std::cout << "Сценарий не выбран: :new ФАЙЛ\n";
        std::string line;
        while (Prompt("> ", line)) {
            if (!Perform(line)) return 0;
        }
        std::cout << '\n';
        return 0;
    }

private:
    // Starts a scenario afresh in empty panes; false when it did not start.
    bool Start(const std::string& file) {
        if (!CanReadRegularFile(file)) {  // the game in progress goes on
            game_.NewGame(file);          // says "Не открыть файл" and changes nothing
            std::cout << (game_.HasScenario() ? "Игра продолжается.\n" : "Игра не началась.\n");
            return false;
        }
        game_.Close();
        display_.Forget();
        const bool started = game_.RunFromEditor(file);
        display_.FlushStory();
        if (!started) {
            std::cout << "Игра не началась.\n";
            return false;
        }
        scenario_ = file;
        display_.ShowSummary();
        return true;
    }

    // Carries out one line; false when the player is done.
    bool Perform(const std::string& line) {
        if (line == ":quit" || line == ":q") return false;
        if (line == ":help") {
            std::cout << kHelp;
            return true;
        }
        if (line == ":about") {
            game_.About();
            return true;
        }
        if (IsCommentLine(line)) return true;
        if (IsExpectLine(line)) {
            const auto found = CheckExpectLine(line, display_);
            std::cout << (found ? "Не выполнено: " + *found : std::string("Верно.")) << '\n';
            return true;
        }
        if (line == ":restart") {
            if (scenario_.empty()) std::cout << "Сценарий не выбран: :new ФАЙЛ\n";
            else Start(scenario_);
            return true;
        }
        const ScriptLine parsed = ParseScriptLine(line);
        if (parsed.kind == ScriptLine::New || parsed.kind == ScriptLine::Run) {
            Start(parsed.first);
            return true;
        }
        if (parsed.kind != ScriptLine::Command) {  // the window's buttons, the encoder
            const bool playing = game_.HasScenario() && display_.windowShown;
            const std::size_t boxes = display_.boxes.size();
            PerformScriptLine(game_, parsed, true);
            display_.FlushStory();
            if (parsed.kind == ScriptLine::Save && display_.boxes.size() == boxes)
                std::cout << "Игра сохранена: " << parsed.first << '\n';
            if (parsed.kind == ScriptLine::Undo || parsed.kind == ScriptLine::Load)
                display_.ShowSummary();
            if (playing && !display_.windowShown) return OfferAnotherGame();
            return true;
        }
        if (!game_.HasScenario()) {
            std::cout << "Игра не идёт: :new ФАЙЛ начнёт сценарий, :quit — выход.\n";
            return true;
        }
        game_.RunGame(WinFromUtf8(line));
        display_.FlushStory();
        display_.ShowSummary();
        if (game_.IsGameOver() || !display_.windowShown) return OfferAnotherGame();
        return true;
    }

    // The game window would close now: the game is over.
    bool OfferAnotherGame() {
        std::cout << "\n*** Игра окончена ***\n";
        std::string answer;
        while (Prompt("Сыграть ещё раз? (д/н) ", answer)) {
            if (answer == "д" || answer == "да" || answer == "y" || answer == "yes")
                return Start(scenario_);
            if (answer == "н" || answer == "нет" || answer == "n" || answer == "no") return false;
        }
        std::cout << '\n';
        return false;
    }

    std::string scenario_;
    TerminalDisplay display_;
    GameController game_;
};

}  // namespace

void PlayBrief(std::istream& in, const std::string& scenario) {
    TerminalDisplay display;
    GameController game(display);
    const auto play = [&](const std::string& line) {
        if (WriteAuthorLine(std::cout, line, display)) return;
        std::cout << "> " << line << '\n';
        PerformScriptLine(game, ParseScriptLine(line));
        display.FlushStory();
        display.ShowSummary(true);
    };
    if (!scenario.empty()) play(":run " + scenario);
    std::string line;
    while (ReadScriptLine(in, line)) play(line);
    std::cout.flush();
}

int PlayInteractive(const std::string& scenario) {
    std::setlocale(LC_CTYPE, "");  // line editing of UTF-8 input
    return Session(scenario).Run();
}

}  // namespace mirvol
