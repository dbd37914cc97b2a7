// The map's layout and drawing as a module of its own ("mirvol-map"), with
// Graphviz and QtSvg behind it: the editor loads it when it first lays a map
// out, after its window is up, so that starting the editor never loads
// those libraries.  The module is installed beside the program or in its
// private library folder (MapModuleFolders), and found from the program's
// own place, never from the working folder.
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <string>

#include "scenario/map_drawing.h"
#include "scenario/world_map.h"

class QPainter;

namespace mirvol {

// An SVG document read once, drawn as often as wanted.
class SvgDrawing {
public:
    virtual ~SvgDrawing() = default;
    virtual bool IsValid() const = 0;
    // Draws the whole picture into `bounds`.
    virtual void Render(QPainter& painter, const QRectF& bounds) const = 0;
};

// What the module offers (scenario/map_drawing.h, and QtSvg's reader).
struct MapModule {
    MapPicture (*drawWorldMap)(const WorldMap& map);
    MapPicture (*drawGridMap)(const WorldMap& map, const std::string& why);
    std::string (*overBudgetNote)(std::chrono::milliseconds budget);
    int (*nodeAt)(const MapPicture& picture, double x, double y);
    std::unique_ptr<SvgDrawing> (*readSvg)(const QByteArray& svg);
};

// The module's one exported function.
inline constexpr char kMapModuleEntry[] = "mirvol_map_module";
using MapModuleEntry = const MapModule* (*)();

}  // namespace mirvol
