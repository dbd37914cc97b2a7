#include "game/game_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <string>

#include "controller/controller.h"
#include "platform/settings.h"

namespace mirvol {

namespace {

// The settings the window keeps between runs.
const QString kPositionKey = QStringLiteral("game/geometry");
const QString kFontSizeKey = QStringLiteral("game/fontSize");

// The panes' font sizes in points: the usual one and the range the player
// may choose from.
constexpr int kFontSize = 11;
constexpr int kMinFontSize = 8;
constexpr int kMaxFontSize = 24;

// The panes' font: a serif face that has Cyrillic letters, of a size that
// reads comfortably.
QFont PaneFont(int pointSize = kFontSize) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif"),
                      QStringLiteral("Times New Roman")});
    font.setStyleHint(QFont::Serif);
    font.setPointSize(pointSize);
    return font;
}

// A read-only pane of `columns` by `rows` characters of the usual pane
// font.  Its size stays when the font changes: longer lines wrap.  Its text
// can be selected with the mouse and the keyboard and copied.
QPlainTextEdit* MakePane(QWidget* parent, int columns, int rows, const QString& name) {
    auto* pane = new QPlainTextEdit(parent);
    pane->setReadOnly(true);
    pane->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    pane->setAccessibleName(name);
    pane->setFont(PaneFont());
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QFontMetrics metrics(pane->font());
    const int frame = 2 * pane->frameWidth() + 8;
    pane->setFixedSize(columns * metrics.averageCharWidth() + frame +
                           pane->verticalScrollBar()->sizeHint().width(),
                       rows * metrics.lineSpacing() + frame);
    return pane;
}

}  // namespace

namespace {

// A screen reader takes the game window for a window, not for a pane.
QAccessibleInterface* GameWindowAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String("mirvol::GameWindow") || !object->isWidgetType()) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

}  // namespace

GameWindow::GameWindow(Platform& platform) : platform_(platform) {
    static const bool installed = (QAccessible::installFactory(GameWindowAccessible), true);
    (void)installed;
    setWindowTitle(QStringLiteral("Мирвол 3.0 for WINDOWS"));
    BuildControls();
    controller_ = std::make_unique<GameController>(*this);
    controller_->OnGameStarted([this] { StartCommandField(); });
    ChangeFontSize(0);  // the remembered size
}

GameWindow::~GameWindow() {
    if (isVisible()) Settings().setValue(kPositionKey, saveGeometry());
}

void GameWindow::BuildMenus(QVBoxLayout* layout) {
    auto* menuBar = new QMenuBar(this);
    QMenu* game = menuBar->addMenu(QStringLiteral("&Игра"));
    BuildGameMenu(game);
    // The font keys work wherever the focus is in the window.
    QMenu* view = menuBar->addMenu(QStringLiteral("&Вид"));
    QAction* larger = view->addAction(QStringLiteral("&Крупнее"));
    larger->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(larger, &QAction::triggered, this, [this] { ChangeFontSize(1); });
    QAction* smaller = view->addAction(QStringLiteral("&Мельче"));
    smaller->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    connect(smaller, &QAction::triggered, this, [this] { ChangeFontSize(-1); });
    addActions({larger, smaller});
    connect(menuBar->addAction(QStringLiteral("&О программе")), &QAction::triggered, this,
            &GameWindow::About);
    layout->setMenuBar(menuBar);
    OpenMenuBarWithF10(this, menuBar);
    // A menu left with Escape gives the keys back to the command field, so
    // the next command typed is not taken by the menu bar.
    for (QMenu* menu : {game, view})
        connect(menu, &QMenu::aboutToHide, this, [this, menuBar] {
            QTimer::singleShot(0, this, [this, menuBar] {
                if (QApplication::activePopupWidget()) return;  // another menu opened
                if (!focusWidget() || focusWidget() == menuBar || menuBar->hasFocus())
                    commandField_->setFocus();
            });
        });
}

