// "Исследовать игру": the editor plays every path of the scenario with
// mirvol-check --explore, in a process of its own (the engine holds one
// game, which may be the one in the game window), so the window never
// freezes.  While it runs, the status bar shows its progress and a
// "Остановить" button; stopping sends SIGTERM and the explorer still
// reports what it found.  When it ends, its diagnostics and its last line
// are handed on for the diagnostics panel, with what each diagnostic is
// about (the commands that lead to it, the location it concerns).
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "check/checker.h"
#include "check/explore_report.h"

class QLabel;
class QPushButton;

namespace mirvol {

// The program `name` beside the running one, else the one on the PATH;
// empty when there is neither.
QString ProgramBeside(const QString& name);

// What an exploration printed: its diagnostics (relative file names taken
// from `folder`) and its last line; when the explorer ended without one
// (it could not read the game, or it crashed), what it said on its error
// stream instead.
struct ExploreOutput {
    std::vector<check::Diagnostic> diagnostics;
    QString summary;
};
ExploreOutput ReadExploreOutput(const QByteArray& out, const QByteArray& err, const QString& folder);

class ExploreRunner : public QWidget {
    Q_OBJECT

public:
    explicit ExploreRunner(QWidget* parent = nullptr);
    ~ExploreRunner() override;  // an exploration under way is ended

    // Starts exploring the scenario (an absolute path, the system's bytes)
    // from its folder, trying "бросить" too with `drops`; false (and
    // `Failed`) when mirvol-check cannot run.
    bool Start(const std::string& scenario, bool drops = false);

    // Asks the exploration to stop (SIGTERM); it still reports.
    void Stop();

    bool Running() const;

    // The progress shown ("" before the first report).
    QString ProgressText() const;

signals:
    void RunningChanged(bool running);
    // `findings` has one entry per diagnostic, then the shortest win's when
    // one was found; or none when the explorer wrote none that fit.
    void Finished(const std::vector<mirvol::check::Diagnostic>& diagnostics, const QString& summary,
                  const std::vector<mirvol::check::ExploreFinding>& findings);
    void Failed(const QString& message);

private:
    void ReadProgress();
    void OnFinished();

    QProcess* process_ = nullptr;
    QLabel* progress_ = nullptr;
    QPushButton* stop_ = nullptr;
    QString folder_;
    QByteArray err_;      // the error stream, progress lines taken out
    QByteArray partial_;  // an unfinished line of the error stream
    std::unique_ptr<QTemporaryDir> scratch_;  // where the explorer writes its findings
};

}  // namespace mirvol
