// The window tests: every registered test object, on the offscreen platform
// unless another one is asked for, with settings kept in a temporary folder.
// The user's data and runtime folders (recovery files) are temporary ones
// too, so the tests never touch the real ones.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "tests/editor/fixture.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir data;
    QTemporaryDir runtime;  // where recovery goes when the data folder cannot be written
    if (qEnvironmentVariableIsEmpty("MIRVOL_KEEP_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    QApplication app(argc, argv);
    // Recent files and window layouts go to a folder of the run's own.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    if (argc > 1 && QByteArray(argv[1]) == "--recovery-child") return mirvol::testing::RecoveryChild();
    int failures = 0;
    for (const auto& make : mirvol::testing::TestObjects()) {
        std::unique_ptr<QObject> test(make());
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
