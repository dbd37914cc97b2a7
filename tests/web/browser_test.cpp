// The published page played in headless Chromium.  A walkthrough handed to
// a page for tests in its address ("#walkthrough=LINES") gives exactly the
// transcript that mirvol-play --transcript gives for it; a published page
// ignores it.  Saves belong to the game, not to its file name.  The page of
// the example game is small and shows its first location at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/codepage.h"
#include "scenario/unicode.h"
#include "tests/support/files.h"

namespace mirvol {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}


std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Everything but unreserved characters as %XX, as encodeURIComponent does.
std::string UriComponent(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || std::string_view("-_.!~*'()").find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The text of the element with the id, its markup's character references
// undone (the serializer writes &amp; &lt; &gt; and &nbsp; in text).
std::string ElementText(const std::string& dom, const std::string& tag, const std::string& id) {
    const std::string open = "<" + tag + " id=\"" + id + "\"";
    size_t start = dom.find(open);
    if (start == std::string::npos) return "(no element " + id + ")";
    start = dom.find('>', start) + 1;
    const size_t end = dom.find("</" + tag + ">", start);
    const std::string raw = dom.substr(start, end - start);
    std::string text;
    for (size_t i = 0; i < raw.size(); ++i) {
        bool replaced = false;
        for (const auto& [entity, ch] : {std::pair<std::string_view, std::string_view>{"&amp;", "&"},
                                         {"&lt;", "<"}, {"&gt;", ">"}, {"&nbsp;", "\u00a0"}}) {
            if (raw.compare(i, entity.size(), entity) == 0) {
                text += ch;
                i += entity.size() - 1;
                replaced = true;
                break;
            }
        }
        if (!replaced) text += raw[i];
    }
    return text;
}

// Two places a step apart, for the saves.
constexpr const char* kShoreAndForest =
    "#берег\n"
    " ИМЯ \"Берег\"\n"
    " СЕВЕР лес\n"
    "#лес\n"
    " ИМЯ \"Лес\"\n"
    " ЮГ берег\n";

class BrowserTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("mirvol-web-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "profile");
    }
    void TearDown() override { fs::remove_all(dir); }

    // A scenario file: UTF-8 text with "\n" -> code page 866 with CR LF.
    void WriteScenario(const std::string& name, const std::string& utf8) {
        std::string bytes;
        for (const char c : WinToDos(WinFromUtf8(utf8))) {
            if (c == '\n') bytes += '\r';
            bytes += c;
        }
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }

    // mirvol-play --export-html GAME in `cwd`, a page for tests unless
    // `published`: the page's path.
    fs::path Export(const fs::path& cwd, const std::string& game, bool published = false,
                    const std::string& name = "page.html") {
        const fs::path page = dir / name;
        int status = -1;
        testing::RunProgram("cd " + Quoted(cwd.string()) + " && " + Quoted(MIRVOL_PLAY) +
                " --export-html " + (published ? "" : "--test-page ") + Quoted(game) + " " +
                Quoted(page.string()),
            &status);
        EXPECT_EQ(status, 0);
        return page;
    }

    // The page once it shows its game (a page for tests: once it has played
    // its walkthrough), as headless Chromium serializes it.  The browser's
    // profile, and the page's storage in it, stays for the next call.
    // `how`: "--held" for the page with its runtime held back, once it
    // shows its first location; "--early COMMAND..." for the page once it
    // takes commands, the commands typed before its runtime was ready.
    std::string Browse(const fs::path& page, const std::string& fragment,
                       const std::string& how = "") {
        int status = -1;
        std::string dom = testing::RunProgram(
            Quoted(MIRVOL_NODE) + " " + Quoted(MIRVOL_PAGE_DOM) + " " + Quoted(MIRVOL_CHROMIUM) +
                " " + Quoted((dir / "profile").string()) + " " +
                Quoted("file://" + page.string() + fragment) + " " + how,
            &status);
        EXPECT_EQ(status, 0) << "the page did not show its game: " << page;
        return dom;
    }

    // The transcript the page gives for the walkthrough.
    std::string PageTranscript(const fs::path& page, const std::string& walkthrough) {
        return ElementText(Browse(page, "#walkthrough=" + UriComponent(walkthrough)), "pre",
                           "transcript");
    }

    // The transcript mirvol-play gives for it in `cwd`.
    std::string PlayerTranscript(const fs::path& cwd, const std::string& walkthrough) {
        std::ofstream(dir / "walkthrough", std::ios::binary) << walkthrough;
        return testing::RunProgram("cd " + Quoted(cwd.string()) + " && " + Quoted(MIRVOL_PLAY) +
                   " --transcript < " + Quoted((dir / "walkthrough").string()));
    }
};

