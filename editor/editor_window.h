// The editor: the program's main window with the scenario text, the
// scenario file commands, the templates' menu and the run button.
//
// The window is a view of one Document (scenario/document.h): the file's
// name, kind, encoding, read-only reason and unsaved state live there, and
// so does the one rule of what each command needs before it runs.  File
// names are absolute; nothing here changes the process's working folder:
// the scenario's folder is handed to the game and the checker as the place
// its include lines and continuations are looked up from.
//
// What is given to "Открыть" is looked at before it is shown: code page 866
// text opens as it is; UTF-8 opens converted and is written back in code
// page 866 only when the author agrees (the original kept beside it); a
// walkthrough is UTF-8 and stays so; an encoded scenario is offered for
// play; binary files, folders, devices and files far too large are refused.
// A file that cannot be written back unchanged opens read-only: it is run
// and checked as shown (from a copy of the text) and never saved over.
// Unsaved edits show in the title bar, are asked about before they would be
// lost and are kept in a recovery file every few seconds.
#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

#include <string>
#include <utility>
#include <vector>

#include "check/checker.h"
#include "check/explore_report.h"
#include "scenario/document.h"
#include "scenario/file_kind.h"

#include "platform/platform.h"

class QAction;
class QByteArray;
class QFileInfo;
class QDockWidget;
class QCloseEvent;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QTimer;
class QWidget;

namespace mirvol {

class AfterFirstFrame;
class BackgroundTask;
class CodeEditor;
class FindBar;
class DiagnosticsPanel;
class ExploreRunner;
class GameController;
class Highlighter;
class MapPanel;
class OutlinePanel;
class RecoveryFile;
class TextLimitNote;
struct EncodeResult;
struct WalkthroughCounts;
struct WebExportOptions;

// What the templates use of the editor.
class EditorServices {
public:
    virtual ~EditorServices() = default;

    // The current scenario's file name (the system's bytes, an absolute
    // path); empty when no scenario is open.
    virtual const std::string& CurrentScenarioName() const = 0;

    // Reloads the text area from the current scenario's file.
    virtual void LoadProg() = 0;

    // The editor's "Открыть": choose a file, make it current, reload.
    virtual void OpenScenario() = 0;

    // Forgets the current scenario (status line "Нет открытого сценария"),
    // leaving the text area as it is.
    virtual void ForgetScenario() = 0;

    // Before an entry is appended to the current scenario: saves unsaved
    // edits; false (a box shown) when the entry must not be appended.
    virtual bool SaveBeforeAppend() = 0;

    // After an entry was appended: reloads the text, the view staying put.
    virtual void ShowAppended() = 0;

    // Brings the editor forward with the cursor on the entry appended last.
    virtual void RevealAppended() = 0;

    // The 1-based line of the text's entry with this head ('#', '$', '@')
    // and label (Windows-1251, as typed), or nothing when there is none.
    virtual std::optional<int> LineOfEntry(char head, const std::string& label) const = 0;

    // The boxes and dialogs.
    virtual Platform& platform() = 0;
};

// How the editor starts: with "noname.scn" created empty in the working
// folder (the first start), or with no scenario, when a file named on the
// command line is opened next.
enum class EditorStart { NewScenario, NoScenario };

class EditorWindow : public QMainWindow, public EditorServices {
    Q_OBJECT

public:
    // Creates the window hidden, with "noname.scn" as the current scenario
    // or with none.
    explicit EditorWindow(Platform& platform, EditorStart start = EditorStart::NewScenario);
    ~EditorWindow() override;  // remembers the window's geometry and panels

    // The windows the editor shows, each made when it is first asked for
    // (a template's menu item, a run): none of them delays the first paint.
    struct ShownWindows {
        std::function<QWidget*()> roomTemplate;
        std::function<QWidget*()> itemTemplate;
        std::function<QWidget*()> actionTemplate;
        std::function<GameController*()> game;
    };
    void Connect(ShownWindows windows);

    // EditorServices.
    const std::string& CurrentScenarioName() const override { return doc_.FileName(); }
    void LoadProg() override;
    void OpenScenario() override;
    void ForgetScenario() override;
    bool SaveBeforeAppend() override;
    void ShowAppended() override;
    void RevealAppended() override;
    std::optional<int> LineOfEntry(char head, const std::string& label) const override;
    Platform& platform() override { return platform_; }

    // When the text area holds unsaved edits, asks whether to save them
    // (save / don't save / cancel); false when the author cancelled or the
    // save failed, so the command that would lose them stops.
    bool MaybeSave();

    // Offers back the unsaved edits a crashed or killed editor left.
    void OfferRecovery();

    // Whether the text area holds edits not yet saved.
    bool IsModified() const { return doc_.IsModified(); }

