// One call made once a widget has painted its first frame, so that what
// the call adds comes after the first picture the user sees; or sooner,
// before any event that could need it done: input, a shortcut, a close, a
// drop, a timer or a posted call (anything but the painting, the window's
// own bookkeeping and the posted calls of receivers said to be harmless).
// A widget never shown still gets the call: at the first timer or posted
// call, and at the latest after kFallbackMs of a running event loop.
#pragma once

#include <QBasicTimer>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QWidget;

namespace mirvol {

class AfterFirstFrame : public QObject {
public:
    static constexpr int kFallbackMs = 250;

    // `call` is made at most once for each Arm.
    AfterFirstFrame(QWidget* painted, std::function<void()> call, QObject* parent = nullptr);
    ~AfterFirstFrame() override;

    // Waits for the widget's next paint: the call is due.
    void Arm();
    // The call is no longer due (it was made, or what it would add went).
    void Disarm();
    bool Armed() const { return armed_; }

    // Whose timers and posted calls never need the call made first.
    void Allow(const QObject* receiver) { allowed_.push_back(receiver); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void Fire();

    QPointer<QWidget> painted_;
    std::function<void()> call_;
    std::vector<const QObject*> allowed_;
    QBasicTimer fallback_;
    bool armed_ = false;
    bool posted_ = false;  // the paint came: the call is queued
};

}  // namespace mirvol