// The example game from its start to its ending, as its stored transcript.
TEST_F(BrowserTest, ExampleWalkthroughGivesTheStoredTranscript) {
    const fs::path examples = MIRVOL_EXAMPLES;
    const std::string expected = ReadFile(examples / "lighthouse.transcript");
    ASSERT_FALSE(expected.empty());
    const fs::path page = Export(examples, "lighthouse.scn");
    EXPECT_EQ(PageTranscript(page, ReadFile(examples / "lighthouse.walkthrough")), expected);
}

// A game that continues in another file, ends, and meets the player's errors:
// the page plays it as the terminal player does.
TEST_F(BrowserTest, WalkthroughsGiveThePlayersTranscripts) {
    WriteScenario("game.scn",
                  "#берег\n"
                  " ИМЯ \"Берег\"\n"
                  " Описание\n"
                  "  \"Лодка у воды.\"\n"
                  " Конец\n"
                  " ВНИЗ продолжение \"part2.scn\"\n"
                  "$камень\n"
                  " РАСПОЛОЖЕНИЕ берег\n"
                  " ПОДНИМАЕТСЯ\n");
    WriteScenario("part2.scn",
                  "#остров\n"
                  " ИМЯ \"Остров\"\n"
                  " Описание\n"
                  "  \"Маленький остров & <тишина>.\"\n"
                  " Конец\n"
                  " ВЫХОД\n");
    struct Case {
        const char* name;
        std::string walkthrough;
    };
    const std::vector<Case> cases = {
        {"continuation into another file, then the end of the game",
         ":run game.scn\nвзять камень\nинвентарь\nвниз\nсмотреть\nсевер\n"},
        {"errors: a file not in the page, no game, unpaired quotes; CR LF lines",
         ":run absent.scn\r\nсевер\r\n:run game.scn\r\nосмотреть \"камень\r\n:close\r\n"},
        {"new game, exit and a last line without its line end",
         ":run game.scn\n:new game.scn\n:exit\nюг"},
    };
    const fs::path page = Export(dir, "game.scn");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string expected = PlayerTranscript(dir, c.walkthrough);
        ASSERT_NE(expected.find("[window]"), std::string::npos);
        EXPECT_EQ(PageTranscript(page, c.walkthrough), expected);
    }
}

