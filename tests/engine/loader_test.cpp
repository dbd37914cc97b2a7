/*
 * Checks how a scenario is read from disk and loaded. ReadScenarioFile pulls a file into
 * g.ScenarioText, expanding ^ include lines and decoding encoded files. Includes are looked up
 * first in the working folder, then in the including file's folder. LoadScenario and StartGame add
 * the label scan, the cut of over-long texts, the preamble flags and the error boxes.
 * LoadScenarioReadingOn collects every script error instead of stopping, and
 * LoadScenarioKeepingOld leaves the running game intact when a new load fails. Each test writes
 * its files into the working folder, calls one entry point, and checks the text, tables, shared
 * cursor, include depth and boxes shown.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/codepage.h"
#include "engine/cp1251.h"
#include "engine/errors.h"
#include "engine/loader.h"
#include "engine/reader.h"
#include "scenario/unicode.h"
#include "tests/support/support.h"

using namespace mirvol;
using mirvol::testing::EngineTest;
using mirvol::testing::Encoded;
using mirvol::testing::WinText;

namespace {

struct File {
    std::string name;
    std::string utf8;       // "\n" line ends; written in code page 866 with CR LF
    // An encoded file is the same DOS text passed through Encoded before writing.
    bool encoded = false;   // written as an encoded file
};

class LoaderTest : public EngineTest {
protected:
    void Write(const File& f) {
        const std::filesystem::path path = f.name;
        // Files in subfolders, such as "sub/m.scn", need their folders made first.
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        const std::string dos = WinToDos(WinText(f.utf8));
        WriteBytes(f.name, f.encoded ? Encoded(dos) : dos);
    }
    // Empties the working folder, then writes the files.
    void Write(const std::vector<File>& files) {
        // Removing everything first keeps one case's files from being found by a later case's
        // include.
        for (const auto& entry : std::filesystem::directory_iterator("."))
            std::filesystem::remove_all(entry.path());
        for (const File& f : files) Write(f);
    }

    // Reads a file as a load does, without scanning it.
    std::string ReadText(const std::string& name) {
        // A fresh block of kTextSize. ReadScenarioFile moves end to one past the last character it
        // wrote, so the string needs no terminator.
        g.ScenarioText.reset(new char[kTextSize]);
        char* end = g.ScenarioText.get();
        EXPECT_TRUE(ReadScenarioFile(end, name.c_str()));
        return std::string(g.ScenarioText.get(), end);
    }

    // Reads up to the first NUL, so it depends on the load ending the text with one.
    std::string Loaded() const { return g.ScenarioText.get(); }

    static std::string Win(std::string_view utf8) { return WinFromUtf8(utf8); }

    // A failed load releases the text and clears the first location. It leaves the cursor on a
    // terminator, not a null pointer.
    void ExpectNoGame() {
        EXPECT_FALSE(HasScenarioText());
        EXPECT_EQ(g.LocationTable[0].Name[0], '\0');
        ASSERT_NE(g.ScanPos, nullptr);
        EXPECT_EQ(*g.ScanPos, '\0');
    }
};

TEST_F(LoaderTest, ReadsFilesAndIncludes) {
    struct Case {
        const char* id;
        std::vector<File> files;
        std::string main;
        std::string expected;  // UTF-8, line ends written out
    };
    const std::string inc = "$нож\n";
    // An include line up to its CR is replaced by the included text, and its LF stays. So
    // "^inc.scn" holding "$нож" reads as "$нож\r\n\n". Blanks and tabs inside the name are
    // dropped. The ^ works even inside quoted text, but it is plain text in an encoded file. A
    // file may be included more than once.
    const Case cases[] = {
        {"a plain file as it is", {{"m.scn", "#зал\n описание\n"}}, "m.scn",
         "#зал\r\n описание\r\n"},
        {"include replaced, its line feed kept",
         {{"m.scn", "#зал\n^inc.scn\n#сад\n"}, {"inc.scn", inc}}, "m.scn",
         "#зал\r\n$нож\r\n\n#сад\r\n"},
        {"blanks in the name dropped",
         {{"m.scn", "#зал\n^ i n c .\tscn \n#сад\n"}, {"inc.scn", inc}}, "m.scn",
         "#зал\r\n$нож\r\n\n#сад\r\n"},
        {"include inside a quoted text",
         {{"m.scn", " \"abc^inc.scn\n"}, {"inc.scn", "def\"\n"}}, "m.scn",
         " \"abcdef\"\r\n\n"},
        {"an included last line gets its line end",
         {{"m.scn", "#зал\n^inc.scn\n#сад\n"}, {"inc.scn", "$нож"}}, "m.scn",
         "#зал\r\n$нож\r\n\n#сад\r\n"},
        {"an empty included file adds nothing",
         {{"m.scn", "#зал\n^inc.scn\n#сад\n"}, {"inc.scn", ""}}, "m.scn", "#зал\r\n\n#сад\r\n"},
        {"nested includes",
         {{"m.scn", "^a.scn\n#сад\n"}, {"a.scn", "$a\n^b.scn\n"}, {"b.scn", "$b\n"}}, "m.scn",
         "$a\r\n$b\r\n\n\n#сад\r\n"},
        {"the same file twice",
         {{"m.scn", "^inc.scn\n^inc.scn\n"}, {"inc.scn", inc}}, "m.scn",
         "$нож\r\n\n$нож\r\n\n"},
        {"an encoded include is decoded",
         {{"m.scn", "#зал\n^inc.scc\n"}, {"inc.scc", "$Нож\n", true}}, "m.scn",
         "#зал\r\n$Нож\r\n\n"},
        {"an encoded file", {{"m.scc", "#Зал\n описание\n", true}}, "m.scc",
         "#Зал\r\n описание\r\n"},
        {"'^' is plain text in an encoded file", {{"m.scc", "#зал ^x.scn\n", true}}, "m.scc",
         "#зал ^x.scn\r\n"},
        {"include from the including file's folder",
         {{"sub/m.scn", "#зал\n^inc.scn\n"}, {"sub/inc.scn", inc}}, "sub/m.scn",
         "#зал\r\n$нож\r\n\n"},
        {"the working folder comes first",
         {{"sub/m.scn", "^inc.scn\n"}, {"sub/inc.scn", "$там\n"}, {"inc.scn", "$тут\n"}},
         "sub/m.scn", "$тут\r\n\n"},
        {"folders nest with the includes",
         {{"sub/m.scn", "^lib/a.scn\n"}, {"sub/lib/a.scn", "$a\n^b.scn\n"},
          {"sub/lib/b.scn", "$b\n"}},
         "sub/m.scn", "$a\r\n$b\r\n\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Write(c.files);
        // The expected text is converted only to the engine's code page, not to DOS, so reading
        // also converts from DOS.
        EXPECT_EQ(ReadText(c.main), Win(c.expected));
        // Every include has been closed once the read returns.
        EXPECT_EQ(g.IncludeDepth, 0);
        EXPECT_TRUE(out.boxes.empty());
    }
}

TEST_F(LoaderTest, PlainFileBeginningWithEscIsDecoded) {
    const std::string bytes = "ESC\r\n#zal\r\n";
    WriteBytes("m.scn", bytes);
    // The file is read as decoded, although its name is that of a plain file.
    const std::string decoded = DosToWin(DecodeBytes(bytes));
    EXPECT_EQ(ReadText("m.scn"), decoded);
    // Makes sure the decoded text differs from the bytes after the marker read as plain text, so
    // the check can tell the two readings apart.
    EXPECT_NE(decoded, bytes.substr(3));
}

// A text longer than the block keeps its first characters and says, in one
// box, where the cut falls and how many characters were left out: of the
// file being read and of every file around it.
TEST_F(LoaderTest, LongTextIsCutAndTheCutIsSaid) {
    struct Case {
        const char* id;
        std::vector<File> files;
        std::string expectedStart;  // the text begins so, then filler to the cut
        SourcePlace cut;
        long long ignored;
    };
    const std::string filler(120000, 'x');
    // "#зал\r\n" takes 6 characters, so lastX filler characters fit. The cut falls at column lastX
    // + 1 of the filler's line.
    const int lastX = kMaxTextChars - 6;  // the filler's characters that are kept
    // Exactly full before an include line that names no file: it is never read.
    const std::string fullThenInclude = "#зал\n" + std::string(kMaxTextChars - 6, 'x') + "^none\n";
    // For the included file, the count left out adds 7 for the rest of m.scn: the kept LF of the
    // include line plus "#сад\r\n". In the last case, "^none\r\n" is those 7 characters. Its
    // missing file raises no error because it lies past the cut.
    const Case cases[] = {
        {"a long plain file", {{"m.scn", "#зал\n" + filler}}, "#зал\r\n",
         {"m.scn", 2, lastX + 1, Win("#зал")}, 120000 - lastX},
        {"a long included file",
         {{"m.scn", "#зал\n^big.scn\n#сад\n"}, {"big.scn", filler}}, "#зал\r\n",
         {"big.scn", 1, lastX + 1, Win("#зал")}, 120000 - lastX + 7},
        {"an include line after the cut", {{"m.scn", fullThenInclude}}, "#зал\r\n",
         {"m.scn", 2, lastX + 1, Win("#зал")}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Write(c.files);
        out.boxes.clear();
        out.places.clear();
        ASSERT_TRUE(LoadScenario("m.scn"));
        const std::string text = Loaded();
        // The kept text fills the block exactly.
        ASSERT_EQ(text.size(), static_cast<size_t>(kMaxTextChars));
        EXPECT_EQ(text.substr(0, 6), Win(c.expectedStart));
        // Everything after the 6-character head is filler, so nothing from after the cut slipped
        // in.
        EXPECT_EQ(text.find_first_not_of('x', 6), std::string::npos);
        ASSERT_TRUE(g.Sources.cut);
        EXPECT_EQ(g.Sources.cut->place, c.cut);
        EXPECT_EQ(g.Sources.cut->ignored, c.ignored);
        EXPECT_EQ(Boxes(), std::vector<std::string>{"Warning: Сценарий длиннее 99999 знаков: с этого места "
                                                    "не прочитано " + std::to_string(c.ignored) + " знаков"});
        // One place is reported, the cut's, alongside its single warning box.
        ASSERT_EQ(out.places.size(), 1u);
        EXPECT_EQ(out.places[0], c.cut);
        EXPECT_EQ(g.IncludeDepth, 0);
        ReleaseScenarioText();
    }
}

// A cut that breaks the text is said before the error it causes.
TEST_F(LoaderTest, CutIsSaidBeforeTheErrorItCauses) {
    // The closing quote lies past the cut, so the kept text ends inside an open quote.
    Write({{"m.scn", "#зал\n  \"" + std::string(120000, '.') + "\"\n"}});
    out.boxes.clear();
    EXPECT_THROW(LoadScenario("m.scn"), ScriptFailure);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Warning: Сценарий длиннее 99999 знаков: с этого места не прочитано 20013 знаков",
                           "ERROR: Непарные кавычки"}));
    ASSERT_EQ(out.places.size(), 2u);
    ASSERT_TRUE(out.places[0]);
    EXPECT_EQ(*out.places[0], (SourcePlace{"m.scn", 2, kMaxTextChars - 6 + 1, Win("#зал")}));
}

// A text that fills the block exactly, or less, loads without a word.
TEST_F(LoaderTest, TextThatFitsIsNotCut) {
    for (const int size : {kMaxTextChars, kMaxTextChars - 1, 100}) {
        SCOPED_TRACE(size);
        // The 6-character head plus size - 6 filler characters makes a text of exactly size.
        Write({{"m.scn", "#зал\n" + std::string(static_cast<std::size_t>(size - 6), 'x')}});
        out.boxes.clear();
        ASSERT_TRUE(LoadScenario("m.scn"));
        EXPECT_EQ(Loaded().size(), static_cast<size_t>(size));
        EXPECT_FALSE(g.Sources.cut);
        EXPECT_TRUE(out.boxes.empty());
        ReleaseScenarioText();
    }
}

TEST_F(LoaderTest, FailedLoadsLeaveNoGame) {
    struct Case {
        const char* id;
        std::vector<File> files;
        std::string main;
        std::string box;
        bool scriptError;
        int code;  // LastErrorCode() after the failure
    };
    const std::string longName(130, 'a');
    // Self-includes, include cycles, folders and names longer than the include name field all fail
    // as CannotInclude, even when a file by that name exists. Missing or empty files and texts
    // with no location fail without a throw.
    const Case cases[] = {
        {"missing file", {}, "none.scn", "Error: Error Loading", false, err::CannotRead},
        {"empty file", {{"m.scn", ""}}, "m.scn", "Error: Нет локаций", false, err::NoLocations},
        {"items and actions only", {{"m.scn", "$нож\n расположение зал\n@петь\n"}}, "m.scn",
         "Error: Нет локаций", false, err::NoLocations},
        {"locations after the end", {{"m.scn", "конецсценария\n#зал\n"}}, "m.scn",
         "Error: Нет локаций", false, err::NoLocations},
        {"duplicate locations", {{"m.scn", "#зал\n#Зал\n"}}, "m.scn",
         "ERROR: Дублирование меток", true, err::DuplicateLabel},
        {"duplicate items", {{"m.scn", "#зал\n$нож\n$нож\n"}}, "m.scn",
         "ERROR: Дублирование меток", true, err::DuplicateLabel},
        {"unclosed quote", {{"m.scn", "#зал\n\"abc\n"}}, "m.scn", "ERROR: Непарные кавычки", true, err::UnpairedQuotes},
        {"missing include", {{"m.scn", "#зал\n^none.scn\n"}}, "m.scn",
         "ERROR: Не могу загрузить библиотеку", true, err::CannotInclude},
        {"include with no name", {{"m.scn", "#зал\n^\n"}}, "m.scn",
         "ERROR: Не могу загрузить библиотеку", true, err::CannotInclude},
        {"file includes itself", {{"m.scn", "#зал\n^m.scn\n"}}, "m.scn",
         "ERROR: Не могу загрузить библиотеку", true, err::CannotInclude},
        {"include cycle", {{"m.scn", "#зал\n^a.scn\n"}, {"a.scn", "^b.scn\n"}, {"b.scn", "^a.scn\n"}},
         "m.scn", "ERROR: Не могу загрузить библиотеку", true, err::CannotInclude},
        {"include names a folder", {{"m.scn", "#зал\n^sub\n"}, {"sub/x.scn", ""}}, "m.scn",
         "ERROR: Не могу загрузить библиотеку", true, err::CannotInclude},
        {"include name too long", {{"m.scn", "#зал\n^" + longName + "\n"}, {longName, "$a\n"}},
         "m.scn", "ERROR: Не могу загрузить библиотеку", true, err::CannotInclude},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        out.boxes.clear();
        Write(c.files);
        if (c.scriptError)
            EXPECT_THROW(StartGame(c.main.c_str()), ScriptFailure);
        else
            EXPECT_FALSE(StartGame(c.main.c_str()));
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
        // LastErrorCode names the failure whether it was thrown or returned.
        EXPECT_EQ(LastErrorCode(), c.code) << "the failure is known by its code, not its text";
        // The failures that throw are exactly those IsScriptErrorCode marks as script errors.
        EXPECT_EQ(IsScriptErrorCode(c.code), c.scriptError);
        EXPECT_EQ(g.IncludeDepth, 0);
        ExpectNoGame();
    }
}

// Reading on, a load gives every script error it meets as a value, each
// with its code and place, and holds what it could read; the same files
// played stop at the first error, as before.
TEST_F(LoaderTest, ReadingOnGivesEveryError) {
    struct Case {
        const char* id;
        std::vector<File> files;
        std::vector<std::pair<int, int>> errors;  // code, line of m.scn
        bool loaded;
        std::vector<std::string> locations;
    };
    // Reading on keeps the first of two repeated labels and the entries after an unclosed quote. A
    // failed include reads as an empty line. A text with no location gives loaded false but adds
    // no error for it.
    const Case cases[] = {
        {"sound", {{"m.scn", "#зал\n"}}, {}, true, {"зал"}},
        {"two repeated labels of two kinds",
         {{"m.scn", "#зал\n#зал\n$нож\n$нож\n#кухня\n"}},
         {{err::DuplicateLabel, 2}, {err::DuplicateLabel, 4}}, true, {"зал", "кухня"}},
        {"unclosed quotes, also in an item's search, and what follows",
         {{"m.scn", "#зал\n\"a\n$нож\n \"b\n расположение зал\n#кухня\n"}},
         {{err::UnpairedQuotes, 2}, {err::UnpairedQuotes, 4}}, true, {"зал", "кухня"}},
        {"failed includes read as empty lines",
         {{"m.scn", "#зал\n^none.scn\n^m.scn\n^inc.scn\n"}, {"inc.scn", "#кухня\n"}},
         {{err::CannotInclude, 2}, {err::CannotInclude, 3}}, true, {"зал", "кухня"}},
        {"no location is no game, without a script error", {{"m.scn", "$нож\n$нож\n"}},
         {{err::DuplicateLabel, 2}}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Write(c.files);
        out.boxes.clear();
        const LoadReport report = LoadScenarioReadingOn("m.scn", {});
        std::vector<std::pair<int, int>> errors;
        for (const LoadError& e : report.errors) {
            ASSERT_TRUE(e.place);
            EXPECT_EQ(e.place->file, "m.scn");
            errors.push_back({e.code, e.place->line});
        }
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(report.loaded, c.loaded);
        EXPECT_FALSE(report.ended);
        std::vector<std::string> locations;
        for (int i = 0; i < kTableSlots && g.LocationTable[i].Name[0]; ++i)
            locations.push_back(Utf8FromWin(g.LocationTable[i].Name));
        EXPECT_EQ(locations, c.locations);
        if (!c.errors.empty()) {
            // Loading the same files normally stops at the first of those errors.
            EXPECT_THROW(LoadScenario("m.scn"), ScriptFailure);
        }
    }
}

// A text held in memory loads as the same bytes saved under its name: its
// includes come from that name's folder, its places name it.
TEST_F(LoaderTest, TextInMemoryLoadsAsSaved) {
    Write(std::vector<File>{{"game/inc.scn", "#кухня\n"}});
    const std::string text = WinToDos(WinText("#зал\n\"a\n^inc.scn\n"));
    // The third argument supplies the file's bytes in memory. The name still sets the folder for
    // includes and the file named in places.
    const LoadReport report = LoadScenarioReadingOn("game/m.scn", {}, text);
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_EQ(report.errors[0].place, (SourcePlace{"game/m.scn", 2, 1, Win("#зал")}));
    EXPECT_TRUE(report.loaded);
    // FindLocation counts from 1, so кухня, found through the include from game/, is 2.
    EXPECT_EQ(FindLocation(Win("кухня").c_str()), 2);
    EXPECT_FALSE(std::filesystem::exists("game/m.scn"));
    // An empty text view gives no game.
    EXPECT_FALSE(LoadScenarioReadingOn("e.scn", {}, std::string_view()).loaded);
}

TEST_F(LoaderTest, OddFilesGiveAClearMessage) {
    struct Case {
        const char* id;
        std::string name;
        std::string box;
    };
    std::filesystem::create_directories("folder.scn");
    WriteBytes("nul.scn", std::string(5000, '\0'));
    WriteBytes("nul-then-text.scn", std::string("\0#zal\r\n", 7));
    // A folder cannot be read as a file. A NUL ends the text, so whatever follows it is never
    // scanned.
    const Case cases[] = {
        {"a folder", "folder.scn", "Error: Error Loading"},
        {"NUL bytes", "nul.scn", "Error: Нет локаций"},
        {"a NUL ends the text", "nul-then-text.scn", "Error: Нет локаций"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        out.boxes.clear();
        EXPECT_FALSE(StartGame(c.name.c_str()));
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
        ExpectNoGame();
    }
}

TEST_F(LoaderTest, IncludesNestSixteenFilesDeep) {
    struct Case {
        const char* id;
        int files;  // the main file included
        bool loads;
    };
    const Case cases[] = {{"at the limit", kMaxIncludeDepth, true},
                          {"one too deep", kMaxIncludeDepth + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        out.boxes.clear();
        // Each file adds one item, and every file but the last includes the next. The last holds
        // the only location, so loading succeeds only if the whole chain is read.
        for (int i = 0; i < c.files; ++i) {
            std::string text = "$i" + std::to_string(i) + "\n";
            if (i + 1 < c.files) text += "^f" + std::to_string(i + 1) + ".scn\n";
            else text += "#зал\n";
            Write(File{"f" + std::to_string(i) + ".scn", text});
        }
        if (c.loads) {
            EXPECT_TRUE(LoadScenario("f0.scn"));
            // The deepest file's item lands at index kMaxIncludeDepth - 1.
            EXPECT_STREQ(g.ItemTable[kMaxIncludeDepth - 1].Name, "i15");
        } else {
            EXPECT_THROW(LoadScenario("f0.scn"), ScriptFailure);
            EXPECT_EQ(Boxes(), std::vector<std::string>{"ERROR: Не могу загрузить библиотеку"});
        }
        EXPECT_EQ(g.IncludeDepth, 0);
    }
}

TEST_F(LoaderTest, GameStartsAtTheFirstLocation) {
    struct Case {
        const char* id;
        std::string text;
        const char* start;
    };
    // Text before the first head, such as a preamble line, is skipped. The first location starts
    // the game whatever entries come before it, and its label is stored in lower case.
    const Case cases[] = {
        {"only a location", "#зал\n", "зал"},
        {"after an item", "$нож\n расположение сад\n#сад\n#зал\n", "сад"},
        {"after an action", "@петь\n описание\n#Зал\n", "зал"},
        {"after an item without a place", "$нож\n#зал\n", "зал"},
        {"after a Preamble", "nohelp\n какой-то текст\n  #зал\n", "зал"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        WriteScenario("m.scn", c.text);
        ASSERT_TRUE(LoadScenario("m.scn"));
        EXPECT_EQ(Utf8FromWin(g.LocationTable[0].Name), c.start);
        // After LoadScenario the cursor stands on the '#' of the first location.
        EXPECT_EQ(g.ScanPos, g.LocationTable[0].Body - 1);
        EXPECT_EQ(*g.ScanPos, '#');

        ASSERT_TRUE(StartGame("m.scn"));
        // StartGame then reads the "#" as a token, leaving the cursor at Body, and sets the four
        // panes.
        EXPECT_EQ(g.ScanPos, g.LocationTable[0].Body);
        EXPECT_STREQ(g.CurrentToken.Text, "#");
        EXPECT_EQ(g.MainPane, kMainPaneId);
        EXPECT_EQ(g.SightPane, kSightPaneId);
        EXPECT_EQ(g.InventoryPane, kInventoryPaneId);
        EXPECT_EQ(g.ExitsPane, kExitsPaneId);
        EXPECT_TRUE(out.boxes.empty());
    }
}

TEST_F(LoaderTest, PreambleDirectivesSetTheFlags) {
    struct Case {
        const char* id;
        std::string text;
        bool help;
        bool drop;
    };
    // Directives count only before the first entry and only before any "!" on their line. They
    // match regardless of case, and "подключить" clears dropping just as nodrop does.
    const Case cases[] = {
        {"none", "#зал\n", true, true},
        {"nohelp", "nohelp\n#зал\n", false, true},
        {"nodrop", "nodrop\n#зал\n", true, false},
        {"подключить", "подключить\n#зал\n", true, false},
        {"both, in capitals, on one line", "NOHELP ПОДКЛЮЧИТЬ\n#зал\n", false, false},
        {"inside the first entry", "#зал\nnohelp nodrop\n", true, true},
        {"after an item", "$нож\nnohelp\n#зал\n", true, true},
        {"after an exclamation mark", "текст ! nohelp\n#зал\n", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Starting from the opposite flags, and a game marked over, shows that StartGame sets all
        // three each time.
        g.HelpAllowed = !c.help;  // left from an earlier game
        g.DropAllowed = !c.drop;
        g.GameOver = 1;
        WriteScenario("m.scn", c.text);
        ASSERT_TRUE(StartGame("m.scn"));
        EXPECT_EQ(g.HelpAllowed, c.help);
        EXPECT_EQ(g.DropAllowed, c.drop);
        EXPECT_EQ(g.GameOver, 0);
    }
}

TEST_F(LoaderTest, EachKindHoldsOneHundredTwentyEightEntries) {
    struct Case {
        const char* id;
        char head;
        int entries;
        bool loads;
    };
    const Case cases[] = {
        {"128 locations", '#', 128, true}, {"129 locations", '#', 129, false},
        {"128 items", '$', 128, true},     {"129 items", '$', 129, false},
        {"128 actions", '@', 128, true},   {"129 actions", '@', 129, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        out.boxes.clear();
        std::string text = "#start\n";
        // "#start" already counts as one location, so one fewer '#' entry is added to reach the
        // count.
        for (int i = 0; i < c.entries - (c.head == '#' ? 1 : 0); ++i)
            text += std::string(1, c.head) + "e" + std::to_string(i) + "\n";
        WriteScenario("m.scn", text);
        if (c.loads) {
            EXPECT_TRUE(StartGame("m.scn"));
            EXPECT_TRUE(out.boxes.empty());
        } else {
            EXPECT_THROW(StartGame("m.scn"), ScriptFailure);
            EXPECT_EQ(Boxes(), std::vector<std::string>{"ERROR: Таблица меток переполнена"});
        }
    }
}

TEST_F(LoaderTest, NoMemoryIsReported) {
    WriteScenario("m.scn", "#зал\n");
    // Makes the text allocation fail for the next start.
    g.TextAllocationFails = true;
    EXPECT_FALSE(StartGame("m.scn"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: No Memory"});
    ExpectNoGame();

    g.TextAllocationFails = false;
    EXPECT_TRUE(StartGame("m.scn"));
    // The only box is the earlier "No Memory" one, since boxes were not cleared and the successful
    // start adds none.
    EXPECT_EQ(out.boxes.size(), 1u);
}

TEST_F(LoaderTest, FailedStartIsFollowedByAWorkingOne) {
    EXPECT_FALSE(StartGame("none.scn"));
    WriteScenario("m.scn", "#зал\n");
    ASSERT_TRUE(StartGame("m.scn"));
    EXPECT_EQ(FindLocation(WinFromUtf8("зал").c_str()), 1);
    // Only the failed start showed a box.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: Error Loading"});
}

TEST_F(LoaderTest, ReleasingIsSafeToRepeat) {
    WriteScenario("m.scn", "#зал\n");
    ASSERT_TRUE(StartGame("m.scn"));
    EXPECT_TRUE(HasScenarioText());
    ReleaseScenarioText();
    // A second release is accepted and leaves no text.
    ReleaseScenarioText();
    EXPECT_FALSE(HasScenarioText());
}

class KeepingOldTest : public LoaderTest {
protected:
    // The old game: carried knife, no dropping, a game that has ended.
    void StartOld() {
        WriteScenario("old.scn", "nodrop\n#зал\n$нож\n расположение \"#inve\"\n");
        ASSERT_TRUE(StartGame("old.scn"));
        g.GameOver = 1;
        // Moves the cursor and token somewhere in the game, so a failed load's restore can be
        // checked against them.
        ReadToken();  // the cursor and the token are somewhere in the game
    }
};

TEST_F(KeepingOldTest, SuccessReplacesTheGame) {
    StartOld();
    WriteScenario("new.scn", "nohelp\n#сад\n");
    ASSERT_TRUE(LoadScenarioKeepingOld("new.scn"));
    EXPECT_EQ(Utf8FromWin(g.LocationTable[0].Name), "сад");
    EXPECT_EQ(g.ItemTable[0].Name[0], '\0');
    // As after LoadScenario, the cursor stands on the new first location's '#'.
    EXPECT_EQ(*g.ScanPos, '#');
    EXPECT_FALSE(g.HelpAllowed);
    // The new text has no nodrop, so dropping is allowed again, and GameOver is cleared.
    EXPECT_TRUE(g.DropAllowed);
    EXPECT_EQ(g.GameOver, 0);
    EXPECT_EQ(FindLocation(WinFromUtf8("зал").c_str()), 0);
}

TEST_F(KeepingOldTest, FailureKeepsTheOldGame) {
    struct Case {
        const char* id;
        std::vector<File> files;
        bool noMemory;
        bool scriptError;
        std::string box;
    };
    const Case cases[] = {
        {"missing file", {}, false, false, "Error: Error Loading"},
        {"no location", {{"new.scn", "$меч\n"}}, false, false, "Error: Нет локаций"},
        {"no memory", {{"new.scn", "#сад\n"}}, true, false, "Error: No Memory"},
        {"duplicate labels", {{"new.scn", "#сад\n$меч\n$меч\n"}}, false, true,
         "ERROR: Дублирование меток"},
        {"missing include", {{"new.scn", "#сад\n^none.scn\n"}}, false, true,
         "ERROR: Не могу загрузить библиотеку"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Write(c.files);
        // Write empties the folder, old.scn included, so the old game must be written and started
        // after it.
        StartOld();
        out.boxes.clear();

        const char* text = g.ScenarioText.get();
        // Snapshot of the tables, cursor and token as the old game left them.
        const GameState before = [] {
            GameState copy;
            std::memcpy(copy.LocationTable, g.LocationTable, sizeof g.LocationTable);
            std::memcpy(copy.ActionTable, g.ActionTable, sizeof g.ActionTable);
            std::memcpy(copy.ItemTable, g.ItemTable, sizeof g.ItemTable);
            copy.ScanPos = g.ScanPos;
            copy.CurrentToken = g.CurrentToken;
            return copy;
        }();

        // Only the new load's allocation fails. The flag is cleared afterwards so later cases can
        // start old.scn.
        g.TextAllocationFails = c.noMemory;
        if (c.scriptError)
            EXPECT_THROW(LoadScenarioKeepingOld("new.scn"), ScriptFailure);
        else
            EXPECT_FALSE(LoadScenarioKeepingOld("new.scn"));
        g.TextAllocationFails = false;

        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
        // The old text block is the one still held.
        EXPECT_EQ(g.ScenarioText.get(), text);
        EXPECT_EQ(std::memcmp(g.LocationTable, before.LocationTable, sizeof g.LocationTable), 0);
        EXPECT_EQ(std::memcmp(g.ActionTable, before.ActionTable, sizeof g.ActionTable), 0);
        EXPECT_EQ(std::memcmp(g.ItemTable, before.ItemTable, sizeof g.ItemTable), 0);
        EXPECT_EQ(g.ScanPos, before.ScanPos);
        EXPECT_STREQ(g.CurrentToken.Text, before.CurrentToken.Text);
        EXPECT_TRUE(g.HelpAllowed);
        EXPECT_FALSE(g.DropAllowed);
        EXPECT_EQ(g.GameOver, 1);
        EXPECT_EQ(g.IncludeDepth, 0);
        // The reader still knows the old labels and not the new ones.
        EXPECT_EQ(FindLocation(WinFromUtf8("зал").c_str()), 1);
        EXPECT_EQ(FindLocation(WinFromUtf8("сад").c_str()), 0);
        EXPECT_EQ(FindItemIndex(WinFromUtf8("нож").c_str()), 1);
    }
}

}  // namespace
