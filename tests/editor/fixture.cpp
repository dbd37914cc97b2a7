/*
 * Sets up and tears down each window test. Start saves the current folder, enters a fresh
 * temporary one, resets the engine state and settings, then builds the windows. Stop undoes this
 * in reverse order. The helpers read and write whole files, turn UTF-8 scenarios into file bytes
 * with CR LF line ends, and send keys one event at a time.
 */
#include "tests/editor/fixture.h"

#include <QAction>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>

#include <string>

#include "engine/codepage.h"
#include "engine/state.h"
#include "platform/settings.h"
#include "scenario/unicode.h"

namespace mirvol::testing {

void GuiFixture::Start() {
    // The platform is reset before the windows are built, because they are handed this platform.
    platform = ScriptedPlatform();
    oldFolder_ = QDir::currentPath();
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    QDir::setCurrent(folder_->path());
    ResetGameState();
    Settings().clear();  // every test starts from no remembered settings
    windows_ = std::make_unique<AppWindows>(platform);
}

void GuiFixture::Stop() {
    // The windows are destroyed before the engine reset and before the folder is removed.
    windows_.reset();
    ResetGameState();
    QDir::setCurrent(oldFolder_);
    folder_.reset();
}

void GuiFixture::Restart(EditorStart start) {
    // Unlike Start, this neither clears the settings nor changes folder.
    windows_.reset();
    ResetGameState();
    windows_ = std::make_unique<AppWindows>(platform, start);
}

void GuiFixture::WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray GuiFixture::ReadFile(const QString& path) {
    QFile file(path);
    // A marker rather than empty bytes, so a missing file never compares equal to an empty one.
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<cannot read>");
    return file.readAll();
}

QByteArray GuiFixture::Scenario(const char* utf8) {
    std::string dos = WinToDos(WinFromUtf8(utf8));
    QByteArray bytes;
    for (char c : dos) {
        // Each LF gets a CR first: "a\nb" becomes "a\r\nb".
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
}

void GuiFixture::RunFromEditor(const char* utf8) {
    Editor().TextArea()->setPlainText(QString::fromUtf8(utf8));
    Editor().Run();
}

void GuiFixture::Trigger(const char* name) {
    auto* action = Editor().findChild<QAction*>(QString::fromLatin1(name));
    QVERIFY2(action, name);
    action->trigger();
}

std::vector<std::function<QObject*()>>& TestObjects() {
    // A function-local static, so registrations from static initializers in other files find it
    // constructed.
    static std::vector<std::function<QObject*()>> objects;
    return objects;
}

void TypeKeys(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            QTest::keyClick(widget, Qt::Key_Return);
            continue;
        }
        // The key code is the upper-case character, while the event text keeps the character
        // itself, so Cyrillic letters arrive as typed.
        QTest::sendKeyEvent(QTest::Click, widget, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
    }
}

void PressMnemonic(QWidget* widget, QChar letter) {
    QTest::sendKeyEvent(QTest::Click, widget, static_cast<Qt::Key>(letter.toUpper().unicode()),
                        QString(letter.toLower()), Qt::AltModifier);
}

}  // namespace mirvol::testing