    // Why the current file is never written back ("" when it may be).
    QString ReadOnlyReason() const { return QString::fromStdString(doc_.ReadOnlyReason()); }

    // The file shown.
    const Document& Doc() const { return doc_; }

    // A long text is shown in two steps: its first lines before the window
    // is first drawn, the rest right after (not an edit).  Puts the rest in
    // now, if it still waits; everything that reads or changes the text
    // calls it first (any event but the drawing does).
    void CompleteLoad() const;

    // The commands, as the menus and buttons run them.
    void NewScenario();   // "Создать"
    void CloseScenario(); // "Закрыть"
    bool Save();          // "Сохранить"; false when nothing was written
    void SaveAs();        // "Сохранить как ..."
    void Encode();        // "Кодировать"
    void Publish();       // "Опубликовать в HTML…": the game as one web page
    void Run();           // "Запустить"
    bool StartRun();      // "Запустить": whether the game started
    void ShowExplored(const std::vector<check::ExploreFinding>& findings);
    void Check();         // "Проверить": save, check, list what was found
    void About();         // "О программе"

    // Makes a named file current and shows it, as "Открыть" does with the
    // file chosen: the program's file argument and the recent files.
    void OpenFile(const QString& path);

    // Go to a 1-based line ("Перейти к строке", Ctrl+G asks for it).
    void GoToLine(int line);

    // The files opened or saved last, newest first (at most kMaxRecent).
    static constexpr int kMaxRecent = 8;
    QStringList RecentFiles() const;

    // The help with the language reference (F1).
    void ShowHelp();

    // The find bar (made when first wanted), the outline and the map.
    FindBar* Finder();
    OutlinePanel* Outline() const {
        CompleteLoad();
        return outline_;
    }
    MapPanel* Map() const {
        CompleteLoad();
        return map_;
    }

    // The text area and the status line's text.  Controls and menu items
    // are named after their kind and number ("Memo1", "Button1", "N8").
    QPlainTextEdit* TextArea() const;
    CodeEditor* Code() const {
        CompleteLoad();
        return memo_;
    }
    QString StatusText() const;

    // The panel under the text: what "Проверить" found, or why a run stopped.
    // Made when first wanted.
    DiagnosticsPanel* Diagnostics();

    // Puts the cursor at a 1-based line and column of a file: the current
    // scenario, or another one (an include), which is opened first.
    void GoToPlace(const std::string& fileName, int line, int column);

    // "Проверить прохождение…": plays a walkthrough file with its checks and
    // lists what failed in the diagnostics panel.
    void CheckWalkthrough();

    // "Исследовать игру": saves as "Проверить" does and plays every path of
    // the game in the background; the diagnostics panel lists what it found
    // and offers to play the shortest win.  "Исследовать игру, бросая
    // предметы" tries "бросить" too.
    void Explore();
    void ExploreDropping();
    ExploreRunner* Exploring() const { return explore_; }

    // "Сыграть до этого места" of a row the exploration listed: runs the
    // game as "Запустить" does and types the commands (UTF-8) in turn,
    // stopping at one that does not run to its end.
    void PlayTo(const std::vector<std::string>& commands);

