/*
 * Tests the scenario encoder, which reads a scenario, puts each "^" include's text in place of its
 * mark, shortens runs of blanks, and writes the result after a three-byte "ESC" header. Each plain
 * byte is added, modulo 256, to a running counter given by EncodingCounterAt. Each test writes its
 * sources into the current folder, encodes them with EncodeScenario or EncodeScenarioReport, and
 * then reads the target back raw, decodes it with DecodeBytes, or loads it with the player's
 * LoadScenario. The failure cases check the caption, the message, and that the folder is left
 * exactly as it was. The last test holds the encoder and the player to one rule for include names.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/errors.h"
#include "engine/loader.h"
#include "engine/reader.h"
#include "scenario/encoder.h"
#include "scenario/unicode.h"
#include "tests/support/hostile.h"
#include "tests/support/support.h"

using namespace mirvol;
using mirvol::testing::Encoded;
using mirvol::testing::FolderState;
using mirvol::testing::MakeFifo;
using mirvol::testing::MillisecondsSince;
using mirvol::testing::WriteAmplification;
using mirvol::testing::WriteFanOut;
using mirvol::testing::EngineTest;
using mirvol::testing::WinText;

namespace {

// A file that cannot be opened yields an empty string, because the iterator range is then empty.
std::string ReadAll(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The plain bytes behind an encoded file's header.
std::string Decode(const std::string& encoded) {
    // A non-fatal check, so the test still goes on to compare whatever DecodeBytes returns.
    EXPECT_TRUE(IsEncoded(encoded));
    return DecodeBytes(encoded);
}

class EncoderTest : public EngineTest {
protected:
    // Encodes main.scn into out.scc and answers the decoded bytes.
    std::string EncodeMain() {
        // Also non-fatal: if encoding fails, whatever out.scc holds is still decoded and compared.
        EXPECT_TRUE(EncodeScenario("main.scn", "out.scc"));
        return Decode(ReadAll("out.scc"));
    }
};

// An empty source yields the header and no encoded bytes.
TEST_F(EncoderTest, EmptyScenarioGivesTheHeaderAlone) {
    WriteBytes("main.scn", "");
    ASSERT_TRUE(EncodeScenario("main.scn", "out.scc"));
    EXPECT_EQ(ReadAll("out.scc"), "ESC");
}

// Every failure says why and leaves an old target as it was; no temporary
// file is left behind.
TEST_F(EncoderTest, FailuresAreReportedAndLeaveTheOldTarget) {
    // Caption defaults to "Error". The rows refused by the player's own loading rules expect
    // "ERROR" instead.
    struct Case {
        const char* id;
        std::function<void()> write;  // besides main.scn and the old out.scc
        std::string source;
        std::string target;
        std::string message;
        std::string caption = "Error";
    };
    const Case cases[] = {
        {"missing scenario", [] {}, "missing.scn", "out.scc", "Не открыть файл"},
        {"scenario is a folder", [] { std::filesystem::create_directory("dir.scn"); }, "dir.scn",
         "out.scc", "Не открыть файл"},
        {"scenario is a pipe", [] { MakeFifo("pipe.scn"); }, "pipe.scn", "out.scc",
         "Не открыть файл"},
        {"scenario is a device", [] {}, "/dev/null", "out.scc", "Не открыть файл"},
        {"target is the scenario", [] {}, "main.scn", "main.scn",
         "Нельзя записать кодированный сценарий поверх исходного файла"},
        {"target is a pipe", [] { MakeFifo("pipe.scc"); }, "main.scn", "pipe.scc",
         "Это не обычный файл"},
        {"target in no folder", [] {}, "main.scn", "no-such-folder/out.scc",
         "Не удалось записать кодированный сценарий"},
        {"target is a folder", [] {}, "main.scn", ".", "Это не обычный файл"},
        // What the player refuses is refused with its message.
        {"include fan-out", [] { WriteFanOut("main.scn"); }, "main.scn", "out.scc",
         "Не могу загрузить библиотеку", "ERROR"},
        {"an include that is missing", [] { mirvol::testing::WriteRaw("main.scn", "#a\r\n^none.scn\r\n"); },
         "main.scn", "out.scc", "Не могу загрузить библиотеку", "ERROR"},
        {"no locations", [] { mirvol::testing::WriteRaw("main.scn", "$b\r\n"); }, "main.scn", "out.scc",
         "Нет локаций"},
        {"include amplification", [] { WriteAmplification("main.scn"); }, "main.scn", "out.scc",
         "Кодированный сценарий больше 1000000 байт: файл не записан"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Every row starts from a fresh folder holding a valid main.scn and an old out.scc
        // containing "old". A failure that truncated or replaced the target would then change the
        // folder snapshot.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        WriteBytes("main.scn", "#a\r\n");
        WriteBytes("out.scc", "old");
        c.write();
        // The snapshot is taken after the row's own files are written, so only changes made by the
        // encoder, such as a leftover temporary file or a touched target, can make it differ.
        const auto before = FolderState(dir);
        const auto start = std::chrono::steady_clock::now();
        const EncodeResult result = EncodeScenarioReport(c.source, c.target);
        // The fan-out, amplification and pipe rows must be refused within 5000 ms.
        EXPECT_LT(MillisecondsSince(start), 5000);
        EXPECT_FALSE(result.ok);
        // Captions are compared as they come because the expected ones are ASCII. Messages are
        // converted from the Windows code page first.
        EXPECT_EQ(result.caption, c.caption);
        EXPECT_EQ(Utf8FromWin(result.message), c.message);
        EXPECT_EQ(FolderState(dir), before);
    }
}

// The result lists the files packed, in order, each once, and those that
// lie outside the scenario's folder.
TEST_F(EncoderTest, ListsThePackedFilesAndThoseOutsideTheFolder) {
    std::filesystem::create_directories("game/lib");
    WriteBytes("game/lib/items.scn", "$b\r\n");
    WriteBytes("game/lib/blank.scn", " \r\n");
    WriteBytes("shared.scn", "@c\r\n");
    // An absolute path, used to include shared.scn by a name outside the game folder.
    const std::string outside = std::filesystem::absolute("shared.scn").string();
    struct Case {
        const char* id;
        std::string main;
        std::vector<std::string> files;
        std::vector<std::string> outside;
        std::string caption;
    };
    // Main comes first and every file appears once, even one included twice. Names are the
    // including folder joined to the name as written, so "../shared.scn" stays
    // "game/../shared.scn". Any file outside the folder changes the caption to "Warning".
    const Case cases[] = {
        {"no includes", "#a\r\n", {"game/main.scn"}, {}, "Кодировать"},
        {"a subfolder, one file twice", "#a\r\n^lib/items.scn\r\n^lib/blank.scn\r\n^lib/blank.scn\r\n",
         {"game/main.scn", "game/lib/items.scn", "game/lib/blank.scn"}, {}, "Кодировать"},
        {"a file above the folder", "#a\r\n^../shared.scn\r\n",
         {"game/main.scn", "game/../shared.scn"}, {"game/../shared.scn"}, "Warning"},
        {"an absolute name", "#a\r\n^" + outside + "\r\n", {"game/main.scn", outside}, {outside},
         "Warning"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        WriteBytes("game/main.scn", c.main);
        const EncodeResult result = EncodeScenarioReport("game/main.scn", "out.scc");
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.files, c.files);
        EXPECT_EQ(result.outside, c.outside);
        // Converted because "Кодировать" is not ASCII.
        EXPECT_EQ(Utf8FromWin(result.caption), c.caption);
        // Every packed file must also be named in the report's message.
        for (const std::string& file : c.files)
            EXPECT_NE(result.message.find(file), std::string::npos) << file;
    }
}

TEST_F(EncoderTest, WritesTheScenarioAsItShouldDecode) {
    struct File { std::string name, bytes; };
    struct Case {
        const char* id;
        std::string main;
        std::vector<File> others;
        std::string decoded;
    };
    // This line has 254 'x' and then four blanks. The decoded text keeps two blanks, one for each
    // part of the run on either side of a chunk boundary.
    const std::string longRun = std::string(254, 'x') + "    y\r\n";
    // With 600 bytes and no blanks, chunking must not change a byte.
    const std::string longLine = std::string(600, 'z') + "\r\n";
    // For "^ in c.scn " the blanks are dropped from the name, the included "x  y" becomes "x y",
    // and the mark's line is left as a blank and a bare line feed. A cycle a→b→a stops at the
    // second a, leaving three such marks. In "the working folder comes first", b.scn in the
    // current folder wins over lib/b.scn.
    const Case cases[] = {
        {"lines kept byte for byte", "#room\r\n\"a.b\"\r\nend", {}, "#room\r\n\"a.b\"\r\nend"},
        {"runs of blanks shortened, indentation too",
         "   a  b \r\n  \"q\" \r\n", {}, " a b \r\n \"q\" \r\n"},
        {"include inlined, then a blank and the line feed",
         "a\r\n^ in c.scn \r\nb\r\n", {{"inc.scn", "x  y\r\n"}}, "a\r\nx y\r\n \nb\r\n"},
        {"text before the mark follows the included text",
         "ab^inc.scn\r\n", {{"inc.scn", "x\r\n"}}, "x\r\nab \n"},
        {"mark inside a quoted text; the rest of the line is the name",
         "\"a^in c\"\r\n", {{"inc\"", "x\r\n"}}, "x\r\n\"a \n"},
        {"mark before the line end names nothing", "^\r\nz\r\n", {}, " \nz\r\n"},
        {"missing include contributes nothing", "^gone.scn\r\nz\r\n", {}, " \nz\r\n"},
        {"nested includes",
         "^a.scn\r\n", {{"a.scn", "1\r\n^b.scn\r\n"}, {"b.scn", "2\r\n"}}, "1\r\n2\r\n \n \n"},
        {"an encoded include is decoded first; its marks are plain text",
         "^a.scn\r\n", {{"a.scn", Encoded("x^y\r\n")}}, "x^y\r\n \n"},
        {"an encoded scenario is decoded first", Encoded("#a  b\r\n"), {}, "#a b\r\n"},
        {"file including itself ends", "1\r\n^main.scn\r\n2\r\n", {}, "1\r\n \n2\r\n"},
        {"include cycle ends",
         "^a.scn\r\n", {{"a.scn", "1\r\n^b.scn\r\n"}, {"b.scn", "2\r\n^a.scn\r\n"}},
         "1\r\n2\r\n \n \n \n"},
        {"a bare line feed does not end an include name", "^inc.scn\nz\r\n",
         {{"inc.scn", "x\r\n"}}, " \n"},
        {"included file without a last line end gets one", "^inc.scn\r\n", {{"inc.scn", "x"}},
         "x\r\n \n"},
        {"included file ending in a lone CR gets its line feed", "^inc.scn\r\n",
         {{"inc.scn", "x\r"}}, "x\r\n \n"},
        {"tabs in a name are dropped", "^in\tc.scn\r\n", {{"inc.scn", "x\r\n"}}, "x\r\n \n"},
        {"include found beside the including file", "^lib/a.scn\r\n",
         {{"lib/a.scn", "1\r\n^b.scn\r\n"}, {"lib/b.scn", "2\r\n"}}, "1\r\n2\r\n \n \n"},
        {"the working folder comes first", "^lib/a.scn\r\n",
         {{"lib/a.scn", "^b.scn\r\n"}, {"lib/b.scn", "beside\r\n"}, {"b.scn", "here\r\n"}},
         "here\r\n \n \n"},
        {"include name ended by the end of the file", "z\r\n^inc.scn", {{"inc.scn", "x\r\n"}},
         "z\r\nx\r\n "},
        {"name of 127 bytes is used",
         "^" + std::string(127, 'n') + "\r\n", {{std::string(127, 'n'), "x\r\n"}}, "x\r\n \n"},
        {"name longer than 127 bytes names nothing",
         "^" + std::string(128, 'n') + "\r\n", {{std::string(128, 'n'), "x"}}, " \n"},
        {"last line without line end", "a\r\nlast", {}, "a\r\nlast"},
        {"zero byte kept", std::string("a\0b\r\n", 5), {}, std::string("a\0b\r\n", 5)},
        {"long line written in chunks; a run across the boundary gives two blanks",
         longRun, {}, std::string(254, 'x') + "  y\r\n"},
        {"long line without blanks unchanged", longLine, {}, longLine},
        {"code page 866 letters pass unchanged", "\x80\xA0\xE0\xF1\r\n", {}, "\x80\xA0\xE0\xF1\r\n"},
    };
    // lib is made once. Each row's other files are removed after it, so no row finds another row's
    // includes, while main.scn is overwritten every time.
    std::filesystem::create_directory("lib");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        WriteBytes("main.scn", c.main);
        for (const File& f : c.others) WriteBytes(f.name, f.bytes);
        EXPECT_EQ(EncodeMain(), c.decoded);
        for (const File& f : c.others) std::filesystem::remove(f.name);
    }
}

TEST_F(EncoderTest, CounterRunsOnPastTheWrap) {
    std::string plain;
    // 700 letters with no blanks or "^", so the plain text passes unchanged and byte positions run
    // past 255.
    for (int i = 0; i < 700; ++i) plain += static_cast<char>('a' + i % 26);
    WriteBytes("main.scn", plain);
    ASSERT_TRUE(EncodeScenario("main.scn", "out.scc"));
    const std::string encoded = ReadAll("out.scc");
    // The three header bytes plus exactly one encoded byte per plain byte.
    ASSERT_EQ(encoded.size(), 3 + plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // Plain byte plus the counter at its position, wrapped to a byte by the uint8_t cast.
        const auto expected =
            static_cast<std::uint8_t>(static_cast<std::uint8_t>(plain[i]) + EncodingCounterAt(i));
        ASSERT_EQ(static_cast<std::uint8_t>(encoded[3 + i]), expected) << "byte " << i;
    }
}

// The counter is not restarted for inc.scn: its bytes go on from main's position, so one counter
// decodes the whole text.
TEST_F(EncoderTest, OneCounterRunsThroughIncludedFiles) {
    WriteBytes("main.scn", "ab\r\n^inc.scn\r\ncd\r\n");
    WriteBytes("inc.scn", "xyz\r\n");
    ASSERT_TRUE(EncodeScenario("main.scn", "out.scc"));
    // Decoding with a single counter from the seed gives the whole text.
    EXPECT_EQ(Decode(ReadAll("out.scc")), "ab\r\nxyz\r\n \ncd\r\n");
}

// Two encodings of the same sources must give identical bytes, so nothing that varies between runs
// goes into the target.
TEST_F(EncoderTest, EncodingTwiceGivesTheSameTarget) {
    WriteBytes("main.scn", "#a\r\n ^inc.scn\r\n");
    WriteBytes("inc.scn", "$b\r\n");
    ASSERT_TRUE(EncodeScenario("main.scn", "one.scc"));
    ASSERT_TRUE(EncodeScenario("main.scn", "two.scc"));
    EXPECT_EQ(ReadAll("one.scc"), ReadAll("two.scc"));
}

// The 300 bytes of a.scn take the counter past 255 before EncodeFile appends b.scn with the
// counter continuing. The missing file returns false and adds nothing, as the final decode shows.
TEST_F(EncoderTest, EncodeFileAppendsWithTheCounterGoingOn) {
    WriteBytes("a.scn", std::string(300, 'a'));
    WriteBytes("b.scn", "bb\r\n");
    ASSERT_TRUE(EncodeScenario("a.scn", "out.scc"));
    EXPECT_TRUE(EncodeFile("b.scn", "out.scc"));
    EXPECT_FALSE(EncodeFile("missing.scn", "out.scc"));
    EXPECT_EQ(Decode(ReadAll("out.scc")), std::string(300, 'a') + "bb\r\n");
}

TEST_F(EncoderTest, RefusesATargetThatIsTheScenarioOrOneOfItsIncludes) {
    const std::string main = "#a\r\n^lib/inc.scn\r\n";
    const std::string inc = "$b\r\n^deeper.scn\r\n";
    WriteBytes("main.scn", main);
    std::filesystem::create_directory("lib");
    WriteBytes("lib/inc.scn", inc);
    WriteBytes("deeper.scn", "@c\r\n");
    // A hard link is a second name for the same file, so a check by path text alone would miss it.
    std::filesystem::create_hard_link("main.scn", "alias.scn");
    struct Case { const char* id; std::string target; bool refused; };
    // deeper.scn is reached from lib/inc.scn and found in the current folder, so it counts as an
    // include two levels down.
    const Case cases[] = {
        {"the scenario itself", "main.scn", true},
        {"the scenario by another path", "lib/../main.scn", true},
        {"a hard link to the scenario", "alias.scn", true},
        {"an include", "lib/inc.scn", true},
        {"an include of an include", "deeper.scn", true},
        {"a new file", "out.scc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(EncodeTargetIsSource("main.scn", c.target), c.refused);
        EXPECT_EQ(EncodeScenario("main.scn", c.target), !c.refused);
        // The sources must be byte for byte intact after every row, whether it was refused or
        // encoded.
        EXPECT_EQ(ReadAll("main.scn"), main);
        EXPECT_EQ(ReadAll("lib/inc.scn"), inc);
        EXPECT_EQ(ReadAll("deeper.scn"), "@c\r\n");
    }
}

TEST_F(EncoderTest, TargetCheckEndsOnIncludeCycles) {
    WriteBytes("main.scn", "^a.scn\r\n");
    WriteBytes("a.scn", "^main.scn\r\n^a.scn\r\n");
    EXPECT_FALSE(EncodeTargetIsSource("main.scn", "out.scc"));
    EXPECT_TRUE(EncodeTargetIsSource("main.scn", "a.scn"));
}

// A chain of includes deeper than the player reads ends there.
TEST_F(EncoderTest, IncludesEndAtTheNestingLimit) {
    // Four files longer than the limit. main includes f1, f1 includes f2, and so on.
    const int chain = kMaxIncludeDepth + 4;
    WriteBytes("main.scn", "^f1\r\n");
    for (int i = 1; i <= chain; ++i)
        WriteBytes("f" + std::to_string(i), "x" + std::to_string(i) + "\r\n^f" +
                                                std::to_string(i + 1) + "\r\n");
    const std::string decoded = EncodeMain();
    // The text of f(kMaxIncludeDepth-1) must be packed and that of f(kMaxIncludeDepth) must not.
    EXPECT_NE(decoded.find("x" + std::to_string(kMaxIncludeDepth - 1) + "\r\n"),
              std::string::npos);
    EXPECT_EQ(decoded.find("x" + std::to_string(kMaxIncludeDepth) + "\r\n"), std::string::npos);
}

TEST_F(EncoderTest, TheLoaderReadsTheTargetBack) {
    // Over 256 bytes, so the counter wraps; an include and runs of blanks.
    std::string plain = "#зал\n   Описание\n  \"Большой    зал.\"\n Конец\n^ lib.scn\n";
    // Twenty more lines make the text long enough for the counter to wrap.
    for (int i = 0; i < 20; ++i) plain += " ИМЯ  \"холл номер " + std::to_string(i) + "\"\n";
    WriteScenario("main.scn", plain);
    WriteScenario("lib.scn", "$ключ\n РАСПОЛОЖЕНИЕ   зал\n");
    ASSERT_TRUE(EncodeScenario("main.scn", "out.scc"));
    // Over 300 bytes, so encoded positions past 255 are read back.
    ASSERT_GT(ReadAll("out.scc").size(), 300u);
    ASSERT_TRUE(LoadScenario("out.scc"));
    // The include line ends in a blank and a lone line feed.
    std::string rest;
    for (int i = 0; i < 20; ++i) rest += " ИМЯ \"холл номер " + std::to_string(i) + "\"\n";
    // The expected text has blanks shortened, lib.scn's text in place of its include line, and
    // that line kept as a blank and a line feed.
    const std::string expected =
        WinText("#зал\n Описание\n \"Большой зал.\"\n Конец\n$ключ\n РАСПОЛОЖЕНИЕ зал\n") +
        " \n" + WinText(rest);
    EXPECT_EQ(std::string(g.ScenarioText.get()), expected);
    // Loading must not record any box in Boxes.
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace

namespace {

// The player and the encoder read include lines by one rule: an include
// the player reads is packed, one it refuses is not.
TEST_F(EncoderTest, AgreesWithThePlayerOnIncludeNames) {
    const std::string n127(127, 'n');
    const std::string n128(128, 'n');
    struct Case {
        const char* id;
        std::string line;  // what follows "#a\r\n" in the scenario
        std::string file;  // the include file written, holding location "b"
        bool read;         // whether the player reads it
    };
    // A bare LF does not end the name, so it runs on into "#c" and names no file. A zero byte in
    // the name also makes the player skip the include.
    const Case cases[] = {
        {"CR LF", "^inc.scn\r\n", "inc.scn", true},
        {"CR alone", "^inc.scn\r#c\r\n", "inc.scn", true},
        {"a bare LF runs on into the next line", "^inc.scn\n#c\r\n", "inc.scn", false},
        {"blanks and tabs dropped", "^ in\tc .scn\r\n", "inc.scn", true},
        {"127 characters", "^" + n127 + "\r\n", n127, true},
        {"128 characters", "^" + n128 + "\r\n", n128, false},
        {"ended by the end of the file", "^inc.scn", "inc.scn", true},
        {"a zero byte in the name", std::string("^inc.scn\0x\r\n", 12), "inc.scn", false},
        {"no such file", "^none.scn\r\n", "inc.scn", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The include file holds location "b", so finding "b" shows the include was read.
        WriteBytes(c.file, "#b\r\n");
        WriteBytes("main.scn", "#a\r\n" + c.line);
        bool read = false;
        try {
            // The source is first loaded directly. FindLocation is called only if the load
            // succeeded, and a thrown ScriptFailure leaves read false.
            read = LoadScenario("main.scn") && FindLocation("b") != 0;
        } catch (const ScriptFailure&) {
        }
        // The directly loaded text is released before encoding, so the next load starts fresh.
        ReleaseScenarioText();
        ASSERT_TRUE(EncodeScenario("main.scn", "out.scc"));
        ASSERT_TRUE(LoadScenario("out.scc"));
        EXPECT_EQ(read, c.read);
        // The encoded target must contain "b" exactly when the player read the include from the
        // source.
        EXPECT_EQ(FindLocation("b") != 0, c.read);
        ReleaseScenarioText();
        std::filesystem::remove(c.file);
    }
}

}  // namespace
