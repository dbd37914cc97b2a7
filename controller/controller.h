// What the game window does, without any toolkit.
//
// The Qt game window and the terminal player both drive the game through
// one GameController; the window only forwards its buttons, menu and command
// field here and implements the Display.  The controller owns the loaded
// scenario text (through the engine) and decides what a failure does in each
// setting:
//  - started from the editor (RunFromEditor): a failure hides the game
//    window, no second box;
//  - during play, "Новая" and continuations: the failure box (failure.h),
//    "Ошибка в программе." with the application's title, the game goes on.
// RunGame, Close, NewGame, Exit, About, PlayAgain, and the saving, loading,
// undoing, restarting and recording below are whole events: each guards
// itself, so front ends call them without a guard of their own.
//
// The game window hides for two kinds of reasons: the player left ("Close",
// "Выход", the close box, a failed start) or the game ended.  While the
// window is being hidden, HidingFor() tells which, so that a front end can
// keep the ending in view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controller/failure.h"
#include "controller/savegame.h"
#include "engine/output.h"

namespace mirvol {

// A file as a walkthrough or a report names it: relative to the working
// folder when it lies there or below, else as given.
std::string NameFromWorkingFolder(const std::string& file);

// Why the game window is being hidden.
enum class GameEnd {
    kNone,          // not an ending: the player left, or a start failed
    kAfterEnd,      // the command after "выход" or after a move into a final location
    kFinalPassage,  // an item rule's passage reached a final location
};

class GameController {
public:
    explicit GameController(Display& display);  // becomes the engine's display
    ~GameController();                          // releases the scenario text

    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    // The editor's "Запустить" after its save: the file must open for reading
    // ("Не открыть файл", "Error"), then RunScenario and, when the game
    // started, ShowLocation.  A failure hides the game window.  The game's
    // relative names are looked up from `gameFolder` (loader.h); empty: the
    // working folder.
    bool RunFromEditor(const std::string& fileName, const std::string& gameFolder = {});

    // RunFromEditor into emptied panes: the windowed front ends' start of a
    // new game, so that nothing of an earlier game stays above it.
    // `shownFile`, when given, is the scenario as the player knows it when
    // `fileName` is a copy of its text (the editor runs a read-only or
    // converted text from memory): saves, recordings and loads name it, and
    // the copy is read for it.
    bool RunAfresh(const std::string& fileName, const std::string& gameFolder,
                   const std::string& shownFile = {});

    // Releases the text, StartGame from `gameFolder` (empty: the working
    // folder), shows the window when it started.
    bool RunScenario(const std::string& fileName, const std::string& gameFolder = {});

    // Enter in the command field or "Run": the command is Windows-1251.
    // Answers true when the command ran to its end (the window then selects
    // the command field's text).  While no scenario text is held (after
    // "Close", or a "Новая" whose file did not load) the command is ignored
    // and the answer is false.
    bool RunGame(std::string_view command);

    void Close();                               // "Close"
    // "Новая" with a chosen file; true when the new game started.  Names in
    // it are looked up as for RunScenario.
    bool NewGame(const std::string& fileName, const std::string& gameFolder = {});
    void Exit();                                // "Выход"
    void About();                               // "О программе"

    // Whether a scenario text is held, that is whether commands are played.
    bool HasScenario() const;

    // Whether the game has ended: the next command hides the window first.
    bool IsGameOver() const;

    // "Сохранить игру…": writes the game in progress to the file, replacing
    // it whole or not at all (format: controller/savegame.h).
    bool SaveGame(const std::string& fileName);

    // "Загрузить игру…": puts back a game saved from the scenario being
    // played, then draws its location into emptied panes and shows the
    // window.  A file of another scenario, of a scenario changed since, or a
    // damaged or cut one is refused with a box, and nothing changes.
    bool LoadGame(const std::string& fileName);

    // "Отменить ход": the state before the last command that changed the
    // game (or before the last restart or load), drawn as LoadGame draws.
    // The last kUndoDepth of them are kept; a new game forgets them.
    bool Undo();
    bool CanUndo() const;
    static constexpr std::size_t kUndoDepth = 1000;

    // "Начать заново": the scenario started last, from its beginning; the
    // state before can be undone.  When it does not load, the game goes on.
    bool Restart();

    // The scenario file started last (absolute), or empty.
    const std::string& ScenarioFile() const { return scenarioFile_; }

    // The scenario as the player knows it: the file RunAfresh was told it
    // stands for, else ScenarioFile().
    const std::string& ShownScenarioFile() const {
        return shownFile_.empty() ? scenarioFile_ : shownFile_;
    }

    // The script lines of the game so far (UTF-8, as a walkthrough holds
    // them): the start, then every command, undo, restart, save and load.
    const std::vector<std::string>& Played() const { return played_; }

    // "Записывать прохождение…": writes Played() to the file and then each
    // line as it is played, until StopRecording.  False when the file cannot
    // be written.
    bool StartRecording(const std::string& fileName);
    void StopRecording();
    bool IsRecording() const { return !recording_.empty(); }

    // Asked by the display while it hides the window: whether the game ended
    // and how; kNone at any other time.
    GameEnd HidingFor() const { return hidingFor_; }

    // Called whenever a new game starts (a run from the editor, "Новая",
    // "Сыграть ещё раз"), before its window is shown; not for a restart, a
    // load or an undo, which go on with the same game.
    void OnGameStarted(std::function<void()> started) { onStarted_ = std::move(started); }

    // "Сыграть ещё раз": ScenarioFile() again from its start, in empty
    // panes, as a run from the editor starts it (a new game: nothing to
    // undo).  False when none was started or it did not start again.
    bool PlayAgain();

private:
    void Began(std::string_view line);  // a game started: ":run " or ":new "
    void Note(std::string line);       // one more script line played
    void Refuse(std::string_view text);  // a box with the application's title
    void Redraw();                     // the location into emptied panes, the window shown
    void Remember(GameSnapshot&& before);  // one more step to undo
    // A file of the game as the player knows it, and back: the copy run
    // for the shown scenario is named as that scenario.
    std::string Shown(const std::string& file) const;
    std::string Actual(const std::string& file) const;
    bool WriteRecordingLine(const std::string& line);  // false when it failed
    // The hashes of the scenario's text as it started and of the text loaded
    // now, each worked out once per text.
    std::uint64_t ScenarioHash();
    std::uint64_t PlayingHash();

    Display& display_;
    std::string scenarioFile_;         // the file started last, absolute
    std::string gameFolder_;           // where its relative names are looked up first
    std::string shownFile_;            // the scenario it is a copy of (absolute), or empty
    std::string pendingShown_;         // told to the run starting now
    std::shared_ptr<char[]> scenarioText_;  // its text as it started
    std::uint64_t scenarioHash_ = 0;        // the hash of that text, once asked
    bool scenarioHashed_ = false;
    std::shared_ptr<char[]> hashedText_;    // the text playingHash_ belongs to
    std::uint64_t playingHash_ = 0;
    std::deque<GameSnapshot> undo_;    // the oldest first
    GameSnapshot before_;              // the state before the command running
    std::vector<std::string> played_;
    std::string recording_;            // the walkthrough being recorded, or empty
    GameEnd hidingFor_ = GameEnd::kNone;  // set only around a command's hides
    std::function<void()> onStarted_;     // told of each new game
};

}  // namespace mirvol
