// The "mirvol-map" module: the map's layout (Graphviz) and the SVG reader
// (QtSvg), loaded by the editor when it first lays a map out.
#include "editor/map_module.h"

#include <QPainter>
#include <QSvgRenderer>

namespace mirvol {

namespace {

class QtSvgDrawing : public SvgDrawing {
public:
    explicit QtSvgDrawing(const QByteArray& svg) : renderer_(svg) {}
    bool IsValid() const override { return renderer_.isValid(); }
    void Render(QPainter& painter, const QRectF& bounds) const override {
        renderer_.render(&painter, bounds);
    }

private:
    mutable QSvgRenderer renderer_;  // drawing changes no state worth the name
};

std::unique_ptr<SvgDrawing> ReadSvg(const QByteArray& svg) { return std::make_unique<QtSvgDrawing>(svg); }

const MapModule kModule{&DrawWorldMap, &DrawGridMap, &OverBudgetNote, &NodeAt, &ReadSvg};

}  // namespace

}  // namespace mirvol

extern "C" __attribute__((visibility("default"))) const mirvol::MapModule* mirvol_map_module() {
    return &mirvol::kModule;
}
