// The application's style, with the menu bar's overflow button ("»") given
// an icon that is read only when that button is first drawn.  The base
// style reads the icon's image file when the menu bar is made, and reading
// any image the first time loads every image format the toolkit has
// (several libraries); the button shows only when the window is too narrow
// for its menus, so the editor's start no longer pays for it.
//
// The docked panels' title buttons (close, float) take their icons from the
// style each time the title bar is made, laid out or drawn, and the base
// style builds each of those icons afresh from its image data every time;
// they are made once here and handed out again.
#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

class QApplication;

namespace mirvol {

class StartStyle : public QProxyStyle {
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    mutable QHash<int, QIcon> titleButtons_;
};

// Puts StartStyle over the application's current style (once).
void UseStartStyle(QApplication& app);

}  // namespace mirvol
