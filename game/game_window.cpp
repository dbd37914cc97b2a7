#include "game_window.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "controller.h"

namespace mirvol {

namespace {

// The panes' font: a serif face that has Cyrillic letters, of a size that
// reads comfortably.
QFont PaneFont() {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif"),
                      QStringLiteral("Times New Roman")});
    font.setStyleHint(QFont::Serif);
    font.setPointSize(11);
    return font;
}

// A read-only pane of `columns` by `rows` characters of the pane font.
QPlainTextEdit* MakePane(QWidget* parent, int columns, int rows) {
    auto* pane = new QPlainTextEdit(parent);
    pane->setReadOnly(true);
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

GameWindow::GameWindow(Platform& platform) : platform_(platform) {
    setWindowTitle(QStringLiteral("Мирвол 3.0 for WINDOWS"));
    BuildControls();
    controller_ = std::make_unique<GameController>(*this);
}

GameWindow::~GameWindow() = default;

void GameWindow::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog frame

    auto* menuBar = new QMenuBar(this);
    QMenu* game = menuBar->addMenu(QStringLiteral("Игра"));
    connect(game->addAction(QStringLiteral("Новая")), &QAction::triggered, this,
            &GameWindow::NewGame);
    connect(game->addAction(QStringLiteral("Выход")), &QAction::triggered, this,
            &GameWindow::ExitGame);
    connect(menuBar->addAction(QStringLiteral("О программе")), &QAction::triggered, this,
            &GameWindow::About);
    layout->setMenuBar(menuBar);

    memo1_ = MakePane(this, 62, 12);
    memo4_ = MakePane(this, 28, 12);
    memo2_ = MakePane(this, 62, 5);
    memo3_ = MakePane(this, 28, 5);

    edit1_ = new QLineEdit(this);
    edit1_->setFont(PaneFont());
    edit1_->installEventFilter(this);
    button2_ = new QPushButton(QStringLiteral("Run"), this);
    button1_ = new QPushButton(QStringLiteral("Close"), this);
    listBox1_ = new QListWidget(this);
    listBox1_->hide();
    // Named after the controls they stand for, so that tests can find them.
    memo1_->setObjectName(QStringLiteral("Memo1"));
    memo2_->setObjectName(QStringLiteral("Memo2"));
    memo3_->setObjectName(QStringLiteral("Memo3"));
    memo4_->setObjectName(QStringLiteral("Memo4"));
    edit1_->setObjectName(QStringLiteral("Edit1"));
    button1_->setObjectName(QStringLiteral("Button1"));
    button2_->setObjectName(QStringLiteral("Button2"));
    listBox1_->setObjectName(QStringLiteral("ListBox1"));

    auto* top = new QHBoxLayout;
    top->addWidget(memo1_);
    top->addSpacing(24);
    top->addWidget(memo4_);
    auto* command = new QHBoxLayout;
    command->addWidget(edit1_, 1);
    command->addSpacing(24);
    command->addWidget(button2_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(memo2_);
    bottom->addSpacing(24);
    bottom->addWidget(memo3_);
    auto* close = new QHBoxLayout;
    close->addStretch(1);
    close->addWidget(button1_);

    layout->addLayout(top);
    layout->addSpacing(16);
    layout->addLayout(command);
    layout->addSpacing(16);
    layout->addLayout(bottom);
    layout->addLayout(close);

    connect(edit1_, &QLineEdit::returnPressed, this, &GameWindow::RunGame);
    connect(button2_, &QPushButton::clicked, this, &GameWindow::RunGame);
    connect(button1_, &QPushButton::clicked, this, &GameWindow::CloseGame);

    setTabOrder(button1_, button2_);
    setTabOrder(button2_, memo1_);
    setTabOrder(memo1_, memo2_);
    setTabOrder(memo2_, memo3_);
    setTabOrder(memo3_, memo4_);
    setTabOrder(memo4_, edit1_);
}

QPlainTextEdit* GameWindow::Pane(int pane) const {
    switch (pane) {
        case kMainPaneId: return memo1_;
        case kSightPaneId: return memo2_;
        case kInventoryPaneId: return memo4_;
        case kExitsPaneId: return memo3_;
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
    cursor.insertText(text);
    memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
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
    for (int row = 0; row < listBox1_->count(); ++row) lines << listBox1_->item(row)->text();
    return lines;
}

void GameWindow::SaveMainPane() {
    listBox1_->clear();
    listBox1_->addItems(PaneLines(kMainPaneId));
}

void GameWindow::RestoreMainPane() {
    const QStringList lines = SnapshotLines();
    memo1_->clear();
    lineCounts_[kMainPaneId] = 0;
    for (const QString& line : lines) AppendLine(kMainPaneId, line);
}

void GameWindow::ShowGameWindow() {
    show();
    raise();
    activateWindow();
    edit1_->setFocus();
}

void GameWindow::CloseGameWindow() { hide(); }

void GameWindow::MessageBox(std::string_view text, std::string_view caption) {
    platform_.MessageBox(FromWin(text), FromWin(caption));
}

void GameWindow::RunGame() {
    const QString text = edit1_->text();
    if (!text.isEmpty() && (history_.isEmpty() || history_.constLast() != text))
        history_ << text;
    historyPos_ = history_.size();
    bool done = false;
    RunGuarded([&] { done = controller_->RunGame(ToWin(text)); });
    if (done) edit1_->selectAll();
}

void GameWindow::CloseGame() {
    RunGuarded([this] { controller_->Close(); });
}

void GameWindow::NewGame() {
    RunGuarded([this] {
        const std::optional<QString> chosen =
            platform_.OpenFileName(QStringLiteral("*.scn"), QString(), true);
        if (!chosen) return;
        const std::string fileName = FileName(*chosen);
        EnterFolderOf(fileName);  // continuations are taken from the game's folder
        controller_->NewGame(fileName);
    });
}

void GameWindow::ExitGame() {
    RunGuarded([this] { controller_->Exit(); });
}

void GameWindow::About() {
    RunGuarded([this] { controller_->About(); });
}

bool GameWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit1_ && event->type() == QEvent::KeyPress) {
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
    edit1_->setText(historyPos_ == history_.size() ? QString() : history_.at(historyPos_));
}

}  // namespace mirvol
