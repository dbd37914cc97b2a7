#include "scenario/outline.h"

#include "engine/chars.h"
#include "scenario/syntax.h"

namespace mirvol {

namespace {

// Only a line whose first byte other than a blank is a head character or
// the letter К (Windows-1251, either case), or that holds a '^', can hold an
// entry head, the end of the scenario or an include; the others are skipped
// unread.
bool MayMatter(std::string_view line) {
    if (line.find('^') != std::string_view::npos) return true;
    for (const char c : line) {
        if (c == ' ' || c == '\t') continue;
        const auto b = static_cast<unsigned char>(c);
        return chars::IsEntryHead(c) || b == 0xCA || b == 0xEA;
    }
    return false;
}

}  // namespace

bool OutlineEntryOf(std::string_view line, int lineNumber, OutlineEntry& entry, bool& ended) {
    ended = false;
    if (!MayMatter(line)) return false;
    const std::vector<LineToken> tokens = TokenizeLine(line);
    if (EndsScenario(tokens)) {
        ended = true;
        return false;
    }
    if (const char head = HeadOf(tokens)) {
        entry.kind = head == '#' ? OutlineKind::Location
                     : head == '$' ? OutlineKind::Item
                                   : OutlineKind::Action;
        entry.label.clear();
        if (tokens.size() > 1 && tokens[1].kind != LineTokenKind::Include) entry.label = tokens[1].text;
        entry.line = lineNumber;
        return true;
    }
    if (!tokens.empty() && tokens.back().kind == LineTokenKind::Include) {
        entry = {OutlineKind::Include, tokens.back().text, lineNumber};
        return true;
    }
    return false;
}

std::vector<OutlineEntry> ExtractOutline(const std::vector<std::string>& lines) {
    std::vector<OutlineEntry> entries;
    OutlineEntry entry{};
    bool ended = false;
    for (std::size_t i = 0; i < lines.size() && !ended; ++i)
        if (OutlineEntryOf(lines[i], static_cast<int>(i), entry, ended)) entries.push_back(entry);
    return entries;
}

}  // namespace mirvol
