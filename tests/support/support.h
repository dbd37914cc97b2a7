// Shared fixture for engine tests: a clean engine, a recording display and a
// temporary working folder for scenario files.
//
// Scenario texts are written in the tests in UTF-8 with "\n" line ends;
// WriteScenario stores them as a real scenario file (code page 866, CR LF).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/codepage.h"
#include "engine/loader.h"
#include "engine/recorder.h"
#include "engine/state.h"
#include "engine/view.h"
#include "scenario/unicode.h"

namespace mirvol::testing {

// UTF-8 with "\n" -> Windows-1251 with CR LF.
inline std::string WinText(std::string_view utf8) {
    std::string win = WinFromUtf8(utf8);
    std::string out;
    for (char c : win) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// An encoded scenario file of the plain (code page 866) bytes.
inline std::string Encoded(std::string_view plain) { return EncodeBytes(plain); }

class EngineTest : public ::testing::Test {
protected:
    RecordingDisplay out;
    std::filesystem::path dir;

    void SetUp() override {
        ResetGameState();
        SetDisplay(&out);
        dir = std::filesystem::temp_directory_path() /
              ("mirvol-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        oldCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }

    void TearDown() override {
        ReleaseScenarioText();
        ResetGameState();
        SetDisplay(nullptr);
        std::filesystem::current_path(oldCwd_);
        std::filesystem::remove_all(dir);
    }

    // Writes raw bytes to a file in the working folder; answers its name.
    std::string WriteBytes(const std::string& name, std::string_view bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
        return name;
    }

    // Writes a scenario file: UTF-8 text -> code page 866 with CR LF.
    std::string WriteScenario(const std::string& name, std::string_view utf8) {
        return WriteBytes(name, WinToDos(WinText(utf8)));
    }

    // Writes the scenario as game.scn and starts a game on it; when it has
    // started, draws the start location as a run from the editor does.
    bool StartScenario(std::string_view utf8) {
        WriteScenario("game.scn", utf8);
        if (!StartGame("game.scn")) return false;
        ShowLocation();
        return true;
    }

    // A pane's lines in UTF-8, for readable comparisons.
    static std::vector<std::string> Utf8Lines(const std::vector<std::string>& pane) {
        std::vector<std::string> lines;
        for (const std::string& l : pane) lines.push_back(Utf8FromWin(l));
        return lines;
    }
    std::vector<std::string> Main() const { return Utf8Lines(out.Main()); }
    std::vector<std::string> Sight() const { return Utf8Lines(out.Sight()); }
    std::vector<std::string> Inventory() const { return Utf8Lines(out.Inventory()); }
    std::vector<std::string> Exits() const { return Utf8Lines(out.Exits()); }

    // Message boxes as "caption: text" in UTF-8.
    std::vector<std::string> Boxes() const {
        std::vector<std::string> boxes;
        for (const ShownBox& b : out.boxes)
            boxes.push_back(Utf8FromWin(b.caption) + ": " + Utf8FromWin(b.text));
        return boxes;
    }

private:
    std::filesystem::path oldCwd_;
};

}  // namespace mirvol::testing
