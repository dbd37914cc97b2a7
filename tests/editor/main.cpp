// The window tests: every registered test object, on the offscreen platform
// unless another one is asked for.
#include <QApplication>
#include <QTest>

#include <memory>

#include "tests/editor/fixture.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int failures = 0;
    for (const auto& make : mirvol::testing::TestObjects()) {
        std::unique_ptr<QObject> test(make());
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
