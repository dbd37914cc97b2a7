// Where each character of the loaded text came from: the scenario file, its
// includes (plain, encoded, without a last line end) and the lines after an
// include line; and the entry around a place.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/codepage.h"
#include "engine/errors.h"
#include "engine/sourcemap.h"
#include "tests/support/support.h"

namespace mirvol::testing {
namespace {

class SourceMapTest : public EngineTest {
protected:
    // The place of the first occurrence of `word` (UTF-8) in the text, as
    // "FILE:LINE:COLUMN ENTRY".
    std::string PlaceOf(std::string_view word) {
        const char* text = g.ScenarioText.get();
        const std::string win = WinFromUtf8(word);
        const char* at = std::strstr(text, win.c_str());
        if (!at) return "not in the text";
        const std::optional<SourcePlace> p =
            PlaceInText(g.Sources, text, static_cast<int>(at - text));
        if (!p) return "no place";
        return p->file + ":" + std::to_string(p->line) + ":" + std::to_string(p->column) + " " +
               Utf8FromWin(p->entry);
    }
};

TEST_F(SourceMapTest, PlacesAcrossIncludes) {
    WriteScenario("main.scn",
                  "nohelp преамбула\n#зал\n СЕВЕР кухня\n  ^plain.scn\n ЮГ подвал\n^enc.scc\n"
                  "^noend.scn\n#чердак\n  \"после\"\n");
    WriteScenario("plain.scn", "#кухня\n ЗАПАД зал\n");
    WriteBytes("noend.scn", WinToDos(WinFromUtf8("$лампа\r\n ИМЯ последняя")));
    WriteBytes("enc.scc", Encoded(WinToDos(WinText("#подвал\n ВВЕРХ зал\n^noend.scn\n"))));
    ASSERT_TRUE(LoadScenario("main.scn"));
    struct Case {
        const char* word;
        std::string place;
    };
    const Case cases[] = {
        {"преамбула", "main.scn:1:8 "},
        {"кухня\r", "main.scn:3:8 #зал"},
        {"ЗАПАД", "plain.scn:2:2 #кухня"},
        {"ЮГ", "main.scn:5:2 #кухня"},
        {"ВВЕРХ", "enc.scc:2:2 #подвал"},
        {"^noend", "enc.scc:3:1 #подвал"},
        {"последняя", "noend.scn:2:6 $лампа"},
        {"после\"", "main.scn:9:4 #чердак"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(PlaceOf(c.word), c.place);
    }
}

// Places asked out of order, back and forth, are the places asked front to
// back; a text read afresh into the same block is indexed afresh.
TEST_F(SourceMapTest, AnyOrderOfQuestionsGivesTheSamePlaces) {
    WriteScenario("main.scn", "#зал\n СЕВЕР кухня\n^inc.scn\n ЮГ зал\n\n#кухня\n");
    WriteScenario("inc.scn", "\n ЗАПАД зал\n ВОСТОК зал");
    ASSERT_TRUE(LoadScenario("main.scn"));
    const char* text = g.ScenarioText.get();
    const int size = static_cast<int>(std::strlen(text));
    SourceMap forward = g.Sources;
    forward.lines = {};
    std::vector<std::optional<SourcePlace>> expected;
    for (int i = 0; i <= size; ++i) expected.push_back(PlaceInText(forward, text, i));
    EXPECT_EQ(expected[0], (SourcePlace{"main.scn", 1, 1, WinFromUtf8("#зал")}));
    EXPECT_EQ(expected[static_cast<std::size_t>(size)], (SourcePlace{"main.scn", 7, 1, WinFromUtf8("#кухня")}));

    SourceMap jumping = g.Sources;
    jumping.lines = {};
    for (int step : {7, -3, 11, -5}) {
        for (int k = 0; k <= size; ++k) {
            const int i = ((step > 0 ? k * step : size - k * -step) % (size + 1) + size + 1) % (size + 1);
            SCOPED_TRACE(i);
            EXPECT_EQ(PlaceInText(jumping, text, i), expected[static_cast<std::size_t>(i)]);
        }
    }

    WriteScenario("main.scn", "\n\n\n#двор\n");
    ASSERT_TRUE(LoadScenario("main.scn"));
    EXPECT_EQ(PlaceInText(g.Sources, g.ScenarioText.get(), 6),
              (SourcePlace{"main.scn", 4, 1, WinFromUtf8("#двор")}));
}

// A script error carries the place of its token; a box with no place
// carries none, and a new load forgets the last error's place (a failure of
// the load itself has a code and no place).
TEST_F(SourceMapTest, ScriptErrorsAreLocated) {
    WriteScenario("dup.scn", "#зал\n\n  #Зал\n");
    EXPECT_THROW(LoadScenario("dup.scn"), ScriptFailure);
    ASSERT_TRUE(LastErrorPlace());
    EXPECT_EQ(*LastErrorPlace(), (SourcePlace{"dup.scn", 3, 4, WinFromUtf8("#зал")}));
    EXPECT_EQ(LastErrorCode(), err::DuplicateLabel);
    ASSERT_EQ(out.places.size(), 1u);
    EXPECT_EQ(out.places[0], LastErrorPlace());

    EXPECT_FALSE(LoadScenario("none.scn"));
    EXPECT_FALSE(LastErrorPlace());
    EXPECT_EQ(LastErrorCode(), err::CannotRead);
    ASSERT_EQ(out.places.size(), 2u);
    EXPECT_FALSE(out.places[1]);
}

// The entry around a place is named by its label as the label scan reads
// it: a word folded, a quoted text as written, cut at a label's length.
TEST(EntryAround, NamesTheEntryAsTheLabelScanReadsIt) {
    struct Case {
        const char* id;
        std::string text;   // UTF-8, lines end in CR LF; the place is the last character
        std::string entry;  // UTF-8
    };
    const std::string longWord(40, 'w');
    const Case cases[] = {
        {"a word folded", "#Пещера\r\n x", "#пещера"},
        {"blanks after the head", "$ \t НОЖ,x\r\n x", "$нож"},
        {"a quoted label as written", "@\"Мой Шаг\" 12\r\n x", "@Мой Шаг"},
        {"a keyword as a label", "#Север\r\n x", "#север"},
        {"a long label cut", "#" + longWord + "\r\n x", "#" + longWord.substr(0, kLabelSize - 1)},
        {"the nearest head above", "#зал\r\n x\r\n$нож\r\n y\r\n z", "$нож"},
        {"a sign that starts no label", "#!зал\r\n x", "#"},
        {"no entry above", " x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string text = WinFromUtf8(c.text);
        EXPECT_EQ(Utf8FromWin(EntryAround(text.c_str(), static_cast<int>(text.size()) - 1)), c.entry);
    }
}

}  // namespace
}  // namespace mirvol::testing