// "Сохранить" keeps the game in the browser's storage, where the page finds
// it again when it is opened anew; "Отменить ход" takes a move back.
TEST_F(BrowserTest, GameIsSavedInTheBrowserAndLoadedAgain) {
    WriteScenario("game.scn",
                  std::string(kShoreAndForest) +
                  "$камень\n"
                  " ИМЯ \"камень\"\n"
                  " РАСПОЛОЖЕНИЕ берег\n"
                  " ПОДНИМАЕТСЯ\n");
    const fs::path page = Export(dir, "game.scn");
    const std::string none = PageTranscript(page, ":run game.scn\n[[load]]\n");
    EXPECT_NE(none.find("! Мирвол: Нет сохранённой игры."), std::string::npos) << none;
    const std::string saved =
        PageTranscript(page, ":run game.scn\nвзять камень\nсевер\n[[save]]\n[[undo]]\n"
                             ":expect location берег\n:expect carried камень\n");
    EXPECT_EQ(saved.find("FAILED"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("! "), std::string::npos) << saved;
    // Opened again, in the same browser: the game as it was saved.
    const std::string loaded = PageTranscript(
        page, ":run game.scn\n[[load]]\n:expect location лес\n:expect carried камень\n");
    EXPECT_EQ(loaded.find("FAILED"), std::string::npos) << loaded;
    EXPECT_EQ(loaded.find("! "), std::string::npos) << loaded;
    EXPECT_NE(loaded.find("[expect] ok"), std::string::npos) << loaded;
}

// Two games of the same file name in one browser keep their own saves;
// a game that has ended cannot be saved over a save.
TEST_F(BrowserTest, SavesBelongToTheGameNotToItsFileName) {
    const std::string game =
        "#берег\n"
        " ИМЯ \"Берег\"\n"
        " СЕВЕР лес\n"
        "#лес\n"
        " ИМЯ \"Лес\"\n"
        " ВЫХОД\n";
    fs::create_directories(dir / "one");
    fs::create_directories(dir / "two");
    WriteScenario("one/game.scn", game);
    WriteScenario("two/game.scn", game + "#поле\n ИМЯ \"Поле\"\n");
    const fs::path one = Export(dir / "one", "game.scn", false, "one.html");
    const fs::path two = Export(dir / "two", "game.scn", false, "two.html");
    const std::string saved = PageTranscript(one, ":run game.scn\n[[save]]\n");
    EXPECT_EQ(saved.find("! "), std::string::npos) << saved;
    const std::string other = PageTranscript(two, ":run game.scn\n[[load]]\n");
    EXPECT_NE(other.find("! Мирвол: Нет сохранённой игры."), std::string::npos) << other;
    // After the end there is nothing to save, and the earlier save stays.
    const std::string ended = PageTranscript(one, ":run game.scn\nсевер\n:exit\n[[save]]\n");
    EXPECT_NE(ended.find("> [[save]]\n! Мирвол: Игра окончена: сохранять нечего.\n"),
              std::string::npos) << ended;
    const std::string loaded =
        PageTranscript(one, ":run game.scn\nсевер\n:run game.scn\n[[load]]\n:expect location берег\n"
                            ":expect window shown\n");
    EXPECT_EQ(loaded.find("FAILED"), std::string::npos) << loaded;
    EXPECT_EQ(loaded.find("! "), std::string::npos) << loaded;
}

// Several saves by name, each loaded by its name.
TEST_F(BrowserTest, NamedSavesAreKeptApart) {
    WriteScenario("game.scn", kShoreAndForest);
    const fs::path page = Export(dir, "game.scn");
    const std::string made = PageTranscript(
        page, ":run game.scn\n[[save:у воды]]\nсевер\n[[save:в лесу]]\n[[load:у воды]]\n"
              ":expect location берег\n[[load:в лесу]]\n:expect location лес\n"
              "[[load:нет такого]]\n");
    EXPECT_EQ(made.find("FAILED"), std::string::npos) << made;
    EXPECT_NE(made.find("> [[load:нет такого]]\n! Мирвол: Нет сохранённой игры.\n"),
              std::string::npos) << made;
    // The newest save is the one loaded without a name.
    const std::string newest =
        PageTranscript(page, ":run game.scn\n[[load]]\n:expect location лес\n");
    EXPECT_EQ(newest.find("FAILED"), std::string::npos) << newest;
}

// A published page plays its game and ignores a walkthrough in its address,
// which would otherwise press its buttons over the player's saves.
TEST_F(BrowserTest, PublishedPageIgnoresTheWalkthroughHook) {
    WriteScenario("game.scn",
                  "#берег\n"
                  " ИМЯ \"Берег\"\n"
                  " СЕВЕР лес\n"
                  "#лес\n"
                  " ИМЯ \"Лес\"\n");
    const fs::path tests = Export(dir, "game.scn");
    const fs::path published = Export(dir, "game.scn", true, "published.html");
    EXPECT_EQ(PageTranscript(tests, ":run game.scn\nсевер\n[[save]]\n").find("! "), std::string::npos);
    const std::string dom =
        Browse(published, "#walkthrough=" + UriComponent(":run game.scn\n[[save]]\n"));
    EXPECT_EQ(ElementText(dom, "pre", "transcript"), "");
    EXPECT_EQ(dom.find("data-walkthrough=\"done\""), std::string::npos);
    EXPECT_NE(dom.find("data-first-location-ms="), std::string::npos);
    EXPECT_NE(dom.find("<div>БЕРЕГ</div>"), std::string::npos);
    // The save made before is the player's still.
    const std::string loaded = PageTranscript(tests, ":run game.scn\n[[load]]\n:expect location лес\n");
    EXPECT_EQ(loaded.find("FAILED"), std::string::npos) << loaded;
}

// The example's page: well under the 500 KB it may take, its module
// gzip-compressed; opened plainly it shows the first location; its script
// notes when it did, counted from the navigation.
TEST_F(BrowserTest, ExamplePageShowsItsFirstLocation) {
    const fs::path page = Export(MIRVOL_EXAMPLES, "lighthouse.scn", true);
    const auto size = fs::file_size(page);
    EXPECT_LT(size, 300u * 1000u);
    // base64 of gzip's first bytes (1f 8b 08)
    EXPECT_NE(testing::FileBytes(page.string()).find(
                  "<script id=\"mirvol-module\" type=\"application/octet-stream\">H4sI"),
              std::string::npos);
    const auto started = std::chrono::steady_clock::now();
    const std::string dom = Browse(page, "");
    const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    const size_t pane = dom.find("id=\"pane-main\"");
    ASSERT_NE(pane, std::string::npos);
    const std::string first = "<div>ПРИЧАЛ</div>";
    EXPECT_EQ(dom.compare(dom.find('>', pane) + 1, first.size(), first), 0);
    const size_t at = dom.find("data-first-location-ms=\"");
    ASSERT_NE(at, std::string::npos);
    const std::string ms = dom.substr(at + 24, dom.find('"', at + 24) - at - 24);
    std::cout << "page " << size << " bytes; first location after " << ms
              << " ms in the page; Chromium ran " << wall.count() << " ms\n";
    RecordProperty("page_bytes", std::to_string(size));
    RecordProperty("first_location_ms", ms);
}

// The markup without the moments the page noted.
std::string WithoutMarks(const std::string& dom) {
    return std::regex_replace(dom, std::regex(" data-[a-z-]+-ms=\"[0-9]+\""), "");
}

// A base64 text's bytes.
std::string FromBase64(std::string_view text) {
    static constexpr std::string_view kDigits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (const char ch : text) {
        const size_t digit = kDigits.find(ch);
        if (digit == std::string_view::npos) break;
        bits = bits << 6 | static_cast<unsigned>(digit);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xff);
        }
    }
    return out;
}

