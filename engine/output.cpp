/*
 * Forwards each call to the display in g.Out, or does nothing when none is set; Print also charges
 * lines printed inside action runs against the budget ResetPrintBudget clears.
 */
#include "engine/output.h"

#include "engine/cp1251.h"
#include "engine/errors.h"
#include "engine/state.h"

namespace mirvol {

void SetDisplay(Display* display) { g.Out = display; }

void ResetPrintBudget() {
    g.PrintedLines = 0;
    g.PrintedBytes = 0;
}

void Print(int pane, std::string_view text) {
    // Outside runs nothing is counted; bytes are added only while the line count is within limit,
    // so the 50001st line raises error 12 before its bytes count.
    if (g.RunDepth > 0 &&
        (++g.PrintedLines > kMaxPrintedLines ||
         (g.PrintedBytes += static_cast<long>(text.size())) > kMaxPrintedBytes))
        ScriptError(err::NestingTooDeep);
    // A line still counts when its pane id is out of range or no display exists.
    if (pane >= kMainPaneId && pane <= kExitsPaneId && g.Out) g.Out->AddLine(pane, text);
}

void ClearPanes() {
    if (g.Out) g.Out->ClearPanes();
}

void SaveMainPane() {
    if (g.Out) g.Out->SaveMainPane();
}

void RestoreMainPane() {
    if (g.Out) g.Out->RestoreMainPane();
}

void CloseGameWindow() {
    if (g.Out) g.Out->CloseGameWindow();
}

void ShowMessage(std::string_view text, std::string_view caption) {
    ShowMessageAt(text, caption, nullptr);
}

void ShowFailure(std::string_view text, std::string_view caption) {
    if (g.Out) g.Out->FailureBox(text, caption);
}

void ShowMessageAt(std::string_view text, std::string_view caption, const SourcePlace* place) {
    if (!g.Out) return;
    // Restores the earlier place on leaving, even if MessageBox throws.
    struct Showing {
        const SourcePlace* before = g.ShownPlace;
        ~Showing() { g.ShownPlace = before; }
    } showing;
    g.ShownPlace = place;
    g.Out->MessageBox(text, caption);
}

const SourcePlace* MessagePlace() { return g.ShownPlace; }

void Say(std::string_view text) { Print(g.MainPane, text); }
void SayDone() { Say("Сделано."_cp); }
void SayCannot() { Say("НЕ МОГУ."_cp); }
void SayNotUnderstood() { Say("Я вас не понял."_cp); }
void SayMissing() { Say("Чего-то не хватает."_cp); }

}  // namespace mirvol
