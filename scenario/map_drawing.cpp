/*
 * Turns a WorldMap into an SVG picture and the box each location occupies in it. DrawWorldMap
 * sends a map within kGridNodes and kGridEdges to LaidOut under the layout lock, and a larger one
 * to DrawGridMap. LaidOut builds a Graphviz graph, lays it out with dot for small maps or neato
 * past kLayeredNodes or kLayeredEdges, renders it and reads the node positions back. DrawGridMap
 * writes its SVG by hand. DrawWorldMapWithin runs LaidOut in a forked child that sends its result
 * through a pipe in the byte form of Serialized; Deserialized rebuilds it, or the grid is drawn
 * when the budget ends first.
 */
#include "scenario/map_drawing.h"

#include <gvc.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <cstdint>
#include <cstdio>

#include "scenario/unicode.h"

namespace mirvol {

namespace {

// Both LaidOut and DrawGridMap add this margin to each side of the picture and to every box's
// offset.
constexpr double kPad = 4;  // points round the drawing (Graphviz's default)

// Beyond this many locations or ways, dot's layered layout (crossing
// minimisation, label ranks) grows too slow for an editor panel: minutes for
// 128 densely linked rooms.  Such maps are laid out by neato (stress
// majorisation) with straight arrows, in milliseconds.
constexpr std::size_t kLayeredNodes = 40;
// dot is used only while both limits hold: 30 locations with 90 ways already go to neato.
constexpr std::size_t kLayeredEdges = 80;

// A Graphviz label of Windows-1251 text: UTF-8, backslashes kept as such.
std::string Label(const std::string& win) {
    // Each backslash is doubled, so a backslash in the text is never read as a Graphviz escape.
    // The "\\n" that NodeText and EdgeText append after Label still ends a line.
    std::string out;
    for (const char c : Utf8FromWin(win)) {
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// agsafeset declares the attribute with an empty default when the graph lacks it, then sets it on
// this graph, node or edge.
void Set(void* object, const char* name, const std::string& value) {
    agsafeset(object, const_cast<char*>(name), const_cast<char*>(value.c_str()), const_cast<char*>(""));
}

// One context for the program's life: it reads the plugins' list once.
GVC_t* Context() {
    // The static is made once on first use, and the language makes that first use thread-safe. The
    // context is never freed.
    static GVC_t* context = gvContext();
    return context;
}

// Frees the layout before the graph. Held in a unique_ptr in LaidOut, so both error returns still
// free both.
struct GraphCloser {
    void operator()(Agraph_t* graph) const {
        gvFreeLayout(Context(), graph);
        agclose(graph);
    }
};

// The title, with the label in brackets on a second line, or the label alone. Every mark then adds
// its own line. "не посещается" is only added for a reachable location, so it never appears
// together with "недостижима".
std::string NodeText(const MapNode& node) {
    std::string text = node.title.empty() ? Label(node.label) : Label(node.title) + "\\n(" + Label(node.label) + ")";
    if (node.start) text = "▶ " + text;
    if (node.final) text += "\\nвыход";
    if (!node.reachable) text += "\\nнедостижима";
    if (node.reachable && node.neverEntered) text += "\\nне посещается";
    if (node.noReturn) text += "\\nточка невозврата";
    return text;
}

// A passage's caption goes in guillemets, and the needed item, "иначе" and "спрятано" each go on a
// line of their own.
std::string EdgeText(const MapEdge& edge) {
    std::string text = edge.passage ? "«" + Label(edge.caption) + "»" : Label(edge.caption);
    if (!edge.needed.empty()) text += "\\nнужно " + Label(edge.needed);
    if (edge.otherwise) text += "\\n(иначе)";
    if (edge.hidden) text += "\\n(спрятано)";
    return text;
}

}  // namespace

// Graphviz keeps global state: one layout at a time.
std::mutex& LayoutLock() {
    // A function-local static. DrawWorldMap takes the lock, while LaidOut does not, so the forked
    // child of DrawWorldMapWithin lays out in its own process without it.
    static std::mutex lock;
    return lock;
}

// Escapes the four characters that matter to XML in attributes quoted with double quotes and in
// element text.
std::string Escaped(const std::string& utf8) {
    std::string out;
    for (const char c : utf8) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// One decimal place, for SVG coordinates and the budget note: 190 gives "190.0".
std::string Number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
    return buffer;
}

// A box's text in the grid: the title (or the label), cut to fit.
std::string GridText(const MapNode& node) {
    // Counted in Windows-1251 bytes, one per letter. A 30-letter title keeps 21 letters plus the
    // ellipsis byte, 22 in all, and is converted to UTF-8 only after the cut.
    constexpr std::size_t kChars = 22;
    std::string win = node.title.empty() ? node.label : node.title;
    if (win.size() > kChars) win = win.substr(0, kChars - 1) + "\x85";  // an ellipsis
    return Escaped(Utf8FromWin(win));
}

// The whole picture through a pipe from the child that laid it out.
void Put(std::string& out, const void* data, std::size_t size) {
    // Raw bytes in this process's own layout. The child and the parent are one program, so both
    // sides agree on it.
    out.append(static_cast<const char*>(data), size);
}
void PutString(std::string& out, const std::string& s) {
    // A 64-bit length, then the bytes: "abc" takes 8 bytes holding 3, then "abc".
    const std::uint64_t size = s.size();
    Put(out, &size, sizeof size);
    out += s;
}

// The order is svg, error, simpler, width, height, box count, boxes, and Deserialized must read it
// in exactly this order. MapBox is copied whole, padding included.
std::string Serialized(const MapPicture& p) {
    std::string out;
    PutString(out, p.svg);
    PutString(out, p.error);
    PutString(out, p.simpler);
    Put(out, &p.width, sizeof p.width);
    Put(out, &p.height, sizeof p.height);
    const std::uint64_t boxes = p.boxes.size();
    Put(out, &boxes, sizeof boxes);
    for (const MapBox& b : p.boxes) Put(out, &b, sizeof b);
    return out;
}

// A cursor over the received bytes. Every read first checks what remains, so a cut-off message
// makes a read fail and nothing past the end is ever touched.
class Reader {
public:
    explicit Reader(const std::string& in) : in_(in) {}
    bool Get(void* data, std::size_t size) {
        // Written as a subtraction because at_ never exceeds the size, so at_ + size cannot
        // overflow.
        if (in_.size() - at_ < size) return false;
        std::memcpy(data, in_.data() + at_, size);
        at_ += size;
        return true;
    }
    bool GetString(std::string& s) {
        std::uint64_t size = 0;
        // A corrupted length larger than what remains fails here, before any assign.
        if (!Get(&size, sizeof size) || in_.size() - at_ < size) return false;
        s.assign(in_, at_, static_cast<std::size_t>(size));
        at_ += static_cast<std::size_t>(size);
        return true;
    }
    bool AtEnd() const { return at_ == in_.size(); }

private:
    const std::string& in_;
    std::size_t at_ = 0;
};

// nullopt on any short read and on trailing bytes. A child that stopped part way through its write
// therefore yields nothing.
std::optional<MapPicture> Deserialized(const std::string& in) {
    Reader r(in);
    MapPicture p;
    std::uint64_t boxes = 0;
    if (!r.GetString(p.svg) || !r.GetString(p.error) || !r.GetString(p.simpler) ||
        !r.Get(&p.width, sizeof p.width) || !r.Get(&p.height, sizeof p.height) || !r.Get(&boxes, sizeof boxes))
        return std::nullopt;
    for (std::uint64_t i = 0; i < boxes; ++i) {
        MapBox b{};
        if (!r.Get(&b, sizeof b)) return std::nullopt;
        p.boxes.push_back(b);
    }
    if (!r.AtEnd()) return std::nullopt;
    return p;
}

// Nodes are named "n<i>" in map order, so nodes[i] and each box's node index match map.nodes. A
// continuation target gets its own note "f<k>" for each edge, even when two edges name the same
// file. An item that moves the player gets one ellipse "i<k>", shared by all of its edges.
MapPicture LaidOut(const WorldMap& map) {
    MapPicture picture;
    std::unique_ptr<Agraph_t, GraphCloser> graph(agopen(const_cast<char*>("map"), Agdirected, nullptr));
    Agraph_t* g = graph.get();
    const bool layered = map.nodes.size() <= kLayeredNodes && map.edges.size() <= kLayeredEdges;
    if (layered) {
        Set(g, "rankdir", "TB");
        Set(g, "nodesep", "0.35");
        Set(g, "ranksep", "0.45");
        // Bounded effort for the crossings, whatever the shape.
        Set(g, "mclimit", "0.5");
    } else {
        // neato settings: overlapping boxes are spread apart by scaling, arrows stay straight,
        // each box keeps a 12-point margin, and the iterations are capped.
        Set(g, "overlap", "scale");
        Set(g, "splines", "false");
        Set(g, "sep", "+12");
        Set(g, "maxiter", "200");
    }
    Set(g, "fontname", "DejaVu Sans");
    // These set defaults for every node and edge; the Set calls below override them one node or
    // edge at a time.
    agattr(g, AGNODE, const_cast<char*>("fontname"), const_cast<char*>("DejaVu Sans"));
    agattr(g, AGNODE, const_cast<char*>("fontsize"), const_cast<char*>("11"));
    agattr(g, AGNODE, const_cast<char*>("shape"), const_cast<char*>("box"));
    agattr(g, AGNODE, const_cast<char*>("style"), const_cast<char*>("rounded,filled"));
    agattr(g, AGNODE, const_cast<char*>("fillcolor"), const_cast<char*>("#fff8dc"));
    agattr(g, AGEDGE, const_cast<char*>("fontname"), const_cast<char*>("DejaVu Sans"));
    agattr(g, AGEDGE, const_cast<char*>("fontsize"), const_cast<char*>("9"));

    std::vector<Agnode_t*> nodes;
    for (std::size_t i = 0; i < map.nodes.size(); ++i) {
        const MapNode& n = map.nodes[i];
        const std::string id = "n" + std::to_string(i);
        Agnode_t* node = agnode(g, const_cast<char*>(id.c_str()), 1);
        Set(node, "label", NodeText(n));
        if (n.start) Set(node, "peripheries", "2");
        // The order matters. An unreachable final location is filled red rather than blue, because
        // its fill is set second.
        if (n.final) Set(node, "fillcolor", "#dbe9ff");
        if (!n.reachable) {
            Set(node, "fillcolor", "#ffe0e0");
            Set(node, "color", "#c00000");
            Set(node, "fontcolor", "#c00000");
        } else if (n.neverEntered) {
            Set(node, "fillcolor", "#eeeeee");
            Set(node, "style", "rounded,filled,dashed");
        }
        // Set last, so a point of no return keeps its orange frame even when it is unreachable.
        if (n.noReturn) {
            Set(node, "color", "#d06000");
            Set(node, "penwidth", "3");
        }
        nodes.push_back(node);
    }
    int files = 0;
    std::map<std::string, Agnode_t*> items;  // the items whose rules move the player
    for (const MapEdge& e : map.edges) {
        Agnode_t* to = nullptr;
        // A negative target is a continuation into another file.
        if (e.to >= 0) {
            to = nodes[static_cast<std::size_t>(e.to)];
        } else {
            const std::string id = "f" + std::to_string(files++);
            to = agnode(g, const_cast<char*>(id.c_str()), 1);
            Set(to, "label", Label(e.file));
            Set(to, "shape", "note");
            Set(to, "style", "filled");
            Set(to, "fillcolor", "#eeeeee");
        }
        Agnode_t* from = nullptr;
        if (e.from >= 0) {
            from = nodes[static_cast<std::size_t>(e.from)];
        } else if (Agnode_t*& item = items[e.item]; item) {
            from = item;
        } else {
            const std::string id = "i" + std::to_string(items.size());
            item = from = agnode(g, const_cast<char*>(id.c_str()), 1);
            Set(item, "label", "$" + Label(e.item));
            Set(item, "shape", "ellipse");
            Set(item, "style", "filled");
            Set(item, "fillcolor", "#e8f4e8");
        }
        Agedge_t* edge = agedge(g, from, to, nullptr, 1);
        Set(edge, "label", EdgeText(e));
        // A needed item's dash takes precedence over the dotted style. A hidden edge is then made
        // grey, overriding a needed edge's colour but not its dashes.
        if (!e.needed.empty()) {
            Set(edge, "style", "dashed");
            Set(edge, "color", "#b06000");
        } else if (e.otherwise || e.to < 0) {
            Set(edge, "style", "dotted");
        }
        if (e.hidden) {
            Set(edge, "color", "#999999");
            Set(edge, "fontcolor", "#999999");
        }
    }

    // On failure svg stays empty and error says why; GraphCloser still frees the graph.
    if (gvLayout(Context(), g, layered ? "dot" : "neato") != 0) {
        picture.error = "Graphviz could not lay out the map";
        return picture;
    }
    char* data = nullptr;
    unsigned int length = 0;
    // gvRenderData allocates the text, which is copied and then freed with gvFreeRenderData.
    if (gvRenderData(Context(), g, "svg", &data, &length) != 0 || !data) {
        picture.error = "Graphviz could not draw the map";
        return picture;
    }
    picture.svg.assign(data, length);
    gvFreeRenderData(data);

    // Graphviz gives points with y upward, widths in inches. Converted: a 36-point-high node whose
    // centre is at y 150 in a box 200 high gets its top at 200 − 150 + 4 − 18 = 36.
    const boxf bb = GD_bb(g);
    picture.width = bb.UR.x - bb.LL.x + 2 * kPad;
    picture.height = bb.UR.y - bb.LL.y + 2 * kPad;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const pointf c = ND_coord(nodes[i]);
        const double w = ND_width(nodes[i]) * 72, h = ND_height(nodes[i]) * 72;
        picture.boxes.push_back({static_cast<int>(i), c.x - bb.LL.x + kPad - w / 2,
                                 bb.UR.y - c.y + kPad - h / 2, w, h});
    }
    return picture;
}

// The lock is held for the whole of LaidOut, so a second caller waits for the first.
MapPicture DrawWorldMap(const WorldMap& map) {
    if (map.nodes.size() > kGridNodes || map.edges.size() > kGridEdges)
        return DrawGridMap(map, "упрощённая раскладка: больше " + std::to_string(kGridNodes) + " локаций или " +
                                    std::to_string(kGridEdges) + " путей");
    const std::lock_guard<std::mutex> hold(LayoutLock());
    return LaidOut(map);
}

// The budget in seconds with one decimal place: 2000 ms gives "2.0".
std::string OverBudgetNote(std::chrono::milliseconds budget) {
    return "упрощённая раскладка: полная не уложилась в " + Number(static_cast<double>(budget.count()) / 1000) +
           " с";
}

// The grid is about square: 10 locations take ceil(√10) = 4 columns and 3 rows, 4·190 + 8 = 768
// points wide. With none there is 1 cell and no boxes. Each box is centred in its cell.
MapPicture DrawGridMap(const WorldMap& map, const std::string& why) {
    constexpr double kBoxWidth = 150, kBoxHeight = 36, kCellWidth = 190, kCellHeight = 76;
    MapPicture picture;
    picture.simpler = why;
    const std::size_t n = map.nodes.size();
    const std::size_t columns = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(n)))));
    const std::size_t rows = n == 0 ? 1 : (n + columns - 1) / columns;
    picture.width = static_cast<double>(columns) * kCellWidth + 2 * kPad;
    picture.height = static_cast<double>(rows) * kCellHeight + 2 * kPad;
    for (std::size_t i = 0; i < n; ++i)
        picture.boxes.push_back({static_cast<int>(i),
                                 kPad + static_cast<double>(i % columns) * kCellWidth + (kCellWidth - kBoxWidth) / 2,
                                 kPad + static_cast<double>(i / columns) * kCellHeight + (kCellHeight - kBoxHeight) / 2,
                                 kBoxWidth, kBoxHeight});
    std::string& svg = picture.svg;
    // Only a size estimate, to spare reallocations.
    svg.reserve(300 * n + 120 * map.edges.size() + 1000);
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           Number(picture.width) + "pt\" height=\"" + Number(picture.height) + "pt\" viewBox=\"0 0 " +
           Number(picture.width) + " " + Number(picture.height) + "\">\n"
           "<defs><marker id=\"a\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" markerWidth=\"7\" "
           "markerHeight=\"7\" orient=\"auto\"><path d=\"M0,0 L10,5 L0,10 z\"/></marker></defs>\n"
           "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    // The arrows first, from centre to the edge of the target's box.
    for (const MapEdge& e : map.edges) {
        // Continuations, ways whose source is an item, and ways that loop back to the same box are
        // left out.
        if (e.to < 0 || e.from < 0 || e.to == e.from) continue;  // the grid draws ways between locations
        const MapBox& a = picture.boxes[static_cast<std::size_t>(e.from)];
        const MapBox& b = picture.boxes[static_cast<std::size_t>(e.to)];
        const double ax = a.x + a.width / 2, ay = a.y + a.height / 2;
        const double bx = b.x + b.width / 2, by = b.y + b.height / 2;
        const double dx = bx - ax, dy = by - ay;
        // t shortens the way from the target's centre to the side that is hit first. With dx 190,
        // dy 0 and a box 150 wide, t = 75/190 and the arrow ends 75 points before the centre, on
        // the left side. A zero difference keeps that side out of the minimum.
        const double t = std::min(dx == 0 ? 1e9 : b.width / 2 / std::abs(dx), dy == 0 ? 1e9 : b.height / 2 / std::abs(dy));
        // A needed item's colour takes precedence over grey for hidden.
        const char* stroke = !e.needed.empty() ? "#b06000" : e.hidden ? "#999999" : "black";
        svg += "<line x1=\"" + Number(ax) + "\" y1=\"" + Number(ay) + "\" x2=\"" + Number(bx - dx * t) +
               "\" y2=\"" + Number(by - dy * t) + "\" stroke=\"" + stroke + "\"" +
               (!e.needed.empty() ? " stroke-dasharray=\"5,2\"" : e.otherwise ? " stroke-dasharray=\"1,3\"" : "") +
               " marker-end=\"url(#a)\"/>\n";
    }
    for (std::size_t i = 0; i < n; ++i) {
        const MapNode& node = map.nodes[i];
        const MapBox& b = picture.boxes[i];
        const bool unvisited = node.reachable && node.neverEntered;
        // The same precedence as LaidOut: unreachable, then never entered, then final, then the
        // default fill.
        const char* fill = !node.reachable ? "#ffe0e0" : unvisited ? "#eeeeee" : node.final ? "#dbe9ff" : "#fff8dc";
        const char* stroke = node.reachable ? "black" : "#c00000";
        const char* frame = node.noReturn ? "#d06000" : stroke;
        svg += "<rect x=\"" + Number(b.x) + "\" y=\"" + Number(b.y) + "\" width=\"" + Number(b.width) +
               "\" height=\"" + Number(b.height) + "\" rx=\"4\" fill=\"" + fill + "\" stroke=\"" + frame +
               "\"" + (node.noReturn ? " stroke-width=\"3\"" : node.start ? " stroke-width=\"2.5\"" : "") +
               (unvisited ? " stroke-dasharray=\"4,2\"" : "") + "/>\n";
        // The baseline is moved 4 points down, so the 11-point text sits about the middle of its
        // box.
        svg += "<text x=\"" + Number(b.x + b.width / 2) + "\" y=\"" + Number(b.y + b.height / 2 + 4) +
               "\" text-anchor=\"middle\" font-family=\"DejaVu Sans\" font-size=\"11\" fill=\"" + stroke +
               "\">" + (node.start ? "▶ " : "") + GridText(node) + (node.reachable ? "" : " (недостижима)") +
               "</text>\n";
    }
    svg += "</svg>\n";
    return picture;
}

