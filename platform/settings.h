// The program's remembered settings: the editor's recent files, its
// window's geometry and panels, the zoom; the game window's place and its
// panes' font size.  Tests point QSettings::setPath at a folder of their own.
#pragma once

#include <QSettings>

namespace mirvol {

class Settings : public QSettings {
public:
    Settings() : QSettings(QSettings::NativeFormat, QSettings::UserScope,
                           QStringLiteral("mirvol"), QStringLiteral("mirvol")) {}
};

}  // namespace mirvol
