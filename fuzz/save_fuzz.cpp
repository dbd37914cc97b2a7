// Save files with a semantic oracle: a load either gives a state the game
// could be in, or changes nothing at all.
//
// Input: a byte that picks the moves played before the load and the file
// the save says is playing (bit 0: take the key, bit 1: go down into the
// continuation, bit 2: the save names the continuation), then the values of
// a save file from the location on, one a line, as the format writes them.
// The lines before them (what the file is, the version, the files and
// their hashes) are the game's own, and the hash line is computed and
// appended, as a player editing a save with the documented format would:
// every value the format can carry is tried, not just the cut and damaged
// files the hash turns away.
//
// Oracle: a refused load leaves the game's state, its source map and the
// file playing as they were; an accepted one leaves the player in a
// location of the file playing, every item at a place that file can give
// it, the directives of that file, and a game that plays on.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "controller/controller.h"
#include "controller/savegame.h"
#include "engine/places.h"
#include "engine/reader.h"
#include "engine/recorder.h"
#include "engine/snapshot.h"
#include "engine/state.h"
#include "fuzz/harness.h"
#include "scenario/unicode.h"

using namespace mirvol;

namespace {

RecordingDisplay* g_shown = nullptr;
GameController* g_game = nullptr;
std::string g_files[2];       // the game's two files, absolute
std::uint64_t g_hashes[2]{};  // their texts' hashes

void Play(std::string_view utf8Command) { g_game->RunGame(WinFromUtf8(utf8Command)); }

std::string Hex(std::uint64_t value) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(value));
    return hex;
}

// The first game: two files, items that move, are destroyed and appear.
void StartGame() {
    auto dos = [](std::string_view win) { return WinToDos(std::string(win)); };
    fuzz::WriteFile("game.scn",
                    dos("#зал\r\n север сад\r\n вниз продолжение \"part2.scn\"\r\n#сад\r\n юг зал\r\n"
                        "#финал\r\n выход\r\n$ключ\r\n расположение зал\r\n поднимается\r\n"
                        "$камень\r\n расположение сад\r\n действие разбить\r\n превращается осколки\r\n"
                        "$осколки\r\n поднимается\r\n"_cp));
    fuzz::WriteFile("part2.scn", dos("nohelp\r\n#берег\r\n вверх продолжение \"game.scn\"\r\n"
                                     "$ракушка\r\n расположение берег\r\n поднимается\r\n"_cp));
    g_shown = new RecordingDisplay;
    g_game = new GameController(*g_shown);
    if (!g_game->RunFromEditor("game.scn")) fuzz::Fail("the game did not start");
    g_files[0] = AbsoluteName(g.ScenarioFile);
    g_hashes[0] = LoadedTextHash();
    Play("вниз");
    g_files[1] = AbsoluteName(g.ScenarioFile);
    g_hashes[1] = LoadedTextHash();
}

void CheckAccepted() {
    if (!LocationBody(g.CurrentLocation)) fuzz::Fail("accepted: the player is in no location");
    for (int i = 0; i < ItemCount(); ++i)
        if (!ItemPlaceCanBe(i, ItemPlace(i))) fuzz::Fail("accepted: an item at a place the game never gives");
    GameSnapshot now;
    TakeSnapshot(now);
    // The directives are the file's own: loading it afresh gives the same.
    const bool help = g.HelpAllowed;
    const bool drop = g.DropAllowed;
    RecordingDisplay quiet;
    SetDisplay(&quiet);
    const bool loaded = LoadScenario(g.ScenarioFile.c_str());
    if (!loaded || help != g.HelpAllowed || drop != g.DropAllowed)
        fuzz::Fail("accepted: directives not those of the file playing");
    PutBack(now);
    SetDisplay(g_shown);
    Play("осмотреться");
    Play("взять ключ");
    fuzz::CheckState();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        fuzz::EnterWorkDir();
        StartGame();
        return true;
    }();
    (void)ready;
    // Somewhere in the game: back at the start, then moves the input picks.
    g_game->Restart();
    if (size > 0 && (data[0] & 1)) Play("взять ключ");
    if (size > 0 && (data[0] & 2)) Play("вниз");
    const int file = size > 0 && (data[0] & 4) ? 1 : 0;
    std::string save = "Мирвол: сохранённая игра\n2\n" + g_files[0] + "\n" + Hex(g_hashes[0]) + "\n" +
                       g_files[file] + "\n" + Hex(g_hashes[file]) + "\n";
    if (size > 0) save.append(reinterpret_cast<const char*>(data) + 1, size - 1);
    fuzz::WriteFile("s.sav", save + Hex(HashBytes(save)) + "\n");

    GameSnapshot before;
    TakeSnapshot(before);
    const SourceMap sources = g.Sources;
    const std::string playing = g.ScenarioFile;
    if (g_game->LoadGame("s.sav")) {
        CheckAccepted();
    } else if (!InState(before) || g.Sources.files != sources.files || g.ScenarioFile != playing) {
        fuzz::Fail("a refused load changed the game");
    }
    fuzz::CheckState();
    return 0;
}
