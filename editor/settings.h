// The editor's remembered settings: recent files, the window's geometry and
// panels, the zoom.  Tests point QSettings::setPath at a folder of their own.
#pragma once

#include <QSettings>

namespace mirvol {

class Settings : public QSettings {
public:
    Settings() : QSettings(QSettings::NativeFormat, QSettings::UserScope,
                           QStringLiteral("mirvol"), QStringLiteral("mirvol")) {}
};

}  // namespace mirvol
