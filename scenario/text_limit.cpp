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

std::optional<LinesCut> CutOfLines(const std::vector<std::string>& lines) {
    const long long total = SavedSize(lines);
    if (total <= kMaxTextChars) return std::nullopt;
    long long before = 0;  // characters of the lines above
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const long long length = static_cast<long long>(lines[i].size()) + kLineEnd;
        if (before + length > kMaxTextChars) {
            const long long column = kMaxTextChars - before;
            return LinesCut{static_cast<int>(i),
                            static_cast<int>(std::min<long long>(column, static_cast<long long>(lines[i].size()))),
                            total - kMaxTextChars};
        }
        before += length;
    }
    return std::nullopt;
}

}  // namespace mirvol