// The block a page carries for its start, or "" when it carries none.
std::string FirstBlockOf(const fs::path& page) {
    const std::string bytes = ReadFile(page);
    const std::string key = ",\"first\":\"";
    const size_t at = bytes.find(key);
    if (at == std::string::npos) return "";
    return FromBase64(std::string_view(bytes).substr(at + key.size()));
}

// The published example carries its start as the player gives it, and draws
// it before its runtime is ready exactly as the runtime draws it after.
TEST_F(BrowserTest, ExamplePageDrawsItsStartBeforeItsRuntimeIsReady) {
    const fs::path examples = MIRVOL_EXAMPLES;
    const fs::path page = Export(examples, "lighthouse.scn", true);
    EXPECT_EQ(FirstBlockOf(page), PlayerTranscript(examples, ":run lighthouse.scn\n"));
    const std::string held = Browse(page, "", "--held");
    EXPECT_EQ(held.find("data-ready-ms="), std::string::npos);
    EXPECT_NE(held.find("<div>ПРИЧАЛ</div>"), std::string::npos);
    EXPECT_EQ(WithoutMarks(held), WithoutMarks(Browse(page, "")));
}

// Commands typed before the runtime is ready are carried out once it is,
// in order: "север" then "юг" leaves the player where they began.  A page
// that carries no start (published before, or by a game whose start shows
// a box) draws nothing before its runtime, and takes them all the same.
TEST_F(BrowserTest, CommandsTypedBeforeReadyAreCarriedOut) {
    WriteScenario("game.scn", kShoreAndForest);
    WriteScenario("bad.scn",
                  "#зал\n"
                  " ИМЯ \"Зал\"\n"
                  " Описание\n"
                  "  \"Тут \" \"не закрыто\n"
                  " Конец\n");
    const fs::path page = Export(dir, "game.scn", true, "game.html");
    ASSERT_NE(FirstBlockOf(page), "");
    // The same page as one published before the start was carried.
    std::string bytes = ReadFile(page);
    const size_t first = bytes.find(",\"first\":\"");
    bytes.erase(first, bytes.find('"', first + 10) + 1 - first);
    std::ofstream(dir / "old.html", std::ios::binary) << bytes;
    EXPECT_EQ(FirstBlockOf(dir / "old.html"), "");

    const std::string story = "<div class=\"echo\">&gt; юг</div><div>БЕРЕГ</div>";
    for (const char* name : {"game.html", "old.html"}) {
        SCOPED_TRACE(name);
        const std::string dom = Browse(dir / name, "", "--early север юг");
        const size_t pane = dom.find("id=\"pane-main\"");
        ASSERT_NE(pane, std::string::npos);
        EXPECT_EQ(dom.compare(dom.find('>', pane) + 1, story.size(), story), 0) << dom.substr(pane, 300);
    }

    const fs::path bad = Export(dir, "bad.scn", true, "bad.html");
    EXPECT_EQ(FirstBlockOf(bad), "");
    const std::string dom = Browse(bad, "");
    EXPECT_NE(dom.find("<div>ЗАЛ</div>"), std::string::npos);
    EXPECT_NE(dom.find("<strong>Ошибка</strong>"), std::string::npos);
}

}  // namespace
}  // namespace mirvol