void GameWindow::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog frame
    BuildMenus(layout);

    mainPane_ = MakePane(this, 62, 12, QStringLiteral("Рассказ"));
    inventoryPane_ = MakePane(this, 28, 12, QStringLiteral("Инвентарь"));
    sightPane_ = MakePane(this, 62, 5, QStringLiteral("Что видно"));
    exitsPane_ = MakePane(this, 28, 5, QStringLiteral("Выходы"));

    commandField_ = new QLineEdit(this);
    commandField_->setFont(PaneFont());
    commandField_->setAccessibleName(QStringLiteral("Команда"));
    // The built-in commands; "помощь" lists the scenario's own words too.
    commandField_->setPlaceholderText(
        QStringLiteral("север, смотреть, взять …, осмотреть …, инвентарь, помощь"));
    commandField_->setToolTip(QStringLiteral(
        "Команды игры:\n"
        "север, юг, восток, запад, вверх, вниз — идти\n"
        "смотреть (см) — осмотреться\n"
        "взять …, бросить … — взять или бросить вещь\n"
        "осмотреть … (изучить) — рассмотреть вещь\n"
        "инвентарь (сумка) — что у вас с собой\n"
        "помощь — все слова этой игры\n"
        "выход — закончить игру\n"
        "Стрелки вверх и вниз — прежние команды; Ctrl+плюс, Ctrl+минус — размер шрифта"));
    commandField_->installEventFilter(this);
    runButton_ = new QPushButton(QStringLiteral("&Run"), this);
    closeButton_ = new QPushButton(QStringLiteral("&Close"), this);
    // The captions are the game's own; screen readers hear what they do.
    runButton_->setAccessibleName(QStringLiteral("Выполнить команду"));
    closeButton_->setAccessibleName(QStringLiteral("Закрыть игру"));
    snapshotList_ = new QListWidget(this);
    snapshotList_->hide();
    // Named after the controls they stand for, so that tests can find them.
    mainPane_->setObjectName(QStringLiteral("Memo1"));
    sightPane_->setObjectName(QStringLiteral("Memo2"));
    exitsPane_->setObjectName(QStringLiteral("Memo3"));
    inventoryPane_->setObjectName(QStringLiteral("Memo4"));
    commandField_->setObjectName(QStringLiteral("Edit1"));
    closeButton_->setObjectName(QStringLiteral("Button1"));
    runButton_->setObjectName(QStringLiteral("Button2"));
    snapshotList_->setObjectName(QStringLiteral("ListBox1"));

    auto* top = new QHBoxLayout;
    top->addWidget(mainPane_);
    top->addSpacing(24);
    top->addWidget(inventoryPane_);
    auto* command = new QHBoxLayout;
    command->addWidget(commandField_, 1);
    command->addSpacing(24);
    command->addWidget(runButton_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(sightPane_);
    bottom->addSpacing(24);
    bottom->addWidget(exitsPane_);
    auto* close = new QHBoxLayout;
    close->addStretch(1);
    close->addWidget(closeButton_);

    layout->addLayout(top);
    layout->addSpacing(16);
    layout->addLayout(command);
    layout->addSpacing(16);
    layout->addLayout(bottom);
    layout->addLayout(close);

    connect(commandField_, &QLineEdit::returnPressed, this, &GameWindow::RunGame);
    connect(runButton_, &QPushButton::clicked, this, &GameWindow::RunGame);
    connect(closeButton_, &QPushButton::clicked, this, &GameWindow::CloseGame);

    setTabOrder(closeButton_, runButton_);
    setTabOrder(runButton_, mainPane_);
    setTabOrder(mainPane_, sightPane_);
    setTabOrder(sightPane_, exitsPane_);
    setTabOrder(exitsPane_, inventoryPane_);
    setTabOrder(inventoryPane_, commandField_);
}

void GameWindow::BuildGameMenu(QMenu* game) {
    connect(game->addAction(QStringLiteral("&Новая")), &QAction::triggered, this,
            &GameWindow::NewGame);
    game->addSeparator();
    QAction* save = game->addAction(QStringLiteral("&Сохранить игру…"));
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, &GameWindow::SaveGame);
    QAction* load = game->addAction(QStringLiteral("&Загрузить игру…"));
    load->setShortcut(QKeySequence::Open);
    connect(load, &QAction::triggered, this, &GameWindow::LoadGame);
    QAction* undo = game->addAction(QStringLiteral("&Отменить ход"));
    undo->setShortcut(QKeySequence::Undo);
    connect(undo, &QAction::triggered, this, &GameWindow::UndoMove);
    QAction* restart = game->addAction(QStringLiteral("Начать з&аново"));
    restart->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(restart, &QAction::triggered, this, &GameWindow::RestartGame);
    addActions({save, load, undo, restart});  // their keys work anywhere in the window
    record_ = game->addAction(QStringLiteral("Записывать &прохождение…"));
    record_->setCheckable(true);
    connect(record_, &QAction::triggered, this, &GameWindow::RecordWalkthrough);
    game->addSeparator();
    connect(game->addAction(QStringLiteral("&Выход")), &QAction::triggered, this,
            &GameWindow::ExitGame);
}

