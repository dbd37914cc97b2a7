/*
 * Finds where the game's character limit cuts the editor's lines as saved, each line counted with
 * a two-character end. CutOfLines only measures the lines; CutOfLengths totals them and then walks
 * to the first line the limit falls inside.
 */
#include "scenario/text_limit.h"

#include <algorithm>

#include "engine/state.h"

namespace mirvol {

namespace {

constexpr long long kLineEnd = 2;  // CR LF

}  // namespace

long long SavedSize(const std::vector<std::string>& lines) {
    long long size = 0;
    for (const std::string& line : lines) size += static_cast<long long>(line.size()) + kLineEnd;
    return size;
}

std::optional<LinesCut> CutOfLengths(std::span<const int> lengths) {
    long long total = 0;
    for (const int length : lengths) total += length + kLineEnd;
    if (total <= kMaxTextChars) return std::nullopt;
    long long before = 0;  // characters of the lines above
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const long long length = lengths[i] + kLineEnd;
        if (before + length > kMaxTextChars) {
            const long long column = kMaxTextChars - before;
            return LinesCut{static_cast<int>(i), static_cast<int>(std::min<long long>(column, lengths[i])),
                            total - kMaxTextChars};
        }
        before += length;
    }
    return std::nullopt;
}

std::optional<LinesCut> CutOfLines(const std::vector<std::string>& lines) {
    std::vector<int> lengths;
    lengths.reserve(lines.size());
    for (const std::string& line : lines) lengths.push_back(static_cast<int>(line.size()));
    return CutOfLengths(lengths);
}

}  // namespace mirvol
