// Long work of a window command (a picture of a large map, an encoding, a
// page) done on a thread of its own, so that the window stays responsive:
// it repaints, and keys typed meanwhile go where they were typed.  While
// the work runs, the task shows what it does with a busy bar; the command's
// result is then handled on the window's thread.
//
// The work must touch nothing the window's thread uses: no widget and no
// game state (engine/state.h).  It is given its input by value.
#pragma once

#include <QString>
#include <QThread>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class QLabel;
class QProgressBar;

namespace mirvol {

class BackgroundTask : public QWidget {
    Q_OBJECT

public:
    explicit BackgroundTask(QWidget* parent = nullptr);
    ~BackgroundTask() override;  // waits for work under way; its result is dropped

    // Runs `work` on a thread of its own, showing `what` ("Кодируется…"),
    // and then `done` with its result on this object's thread.  False (and
    // nothing run) while another work of this task is under way.
    template <typename Result>
    bool Start(const QString& what, std::function<Result()> work,
               std::function<void(Result)> done) {
        auto result = std::make_shared<Result>();
        return Launch(what, [result, work = std::move(work)] { *result = work(); },
                      [result, done = std::move(done)] { done(std::move(*result)); });
    }

    bool Running() const { return thread_ != nullptr; }

    // What is shown while work runs ("" when none does).
    QString Text() const;

    // Waits until the work under way (if any) has ended and its result was
    // handled.  For tests and for closing the window.
    void Wait();

signals:
    void RunningChanged(bool running);

private:
    bool Launch(const QString& what, std::function<void()> work, std::function<void()> done);
    void Ended();

    QLabel* label_;
    QProgressBar* bar_;
    QThread* thread_ = nullptr;
    unsigned serial_ = 0;  // of the work started last
    std::function<void()> done_;
};

}  // namespace mirvol
