// The editor's menus: every item and menu has a mnemonic, so that Alt, F10
// and Alt with a letter reach every command without a mouse.
#include <QAction>
#include <QDockWidget>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "platform/platform.h"

#include "editor/code_editor.h"
#include "editor/editor_window.h"
#include "editor/explore_runner.h"
#include "editor/find_bar.h"
#include "editor/background_task.h"
#include "editor/outline_panel.h"

namespace mirvol {

namespace {

// A menu item named after its control, so that tests can find it.
QAction* Item(QMenu* menu, const QString& caption, const char* name) {
    // Object names go through fromLatin1, so each byte of a name becomes one character; the names
    // in use here are plain ASCII.
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

}  // namespace

// Every command connected this way runs inside RunCommand with platform_. The member pointer is
// captured by value. Because `this` is the connection's context, Qt drops the connection when the
// window is destroyed.
void EditorWindow::OnTriggered(QAction* action, void (EditorWindow::*command)()) {
    connect(action, &QAction::triggered, this,
            [this, command] { RunCommand(platform_, [this, command] { (this->*command)(); }); });
}

// The menu bar shows menus in the order these calls add them: Scenarios, Edit, View, Add, then
// Game, Help and the About item.
void EditorWindow::BuildMenus() {
    BuildScenarioMenu();
    BuildEditMenu();
    BuildViewMenu(menuBar()->addMenu(QStringLiteral("&Вид")));
    BuildAddMenu();

    // "Запустить": its keys work anywhere in the window; the menu item
    // shows both.
    auto* run = new QAction(QStringLiteral("Запустить"), this);
    run->setObjectName(QStringLiteral("mExec"));
    run->setShortcuts({QKeySequence(Qt::Key_F9), QKeySequence(Qt::CTRL | Qt::Key_R)});
    addAction(run);
    OnTriggered(run, &EditorWindow::Run);
    QMenu* game = menuBar()->addMenu(QStringLiteral("&Игра"));
    OnTriggered(Item(game, QStringLiteral("&Запустить\tF9, Ctrl+R"), "RunItem"), &EditorWindow::Run);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Справка"));
    QAction* reference = Item(help, QStringLiteral("Справка по &языку"), "HelpItem");
    reference->setShortcut(QKeySequence::HelpContents);
    OnTriggered(reference, &EditorWindow::ShowHelp);

    // About is an action placed on the bar itself, not a menu; its mnemonic is the &О in its
    // caption.
    QAction* about = menuBar()->addAction(QStringLiteral("&О программе"));
    about->setObjectName(QStringLiteral("N3"));
    OnTriggered(about, &EditorWindow::About);
    OpenMenuBarWithF10(this, menuBar());
}

void EditorWindow::BuildScenarioMenu() {
    QMenu* scenarios = menuBar()->addMenu(QStringLiteral("С&ценарии"));
    QAction* create = Item(scenarios, QStringLiteral("&Создать"), "N11");
    create->setShortcut(QKeySequence::New);
    OnTriggered(create, &EditorWindow::NewScenario);
    QAction* open = Item(scenarios, QStringLiteral("&Открыть"), "N4");
    open->setShortcut(QKeySequence::Open);
    OnTriggered(open, &EditorWindow::OpenScenario);
    // The submenu is refilled by FillRecentMenu each time it is about to show. That way it lists
    // RecentFiles as they stand, including a list AddRecent still holds in recentToWrite_ before
    // WriteRecent stores it.
    recentMenu_ = scenarios->addMenu(QStringLiteral("&Недавние файлы"));
    recentMenu_->setObjectName(QStringLiteral("RecentFiles"));
    connect(recentMenu_, &QMenu::aboutToShow, this, &EditorWindow::FillRecentMenu);
    OnTriggered(Item(scenarios, QStringLiteral("&Закрыть"), "N5"), &EditorWindow::CloseScenario);
    QAction* save = Item(scenarios, QStringLiteral("Со&хранить"), "Save");
    save->setShortcut(QKeySequence::Save);
    // Save returns bool, so it cannot go through OnTriggered, which takes a member returning void;
    // the lambda calls it and drops the result.
    connect(save, &QAction::triggered, this, [this] { RunCommand(platform_, [this] { Save(); }); });
    QAction* saveAs = Item(scenarios, QStringLiteral("Сохранить &как ..."), "SaveAS");
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    OnTriggered(saveAs, &EditorWindow::SaveAs);
    QAction* encode = Item(scenarios, QStringLiteral("Ко&дировать"), "N13");
    OnTriggered(encode, &EditorWindow::Encode);
    QAction* publish = Item(scenarios, QStringLiteral("Опу&бликовать в HTML…"), "Publish");
    OnTriggered(publish, &EditorWindow::Publish);
    // RunningChanged passes whether the background task is running straight to setDisabled.
    // Encoding and publishing share task_, so while either runs, both items are greyed out.
    for (QAction* exporting : {encode, publish})  // one at a time
        connect(task_, &BackgroundTask::RunningChanged, exporting, &QAction::setDisabled);
    QAction* check = Item(scenarios, QStringLiteral("&Проверить"), "Check");
    check->setShortcuts({QKeySequence(Qt::Key_F7), QKeySequence(Qt::CTRL | Qt::Key_B)});
    OnTriggered(check, &EditorWindow::Check);
    QAction* walkthrough =
        Item(scenarios, QStringLiteral("Проверить прохо&ждение…"), "CheckWalkthrough");
    walkthrough->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7));
    OnTriggered(walkthrough, &EditorWindow::CheckWalkthrough);
    QAction* explore = Item(scenarios, QStringLiteral("&Исследовать игру"), "Explore");
    OnTriggered(explore, &EditorWindow::Explore);
    QAction* exploreDropping =
        Item(scenarios, QStringLiteral("Исследовать игру, б&росая предметы"), "ExploreDropping");
    exploreDropping->setToolTip(QStringLiteral("Пробовать и «бросить»: путей намного больше"));
    OnTriggered(exploreDropping, &EditorWindow::ExploreDropping);
    // The two exploring items follow explore_ in the same way: while one exploration runs, neither
    // can start another.
    for (QAction* exploring : {explore, exploreDropping})  // one at a time
        connect(explore_, &ExploreRunner::RunningChanged, exploring, &QAction::setDisabled);
    scenarios->addSeparator();
    QAction* quit = Item(scenarios, QStringLiteral("&Выход"), "N7");
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Quitting closes the window like any other close request, without going through RunCommand.
    connect(quit, &QAction::triggered, this, &QWidget::close);
}

