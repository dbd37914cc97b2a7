/*
 * Records, as the loader reads, which file, line and column each stretch of text starts at, and
 * turns a text offset back into such a place. PlaceInText finds the covering range by binary
 * search, then counts line feeds from a line index grown on demand; EntryAround walks back line by
 * line to the nearest entry head.
 */
#include "engine/sourcemap.h"

#include <algorithm>
#include <cstring>

#include "engine/chars.h"
#include "engine/reader.h"
#include "engine/scanner.h"
#include "engine/state.h"

namespace mirvol {

void SourceMap::Clear() {
    files.clear();
    ranges.clear();
    cut.reset();
    lines = {};
}

int SourceMap::AddFile(const std::string& path) {
    files.push_back(path);
    return static_cast<int>(files.size()) - 1;
}

void SourceMap::Mark(int start, int file, int line, int column) {
    // A range beginning where the last one did held no characters, so it is replaced; this keeps
    // starts strictly ascending for PlaceInText's searches.
    if (!ranges.empty() && ranges.back().start == start) ranges.pop_back();
    ranges.push_back({start, file, line, column});
}

namespace {

// Notes the line feeds of text[0, offset) not yet noted.
void IndexLines(SourceMap::LineIndex& index, const char* text, int offset) {
    // A different text restarts the index; otherwise scanning resumes at `scanned`, so each byte
    // is examined once.
    if (index.text != text) index = {text, 0, {}};
    for (int i = index.scanned; i < offset; ++i)  // a NUL byte read from a file counts too
        if (text[i] == '\n') index.feeds.push_back(i);
    index.scanned = std::max(index.scanned, offset);
}

}  // namespace

std::optional<SourcePlace> PlaceInText(const SourceMap& map, const char* text, int offset) {
    if (!text || offset < 0) return std::nullopt;
    auto after = std::upper_bound(map.ranges.begin(), map.ranges.end(), offset,
                                  [](int o, const SourceRange& r) { return o < r.start; });
    if (after == map.ranges.begin()) return std::nullopt;
    const SourceRange& r = *(after - 1);
    if (r.file < 0 || r.file >= static_cast<int>(map.files.size())) return std::nullopt;
    SourcePlace place{map.files[r.file], r.line, r.column, EntryAround(text, offset)};
    IndexLines(map.lines, text, offset);
    const std::vector<int>& feeds = map.lines.feeds;
    const auto first = std::lower_bound(feeds.begin(), feeds.end(), r.start);
    const auto last = std::lower_bound(first, feeds.end(), offset);
    if (first == last) {
        place.column += offset - r.start;
    } else {
        place.line += static_cast<int>(last - first);
        place.column = offset - *(last - 1);
    }
    return place;
}

std::string EntryAround(const char* text, int offset) {
    int lineStart = offset;
    for (;;) {
        while (lineStart > 0 && text[lineStart - 1] != '\n') --lineStart;
        int p = lineStart;
        while (text[p] == ' ' || text[p] == '\t') ++p;
        const char head = text[p];
        if (chars::IsEntryHead(head)) {
            // The label as the label scan reads it: a word folded, a quoted
            // text as written, cut as the tables cut it.
            Token label;
            ScanToken(text + p + 1, label, WordClasses::KeywordsOnly);
            const TokenKind k = label.Kind;
            if (k != TokenKind::Word && k != TokenKind::Keyword && k != TokenKind::Number &&
                k != TokenKind::Quoted)
                label.Text[0] = '\0';
            label.Text[kLabelSize - 1] = '\0';
            return head + std::string(label.Text);
        }
        // No head line anywhere above: the offset lies in the Preamble.
        if (lineStart == 0) return {};
        --lineStart;
    }
}

}  // namespace mirvol