    // The encoding or page being written beside the window, if any.
    BackgroundTask* Task() const { return task_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildScenarioMenu();
    void BuildEditMenu();
    void BuildFindItems(QMenu* edit);
    void BuildViewMenu(QMenu* view);
    void BuildAddMenu();
    // What `command` needs, done: a refusal shown (nothing), a save made
    // (Need::Nothing, or nothing when it failed); Need::FromMemory is left
    // to the command.
    std::optional<Need> Prepare(DocumentCommand command);
    void ExploreGame(bool drops);
    // Writes the text to the file in its kind's encoding (a converted file
    // asks first, its original kept beside it).
    bool SaveNow();
    // A copy of the text shown, for a run or a check from memory; nothing
    // (a box shown) when it cannot be written.
    std::unique_ptr<TextCopy> CopyOfText();
    // The absolute form of a file a diagnostic or a run error names; a
    // copy of the text stands for the file shown.
    std::string PlaceFile(const std::string& file, const TextCopy* copy) const;
    // The text area's lines in Windows-1251, as a scenario file holds them.
    std::vector<std::string> WinLines() const;
    // The failures a walkthrough check wrote, in the diagnostics panel under
    // a summary of its counts.
    void ShowWalkthroughResult(const QFileInfo& file, const std::string& output, const WalkthroughCounts& counts);
    // A game that does not load, in the diagnostics panel at its place (as a
    // run shows it); the cursor goes there when it is in the text shown.
    void ShowLoadFailure(const SourcePlace& place, const QString& text, const TextCopy* copy);
    // Shows why the player would not load `scenario` (as a run shows it);
    // false, showing nothing, when it loads.
    bool RefuseUnloadable(const std::string& scenario);
    // What an encoding did: a box, or the files packed in the status line.
    void ShowEncoded(const EncodeResult& result);
    // Writes the page beside the window (BackgroundTask), then shows what
    // came of it; files outside the game's folder are asked about first.
    void PublishBeside(const std::string& target, const WebExportOptions& options);
    // Asks whether files outside the game's folder may go into a page.
    bool AllowOutside(const std::vector<std::string>& files);
    // Whether `target` may be written over, asking first when it is a file
    // the user has no permission to write (the terminal programs refuse
    // such a file): true when it is write-protected and the author said
    // «Заменить», false when it is not write-protected, nothing when the
    // author declined.
    std::optional<bool> AskReplaceProtected(const std::string& target);
    void BuildControls();
    void CreatePanels();
    void RestoreLayout();
    void OpenChosen(const QString& chosen);
    // Puts the file first in the recent files; the list is written to the
    // settings from the event loop (WriteRecent), after the window is drawn.
    void AddRecent(const std::string& fileName);
    void WriteRecent();
    void FillRecentMenu();
    void AskGoToLine();
    void CreateDiagnostics();
    // Marks the text area's lines that the diagnostics shown name in the
    // current file.
    void ShowLineMarks();
    // Connects a menu item or a button to a command run through RunCommand.
    void OnTriggered(QAction* action, void (EditorWindow::*command)());
    void SetCurrent(const std::string& fileName, const QString& shown);
    // Makes the file current as read: its kind, the encoding it came in and
    // why it may not be written back.
    void OpenDocument(const std::string& fileName, const FileCheck& check);
    void ShowReadOnly(const std::string& fileName);
    // "Комнату", "Вещь", "Действие"
    void ShowTemplate(const std::function<QWidget*()>& window);
    // The game window's controller, made at the first run; null when the
    // editor has no game window.
    GameController* Game() const { return shown_.game ? shown_.game() : nullptr; }
    void Box(const QString& text, const QString& caption);
    // Reads, checks and shows a file; nothing (a box shown, nothing changed)
    // when it is not to be shown as text.
    std::optional<FileCheck> LoadFile(const std::string& fileName);
    void ShowText(const std::string& bytes, const FileCheck& check);
    // Replaces the text area's text with a file's: not an edit.
    void SetText(const QString& text);
    void SetModified(bool modified);
    // Saves the text area under `fileName` in `encoding`.
    bool SaveTo(const std::string& fileName, DiskEncoding encoding);
    void UpdateTitle();
    // The Document's mark of unsaved edits, from the text's undo steps.
    void UpdateModified();
    void KeepRecovery();

    Platform& platform_;
    Document doc_;
    std::unique_ptr<TextCopy> runCopy_;  // the text a game runs from memory
    std::unique_ptr<TextCopy> exploreCopy_;  // the text an exploration reads
    CodeEditor* memo_ = nullptr;
    Highlighter* highlighter_ = nullptr;
    FindBar* findBar_ = nullptr;
    QWidget* findBarLast_ = nullptr;  // its last field in the Tab ring
    QVBoxLayout* textColumn_ = nullptr;  // the text, the two panels, the buttons
    QWidget* panelsAfter_ = nullptr;  // the panels follow it in the Tab ring
    OutlinePanel* outline_ = nullptr;
    MapPanel* map_ = nullptr;
    QDockWidget* outlineDock_ = nullptr;
    QDockWidget* mapDock_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    DiagnosticsPanel* diagnostics_ = nullptr;
    // The diagnostics shown, each with its file's absolute name, taken when
    // they came (a later change of working folder moves no mark).
    std::vector<std::pair<std::string, check::Diagnostic>> marked_;
    QLabel* status_ = nullptr;
    TextLimitNote* limit_ = nullptr;  // the text longer than the game reads
    ExploreRunner* explore_ = nullptr;
    BackgroundTask* task_ = nullptr;  // an encoding or a page being written
    ShownWindows shown_;
    RecoveryFile* recovery_ = nullptr;
    QTimer* recoveryTimer_ = nullptr;
    bool unsavedSinceKept_ = false;  // edits since the recovery file was written
    QString recoveryShown_;          // where the recovery file was kept last
    QString cleanText_;              // the text as saved or read last
    std::optional<QStringList> recentToWrite_;  // the recent files not yet written
    bool loading_ = false;           // the text area is being filled from a file
    int appendedAt_ = -1;            // where the entry appended last begins
    // The rest of a long text, put in after the first frame; null when none
    // waits.
    QString rest_;
    AfterFirstFrame* restAfterFrame_ = nullptr;
    // Puts the rest in (FinishLoad) or forgets it (DropRest).
    void FinishLoad();
    void DropRest();
};

}  // namespace mirvol
