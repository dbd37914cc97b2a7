// What every window test starts from: a fresh temporary working folder, a
// scripted platform, no remembered settings and the program's five windows
// created as at start-up.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

#include "editor/app_windows.h"
#include "tests/platform/scripted_platform.h"

namespace mirvol::testing {

class GuiFixture {
public:
    ScriptedPlatform platform;

    // Enters a new temporary working folder and creates the windows.
    void Start();
    // Destroys the windows, resets the engine, leaves the folder.
    void Stop();
    // Destroys and creates the windows again, in the same folder, keeping
    // the settings.
    void Restart(EditorStart start = EditorStart::NewScenario);

    EditorWindow& Editor() { return windows_->Editor(); }
    GameWindow& Game() { return windows_->Game(); }
    AppWindows& Windows() { return *windows_; }

    // The temporary folder and a path in it.
    QString Folder() const { return folder_->path(); }
    QString Path(const QString& name) const { return QDir(folder_->path()).filePath(name); }

    // Whole files, as bytes.
    static void WriteFile(const QString& path, const QByteArray& bytes);
    static QByteArray ReadFile(const QString& path);

    // A scenario written in UTF-8 with "\n" line ends, as a scenario file
    // holds it: code page 866 with CR LF.
    static QByteArray Scenario(const char* utf8);

    // Runs the scenario from the editor: it becomes the text area, then
    // "Запустить".
    void RunFromEditor(const char* utf8);

    // Triggers the editor's menu item of that control name.
    void Trigger(const char* name);

    // The lines of a game pane.
    QStringList Pane(int pane) { return Game().PaneLines(pane); }

private:
    std::unique_ptr<QTemporaryDir> folder_;
    QString oldFolder_;
    std::unique_ptr<AppWindows> windows_;
};

// Types `text` into `widget` key by key, as a keyboard would: any letter,
// Cyrillic ones too (QTest::keyClicks sends Latin-1 alone).
void TypeKeys(QWidget* widget, const QString& text);

// Presses Alt and `letter` (a mnemonic, the letter after a "&") in `widget`.
void PressMnemonic(QWidget* widget, QChar letter);

// The child process of the recovery test: never returns, it is killed.
int RecoveryChild();

// Test objects register themselves for the test program's main().
std::vector<std::function<QObject*()>>& TestObjects();

template <class T>
bool RegisterTest() {
    TestObjects().push_back([] { return new T; });
    return true;
}

}  // namespace mirvol::testing
