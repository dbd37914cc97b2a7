#include "scenario/map_drawing.h"

#include <gvc.h>

#include <memory>

#include "scenario/unicode.h"

namespace mirvol {

namespace {

constexpr double kPad = 4;  // points round the drawing (Graphviz's default)

// Beyond this many locations or ways, dot's layered layout (crossing
// minimisation, label ranks) grows too slow for an editor panel: minutes for
// 128 densely linked rooms.  Such maps are laid out by neato (stress
// majorisation) with straight arrows, in milliseconds.
constexpr std::size_t kLayeredNodes = 40;
constexpr std::size_t kLayeredEdges = 80;

// A Graphviz label of Windows-1251 text: UTF-8, backslashes kept as such.
std::string Label(const std::string& win) {
    std::string out;
    for (const char c : Utf8FromWin(win)) {
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

void Set(void* object, const char* name, const std::string& value) {
    agsafeset(object, const_cast<char*>(name), const_cast<char*>(value.c_str()), const_cast<char*>(""));
}

// One context for the program's life: it reads the plugins' list once.
GVC_t* Context() {
    static GVC_t* context = gvContext();
    return context;
}

struct GraphCloser {
    void operator()(Agraph_t* graph) const {
        gvFreeLayout(Context(), graph);
        agclose(graph);
    }
};

std::string NodeText(const MapNode& node) {
    std::string text = node.title.empty() ? Label(node.label) : Label(node.title) + "\\n(" + Label(node.label) + ")";
    if (node.start) text = "▶ " + text;
    if (node.final) text += "\\nвыход";
    if (!node.reachable) text += "\\nнедостижима";
    return text;
}

std::string EdgeText(const MapEdge& edge) {
    std::string text = edge.passage ? "«" + Label(edge.caption) + "»" : Label(edge.caption);
    if (!edge.needed.empty()) text += "\\nнужно " + Label(edge.needed);
    if (edge.otherwise) text += "\\n(иначе)";
    if (edge.hidden) text += "\\n(спрятано)";
    return text;
}

}  // namespace

MapPicture DrawWorldMap(const WorldMap& map) {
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
        Set(g, "overlap", "scale");
        Set(g, "splines", "false");
        Set(g, "sep", "+12");
        Set(g, "maxiter", "200");
    }
    Set(g, "fontname", "DejaVu Sans");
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
        if (n.final) Set(node, "fillcolor", "#dbe9ff");
        if (!n.reachable) {
            Set(node, "fillcolor", "#ffe0e0");
            Set(node, "color", "#c00000");
            Set(node, "fontcolor", "#c00000");
        }
        nodes.push_back(node);
    }
    int files = 0;
    for (const MapEdge& e : map.edges) {
        Agnode_t* to = nullptr;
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
        Agedge_t* edge = agedge(g, nodes[static_cast<std::size_t>(e.from)], to, nullptr, 1);
        Set(edge, "label", EdgeText(e));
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

    if (gvLayout(Context(), g, layered ? "dot" : "neato") != 0) {
        picture.error = "Graphviz could not lay out the map";
        return picture;
    }
    char* data = nullptr;
    unsigned int length = 0;
    if (gvRenderData(Context(), g, "svg", &data, &length) != 0 || !data) {
        picture.error = "Graphviz could not draw the map";
        return picture;
    }
    picture.svg.assign(data, length);
    gvFreeRenderData(data);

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

int NodeAt(const MapPicture& picture, double x, double y) {
    for (const MapBox& b : picture.boxes)
        if (x >= b.x && x <= b.x + b.width && y >= b.y && y <= b.y + b.height) return b.node;
    return -1;
}

}  // namespace mirvol
