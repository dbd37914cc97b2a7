/*
 * Carries out each game-window event on the engine's global state g: starting, playing, saving,
 * loading, undoing, restarting and recording. A start goes through RunScenario or NewGame, and
 * then Began records the file, folder, text and shown name and resets the undo list and the
 * script. Each later command snapshots the state first and pushes it to undo_ only when the
 * command changed it. Every event adds a script line through Note, which the recording also
 * receives. Saves and loads are checked against the hash of the starting text and the hash of the
 * file playing now.
 */
#include "controller/controller.h"

#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/commands.h"
#include "engine/cp1251.h"
#include "engine/errors.h"
#include "engine/files.h"
#include "engine/loader.h"
#include "engine/reader.h"
#include "engine/state.h"
#include "engine/view.h"
#include "scenario/file_write.h"
#include "scenario/game_files.h"
#include "scenario/scenario_file.h"
#include "scenario/unicode.h"

namespace mirvol {

namespace {

// Whether the file is a regular file that opens for reading (a folder, a
// device or a pipe is none); it is closed again at once.
bool CanOpen(const std::string& fileName) { return CanReadRegularFile(fileName); }

void CannotOpen() { ShowMessage("Не открыть файл"_cp, "Error"); }

// Runs a whole event that answers whether it did its work: a failure that
// escapes it is shown in the failure box, and the answer is false.
template <typename Work>
bool Guarded(Work&& work) {
    bool done = false;
    RunGuarded([&] { done = work(); });
    return done;
}

}  // namespace

// Example: with the working folder /w, /w/g/a.scn gives g/a.scn. /t/a.scn gives ../t/a.scn, which
// starts with .., so the name is returned as given. The name is also returned as given when the
// working folder cannot be read.
std::string NameFromWorkingFolder(const std::string& file) {
    std::error_code failed;
    const std::filesystem::path relative =
        std::filesystem::path(file).lexically_relative(std::filesystem::current_path(failed));
    if (failed || relative.empty() || *relative.begin() == "..") return file;
    return relative.string();
}

GameController::GameController(Display& display) : display_(display) {
    SetDisplay(&display_);
}

GameController::~GameController() {
    ReleaseScenarioText();
    // Clears the engine's display only while it is still this one, so a display set by another
    // controller is left in place.
    if (g.Out == &display_) SetDisplay(nullptr);
}

bool GameController::RunFromEditor(const std::string& fileName, const std::string& gameFolder) {
    if (!CanOpen(fileName)) {
        CannotOpen();
        return false;
    }
    bool started = false;
    // A throw from the load or from showing the location closes the game window instead of showing
    // a failure box.
    try {
        started = RunScenario(fileName, gameFolder);
        if (started) ShowLocationKeepingCursor();
    } catch (...) {
        CloseGameWindow();
        return false;
    }
    return started;
}

bool GameController::RunScenario(const std::string& fileName, const std::string& gameFolder) {
    // The old text is released before loading, and again after a failed or throwing load, so
    // HasScenario is false whenever no game started.
    ReleaseScenarioText();
    bool started = false;
    try {
        started = StartGame(fileName.c_str(), gameFolder);
    } catch (...) {
        ReleaseScenarioText();  // an abandoned load leaves no game
        throw;
    }
    if (!started) {
        ReleaseScenarioText();
        return false;
    }
    // Began runs before the window shows, so onStarted_ and the recording learn of the new game
    // first.
    Began(":run ");
    display_.ShowGameWindow();
    return true;
}

bool GameController::RunGame(std::string_view command) {
    if (!HasScenario()) return false;
    // The state before the command is kept in before_ and pushed to undo_ only if the command
    // changed it, so a command that changes nothing leaves nothing to undo.
    TakeSnapshot(before_);
    const std::string text(command);
    const bool done = RunGuarded([&] {
        // After an ending, the window is hidden first with hidingFor_ at kAfterEnd, so the display
        // can tell this hide from the player leaving. The command still runs afterwards.
        if (g.GameOver) {
            hidingFor_ = GameEnd::kAfterEnd;
            CloseGameWindow();
        }
        // The only hide the engine does itself inside a command is a rule's
        // passage reaching a final location.
        hidingFor_ = GameEnd::kFinalPassage;
        ExecuteCommand(text.c_str());
        hidingFor_ = GameEnd::kNone;
    });
    // Reset again here because a throw skips the reset inside the lambda.
    hidingFor_ = GameEnd::kNone;
    Note(Utf8FromWin(command));
    if (HasScenario() && !InState(before_)) Remember(std::move(before_));
    return done;
}

void GameController::Close() {
    RunGuarded([this] {
        ReleaseScenarioText();
        undo_.clear();
        Note(":close");
        ClearPanes();
        CloseGameWindow();
    });
}

bool GameController::NewGame(const std::string& fileName, const std::string& gameFolder) {
    if (!CanOpen(fileName)) {
        CannotOpen();
        return false;
    }
    bool started = false;
    // Loads with LoadScenario rather than StartGame, then draws the first location into emptied
    // panes. A file that does not load leaves no scenario text, and started stays false.
    RunGuarded([&] {
        ReleaseScenarioText();
        bool loaded = false;
        try {
            loaded = LoadScenario(fileName.c_str(), gameFolder);
        } catch (...) {
            ReleaseScenarioText();
            throw;
        }
        if (!loaded) {
            ReleaseScenarioText();
            return;
        }
        started = true;
        ReadToken();
        Began(":new ");
        ClearPanes();
        ShowLocationKeepingCursor();
    });
    return started;
}

void GameController::Exit() {
    RunGuarded([this] {
        Note(":exit");
        CloseGameWindow();
    });
}

void GameController::About() {
    RunGuarded([] { ShowMessage("Интерпретатор текстовых игр"_cp, "About"); });
}

bool GameController::PlayAgain() {
    if (scenarioFile_.empty()) return false;
    const std::string fileName = scenarioFile_;  // copies: the run sets them anew
    const std::string gameFolder = gameFolder_;
    const std::string shownFile = shownFile_;
    return RunAfresh(fileName, gameFolder, shownFile);
}

bool GameController::RunAfresh(const std::string& fileName, const std::string& gameFolder,
                               const std::string& shownFile) {
    bool started = false;
    // Began reads pendingShown_ during the start, and it is cleared afterwards so that a later run
    // without a shown file does not inherit it.
    pendingShown_ = shownFile.empty() ? std::string() : AbsoluteName(shownFile);
    RunGuarded([&] {
        ClearPanes();
        started = RunFromEditor(fileName, gameFolder);
    });
    pendingShown_.clear();
    return started;
}

bool GameController::HasScenario() const { return HasScenarioText(); }

bool GameController::IsGameOver() const { return g.GameOver != 0; }

bool GameController::SaveGame(const std::string& fileName) {
    return Guarded([&] {
        if (!HasScenario()) {
            Refuse("Игра не идёт."_cp);
            return false;
        }
        SavedGame saved = SaveCurrentGame(ShownScenarioFile(), ScenarioHash(), PlayingHash());
        // The playing file is named as the shown scenario when it is the copy being run, so the
        // save names the file the player knows.
        saved.playingFile = Shown(saved.playingFile);
        // Never over a file of the game: the scenario, an include, a
        // continuation (those of the file playing among them), nor over the
        // scenario a copy is run for.
        std::vector<FileIdentity> gameFiles = CollectGameFiles(scenarioFile_).Identities();
        if (FileIdentity id; !shownFile_.empty() && IdentityOf(shownFile_, id)) gameFiles.push_back(id);
        for (const std::string& file : g.Sources.files)
            if (FileIdentity id; IdentityOf(file, id)) gameFiles.push_back(id);
        if (const WriteRefusal refusal = CheckReplace(fileName, gameFiles); refusal != WriteRefusal::None) {
            Refuse(std::string(WriteRefusalText(refusal)) + ": " + WinFromUtf8(fileName));
            return false;
        }
        if (!WriteFileReplacing(fileName, FormatSavedGame(saved))) {
            Refuse("Не удалось записать файл сохранения."_cp);
            return false;
        }
        Note(":save " + fileName);
        return true;
    });
}

bool GameController::LoadGame(const std::string& fileName) {
    return Guarded([&] {
        if (!HasScenario()) {
            Refuse("Игра не идёт: сначала запустите сценарий."_cp);
            return false;
        }
        std::string bytes;
        if (ReadFileBytes(fileName, bytes, FileUse::Save) != ReadStatus::Read) {
            Refuse("Не удалось прочитать файл сохранения."_cp);
            return false;
        }
        SavedGame saved;
        if (!ParseSavedGame(bytes, saved)) {
            Refuse("Файл сохранения повреждён или неполон."_cp);
            return false;
        }
        // A hash mismatch with the same file name means the text was edited; a different name
        // means another scenario.
        if (saved.scenarioHash != ScenarioHash()) {
            if (saved.scenarioFile != ShownScenarioFile())
                Refuse(std::string("Игра сохранена в другом сценарии: "_cp) + WinFromUtf8(saved.scenarioFile));
            else
                Refuse("Сценарий изменился после сохранения игры."_cp);
            return false;
        }

        GameSnapshot before;
        TakeSnapshot(before);
        bool fits = true;
        if (saved.playingHash != PlayingHash()) {
            // The game was saved in another file of the scenario: that file is
            // loaded, and must be as it was.
            bool loaded = false;
            // Actual maps the shown name back to the copy that runs. If the load fails or the
            // reloaded text hashes differently, the state taken before is put back, so nothing
            // changes.
            const std::string playing = Actual(saved.playingFile);
            if (CanOpen(playing))
                RunGuarded([&] { loaded = LoadScenario(playing.c_str(), gameFolder_); });
            if (!loaded || PlayingHash() != saved.playingHash) {
                PutBack(before);
                Refuse(std::string("Файл продолжения изменился после сохранения игры: "_cp) +
                       WinFromUtf8(saved.playingFile));
                return false;
            }
        }
        fits = FitsLoadedGame(saved);
        if (!fits) {
            PutBack(before);
            Refuse("Файл сохранения повреждён или неполон."_cp);
            return false;
        }
        ApplySavedGame(saved);
        // before is remembered only once the saved game is applied, so a refused load leaves undo_
        // as it was.
        Remember(std::move(before));
        Note(":load " + fileName);
        Redraw();
        return true;
    });
}

bool GameController::Undo() {
    return Guarded([&] {
        if (undo_.empty() || !HasScenario()) {
            Refuse("Отменять нечего."_cp);
            return false;
        }
        PutBack(undo_.back());
        undo_.pop_back();
        Note(":undo");
        Redraw();
        return true;
    });
}

bool GameController::CanUndo() const { return !undo_.empty(); }

bool GameController::Restart() {
    return Guarded([&] {
        if (scenarioFile_.empty()) {
            Refuse("Игра не начата."_cp);
            return false;
        }
        GameSnapshot before;
        const bool playing = HasScenario();
        if (playing) TakeSnapshot(before);
        bool loaded = false;
        // The load has its own guard, so a throwing load shows its failure box and the event then
        // answers false after putting back the game it replaced.
        RunGuarded([&] { loaded = LoadScenario(scenarioFile_.c_str(), gameFolder_); });
        if (!loaded) {
            if (playing) PutBack(before);
            return false;
        }
        ReadToken();
        // The start text is taken anew and its hash is marked stale, so saves after a restart are
        // checked against the reloaded scenario. Unlike in Began, undo_ and played_ are kept.
        scenarioText_ = g.ScenarioText;
        scenarioHashed_ = false;
        if (playing) Remember(std::move(before));
        Note(":restart");
        Redraw();
        return true;
    });
}

bool GameController::StartRecording(const std::string& fileName) {
    return Guarded([&] {
        if (scenarioFile_.empty()) {
            Refuse("Игра не начата."_cp);
            return false;
        }
        std::vector<FileIdentity> gameFiles = CollectGameFiles(scenarioFile_).Identities();
        if (FileIdentity id; !shownFile_.empty() && IdentityOf(shownFile_, id)) gameFiles.push_back(id);
        if (const WriteRefusal refusal = CheckReplace(fileName, gameFiles); refusal != WriteRefusal::None) {
            Refuse(std::string(WriteRefusalText(refusal)) + ": " + WinFromUtf8(fileName));
            return false;
        }
        // The file opens with a comment line and a :run line naming the shown scenario, followed
        // by every line of played_.
        std::string text = ";; " + std::string(AppTitleUtf8()) + ": прохождение, записанное в игре\n" +
                           ":run " + NameFromWorkingFolder(ShownScenarioFile()) + '\n';
        for (const std::string& line : played_) text += line + '\n';
        if (!ReplaceFile(fileName, text)) {
            Refuse("Не удалось записать файл прохождения."_cp);
            return false;
        }
        recording_ = fileName;
        return true;
    });
}

void GameController::StopRecording() {
    RunGuarded([this] {
        if (recording_.empty()) return;
        if (HasScenario()) WriteRecordingLine(":expect location " + Utf8FromWin(g.CurrentLocation));
        recording_.clear();
    });
}

bool GameController::WriteRecordingLine(const std::string& line) {
    if (recording_.empty()) return true;
    if (AppendToFile(recording_, line + '\n')) return true;
    // The file is whole up to the line before; the recording stops there.
    recording_.clear();
    Refuse("Не удалось записать файл прохождения: запись остановлена."_cp);
    return false;
}

// Shown and Actual swap the running copy and the shown scenario. With no shown file, or for any
// other file, the name passes through unchanged.
std::string GameController::Shown(const std::string& file) const {
    return !shownFile_.empty() && file == scenarioFile_ ? shownFile_ : file;
}

std::string GameController::Actual(const std::string& file) const {
    return !shownFile_.empty() && file == shownFile_ ? scenarioFile_ : file;
}

void GameController::Began(std::string_view line) {
    scenarioFile_ = AbsoluteName(g.ScenarioFile);
    gameFolder_ = g.LookupFolder;
    shownFile_ = pendingShown_;
    scenarioText_ = g.ScenarioText;
    scenarioHashed_ = false;
    undo_.clear();
    played_.clear();
    WriteRecordingLine(std::string(line) + NameFromWorkingFolder(ShownScenarioFile()));
    if (onStarted_) onStarted_();
}

// The hash of the text as started, computed on first use and reused until a new start or a restart
// marks it stale. It is 0 when no text is held.
std::uint64_t GameController::ScenarioHash() {
    if (!scenarioHashed_) {
        scenarioHash_ = scenarioText_ ? HashBytes(scenarioText_.get()) : 0;
        scenarioHashed_ = true;
    }
    return scenarioHash_;
}

std::uint64_t GameController::PlayingHash() {
    // Recomputed only when the engine holds a different text, as after LoadGame loads a
    // continuation. Keeping that text in hashedText_ keeps it alive, so a new text cannot take its
    // address.
    if (hashedText_ != g.ScenarioText) {
        hashedText_ = g.ScenarioText;
        playingHash_ = LoadedTextHash();
    }
    return playingHash_;
}

void GameController::Note(std::string line) {
    WriteRecordingLine(line);
    played_.push_back(std::move(line));
}

void GameController::Refuse(std::string_view text) { ShowMessage(text, AppTitle()); }

void GameController::Redraw() {
    RunGuarded([] {
        ClearPanes();
        ShowLocationKeepingCursor();
    });
    display_.ShowGameWindow();
}

void GameController::Remember(GameSnapshot&& before) {
    undo_.push_back(std::move(before));
    // At most kUndoDepth states are kept: the 1001st push drops the oldest.
    if (undo_.size() > kUndoDepth) undo_.pop_front();
}

}  // namespace mirvol