QPlainTextEdit* GameWindow::Pane(int pane) const {
    switch (pane) {
        case kMainPaneId: return mainPane_;
        case kSightPaneId: return sightPane_;
        case kInventoryPaneId: return inventoryPane_;
        case kExitsPaneId: return exitsPane_;
        default: return nullptr;
    }
}

void GameWindow::AddLine(int pane, std::string_view text) { AppendLine(pane, FromWin(text)); }

void GameWindow::AppendLine(int pane, const QString& text) {
    QPlainTextEdit* memo = Pane(pane);
    if (!memo) return;
    // The first line goes into the empty document's own block, every other
    // one into a new block, so that empty lines count like any other.
    QTextCursor cursor(memo->document());
    cursor.movePosition(QTextCursor::End);
    if (lineCounts_[pane]++ > 0) cursor.insertBlock();
    const int position = cursor.position();
    cursor.insertText(text);
    memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
    if (memo == mainPane_ && !text.isEmpty()) {
        // Screen readers read out the story as it goes on.
        QAccessibleTextInsertEvent inserted(memo, position, text);
        QAccessible::updateAccessibility(&inserted);
    }
}

void GameWindow::ClearPanes() {
    for (int pane = kMainPaneId; pane <= kExitsPaneId; ++pane) {
        Pane(pane)->clear();
        lineCounts_[pane] = 0;
    }
}

