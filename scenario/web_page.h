// A game published as one web page.
//
// The web runtime's player page (built with emscripten: the engine, the game
// controller and the transcript in WebAssembly, with the page's own script
// and style) has one place for a game.  Publishing puts the game there: the
// scenario and every scenario its continuation lines name, each encoded with
// its includes, under the name the player opens it by.  The page then plays
// from disk or from any static host, offline.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cp1251.h"
#include "engine/sourcemap.h"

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

constexpr std::string_view kWebNameTwiceText =
    "Одно имя продолжения означает разные файлы, страница сыграла бы не ту игру:"_cp;
constexpr std::string_view kWebOutsideText =
    "Файлы вне папки сценария попадут на страницу; разрешите это явно:"_cp;

// One file of the published game.
struct WebGameFile {
    std::string name;   // as the player opens it: the game's own file name
                        // without its folder, a continuation as its line names it
    std::string bytes;  // the encoded scenario ("ESC" ...); empty with `sameAs`
    int sameAs = -1;    // the index of the file whose bytes these are, when
                        // another name already brought the same file
};

// The game and the scenarios it continues into, directly or not, each file
// packed once (game_files.h); every other name a continuation line gives for
// a file packed refers to its bytes.  A continuation found nowhere is added
// to `missing` (its name as the line has it, Windows-1251) and left out, so
// the page says what the player says: that the file is not there.  Empty
// when the game itself cannot be read, and with `error` set when it cannot
// be published as it plays: a scenario too large, or one name that finds
// different files from different scenarios (the page has one file a name).
std::vector<WebGameFile> CollectWebGame(const std::string& game, std::vector<std::string>& missing,
                                        std::string* error = nullptr);

// What a page is for.  A published page plays its game and nothing else; a
// page for tests also plays a walkthrough given in its address
// ("#walkthrough=LINES"), which could otherwise overwrite a player's saves.
enum class WebPageUse { Published, Tests };

// The runtime page with the files put in its place for the game, and
// `firstBlock` when not empty: the block the runtime answers for the game's
// start (UTF-8), which the page draws before its runtime is ready.
std::string WebPage(std::string_view runtimePage, const std::vector<WebGameFile>& files,
                    WebPageUse use = WebPageUse::Published, std::string_view firstBlock = {});

// The runtime page beside a program: PROGRAM_DIR/../share/mirvol/web (the
// build tree and an installed program alike), then `installedDir`.  Empty
// when there is none.
std::string FindWebRuntime(const std::string& installedDir);

// What a publication gives: an error (Windows-1251) when no page was written,
// with the place in a file the player gives for it; the continuations that
// were not found otherwise.
struct WebExport {
    bool written = false;
    std::string error;
    std::optional<SourcePlace> place;
    std::vector<std::string> missing;
    std::vector<std::string> outside;  // files of the game outside its folder
};

struct WebExportOptions {
    bool allowOutside = false;    // files outside the game's folder may go in
    bool writeProtected = false;  // a target without write permission may be replaced
    WebPageUse use = WebPageUse::Published;
    // The caller has just seen the player load the game (LoadFailureOf,
    // game_files.h): it is not loaded again, and no game state is touched,
    // so the export may run on a thread other than the game's.
    bool loadChecked = false;
    // The block the page draws before its runtime is ready, made by the
    // runtime's own session (play/first_block.h); empty: the page starts
    // when its runtime is ready.
    std::string firstBlock = {};
};

// Publishes `game` as the page `target`, with the runtime page `runtime`.
// Refused, with nothing written: a game the player does not load (its
// message and place), files of the game outside its folder unless allowed
// (`outside` names them), a target that is one of the game's files or may
// not be written (file_write.h).  The page is written whole or not at all.
WebExport ExportWebPage(const std::string& game, const std::string& runtime,
                        const std::string& target, const WebExportOptions& options = {});

}  // namespace mirvol
