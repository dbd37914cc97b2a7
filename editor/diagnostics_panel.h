// The panel under the editor's text that lists what "Проверить" found, or
// the error that stopped "Запустить": one row per diagnostic,
// "файл:строка:столбец: вид: текст".  Activating a row (double-click or
// Enter) asks to go to its place; the editor marks the lines of its text
// that the rows name.
#pragma once

#include <QWidget>

#include <string>
#include <vector>

#include "check/checker.h"

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace mirvol {

class DiagnosticsPanel : public QWidget {
    Q_OBJECT

public:
    explicit DiagnosticsPanel(QWidget* parent = nullptr);

    // Shows the panel with these rows and a summary line.
    void ShowDiagnostics(const std::vector<check::Diagnostic>& diagnostics);

    // Shows the panel with these rows under a summary of one's own (the
    // result of a walkthrough check).
    void ShowDiagnostics(const std::vector<check::Diagnostic>& diagnostics, const QString& summary);

    // Shows the panel with one row: the error that stopped a run.
    void ShowRunError(const check::Diagnostic& error);

    // Empties and hides the panel.
    void Clear();

    // The diagnostics of the rows, in their order.
    const std::vector<check::Diagnostic>& Shown() const { return rows_; }

    // The rows as shown, and the summary line.
    QStringList Rows() const;
    QString Summary() const;

    // Activates a row, as a double-click does.
    void ActivateRow(int row);

    // The folder the rows name their files from: a file in it or below is
    // shown by its name from there (the diagnostics keep absolute names).
    void SetFolder(const std::string& folder) { folder_ = folder; }

signals:
    // The rows were filled again or emptied.
    void Changed();

    // The file (the system's bytes), 1-based line and column of a row.
    void PlaceActivated(const std::string& file, int line, int column);

private:
    void AddRow(const check::Diagnostic& d);
    void OnActivated(QListWidgetItem* item);

    QLabel* summary_ = nullptr;
    QListWidget* list_ = nullptr;
    std::vector<check::Diagnostic> rows_;
    std::string folder_;
};

}  // namespace mirvol