QStringList GameWindow::PaneLines(int pane) const {
    QStringList lines;
    const QPlainTextEdit* memo = Pane(pane);
    if (!memo || lineCounts_[pane] == 0) return lines;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

QStringList GameWindow::SnapshotLines() const {
    QStringList lines;
    for (int row = 0; row < snapshotList_->count(); ++row) lines << snapshotList_->item(row)->text();
    return lines;
}

void GameWindow::SaveMainPane() {
    snapshotList_->clear();
    snapshotList_->addItems(PaneLines(kMainPaneId));
}

void GameWindow::RestoreMainPane() {
    const QStringList lines = SnapshotLines();
    mainPane_->clear();
    lineCounts_[kMainPaneId] = 0;
    for (const QString& line : lines) AppendLine(kMainPaneId, line);
}

void GameWindow::ShowGameWindow() {
    if (!placed_) Place();
    show();
    raise();
    activateWindow();
    commandField_->setFocus();  // what is typed stays: a new game clears it
    emit GameShown();
}

void GameWindow::CloseGameWindow() {
    hide();
    if (controller_ && controller_->HidingFor() != GameEnd::kNone)
        emit GameEnded(PaneLines(kMainPaneId));
}

void GameWindow::StartCommandField() {
    commandField_->clear();
    historyPos_ = history_.size();
    commandField_->setFocus();
}

QPoint GameWindow::PlaceBeside(const QRect& anchor, const QSize& size, const QRect& screen) {
    constexpr int kGap = 8;
    const int roomRight = screen.right() - anchor.right() - kGap;
    const int roomLeft = anchor.left() - screen.left() - kGap;
    QRect placed(QPoint(), size);
    if (roomRight >= size.width())
        placed.moveTopLeft(QPoint(anchor.right() + 1 + kGap, anchor.top()));
    else if (roomLeft >= size.width())
        placed.moveTopLeft(QPoint(anchor.left() - kGap - size.width(), anchor.top()));
    else  // against the wider side's edge: the editor's middle, its text, stays in view
        placed.moveTopLeft(QPoint(roomRight >= roomLeft ? screen.right() + 1 - size.width()
                                                        : screen.left(),
                                  anchor.top()));
    // Inside the screen, the top-left corner first.
    placed.moveLeft(std::max(screen.left(), std::min(placed.left(), screen.right() + 1 - size.width())));
    placed.moveTop(std::max(screen.top(), std::min(placed.top(), screen.bottom() + 1 - size.height())));
    return placed.topLeft();
}

void GameWindow::Place() {
    placed_ = true;
    // Qt puts the window back only on a screen that is still there.
    if (restoreGeometry(Settings().value(kPositionKey).toByteArray())) return;
    if (!anchor_) return;
    const QScreen* screen = anchor_->screen();
    if (!screen) return;
    // The size it will have once shown.
    ensurePolished();
    layout()->activate();
    move(PlaceBeside(anchor_->frameGeometry(), frameGeometry().size(), screen->availableGeometry()));
}

void GameWindow::hideEvent(QHideEvent* event) {
    // The geometry with its frame, as Qt keeps it: a position alone drifts by
    // the title bar's height at every start under a window manager.
    if (placed_ && !event->spontaneous()) Settings().setValue(kPositionKey, saveGeometry());
    QWidget::hideEvent(event);
}

int GameWindow::PaneFontSize() const { return mainPane_->font().pointSize(); }

void GameWindow::ChangeFontSize(int step) {
    Settings settings;
    const int size = std::clamp(settings.value(kFontSizeKey, kFontSize).toInt() + step,
                                kMinFontSize, kMaxFontSize);
    if (step != 0) settings.setValue(kFontSizeKey, size);
    const QFont font = PaneFont(size);
    for (int pane = kMainPaneId; pane <= kExitsPaneId; ++pane) Pane(pane)->setFont(font);
}

void GameWindow::MessageBox(std::string_view text, std::string_view caption) {
    if (const SourcePlace* place = MessagePlace())
        platform_.MessageBox(FromWin(text), FromWin(caption), PlaceCaption(*place));
    else
        platform_.MessageBox(FromWin(text), FromWin(caption));
}

void GameWindow::FailureBox(std::string_view text, std::string_view /*caption*/) {
    platform_.ShowError(FromWin(text));  // the application's title, an error icon
}

void GameWindow::RunGame() {
    const QString text = commandField_->text();
    if (!text.isEmpty() && (history_.isEmpty() || history_.constLast() != text))
        history_ << text;
    historyPos_ = history_.size();
    if (controller_->RunGame(ToWin(text))) commandField_->selectAll();
}

void GameWindow::PlayAgain() {
    controller_->PlayAgain();  // from the same game folder
}

void GameWindow::CloseGame() { controller_->Close(); }

void GameWindow::NewGame() {
    const std::optional<QString> chosen =
        platform_.OpenFileName(QStringLiteral("*.scn"), QString(), true);
    if (!chosen) return;
    const std::string fileName = FileName(*chosen);
    // Its names are looked up from its own folder.
    controller_->NewGame(fileName, std::filesystem::path(fileName).parent_path().string());
}

void GameWindow::SaveGame() {
    const std::optional<QString> chosen =
        platform_.SaveFileName(QStringLiteral("*.sav"), QStringLiteral("sav"));
    if (chosen) controller_->SaveGame(FileName(*chosen));
}

void GameWindow::LoadGame() {
    const std::optional<QString> chosen =
        platform_.OpenFileName(QStringLiteral("*.sav"), QStringLiteral("sav"), true);
    if (!chosen) return;
    controller_->LoadGame(FileName(*chosen));
}

void GameWindow::UndoMove() {
    controller_->Undo();
}

void GameWindow::RestartGame() { controller_->Restart(); }

void GameWindow::RecordWalkthrough(bool on) {
    if (on) {
        const std::optional<QString> chosen = platform_.SaveFileName(
            QStringLiteral("*.walkthrough"), QStringLiteral("walkthrough"));
        if (chosen) controller_->StartRecording(FileName(*chosen));
    } else {
        controller_->StopRecording();
    }
    record_->setChecked(controller_->IsRecording());
}

void GameWindow::ExitGame() { controller_->Exit(); }

void GameWindow::About() { controller_->About(); }

bool GameWindow::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+Z takes back a move, not the command field's typing.
    if (watched == commandField_ && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo)) {
        event->ignore();
        return true;
    }
    if (watched == commandField_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            RecallCommand(key == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GameWindow::RecallCommand(int step) {
    if (history_.isEmpty()) return;
    historyPos_ = std::clamp<qsizetype>(historyPos_ + step, 0, history_.size());
    commandField_->setText(historyPos_ == history_.size() ? QString() : history_.at(historyPos_));
}

}  // namespace mirvol
