/*
 * Runs one work function at a time on a new QThread and hands its end back to the owning object's
 * thread. Launch creates and starts the thread and shows the label and busy bar. Ended is reached
 * from the thread's finished signal or from Wait; it joins and deletes the thread, hides the
 * widget and runs the stored done callback.
 */
#include "editor/background_task.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace mirvol {

BackgroundTask::BackgroundTask(QWidget* parent)
    : QWidget(parent), label_(new QLabel(this)), bar_(new QProgressBar(this)) {
    bar_->setRange(0, 0);  // busy: how long the work takes is not known
    bar_->setMaximumWidth(120);
    bar_->setTextVisible(false);
    bar_->setAccessibleName(QStringLiteral("Ход работы"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    hide();
}

BackgroundTask::~BackgroundTask() {
    if (!thread_) return;
    thread_->wait();
    delete thread_;
}

QString BackgroundTask::Text() const { return Running() ? label_->text() : QString(); }

bool BackgroundTask::Launch(const QString& what, std::function<void()> work,
                            std::function<void()> done) {
    if (thread_) return false;
    done_ = std::move(done);
    thread_ = QThread::create(std::move(work));
    // The serial guards against a stale finished signal. If Wait already ended this work and a new
    // one was launched, the old queued signal finds a different serial and does nothing.
    const unsigned serial = ++serial_;
    // Queued: `finished` comes from the work's thread.  A work that Wait()
    // already ended is not ended again.
    connect(thread_, &QThread::finished, this, [this, serial] {
        if (thread_ && serial == serial_) Ended();
    });
    label_->setText(what);
    show();
    emit RunningChanged(true);
    thread_->start();
    return true;
}

void BackgroundTask::Ended() {
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    hide();
    emit RunningChanged(false);
    // done_ is moved out and cleared before the call, so done may Launch a new work without the
    // callback that is running being replaced.
    const std::function<void()> done = std::move(done_);
    done_ = nullptr;
    done();
}

void BackgroundTask::Wait() {
    if (thread_) Ended();
}

}  // namespace mirvol