void EditorWindow::BuildEditMenu() {
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Правка"));
    QAction* undo = Item(edit, QStringLiteral("&Отменить"), "UndoItem");
    undo->setShortcut(QKeySequence::Undo);
    // Undo and redo act on the text area directly. They take back the steps the area records, so a
    // long text's rest, inserted by FinishLoad with undo switched off, is never undone.
    connect(undo, &QAction::triggered, memo_, &QPlainTextEdit::undo);
    QAction* redo = Item(edit, QStringLiteral("&Повторить"), "RedoItem");
    redo->setShortcut(QKeySequence::Redo);
    connect(redo, &QAction::triggered, memo_, &QPlainTextEdit::redo);
    edit->addSeparator();
    BuildFindItems(edit);
    edit->addSeparator();
    QAction* line = Item(edit, QStringLiteral("Перейти к &строке ..."), "GoToLineItem");
    line->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(line, &QAction::triggered, this, &EditorWindow::AskGoToLine);
    QAction* entry = Item(edit, QStringLiteral("Перейти к &записи ..."), "GoToEntryItem");
    entry->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    // The outline dock may have been hidden or tabbed away, so it is shown and raised before its
    // filter takes the focus.
    connect(entry, &QAction::triggered, this, [this] {
        outlineDock_->show();
        outlineDock_->raise();
        outline_->FocusFilter();
    });
}

void EditorWindow::BuildFindItems(QMenu* edit) {
    QAction* find = Item(edit, QStringLiteral("&Найти ..."), "FindItem");
    find->setShortcut(QKeySequence::Find);
    // Open(false) opens the bar for finding and Open(true) for replacing; Find(false) searches
    // forward from the cursor and Find(true) searches back, matching the F3 and Shift+F3 captions.
    connect(find, &QAction::triggered, this, [this] { Finder()->Open(false); });
    QAction* replace = Item(edit, QStringLiteral("&Заменить ..."), "ReplaceItem");
    replace->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(replace, &QAction::triggered, this, [this] { Finder()->Open(true); });
    QAction* next = Item(edit, QStringLiteral("Найти &далее"), "FindNextItem");
    next->setShortcut(QKeySequence(Qt::Key_F3));
    connect(next, &QAction::triggered, this, [this] { Finder()->Find(false); });
    QAction* previous = Item(edit, QStringLiteral("Найти &ранее"), "FindPreviousItem");
    previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    connect(previous, &QAction::triggered, this, [this] { Finder()->Find(true); });
}

void EditorWindow::BuildViewMenu(QMenu* view) {
    QAction* bigger = Item(view, QStringLiteral("&Крупнее"), "ZoomInItem");
    // Ctrl+= is bound as well, because on many layouts the plus sign needs Shift on the = key, and
    // Ctrl+Plus alone would then miss the plain keystroke.
    bigger->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(bigger, &QAction::triggered, this, [this] { memo_->Zoom(1); });
    QAction* smaller = Item(view, QStringLiteral("&Мельче"), "ZoomOutItem");
    smaller->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    connect(smaller, &QAction::triggered, this, [this] { memo_->Zoom(-1); });
    QAction* normal = Item(view, QStringLiteral("&Обычный размер"), "ZoomResetItem");
    normal->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    // Zooms by the negative of ZoomSteps. For example, with 3 reported it calls Zoom(-3), and with
    // -2 it calls Zoom(2), bringing the count back to zero.
    connect(normal, &QAction::triggered, this, [this] { memo_->Zoom(-memo_->ZoomSteps()); });
    view->addSeparator();
    // The docks' own toggle actions are renamed to give them mnemonics. Their checked state
    // follows whether each dock is visible, so closing a dock with its title-bar button also
    // clears the tick.
    outlineDock_->toggleViewAction()->setText(QStringLiteral("О&бзор"));
    mapDock_->toggleViewAction()->setText(QStringLiteral("Ка&рта"));
    for (QDockWidget* dock : {outlineDock_, mapDock_}) view->addAction(dock->toggleViewAction());
}

void EditorWindow::BuildAddMenu() {
    QMenu* add = menuBar()->addMenu(QStringLiteral("&Добавить"));
    // Each Add item shows one template from shown_ through RunCommand.
    connect(Item(add, QStringLiteral("&Комнату"), "N8"), &QAction::triggered, this,
            [this] { RunCommand(platform_, [this] { ShowTemplate(shown_.roomTemplate); }); });
    connect(Item(add, QStringLiteral("&Вещь"), "N9"), &QAction::triggered, this,
            [this] { RunCommand(platform_, [this] { ShowTemplate(shown_.itemTemplate); }); });
    connect(Item(add, QStringLiteral("&Действие"), "N10"), &QAction::triggered, this,
            [this] { RunCommand(platform_, [this] { ShowTemplate(shown_.actionTemplate); }); });
}

}  // namespace mirvol
