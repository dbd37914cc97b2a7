// Where the game stops reading the lines the editor holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/text_limit.h"

namespace mirvol {
namespace {

TEST(TextLimitTest, WhereTheSavedLinesAreCut) {
    struct Case {
        const char* id;
        std::vector<std::string> lines;
        std::optional<LinesCut> cut;  // line, column, characters left out
    };
    // A line with its two-byte line end takes 99999 characters in all. For example, 50000+2 are
    // kept, then 49997 of the second line, which leaves out 10003+2 of it plus the 6 of "#sad",
    // 10011 in all. Likewise 99998+CR fills the limit, so only the LF is cut.
    const Case cases[] = {
        {"no lines", {}, std::nullopt},
        {"exactly full with its line end", {std::string(99997, 'a')}, std::nullopt},
        {"the line feed of the last line left out", {std::string(99998, 'a')}, LinesCut{0, 99998, 1}},
        {"inside the second line",
         {std::string(50000, 'a'), std::string(60000, 'b'), "#sad"},
         LinesCut{1, 49997, 10011}},
        {"at the start of a line", {std::string(99997, 'a'), "#sad"}, LinesCut{1, 0, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::optional<LinesCut> cut = CutOfLines(c.lines);
        ASSERT_EQ(cut.has_value(), c.cut.has_value());
        // With no cut there are no fields to compare.
        if (!cut) continue;
        EXPECT_EQ(cut->line, c.cut->line);
        EXPECT_EQ(cut->column, c.cut->column);
        EXPECT_EQ(cut->ignored, c.cut->ignored);
    }
}

}  // namespace
}  // namespace mirvol
