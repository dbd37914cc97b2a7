/*
 * Keeps in memory everything a game sends to its front end: the lines of each pane, a saved copy
 * of the main pane, and every message box with its caption, the source place it is about and
 * whether it was a failure box.
 */
#include "engine/recorder.h"

namespace mirvol {

void RecordingDisplay::AddLine(int pane, std::string_view text) {
    // A line for a pane id outside kMainPaneId to kExitsPaneId is dropped.
    if (pane >= kMainPaneId && pane <= kExitsPaneId) panes[pane].emplace_back(text);
}

void RecordingDisplay::ClearPanes() {
    for (auto& pane : panes) pane.clear();
}

void RecordingDisplay::SaveMainPane() { snapshot = panes[kMainPaneId]; }
void RecordingDisplay::RestoreMainPane() { panes[kMainPaneId] = snapshot; }
void RecordingDisplay::ShowGameWindow() { windowShown = true; }
void RecordingDisplay::CloseGameWindow() { windowShown = false; }

void RecordingDisplay::MessageBox(std::string_view text, std::string_view caption) {
    boxes.push_back({std::string(text), std::string(caption)});
    const SourcePlace* place = MessagePlace();
    places.push_back(place ? std::optional<SourcePlace>(*place) : std::nullopt);
    // The three lists grow together, so index i of boxes, places and failures describes the same
    // box.
    failures.push_back(false);
}

void RecordingDisplay::FailureBox(std::string_view text, std::string_view caption) {
    MessageBox(text, caption);
    failures.back() = true;
}

void RecordingDisplay::ClearBoxes() {
    boxes.clear();
    places.clear();
    failures.clear();
}

}  // namespace mirvol
