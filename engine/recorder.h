// The plain front end: a Display that keeps everything in memory.
//
// Tests read its panes and boxes; the terminal player prints them.  It is
// the reference for what a front end has to do.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/output.h"
#include "engine/sourcemap.h"

namespace mirvol {

struct ShownBox {
    std::string text;
    std::string caption;
    bool operator==(const ShownBox&) const = default;
};

class RecordingDisplay : public Display {
public:
    std::vector<std::string> panes[5];     // indexed by pane id; [0] unused
    std::vector<std::string> snapshot;     // the hidden MainPane copy
    std::vector<ShownBox> boxes;           // every message box, in order
    std::vector<std::optional<SourcePlace>> places;  // the place each box is about, if any
    std::vector<bool> failures;            // whether each box was the program's failure box
    bool windowShown = false;

    const std::vector<std::string>& Main() const { return panes[kMainPaneId]; }
    const std::vector<std::string>& Sight() const { return panes[kSightPaneId]; }
    const std::vector<std::string>& Inventory() const { return panes[kInventoryPaneId]; }
    const std::vector<std::string>& Exits() const { return panes[kExitsPaneId]; }

    void AddLine(int pane, std::string_view text) override;
    void ClearPanes() override;
    void SaveMainPane() override;
    void RestoreMainPane() override;
    void ShowGameWindow() override;
    void CloseGameWindow() override;
    void MessageBox(std::string_view text, std::string_view caption) override;
    void FailureBox(std::string_view text, std::string_view caption) override;

    void ClearBoxes();
};

}  // namespace mirvol
