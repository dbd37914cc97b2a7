// The colouring of scenario lines, the outline and the world map, read from
// small texts written in UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/outline.h"
#include "scenario/syntax.h"
#include "scenario/unicode.h"

using namespace mirvol;

namespace {

// ExtractOutline takes Windows-1251 lines, so the UTF-8 texts are converted first.
std::vector<std::string> WinLines(const std::vector<std::string>& utf8) {
    std::vector<std::string> lines;
    for (const std::string& line : utf8) lines.push_back(WinFromUtf8(line));
    return lines;
}

// ---- Colouring: each piece of a line and its kind ----

struct Piece {
    std::string text;  // UTF-8
    SyntaxKind kind;
    bool operator==(const Piece&) const = default;
};

// gtest uses this to print mismatched pieces. The kind is printed as its integer value.
void PrintTo(const Piece& p, std::ostream* os) { *os << '"' << p.text << "\":" << static_cast<int>(p.kind); }

struct ColourCase {
    const char* name;
    std::string line;  // UTF-8
    std::vector<Piece> pieces;
    // Defaults to false, so only the rows about the end of the scenario set it.
    bool endsScenario = false;
};

class Colouring : public ::testing::TestWithParam<ColourCase> {};

// Span starts and lengths are byte offsets into the Windows-1251 line, which has one byte per
// character. Text outside any span gets no piece, so in KeywordsAnyCase the words "зал" and "ключ"
// are missing from the expected pieces.
TEST_P(Colouring, PiecesAndKinds) {
    const ColourCase& c = GetParam();
    const std::string win = WinFromUtf8(c.line);
    const LineSyntax syntax = ClassifyLine(win);
    std::vector<Piece> pieces;
    for (const SyntaxSpan& s : syntax.spans)
        pieces.push_back({Utf8FromWin(win.substr(static_cast<std::size_t>(s.start),
                                                 static_cast<std::size_t>(s.length))),
                          s.kind});
    EXPECT_EQ(pieces, c.pieces);
    EXPECT_EQ(syntax.endsScenario, c.endsScenario);
}

using K = SyntaxKind;

// A head sign counts only as the first non-blank character, a full stop or comma ends a word, and
// a number run takes the letters that follow it, as in "12abc". A 200-letter run swallows
// ".север", so only "юг" is coloured. A caret starts an include that runs to the end of the line
// even inside quotes. The end keyword sets endsScenario only as the first word. Each test is named
// after its row's name.
INSTANTIATE_TEST_SUITE_P(
    Lines, Colouring,
    ::testing::Values(
        ColourCase{"LocationHead", "#Пещера", {{"#", K::Head}, {"Пещера", K::Label}}},
        ColourCase{"ItemHeadIndented", "  $ нож рядом", {{"$", K::Head}, {"нож", K::Label}}},
        ColourCase{"QuotedLabel", "@\"Мой Шаг\" 12", {{"@", K::Head}, {"\"Мой Шаг\"", K::Label}, {"12", K::Number}}},
        ColourCase{"HeadMidLineIsNoHead", "север # пещера",
                   {{"север", K::Keyword}}},
        ColourCase{"KeywordsAnyCase",
                   " СЕВЕР зал НУЖНО ключ неНУЖНО exit Nohelp",
                   {{"СЕВЕР", K::Keyword}, {"НУЖНО", K::Keyword}, {"неНУЖНО", K::Keyword},
                    {"exit", K::Keyword}, {"Nohelp", K::Keyword}}},
        ColourCase{"ShortSpellings", "се во за см юг", {{"се", K::Keyword}, {"во", K::Keyword},
                   {"за", K::Keyword}, {"см", K::Keyword}, {"юг", K::Keyword}}},
        ColourCase{"FullStopMakesAWord", "Конец. конец .", {{"конец", K::Keyword}}},
        ColourCase{"CommaEndsAWord", "север,юг", {{"север", K::Keyword}, {"юг", K::Keyword}}},
        ColourCase{"YoIsNoFolding", "Ёлка вещь", {{"вещь", K::Keyword}}},
        ColourCase{"QuotedText", "  \"Тёмный зал\" ", {{"\"Тёмный зал\"", K::Quoted}}},
        ColourCase{"KeywordInQuotesIsText", "\"север\"", {{"\"север\"", K::Quoted}}},
        ColourCase{"UnclosedQuote", " имя \"без конца", {{"имя", K::Keyword}, {"\"без конца", K::UnclosedQuote}}},
        ColourCase{"NumberRun", "12abc 7", {{"12abc", K::Number}, {"7", K::Number}}},
        ColourCase{"WordLongerThanATokenIsOneWord", std::string(200, 'x') + ".север юг",
                   {{"юг", K::Keyword}}},
        ColourCase{"SignsThatStartNoToken", "!? ё север", {{"север", K::Keyword}}},
        ColourCase{"IncludeLine", "^ часть 2.scn", {{"^ часть 2.scn", K::Include}}},
        ColourCase{"IncludeInsideQuote", "\"а^b.scn\"", {{"\"а", K::Quoted}, {"^b.scn\"", K::Include}}},
        ColourCase{"EndOfScenario", " КонецСценария", {{"КонецСценария", K::Keyword}}, true},
        ColourCase{"EndOfScenarioNotFirst", "юг конецсценария",
                   {{"юг", K::Keyword}, {"конецсценария", K::Keyword}}, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ColouringUnread, WholeLineAfterTheEnd) {
    const std::string win = WinFromUtf8("#зал север");
    // The second argument marks a line as coming after the end of the scenario. The whole line
    // becomes one Unread span as long as its bytes, and an empty line gives no spans at all.
    const LineSyntax syntax = ClassifyLine(win, true);
    ASSERT_EQ(syntax.spans.size(), 1u);
    EXPECT_EQ(syntax.spans[0].kind, SyntaxKind::Unread);
    EXPECT_EQ(syntax.spans[0].length, static_cast<int>(win.size()));
    EXPECT_TRUE(ClassifyLine("", true).spans.empty());
}

// ---- Outline ----

struct OutlineRow {
    OutlineKind kind;
    std::string label;  // UTF-8
    int line;
    bool operator==(const OutlineRow&) const = default;
};

void PrintTo(const OutlineRow& r, std::ostream* os) {
    *os << static_cast<int>(r.kind) << ':' << r.label << '@' << r.line;
}

TEST(Outline, EntriesIncludesAndTheEnd) {
    const std::vector<std::string> lines = WinLines({
        "nohelp",
        "#Пещера",
        " описание",
        "  \"В углу # и $\" ",
        " конец",
        "  $ \"Нож Старый\"",
        "север # зал",
        "@12",
        "^ общее.scn",
        "#",
        "Конецсценария",
        "#после",
    });
    std::vector<OutlineRow> rows;
    for (const OutlineEntry& e : ExtractOutline(lines))
        rows.push_back({e.kind, Utf8FromWin(e.label), e.line});
    const std::vector<OutlineRow> expected = {
        {OutlineKind::Location, "пещера", 1},
        {OutlineKind::Item, "Нож Старый", 5},
        {OutlineKind::Action, "12", 7},
        {OutlineKind::Include, "общее.scn", 8},
        {OutlineKind::Location, "", 9},
    };
    EXPECT_EQ(rows, expected);
}

// ---- World map ----

}  // namespace
