// The outline: the locations, items and actions of the scenario in the text
// area and of the files its include lines name, with a filter; a click (or
// Enter in the filter) puts the text area's cursor on the entry's head.
//
// It follows the text as the author types: a change restarts a short timer,
// and when typing pauses the entries are read again (scenario/outline.h reads
// only the lines that can hold a head, so a 100 KB text takes about a
// millisecond).
#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

#include "scenario/outline.h"

class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace mirvol {

class CodeEditor;

// The lines of a text area as Windows-1251 text, one per paragraph.
std::vector<std::string> DocumentLines(const QPlainTextEdit& editor);

class OutlinePanel : public QWidget {
    Q_OBJECT

public:
    explicit OutlinePanel(CodeEditor* editor, QWidget* parent = nullptr);

    // The scenario file, whose folder include names are looked up from after
    // the working folder; empty for none.
    void SetScenarioFile(const std::string& fileName);

    // Reads the entries again now (the timer does it after typing).
    void Refresh();

    // Shows only the entries whose label holds the text (any case).
    void SetFilter(const QString& text);
    // Puts the filter field in focus, all of it selected (Ctrl+L).
    void FocusFilter();
    // Jumps to the first entry shown; false when none is.
    bool JumpToFirst();

    // The entries shown, as "kind label:line" rows (1-based lines; included
    // files' entries as "kind label (file)"), for tests.
    QStringList ShownRows() const;

    // Delay between the last change and the refresh.
    static constexpr int kDelayMs = 300;

signals:
    void Refreshed();

private:
    // The tree, made with the first text or the first time the keyboard or
    // the mouse reaches its place; until then a frame of the same look
    // stands in for it, so that an empty start makes no model, header or
    // selection.
    QTreeWidget* Tree();
    void Jump(QTreeWidgetItem* item);
    void ApplyFilter();
    void AddEntries(QTreeWidgetItem* const groups[4], const std::vector<OutlineEntry>& entries,
                    const QString& file, int depth, std::vector<std::string>& visiting);

    CodeEditor* editor_;
    QLineEdit* filter_;
    QTreeWidget* tree_ = nullptr;
    QFrame* standIn_ = nullptr;
    QTimer timer_;
    std::string scenarioFile_;
};

}  // namespace mirvol
