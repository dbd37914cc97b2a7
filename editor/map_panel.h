// The map panel: the scenario's locations and the ways between them, laid
// out by Graphviz (scenario/map_drawing.h) and drawn with QtSvg, both from
// the map module (editor/map_module.h) loaded by the first layout; the
// locations marked unreachable are those the checker warns of
// (check/world.h).  A click on a location puts the text area's cursor on its
// entry; the picture can be saved as SVG or PNG.  The map follows the text when typing pauses, only
// while the panel is shown.
#pragma once

#include <QSize>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <set>
#include <string>

#include "scenario/map_drawing.h"
#include "scenario/world_map.h"

class QLabel;
class QScrollArea;

namespace mirvol {

class BackgroundTask;
class CodeEditor;
class MapView;
class Platform;
class SvgDrawing;
struct MapModule;

// The map module, loaded on the first call from whichever thread makes it
// (later calls wait for that one and answer the same); null, with the
// reason in `error`, when it cannot be loaded.  It is looked for in
// MapModuleFolders(), in turn.
const MapModule* LoadMapModule(const QStringList& folders, std::string* error = nullptr);

// The module from the first of `folders` that has it, loaded now; null, with
// the reason in `error`, when none has.
const MapModule* OpenMapModule(const QStringList& folders, std::string& error);

// Beside the program, then the program's private library folder.
QStringList MapModuleFolders();

// The most pixels a picture saved as PNG has (256 MB to draw it in).
inline constexpr qint64 kPngPixels = 64'000'000;

// The size in pixels of a picture of `width` x `height` points saved as
// PNG: twice its size, for a sharp picture, unless that passes kPngPixels;
// then as large as fits, in the picture's proportions (the SVG keeps every
// detail of a sprawling map).  Empty for an empty picture.
QSize PngSize(double width, double height);

class MapPanel : public QWidget {
    Q_OBJECT

public:
    MapPanel(CodeEditor* editor, Platform& platform, QWidget* parent = nullptr);
    ~MapPanel() override;

    // Reads the text and starts laying the map out; Refreshed() when the
    // picture is in place.
    void Refresh();

    // What an exploration found, marked on the map from now on: the labels
    // (Windows-1251) of the locations no path enters and of those where a
    // command can make the game unwinnable.
    void SetExplored(std::set<std::string> neverEntered, std::set<std::string> noReturn);

    // The folder the scenario's include lines are looked up from.
    void SetGameFolder(const std::string& folder) { gameFolder_ = folder; }

    // Refresh, and waits for the picture (at most the budget).
    void RefreshNow();

    // The status line's text.
    QString StatusText() const;
    // Whether a layout's picture is awaited (a layout has been started).
    bool LayoutAwaited() const { return waiting_; }

    // The map and its picture as last laid out.
    const WorldMap& Map() const { return map_; }
    const MapPicture& Picture() const { return picture_; }

    // Puts the cursor on the entry of the location under a point of the
    // picture (points); false when no location is there.
    bool ClickAt(double x, double y);

    // Saves the picture; false (with a box) when it cannot be written.
    bool SaveSvg(const QString& path);
    bool SavePng(const QString& path);

    // "Сохранить картинку ...": a PNG is drawn beside the window (a large
    // map takes seconds), shown by this task.
    BackgroundTask* Task() const { return task_; }

    // Delay between the last change and the new layout.
    static constexpr int kDelayMs = 800;

signals:
    void Refreshed();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Export();
    void StartLayout();
    void LaidOut(int generation, const MapPicture& picture);
    void ShowPicture(MapPicture picture);

    CodeEditor* editor_;
    Platform& platform_;
    MapView* view_;
    QLabel* status_;
    BackgroundTask* task_;
    QTimer timer_;
    QTimer budget_;      // runs while the newest layout is awaited
    int generation_ = 0;  // of the newest text read
    bool running_ = false;  // a layout thread runs
    bool waiting_ = false;  // the newest text's picture is not shown yet
    WorldMap map_;
    MapPicture picture_;
    std::unique_ptr<SvgDrawing> drawing_;
    const MapModule* module_ = nullptr;  // once a layout has loaded it
    bool stale_ = true;
    bool afterPaint_ = false;  // a stale map is laid out once the panel is drawn
    std::string gameFolder_;
    std::set<std::string> neverEntered_;  // an exploration's marks
    std::set<std::string> noReturn_;
};

}  // namespace mirvol
