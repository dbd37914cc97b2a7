// The panel under the editor's text that lists what "Проверить" found, or
// the error that stopped "Запустить": one row per diagnostic,
// "файл:строка:столбец: вид: текст".  Activating a row (double-click or
// Enter) asks to go to its place; the editor marks the lines of its text
// that the rows name.  A row may carry the commands that lead from the
// start of the game to what it reports (an exploration's findings): its
// context menu then plays them in the game window ("Сыграть до этого
// места").  When an exploration found a win, a button beside the summary
// plays the shortest one ("Сыграть выигрыш").
#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "check/checker.h"

class QLabel;
class QListWidget;
class QPushButton;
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

    // The commands (UTF-8) each row's "Сыграть до этого места" plays from
    // the start of the game; none: the row offers no play.  Set after the
    // rows; filling or emptying the rows forgets them.
    using Commands = std::vector<std::string>;
    void SetPlays(std::vector<std::optional<Commands>> plays);
    bool CanPlayRow(int row) const;
    std::optional<Commands> PlayOf(int row) const;

    // Plays a row, as its context menu's "Сыграть до этого места" does.
    void PlayRow(int row);

    // The commands (UTF-8) "Сыграть выигрыш" plays; none hides the button.
    // Set after the rows; filling or emptying the rows forgets them.
    void SetWin(std::optional<Commands> win);
    std::optional<Commands> Win() const { return win_; }
    void PlayWin();  // as the button does

    // The folder the rows name their files from: a file in it or below is
    // shown by its name from there (the diagnostics keep absolute names).
    void SetFolder(const std::string& folder) { folder_ = folder; }

signals:
    // The rows were filled again or emptied.
    void Changed();

    // The file (the system's bytes), 1-based line and column of a row.
    void PlaceActivated(const std::string& file, int line, int column);

    // "Сыграть до этого места": start the game and type these commands.
    void PlayRequested(const std::vector<std::string>& commands);

private:
    void AddRow(const check::Diagnostic& d);
    void OnActivated(QListWidgetItem* item);
    void ShowRowMenu(const QPoint& at);

    // Forgets the plays of the rows and the win.
    void ForgetPlays();

    QLabel* summary_ = nullptr;
    QPushButton* playWin_ = nullptr;
    QListWidget* list_ = nullptr;
    std::vector<check::Diagnostic> rows_;
    std::vector<std::optional<Commands>> plays_;  // by row; shorter: no play
    std::optional<Commands> win_;
    std::string folder_;
};

}  // namespace mirvol
