// The game window: four read-only panes, the command field, "Run" and
// "Close", and the menus "Игра" and "О программе".
//
// The window is the engine's Display: the engine prints into its panes and
// shows and hides it.  Its buttons, menu and command field only forward to
// the GameController it owns, whose events guard themselves, so no
// exception reaches Qt's event loop.
//
// Around the game: the window opens beside the editor (centred on it when
// there is no room) or where the player last put it; every new game starts
// with an empty, focused command field; the panes' font size follows
// "Вид" ("Крупнее", Ctrl+plus; "Мельче", Ctrl+minus).  Both are kept in
// QSettings.  When the window hides because the game ended, GameEnded
// carries the last MainPane text, so that the ending stays readable.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <string_view>

#include "engine/output.h"
#include "platform/platform.h"

class QHideEvent;
class QLineEdit;
class QAction;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace mirvol {

class GameController;

class GameWindow : public QWidget, public Display {
    Q_OBJECT

public:
    // Creates the window hidden; its controller becomes the engine's display.
    explicit GameWindow(Platform& platform);
    ~GameWindow() override;  // releases the scenario text

    GameController& Controller() { return *controller_; }

    // The window it opens beside (the editor).
    void SetAnchor(const QWidget* anchor) { anchor_ = anchor; }

    // Where a window of `size` opens beside `anchor` within `screen`: to its
    // right, else to its left, else against the screen's edge on the side
    // with more room when a third of it fits there, else centred on
    // `anchor`; always inside `screen` as far as it can be.
    static QPoint PlaceBeside(const QRect& anchor, const QSize& size, const QRect& screen);

    // Display.
    void AddLine(int pane, std::string_view text) override;
    void ClearPanes() override;
    void SaveMainPane() override;
    void RestoreMainPane() override;
    void ShowGameWindow() override;
    void CloseGameWindow() override;
    void MessageBox(std::string_view text, std::string_view caption) override;
    void FailureBox(std::string_view text, std::string_view caption) override;

    // The handlers of the buttons, the command field and the menu.
    void RunGame();   // "Run", Enter in the command field
    void CloseGame(); // "Close"
    void NewGame();   // "Игра", "Новая"
    void SaveGame();  // "Игра", "Сохранить игру…"
    void LoadGame();  // "Игра", "Загрузить игру…"
    void UndoMove();  // "Игра", "Отменить ход"
    void RestartGame();  // "Игра", "Начать заново"
    void RecordWalkthrough(bool on);  // "Игра", "Записывать прохождение…"
    void ExitGame();  // "Игра", "Выход"
    void About();     // "О программе"
    void PlayAgain(); // "Сыграть ещё раз": the last scenario from its start

    // The panes' font size in points, and a step up (+1) or down (-1).
    int PaneFontSize() const;
    void ChangeFontSize(int step);  // "Крупнее", "Мельче"

    // The lines of a pane (ids 1..4) and of the hidden snapshot.  Controls
    // are named after their kind and number ("Memo1", "Edit1", "Button2").
    QStringList PaneLines(int pane) const;
    QStringList SnapshotLines() const;

signals:
    // The window was shown for a game.
    void GameShown();
    // The window hid because the game ended; the MainPane's lines then.
    void GameEnded(const QStringList& mainLines);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPlainTextEdit* Pane(int pane) const;  // nullptr for other ids
    void AppendLine(int pane, const QString& text);
    void BuildControls();
    void BuildGameMenu(QMenu* game);
    void BuildMenus(QVBoxLayout* layout);
    void RecallCommand(int step);  // Up (-1) / Down (+1) in the command field
    void StartCommandField();      // a new game: empty and focused
    void Place();                  // the first showing: remembered or beside the anchor

    Platform& platform_;
    // The controls, each with the object name tests find it by.
    QPlainTextEdit* mainPane_ = nullptr;       // "Memo1": MainPane
    QPlainTextEdit* sightPane_ = nullptr;      // "Memo2": SightPane
    QPlainTextEdit* exitsPane_ = nullptr;      // "Memo3": ExitsPane
    QPlainTextEdit* inventoryPane_ = nullptr;  // "Memo4": InventoryPane
    QLineEdit* commandField_ = nullptr;        // "Edit1"
    QPushButton* closeButton_ = nullptr;       // "Button1": "Close"
    QPushButton* runButton_ = nullptr;         // "Button2": "Run"
    QListWidget* snapshotList_ = nullptr;      // "ListBox1": the MainPane snapshot, never shown
    QAction* record_ = nullptr;                // "Записывать прохождение…", checked while on
    int lineCounts_[5] = {};           // lines in each pane, by pane id
    QStringList history_;              // the commands run, oldest first
    qsizetype historyPos_ = 0;         // where Up/Down stand in history_
    const QWidget* anchor_ = nullptr;  // the window it opens beside
    bool placed_ = false;              // placed once; then it stays where it is
    std::unique_ptr<GameController> controller_;
};

}  // namespace mirvol
