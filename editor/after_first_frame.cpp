/*
 * Delays one call until the watched widget's paint reaches the event loop, or until an event comes
 * that might depend on the call. Arm installs an event filter on the whole application and starts
 * a fallback timer. eventFilter queues Fire on the widget's paint, lets the harmless events and
 * the allowed receivers' timers through, and fires on anything else. Fire disarms before making
 * the call, so events the call causes do not reach it again and the call may Arm anew. Disarm,
 * which the destructor also runs, removes the filter and stops the timer.
 */
#include "editor/after_first_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>
#include <QWidget>

#include <algorithm>

namespace mirvol {

namespace {

// Events that read and change nothing of a window's contents: painting,
// showing and laying out, focus and activation, hovering, changes of
// style.  Every other event makes the call first.
bool Harmless(QEvent::Type type) {
    // A type listed here passes without firing. Any other type falls to the default, including
    // input, close, drop, shortcut, timer and meta-call events; it fires unless the receiver
    // allowance in eventFilter lets it pass.
    switch (type) {
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::Expose:
        case QEvent::PlatformSurface:
        case QEvent::Create:
        case QEvent::ShowWindowRequest:
        case QEvent::MouseTrackingChange:
        case QEvent::TabletTrackingChange:
        case QEvent::IconTextChange:
        case QEvent::StyleAnimationUpdate:
        case QEvent::WindowChangeInternal:
        case QEvent::WindowAboutToChangeInternal:
        case QEvent::OrientationChange:
        case QEvent::StatusTip:
        case QEvent::ActionAdded:
        case QEvent::ActionChanged:
        case QEvent::ActionRemoved:
        case QEvent::WinIdChange:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::ShowToParent:
        case QEvent::Hide:
        case QEvent::HideToParent:
        case QEvent::Polish:
        case QEvent::PolishRequest:
        case QEvent::LayoutRequest:
        case QEvent::ChildAdded:
        case QEvent::ChildPolished:
        case QEvent::ChildRemoved:
        case QEvent::ParentChange:
        case QEvent::ParentAboutToChange:
        case QEvent::ZOrderChange:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::ApplicationFontChange:
        case QEvent::ApplicationPaletteChange:
        case QEvent::ThemeChange:
        case QEvent::LocaleChange:
        case QEvent::LanguageChange:
        case QEvent::LayoutDirectionChange:
        case QEvent::ContentsRectChange:
        case QEvent::DynamicPropertyChange:
        case QEvent::EnabledChange:
        case QEvent::ReadOnlyChange:
        case QEvent::ModifiedChange:
        case QEvent::WindowTitleChange:
        case QEvent::WindowIconChange:
        case QEvent::WindowStateChange:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::ActivationChange:
        case QEvent::ApplicationStateChange:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::FocusAboutToChange:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::HoverMove:
        case QEvent::CursorChange:
        case QEvent::ToolTipChange:
        case QEvent::ScreenChangeInternal:
        case QEvent::DeferredDelete:
            return true;
        default:
            return false;
    }
}

}  // namespace

AfterFirstFrame::AfterFirstFrame(QWidget* painted, std::function<void()> call, QObject* parent)
    : QObject(parent), painted_(painted), call_(std::move(call)) {}

AfterFirstFrame::~AfterFirstFrame() { Disarm(); }

void AfterFirstFrame::Arm() {
    // Arming again while armed keeps the running timer and filter; it does not restart them.
    if (armed_) return;
    armed_ = true;
    // A fresh arm must queue its own Fire on the next paint.
    posted_ = false;
    QCoreApplication::instance()->installEventFilter(this);
    fallback_.start(kFallbackMs, this);
}

void AfterFirstFrame::Disarm() {
    if (!armed_) return;
    armed_ = false;
    fallback_.stop();
    // This may run from the destructor after the application object has gone; the check skips the
    // removal then.
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void AfterFirstFrame::Fire() {
    if (!armed_) return;
    Disarm();
    call_();
}

void AfterFirstFrame::timerEvent(QTimerEvent* event) {
    // Only the fallback timer's id leads to Fire; other timers of this object are ignored.
    if (event->timerId() == fallback_.timerId()) Fire();
}

bool AfterFirstFrame::eventFilter(QObject* watched, QEvent* event) {
    if (!armed_) return false;
    const QEvent::Type type = event->type();
    // painted_ is a QPointer, so once the widget is destroyed it is null and no paint matches.
    // Only another event or the fallback fires then.
    if (watched == painted_ && type == QEvent::Paint) {
        // Made from the event loop, once this frame is on the screen.
        if (!posted_)
            QMetaObject::invokeMethod(this, [this] { Fire(); }, Qt::QueuedConnection);
        // While the queued Fire waits, later paints of the widget queue nothing more.
        posted_ = true;
        // Every branch returns false: the filter only watches, and each event still reaches its
        // receiver.
        return false;
    }
    if (Harmless(type)) return false;
    // The allowed receivers' timers and posted calls, the toolkit's
    // animation driver (styles' transitions) and the item views' own
    // timers (their rows laid out late).
    if ((type == QEvent::Timer || type == QEvent::MetaCall) && watched != this &&
        (std::find(allowed_.begin(), allowed_.end(), watched) != allowed_.end() ||
         watched->inherits("QAnimationTimer") || watched->inherits("QUnifiedTimer") ||
         (type == QEvent::Timer && watched->inherits("QAbstractItemView"))))
        return false;
    // This object's own fallback timer and its queued Fire also land here, because watched != this
    // excludes them from the allowance above. Fire then runs in the filter before the event is
    // delivered, and the armed_ check makes the delivery itself do nothing.
    Fire();
    return false;
}

}  // namespace mirvol
