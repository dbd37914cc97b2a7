// The program's small platform layer: modal message boxes, file dialogs and
// the top-level error display.
//
// Every window reaches the user's boxes and dialogs only through a Platform,
// so the tests replace it with a scripted one and nothing ever blocks on a
// modal box.  Also here: the conversions at the Qt boundary (engine texts
// are Windows-1251, file names are the system's bytes) and the guard that
// keeps exceptions out of Qt's event loop.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/sourcemap.h"

class QMenuBar;
class QMessageBox;

namespace mirvol {

class Platform {
public:
    virtual ~Platform() = default;

    // A modal box with the text, the caption and one OK button, owned by no
    // window; returns when it is closed.
    virtual void MessageBox(const QString& text, const QString& caption) = 0;

    // The same box with a second, smaller text under the first (where in a
    // file the error is).  By default the second text is left out.
    virtual void MessageBox(const QString& text, const QString& caption,
                            const QString& informative) {
        (void)informative;
        MessageBox(text, caption);
    }

    // A file-open dialog showing the files that match `pattern` ("*.scn").
    // `defaultExt` ("scn", or empty) is added to a name typed without one.
    // With `mustExist` unset a name that does not exist is accepted.
    // Answers the chosen absolute path, or nothing when cancelled.
    virtual std::optional<QString> OpenFileName(const QString& pattern, const QString& defaultExt,
                                                bool mustExist) = 0;

    // A file-save dialog, likewise; it asks before replacing a file.
    virtual std::optional<QString> SaveFileName(const QString& pattern,
                                                const QString& defaultExt) = 0;

    // The failure box: `text` (FailureMessage's, converted), the
    // application's title as caption, an error icon, one OK.
    virtual void ShowError(const QString& text) = 0;

    // A modal question with the text, the caption and one button per entry
    // of `buttons`, the first one the default and the last one the answer to
    // Escape.  Answers the index of the button pressed, or -1 when the box
    // was closed some other way.
    virtual int Ask(const QString& text, const QString& caption, const QStringList& buttons) = 0;
};

// What to do with unsaved edits before they would be lost.
enum class SaveChoice { Save, Discard, Cancel };

// Asks "save / don't save / cancel" about the unsaved edits of the file
// shown as `name`; closing the box cancels.
SaveChoice AskToSave(Platform& platform, const QString& name);

// The real thing: QMessageBox and QFileDialog.  The file dialogs open in
// the folder of the file chosen last (at first, the folder the program was
// started from).
class QtPlatform : public Platform {
public:
    QtPlatform();
    void MessageBox(const QString& text, const QString& caption) override;
    void MessageBox(const QString& text, const QString& caption,
                    const QString& informative) override;
    std::optional<QString> OpenFileName(const QString& pattern, const QString& defaultExt,
                                        bool mustExist) override;
    std::optional<QString> SaveFileName(const QString& pattern,
                                        const QString& defaultExt) override;
    void ShowError(const QString& text) override;
    int Ask(const QString& text, const QString& caption, const QStringList& buttons) override;

private:
    std::optional<QString> Choose(QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode,
                                  const QString& pattern, const QString& defaultExt);
    QString folder_;
};

// Gives a message box room for its whole caption in the title bar, however
// short its text.
void KeepCaptionWhole(QMessageBox& box);

// Runs one window command.  An exception that escapes it is shown with
// platform.ShowError (the text FailureMessage makes of it) and goes no
// further.  Answers false when one escaped.
bool RunCommand(Platform& platform, const std::function<void()>& command);

// F10 anywhere in `window` opens the first menu of `bar`, as in other
// programs; Escape then goes back to where the keys were.
void OpenMenuBarWithF10(QWidget* window, QMenuBar* bar);

// Makes the dialogs and buttons Qt draws itself ("Открыть", "Отмена") speak
// Russian, from Qt's own translations; false when they are not installed.
// The application object below does it at start.
bool InstallRussianQtTexts(QCoreApplication& application);

// The application object: the last resort for an exception that escapes an
// event handler anyway (every handler should use RunCommand, or call the
// controller's self-guarding events).  It is shown in the same failure box,
// and the program goes on with the next event.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv, Platform& platform);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    Platform& platform_;
};

// Windows-1251 <-> QString.
QString FromWin(std::string_view win);
std::string ToWin(const QString& text);

// A path as the file functions take it (the system's bytes) and back.
std::string FileName(const QString& path);
QString ShownFileName(const std::string& fileName);

// Where an error is, as a box shows it under its text: "main.scn, строка
// 12, #зал"; in the typed command "команда, знак 7".
QString PlaceCaption(const SourcePlace& place);

}  // namespace mirvol
