// The colouring of scenario lines, the outline and the world map, read from
// small texts written in UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/outline.h"
#include "scenario/syntax.h"
#include "scenario/unicode.h"
#include "scenario/world_map.h"

using namespace mirvol;

namespace {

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

void PrintTo(const Piece& p, std::ostream* os) { *os << '"' << p.text << "\":" << static_cast<int>(p.kind); }

struct ColourCase {
    const char* name;
    std::string line;  // UTF-8
    std::vector<Piece> pieces;
    bool endsScenario = false;
};

class Colouring : public ::testing::TestWithParam<ColourCase> {};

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
        ColourCase{"IncludeLine", "^ часть 2.scn", {{"^ часть 2.scn", K::Include}}},
        ColourCase{"IncludeInsideQuote", "\"а^b.scn\"", {{"\"а", K::Quoted}, {"^b.scn\"", K::Include}}},
        ColourCase{"EndOfScenario", " КонецСценария", {{"КонецСценария", K::Keyword}}, true},
        ColourCase{"EndOfScenarioNotFirst", "юг конецсценария",
                   {{"юг", K::Keyword}, {"конецсценария", K::Keyword}}, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ColouringUnread, WholeLineAfterTheEnd) {
    const std::string win = WinFromUtf8("#зал север");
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

// One edge, in words: "from -> to caption [needed] flags".
std::string Describe(const WorldMap& map, const MapEdge& e) {
    std::string s = Utf8FromWin(map.nodes[static_cast<std::size_t>(e.from)].label) + " -> ";
    s += e.to >= 0 ? Utf8FromWin(map.nodes[static_cast<std::size_t>(e.to)].label)
                   : "[" + Utf8FromWin(e.file) + "]";
    s += " " + Utf8FromWin(e.caption);
    if (!e.needed.empty()) s += " нужно " + Utf8FromWin(e.needed);
    if (e.passage) s += " переход";
    if (e.otherwise) s += " иначе";
    if (e.hidden) s += " спрятано";
    return s;
}

struct MapCase {
    const char* name;
    std::vector<std::string> text;            // UTF-8 lines
    std::vector<std::string> edges;           // as Describe gives them
};

class Map : public ::testing::TestWithParam<MapCase> {};

// Which locations can be reached is the checker's (tests/check): the map
// alone leaves every location reachable.
TEST_P(Map, Edges) {
    const MapCase& c = GetParam();
    const WorldMap map = BuildWorldMap(WinLines(c.text));
    std::vector<std::string> edges;
    for (const MapEdge& e : map.edges) edges.push_back(Describe(map, e));
    EXPECT_EQ(edges, c.edges);
    for (const MapNode& n : map.nodes) EXPECT_TRUE(n.reachable) << Utf8FromWin(n.label);
    ASSERT_FALSE(map.nodes.empty());
    EXPECT_TRUE(map.nodes[0].start);
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, Map,
    ::testing::Values(
        MapCase{"OpenAndLocked",
                {"#холл", " ИМЯ \"Холл\"", " СЕВЕР зал", " ЮГ сад НУЖНО ключ", "#зал", " юг холл",
                 "#сад", " выход"},
                {"холл -> зал север", "холл -> сад юг нужно ключ", "зал -> холл юг"}},
        MapCase{"OtherwiseAndHidden",
                {"#a", " во b нужно ключ иначе c", " за c спрятано", "#b", "#c"},
                {"a -> c во иначе", "a -> b во нужно ключ", "a -> c за спрятано"}},
        MapCase{"FirstLineOfADirectionCounts",
                {"#a", " север нигде", " север b", " север c", "#b", "#c"},
                {"a -> b север"}},
        MapCase{"PassagesAndContinuation",
                {"#a", " переход дверь b", " переход окно продолжение \"два.scn\"", "#b"},
                {"a -> b дверь переход", "a -> [два.scn] окно переход"}},
        MapCase{"ItemRulesDrawNoWay",
                {"#a", "#b", " север c", "#c", "#d", "$ключ", " переход b"},
                {"b -> c север"}},
        MapCase{"EntryEndsAtAHeadMidLine",
                {"#a", " север # b", " юг b", "#b"},
                {}},
        MapCase{"NothingAfterTheEnd",
                {"#a", " север b", "конецсценария", "#b"},
                {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(MapNodes, TitleFinalAndStart) {
    const WorldMap map = BuildWorldMap(WinLines({"#a", " имя \"Начало\"", " имя \"Второе\"", "#b", " выход"}));
    ASSERT_EQ(map.nodes.size(), 2u);
    EXPECT_EQ(Utf8FromWin(map.nodes[0].title), "Начало");
    EXPECT_TRUE(map.nodes[0].start);
    EXPECT_FALSE(map.nodes[1].start);
    EXPECT_FALSE(map.nodes[0].final);
    EXPECT_TRUE(map.nodes[1].final);
    EXPECT_EQ(map.nodes[1].line, 3);
}

}  // namespace
