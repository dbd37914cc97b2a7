#include "controller/controller.h"

#include <exception>
#include <fstream>
#include <string>

#include "engine/commands.h"
#include "engine/cp1251.h"
#include "engine/errors.h"
#include "engine/loader.h"
#include "engine/reader.h"
#include "engine/state.h"
#include "engine/view.h"

namespace mirvol {

namespace {

// Whether the file can be opened for reading; it is closed again at once.
bool CanOpen(const std::string& fileName) {
    return std::ifstream(fileName, std::ios::binary).is_open();
}

void CannotOpen() { ShowMessage("Не открыть файл"_cp, "Error"); }

// Draws the location at ScanPos.  When the drawing is abandoned by a
// failure, the cursor is put back where it stood before, at the location's
// Body, so that the next command starts from the player's location.
void ShowLocationKeepingCursor() {
    const char* const resting = g.ScanPos;
    try {
        ShowLocation();
    } catch (...) {
        g.ScanPos = resting;
        throw;
    }
}

}  // namespace

GameController::GameController(Display& display) : display_(display) {
    SetDisplay(&display_);
}

GameController::~GameController() {
    ReleaseScenarioText();
    if (g.Out == &display_) SetDisplay(nullptr);
}

bool GameController::RunFromEditor(const std::string& fileName) {
    if (!CanOpen(fileName)) {
        CannotOpen();
        return false;
    }
    bool started = false;
    try {
        started = RunScenario(fileName);
        if (started) ShowLocationKeepingCursor();
    } catch (...) {
        CloseGameWindow();
        return false;
    }
    return started;
}

bool GameController::RunScenario(const std::string& fileName) {
    ReleaseScenarioText();
    bool started = false;
    try {
        started = StartGame(fileName.c_str());
    } catch (...) {
        ReleaseScenarioText();  // an abandoned load leaves no game
        throw;
    }
    if (!started) {
        ReleaseScenarioText();
        return false;
    }
    display_.ShowGameWindow();
    return true;
}

bool GameController::RunGame(std::string_view command) {
    if (!HasScenario()) return false;
    const std::string text(command);
    return RunGuarded([&] {
        if (g.GameOver) CloseGameWindow();
        ExecuteCommand(text.c_str());
    });
}

void GameController::Close() {
    RunGuarded([] {
        ReleaseScenarioText();
        ClearPanes();
        CloseGameWindow();
    });
}

void GameController::NewGame(const std::string& fileName) {
    if (!CanOpen(fileName)) {
        CannotOpen();
        return;
    }
    RunGuarded([&] {
        ReleaseScenarioText();
        bool loaded = false;
        try {
            loaded = LoadScenario(fileName.c_str());
        } catch (...) {
            ReleaseScenarioText();
            throw;
        }
        if (!loaded) {
            ReleaseScenarioText();
            return;
        }
        ReadToken();
        ClearPanes();
        ShowLocationKeepingCursor();
    });
}

void GameController::Exit() {
    RunGuarded([] { CloseGameWindow(); });
}

void GameController::About() {
    RunGuarded([] { ShowMessage("Интерпретатор текстовых игр"_cp, "About"); });
}

bool GameController::HasScenario() const { return HasScenarioText(); }

bool GameController::IsGameOver() const { return g.GameOver != 0; }

}  // namespace mirvol
