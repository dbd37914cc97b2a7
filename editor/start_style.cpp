/*
 * A proxy over the application's style that changes how two groups of standard icons are produced
 * and passes every other request to its base. The toolbar extension icons come wrapped in
 * LaterIcon, an icon engine that asks the base style for the real icon only when it is first
 * painted or measured. The close and normal title-bar icons are made once and kept in a mutable
 * hash, so each later request hands out the same icon.
 */
#include "editor/start_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>

namespace mirvol {

namespace {

// A standard icon of a style, asked for when it is first drawn or measured.
class LaterIcon : public QIconEngine {
public:
    // The QPointer becomes null if the base style is deleted, and Icon then yields an empty icon
    // rather than touching a dead style.
    LaterIcon(const QStyle* style, QStyle::StandardPixmap which) : style_(style), which_(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    // A clone copies read_ and icon_, so a copy made after the first read does not ask the style
    // again.
    QIconEngine* clone() const override { return new LaterIcon(*this); }
    QString key() const override { return QStringLiteral("LaterIcon"); }
    // Not null without reading it: the base style's icon is never null.
    bool isNull() override { return false; }

private:
    // The style is asked at most once per engine: after the first call the stored icon is
    // returned, even when it is empty.
    const QIcon& Icon() {
        if (!read_) {
            read_ = true;
            if (style_) icon_ = style_->standardIcon(which_);
        }
        return icon_;
    }

    QPointer<const QStyle> style_;
    QStyle::StandardPixmap which_;
    bool read_ = false;
    QIcon icon_;
};

}  // namespace

QIcon StartStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const {
    // The base style is asked, not this proxy: asking the proxy would hand back another LaterIcon,
    // and reading it would defer again without end.
    if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
        return QIcon(new LaterIcon(baseStyle(), which));
    if (which == SP_TitleBarCloseButton || which == SP_DockWidgetCloseButton || which == SP_TitleBarNormalButton) {
        // The hash is keyed by the pixmap alone, so the option and widget of the first request
        // decide the icon every later request gets.
        auto made = titleButtons_.constFind(which);
        if (made == titleButtons_.constEnd())
            made = titleButtons_.insert(which, QProxyStyle::standardIcon(which, option, widget));
        return *made;
    }
    return QProxyStyle::standardIcon(which, option, widget);
}

void UseStartStyle(QApplication& app) {
    // Returning on an existing StartStyle keeps repeated calls from stacking one proxy over
    // another.
    if (qobject_cast<StartStyle*>(QApplication::style())) return;
    // The proxy takes the current style as its base (and so keeps it).
    app.setStyle(new StartStyle(QApplication::style()));
}

}  // namespace mirvol
