// A game published as one web page.
//
// The web runtime's player page (built with emscripten: the engine, the game
// controller and the transcript in WebAssembly, with the page's own script
// and style) has one place for a game.  Publishing puts the game there: the
// scenario and every scenario its continuation lines name, each encoded with
// its includes, under the name the player opens it by.  The page then plays
// from disk or from any static host, offline.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/cp1251.h"

namespace mirvol {

// The player page's place for the game; the runtime page holds it once.
constexpr std::string_view kWebGameMark = "@MIRVOL_GAME@";

// The runtime page's file name, looked for in share/mirvol/web.
constexpr std::string_view kWebRuntimeName = "player.html";

// Messages (Windows-1251).
constexpr std::string_view kWebNoRuntimeText = "Не найден веб-проигрыватель"_cp;
constexpr std::string_view kWebBadRuntimeText = "Веб-проигрыватель поврежден"_cp;
constexpr std::string_view kWebNoGameText = "Не открыть файл"_cp;
constexpr std::string_view kWebWriteFailedText = "Не удалось записать страницу"_cp;
constexpr std::string_view kWebNoContinuationText = "Не найден файл продолжения"_cp;

// One file of the published game.
struct WebGameFile {
    std::string name;   // as the player opens it: the game's own file name
                        // without its folder, a continuation as its line names it
    std::string bytes;  // the encoded scenario ("ESC" ...)
};

// The game and the scenarios it continues into, directly or not, each once.
// A continuation is looked for from the working directory, then from the
// folder of the file whose line names it; one found nowhere is added to
// `missing` (its name as the line has it, Windows-1251) and left out, so the
// page says what the player says: that the file is not there.  Empty when
// the game itself cannot be read.
std::vector<WebGameFile> CollectWebGame(const std::string& game, std::vector<std::string>& missing);

// What a page is for.  A published page plays its game and nothing else; a
// page for tests also plays a walkthrough given in its address
// ("#walkthrough=LINES"), which could otherwise overwrite a player's saves.
enum class WebPageUse { Published, Tests };

// The runtime page with the files put in its place for the game.
std::string WebPage(std::string_view runtimePage, const std::vector<WebGameFile>& files,
                    WebPageUse use = WebPageUse::Published);

// The runtime page beside a program: PROGRAM_DIR/../share/mirvol/web (the
// build tree and an installed program alike), then `installedDir`.  Empty
// when there is none.
std::string FindWebRuntime(const std::string& installedDir);

// What a publication gives: an error (Windows-1251) when no page was written;
// the continuations that were not found otherwise.
struct WebExport {
    bool written = false;
    std::string error;
    std::vector<std::string> missing;
};

// Publishes `game` as the page `target`, with the runtime page `runtime`.
WebExport ExportWebPage(const std::string& game, const std::string& runtime,
                        const std::string& target, WebPageUse use = WebPageUse::Published);

}  // namespace mirvol
