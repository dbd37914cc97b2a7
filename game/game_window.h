// The game window: four read-only panes, the command field, "Run" and
// "Close", and the menus "Игра" and "О программе".
//
// The window is the engine's Display: the engine prints into its panes and
// shows and hides it.  Its buttons, menu and command field only forward to
// the GameController it owns, whose events guard themselves, so no
// exception reaches Qt's event loop.
#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>
#include <string_view>

#include "engine/output.h"
#include "platform/platform.h"

class QLineEdit;
class QAction;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace mirvol {

class GameController;

class GameWindow : public QWidget, public Display {
    Q_OBJECT

public:
    // Creates the window hidden; its controller becomes the engine's display.
    explicit GameWindow(Platform& platform);
    ~GameWindow() override;  // releases the scenario text

    GameController& Controller() { return *controller_; }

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

    // The lines of a pane (ids 1..4) and of the hidden snapshot.  Controls
    // are named after their kind and number ("Memo1", "Edit1", "Button2").
    QStringList PaneLines(int pane) const;
    QStringList SnapshotLines() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* Pane(int pane) const;  // nullptr for other ids
    void AppendLine(int pane, const QString& text);
    void BuildControls();
    void BuildGameMenu(QMenu* game);
    void RecallCommand(int step);  // Up (-1) / Down (+1) in the command field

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
    std::unique_ptr<GameController> controller_;
};

}  // namespace mirvol
