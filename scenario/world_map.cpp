/*
 * Builds a map of a scenario's '#' entries and the ways between them. ReadEntries tokenizes the
 * lines up to the end of the scenario and gathers the tokens after each head and label until a
 * head-like token closes the entry. BuildWorldMap makes one node per distinct '#' label, in order
 * of first appearance. It then walks each node's body for direction and passage keywords and
 * resolves their targets through a label index that is complete before any edge is read.
 */
#include "scenario/world_map.h"

#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "engine/keywords.h"
#include "scenario/syntax.h"

namespace mirvol {

namespace {

// This relies on the direction keywords having consecutive codes from kw::North to kw::Down.
bool IsDirection(std::uint8_t code) { return code >= kw::North && code <= kw::Down; }

bool IsLabelToken(const LineToken& t) {
    return t.kind == LineTokenKind::Word || t.kind == LineTokenKind::Number ||
           t.kind == LineTokenKind::Quoted;
}

// A token that ends the entry it stands in: a head character or a quoted
// text that begins with one.
bool EndsEntry(const LineToken& t) {
    // Quoted text lacks its quotes, so a quoted "#x" closes the entry just as a bare head
    // character does.
    const bool headLike = !t.text.empty() && (t.text[0] == '#' || t.text[0] == '$' || t.text[0] == '@');
    return headLike && (t.kind == LineTokenKind::Delimiter || t.kind == LineTokenKind::Quoted);
}

bool HasKeyword(const std::vector<LineToken>& tokens, std::size_t from, std::uint8_t code) {
    for (std::size_t i = from; i < tokens.size(); ++i)
        if (tokens[i].kind == LineTokenKind::Keyword && tokens[i].code == code) return true;
    return false;
}

struct Entry {
    char head;
    std::string label;
    int line;
    std::vector<std::vector<LineToken>> body;  // the lines after the head's label, cut at the entry's end
    std::vector<int> bodyLines;
};

std::vector<Entry> ReadEntries(const std::vector<std::string>& lines) {
    std::vector<Entry> entries;
    // Lines before the first head, or after a head-like token has closed the entry, belong to no
    // entry and are skipped.
    bool open = false;  // the last entry still runs
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<LineToken> tokens = TokenizeLine(lines[i]);
        if (EndsScenario(tokens)) break;
        std::size_t from = 0;
        if (const char head = HeadOf(tokens)) {
            Entry entry{head, {}, static_cast<int>(i), {}, {}};
            // A label that is a keyword or a delimiter leaves the entry unlabelled, which keeps it
            // out of the map's nodes.
            if (tokens.size() > 1 && IsLabelToken(tokens[1])) entry.label = tokens[1].text;
            entries.push_back(std::move(entry));
            open = true;
            from = 2;
        }
        if (!open) continue;
        std::vector<LineToken> body;
        for (std::size_t k = from; k < tokens.size(); ++k) {
            // The closing token and the rest of its line are dropped; only the next head line
            // opens a new entry.
            if (EndsEntry(tokens[k])) {
                open = false;
                break;
            }
            body.push_back(std::move(tokens[k]));
        }
        entries.back().body.push_back(std::move(body));
        entries.back().bodyLines.push_back(static_cast<int>(i));
    }
    return entries;
}

}  // namespace

WorldMap BuildWorldMap(const std::vector<std::string>& lines) {
    WorldMap map;
    const std::vector<Entry> entries = ReadEntries(lines);
    std::map<std::string, int> index;
    for (const Entry& e : entries) {
        // A label used twice keeps only its first '#' entry, and only the very first node is built
        // with map.nodes.empty() true.
        if (e.head != '#' || e.label.empty() || index.count(e.label)) continue;
        index[e.label] = static_cast<int>(map.nodes.size());
        map.nodes.push_back({e.label, {}, e.line, map.nodes.empty(), false, true});
    }
    const auto find = [&](const std::string& label) {
        const auto it = index.find(label);
        return it == index.end() ? -1 : it->second;
    };
    for (const Entry& e : entries) {
        if (e.head != '#') continue;
        const int from = find(e.label);
        // The line check skips later entries that repeat a label, whose edges would otherwise land
        // on the first entry's node.
        if (from < 0 || map.nodes[static_cast<std::size_t>(from)].line != e.line) continue;
        MapNode& node = map.nodes[static_cast<std::size_t>(from)];
        std::set<std::uint8_t> directionsTaken;
        std::set<std::string> passagesTaken;
        for (std::size_t l = 0; l < e.body.size(); ++l) {
            const std::vector<LineToken>& t = e.body[l];
            const int lineNo = e.bodyLines[l];
            for (std::size_t k = 0; k < t.size(); ++k) {
                if (t[k].kind != LineTokenKind::Keyword) continue;
                const std::uint8_t code = t[k].code;
                if (code == kw::Exit) node.final = true;
                if (code == kw::Name && node.title.empty() && k + 1 < t.size() &&
                    t[k + 1].kind == LineTokenKind::Quoted)
                    node.title = t[k + 1].text;
                if (!IsDirection(code) && code != kw::Passage) continue;
                MapEdge edge{from, -1, t[k].text, code == kw::Passage, {}, false,
                             HasKeyword(t, 0, kw::Hidden), {}, lineNo};
                std::size_t a = k + 1;
                if (edge.passage) {
                    if (a >= t.size()) continue;
                    edge.caption = t[a++].text;
                    // A caption or direction already taken from this node is skipped, so the first
                    // line that gives it wins.
                    if (passagesTaken.count(edge.caption)) continue;
                } else if (directionsTaken.count(code)) {
                    continue;
                }
                if (a >= t.size()) continue;
                if (t[a].kind == LineTokenKind::Keyword && t[a].code == kw::Continuation) {
                    if (a + 1 >= t.size()) continue;
                    edge.file = t[a + 1].text;
                } else {
                    edge.to = IsLabelToken(t[a]) ? find(t[a].text) : -1;
                    if (edge.to < 0) continue;  // the game passes over such a line
                    // Example: the tokens kw::North 5 kw::Needed key kw::Otherwise 7 first push an
                    // edge to 7 without a need, then the edge to 5 needing "key".
                    if (a + 2 < t.size() && t[a + 1].kind == LineTokenKind::Keyword &&
                        t[a + 1].code == kw::Needed) {
                        edge.needed = t[a + 2].text;
                        if (a + 4 < t.size() && t[a + 3].kind == LineTokenKind::Keyword &&
                            t[a + 3].code == kw::Otherwise) {
                            MapEdge instead = edge;
                            instead.to = find(t[a + 4].text);
                            instead.needed.clear();
                            instead.otherwise = true;
                            if (instead.to >= 0) map.edges.push_back(instead);
                        }
                    }
                }
                // The taken sets grow only for edges actually made, so a line skipped for an
                // unknown target leaves its direction free for a later line.
                if (edge.passage)
                    passagesTaken.insert(edge.caption);
                else
                    directionsTaken.insert(code);
                map.edges.push_back(std::move(edge));
            }
        }
    }
    return map;
}

}  // namespace mirvol