// Maps past the grid size skip the child, since they are drawn as a grid anyway. When pipe or fork
// fails, the layout runs here with no time limit.
MapPicture DrawWorldMapWithin(const WorldMap& map, std::chrono::milliseconds budget) {
    if (map.nodes.size() > kGridNodes || map.edges.size() > kGridEdges) return DrawWorldMap(map);
    int ends[2];
    if (::pipe(ends) != 0) return DrawWorldMap(map);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return DrawWorldMap(map);
    }
    if (child == 0) {
        ::close(ends[0]);
        // The child lays out with its own copy of the map. It writes through short writes, retries
        // on interrupts, and leaves with _exit, so the parent's state is not torn down or flushed
        // a second time.
        const std::string out = Serialized(LaidOut(map));
        for (std::size_t at = 0; at < out.size();) {
            const ssize_t wrote = ::write(ends[1], out.data() + at, out.size() - at);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) ::_exit(1);
            at += static_cast<std::size_t>(wrote);
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    // The deadline is fixed once, and each poll waits only for the time still left.
    const auto deadline = std::chrono::steady_clock::now() + budget;
    std::string in;
    bool whole = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd fd{ends[0], POLLIN, 0};
        const int ready = ::poll(&fd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        // Zero means the budget ran out with no data waiting.
        if (ready <= 0) break;
        char buffer[65536];
        const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // End of file means the child closed its end. An error means the data is incomplete.
        if (got <= 0) {
            whole = got == 0;
            break;
        }
        in.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child that quit part way through its write also ends the pipe. Deserialized rejects those
    // bytes, and the grid is drawn.
    if (whole)
        if (std::optional<MapPicture> picture = Deserialized(in)) return *std::move(picture);
    return DrawGridMap(map, OverBudgetNote(budget));
}

// The first box that holds the point, its edges included, in node order.
int NodeAt(const MapPicture& picture, double x, double y) {
    for (const MapBox& b : picture.boxes)
        if (x >= b.x && x <= b.x + b.width && y >= b.y && y <= b.y + b.height) return b.node;
    return -1;
}

}  // namespace mirvol
