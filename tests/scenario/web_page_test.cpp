// Publishing a game as one web page: the files put in the page, the page
// itself and the errors of a publication.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/errors.h"
#include "scenario/encoder.h"
#include "scenario/file_write.h"
#include "scenario/web_page.h"
#include "tests/support/support.h"

namespace mirvol {
namespace {

namespace fs = std::filesystem;
using testing::EngineTest;

using WebPageTest = EngineTest;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A scenario whose first location continues into `next` (nothing when empty).
std::string Part(std::string_view label, std::string_view continuation) {
    std::string text = "#" + std::string(label) + "\n ИМЯ \"" + std::string(label) + "\"\n";
    if (!continuation.empty()) text += " СЕВЕР " + std::string(continuation) + "\n";
    return text;
}

// The files of a published game: names in order, each the encoding of the
// scenario the player would read under that name.
TEST_F(WebPageTest, CollectsTheGameAndEveryContinuation) {
    struct File {
        std::string path;  // relative to the working folder
        std::string text;  // UTF-8 scenario
    };
    struct Case {
        const char* name;
        std::vector<File> files;
        std::string game;
        std::vector<std::string> names;    // in the page
        std::vector<std::string> missing;  // UTF-8
    };
    const std::vector<Case> cases = {
        {"no continuation", {{"game.scn", Part("зал", "")}}, "game.scn", {"game.scn"}, {}},
        {"game in a folder is named without it",
         {{"sub/game.scn", Part("зал", "")}}, "sub/game.scn", {"game.scn"}, {}},
        {"continuation from the working folder",
         {{"game.scn", Part("зал", "") + " ПРОДОЛЖЕНИЕ two.scn\n"},
          {"two.scn", Part("двор", "")}},
         "game.scn", {"game.scn", "two.scn"}, {}},
        {"continuation from the folder of the file naming it; names folded as the player opens them",
         {{"sub/game.scn", Part("зал", "") + " продолжение Two.SCN\n"},
          {"sub/two.scn", Part("двор", "")}},
         "sub/game.scn", {"game.scn", "two.scn"}, {}},
        {"quoted name kept as it stands",
         {{"game.scn", Part("зал", "") + " ВНИЗ продолжение \"Two.scn\"\n"},
          {"Two.scn", Part("двор", "")}},
         "game.scn", {"game.scn", "Two.scn"}, {}},
        {"chains and cycles: each file once",
         {{"game.scn", Part("зал", "") + " продолжение two.scn\n"},
          {"two.scn", Part("двор", "") + " ВНИЗ продолжение \"three.scn\"\n продолжение game.scn\n"},
          {"three.scn", Part("сад", "") + " продолжение two.scn\n"}},
         "game.scn", {"game.scn", "two.scn", "three.scn"}, {}},
        {"missing continuation is left out and named once",
         {{"game.scn", Part("зал", "") + " продолжение lost.scn\n продолжение lost.scn\n"}},
         "game.scn", {"game.scn"}, {"lost.scn"}},
        {"continuation inside an include",
         {{"game.scn", Part("зал", "") + "^room.inc\n"},
          {"room.inc", "#двор\n продолжение two.scn\n"},
          {"two.scn", Part("сад", "")}},
         "game.scn", {"game.scn", "two.scn"}, {}},
    };
    int folder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path own = dir / std::to_string(++folder);  // a working folder a case
        fs::create_directories(own / "sub");
        fs::current_path(own);
        for (const File& f : c.files) WriteScenario(f.path, f.text);
        std::vector<std::string> missing;
        const std::vector<WebGameFile> files = CollectWebGame(c.game, missing);
        std::vector<std::string> names;
        for (const WebGameFile& f : files) names.push_back(f.name);
        EXPECT_EQ(names, c.names);
        std::vector<std::string> missingUtf8;
        for (const std::string& m : missing) missingUtf8.push_back(Utf8FromWin(m));
        EXPECT_EQ(missingUtf8, c.missing);
        for (const WebGameFile& f : files) {
            // The page holds what the encoder writes for the file found.
            const fs::path found = fs::exists(f.name) ? fs::path(f.name)
                                                      : fs::path(c.game).parent_path() / f.name;
            ASSERT_TRUE(EncodeScenario(found.string(), "expected.scc")) << f.name;
            EXPECT_EQ(f.bytes, ReadAll("expected.scc")) << f.name;
        }
    }
}

TEST_F(WebPageTest, UnreadableGameGivesNoFiles) {
    fs::create_directories("folder.scn");
    for (const char* game : {"absent.scn", "folder.scn"}) {
        std::vector<std::string> missing;
        EXPECT_TRUE(CollectWebGame(game, missing).empty()) << game;
    }
}

// The game goes in place of the mark, names and bytes in base64, so that no
// byte of a file can end the page's script element.
TEST(WebPageTextTest, PutsTheFilesInPlaceOfTheMark) {
    const std::vector<WebGameFile> files = {{"a.scn", "ESC</script>"}, {"b", ""}};
    // The key names the game's saves: the keys here are those the pages
    // published before computed in the browser, over the same text.
    EXPECT_EQ(WebPage("<p>@MIRVOL_GAME@</p>", files),
              "<p>{\"files\":[[\"YS5zY24=\",\"RVNDPC9zY3JpcHQ+\"],[\"Yg==\",\"\"]],"
              "\"key\":\"d588fcde2f3f5b62\"}</p>");
    EXPECT_EQ(WebPage("@MIRVOL_GAME@", {}), "{\"files\":[],\"key\":\"d095202279b28c9e\"}");
    // Only a page for tests says so; the page plays a walkthrough in its
    // address only then.
    EXPECT_EQ(WebPage("@MIRVOL_GAME@", {{"b", ""}}, WebPageUse::Tests),
              "{\"files\":[[\"Yg==\",\"\"]],\"key\":\"acc3c427afb08450\",\"tests\":true}");
    // The block drawn before the runtime is ready, in base64 ("</script>"
    // stays out of the page's text); the saves' key does not change.
    EXPECT_EQ(WebPage("@MIRVOL_GAME@", {{"b", ""}}, WebPageUse::Tests, "> :run b\n|</script>\n"),
              "{\"files\":[[\"Yg==\",\"\"]],\"key\":\"acc3c427afb08450\","
              "\"first\":\"PiA6cnVuIGIKfDwvc2NyaXB0Pgo=\",\"tests\":true}");
}

// What a publication writes or says.
TEST_F(WebPageTest, ExportWritesThePageOrSaysWhy) {
    WriteScenario("game.scn", Part("зал", ""));
    WriteBytes("player.html", "<html>@MIRVOL_GAME@</html>");
    WriteBytes("old.html", "<html>no place for a game</html>");
    fs::create_directories("folder");
    struct Case {
        const char* name;
        std::string game, runtime, target;
        std::string_view error;  // empty: the page is written
    };
    const std::vector<Case> cases = {
        {"written", "game.scn", "player.html", "out.html", {}},
        {"no runtime found", "game.scn", "", "out2.html", kWebNoRuntimeText},
        {"runtime missing", "game.scn", "absent.html", "out2.html", kWebNoRuntimeText},
        {"runtime without the mark", "game.scn", "old.html", "out2.html", kWebBadRuntimeText},
        {"game missing", "absent.scn", "player.html", "out2.html", kWebNoGameText},
        {"target a folder", "game.scn", "player.html", "folder", kWriteNotRegularText},
        {"target in no folder", "game.scn", "player.html", "none/out.html", kWebWriteFailedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WebExport result = ExportWebPage(c.game, c.runtime, c.target);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.written, c.error.empty());
        if (result.written) {
            std::vector<std::string> missing;
            EXPECT_EQ(ReadAll(c.target),
                      WebPage(ReadAll(c.runtime), CollectWebGame(c.game, missing)));
        } else {
            EXPECT_FALSE(fs::exists(c.target) && fs::is_regular_file(c.target));
        }
    }
}

// A scenario that names itself and another file in many ways packs each
// file once: the other names refer to its bytes.
TEST_F(WebPageTest, EachFilePackedOnceWhateverItsNames) {
    std::string game = Part("зал", "");
    std::string dots = ".";
    for (int i = 0; i < 40; ++i, dots += "/.")
        game += " ПРОДОЛЖЕНИЕ \"" + dots + "/game.scn\"\n ПРОДОЛЖЕНИЕ \"" + dots + "/two.scn\"\n";
    WriteScenario("game.scn", game);
    WriteScenario("two.scn", Part("двор", "") + " ПРОДОЛЖЕНИЕ \"./game.scn\"\n");
    std::vector<std::string> missing;
    const std::vector<WebGameFile> files = CollectWebGame("game.scn", missing);
    ASSERT_EQ(files.size(), 81u);
    std::size_t packed = 0;
    for (const WebGameFile& f : files) {
        if (f.sameAs < 0) {
            ++packed;
            continue;
        }
        ASSERT_LT(f.sameAs, static_cast<int>(files.size()));
        EXPECT_LT(files[f.sameAs].sameAs, 0) << f.name;
        EXPECT_TRUE(f.bytes.empty());
    }
    EXPECT_EQ(packed, 2u);
    EXPECT_LT(WebPage("@MIRVOL_GAME@", files).size(), 4 * (files[0].bytes.size() + files[1].bytes.size()));
    EXPECT_EQ(WebPage("@MIRVOL_GAME@", {{"a", "x"}, {"./a", "", 0}}),
              "{\"files\":[[\"YQ==\",\"eA==\"],[\"Li9h\",0]],\"key\":\"b221f9d263b8d747\"}");
}

// A publication refused writes nothing and says why; the player's message
// and place for a game that does not load.
TEST_F(WebPageTest, ExportRefusesWhatThePlayerRefuses) {
    WriteBytes("player.html", "<html>@MIRVOL_GAME@</html>");
    fs::create_directories("sub/part");
    WriteScenario("game.scn", Part("зал", "") + "^room.inc\n");
    WriteScenario("room.inc", "#двор\n");
    WriteScenario("lost.scn", Part("зал", "") + "^absent.inc\n");
    WriteBytes("utf8.scn", "#зал\r\n ИМЯ \"зал\"\r\n");
    WriteScenario("secret.txt", "#тайник\n");
    WriteScenario("sub/outside.scn", Part("зал", "") + "^../secret.txt\n");
    WriteScenario("sub/deep.scn", Part("зал", "") + " ПРОДОЛЖЕНИЕ \"part/two.scn\"\n");
    WriteScenario("sub/part/two.scn", Part("двор", ""));
    struct Case {
        const char* name;
        std::string game, target;
        bool allowOutside;
        std::string error;   // UTF-8; empty: written
        std::string place;   // FILE:LINE:COLUMN, when the player gives one
    };
    const std::vector<Case> cases = {
        {"the page over the scenario", "game.scn", "game.scn", false, Utf8FromWin(kWriteGameFileText), ""},
        {"the page over an include", "game.scn", "room.inc", false, Utf8FromWin(kWriteGameFileText), ""},
        {"an include that is missing", "lost.scn", "out.html", false,
         Utf8FromWin(ScriptErrorText(9)), "lost.scn:3:1"},
        {"a UTF-8 scenario", "utf8.scn", "out.html", false,
         "Файл в кодировке UTF-8, а сценарий пишется в кодировке 866", "utf8.scn:1:1"},
        {"a file outside the game's folder", "sub/outside.scn", "out.html", false,
         Utf8FromWin(kWebOutsideText), ""},
        {"outside, allowed", "sub/outside.scn", "out.html", true, "", ""},
        {"a continuation in a subfolder", "sub/deep.scn", "out.html", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove("out.html");
        const std::string before = ReadAll(c.target);
        const WebExport result = ExportWebPage(c.game, "player.html", c.target, {c.allowOutside, false});
        EXPECT_EQ(Utf8FromWin(result.error), c.error);
        EXPECT_EQ(result.written, c.error.empty());
        if (result.place) {
            EXPECT_EQ(result.place->file + ":" + std::to_string(result.place->line) + ":" +
                          std::to_string(result.place->column), c.place);
        } else {
            EXPECT_EQ(c.place, "");
        }
        if (!result.written) {
            EXPECT_EQ(ReadAll(c.target), before);
        }
    }
    std::vector<std::string> missing;
    std::vector<std::string> names;
    for (const WebGameFile& f : CollectWebGame("sub/deep.scn", missing)) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"deep.scn", "part/two.scn"}));
}

}  // namespace
}  // namespace mirvol
