#include "editor/editor_window.h"

#include <QAction>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "controller/controller.h"
#include "scenario/encoder.h"
#include "scenario/scenario_file.h"

namespace mirvol {

namespace {

const QString kNoScenario = QStringLiteral("Нет открытого сценария");
const QString kNewScenarioName = QStringLiteral("noname.scn");

// An absolute form of a name, so that it survives a change of the working
// directory.
std::string Absolute(const std::string& fileName) {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(fileName, ec);
    return ec ? fileName : path.lexically_normal().string();
}

// Opens the file for appending (created when missing, never truncated) and
// closes it again; false when it cannot be opened.
bool TouchForAppend(const std::string& fileName) {
    std::error_code ec;
    if (std::filesystem::is_directory(fileName, ec)) return false;
    return std::ofstream(fileName, std::ios::binary | std::ios::app).is_open();
}

}  // namespace

EditorWindow::EditorWindow(Platform& platform) : platform_(platform) {
    setWindowTitle(QStringLiteral("Редактор"));
    BuildMenus();
    BuildControls();
    resize(696, 480);
    if (const QScreen* screen = this->screen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    NewScenario();
}

namespace {

// A menu item named after its control, so that tests can find it.
QAction* Item(QMenu* menu, const QString& caption, const char* name) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

}  // namespace

void EditorWindow::BuildMenus() {
    QMenu* scenarios = menuBar()->addMenu(QStringLiteral("Сценарии"));
    OnTriggered(Item(scenarios, QStringLiteral("Создать"), "N11"), &EditorWindow::NewScenario);
    QAction* open = Item(scenarios, QStringLiteral("Открыть"), "N4");
    open->setShortcut(QKeySequence::Open);
    OnTriggered(open, &EditorWindow::OpenScenario);
    OnTriggered(Item(scenarios, QStringLiteral("Закрыть"), "N5"), &EditorWindow::CloseScenario);
    QAction* save = Item(scenarios, QStringLiteral("Сохранить"), "Save");
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, [this] { RunCommand(platform_, [this] { Save(); }); });
    OnTriggered(Item(scenarios, QStringLiteral("Сохранить как ..."), "SaveAS"),
                &EditorWindow::SaveAs);
    OnTriggered(Item(scenarios, QStringLiteral("Кодировать"), "N13"), &EditorWindow::Encode);
    scenarios->addSeparator();
    connect(Item(scenarios, QStringLiteral("Выход"), "N7"), &QAction::triggered, this,
            &QWidget::close);

    QMenu* add = menuBar()->addMenu(QStringLiteral("Добавить"));
    connect(Item(add, QStringLiteral("Комнату"), "N8"), &QAction::triggered, this,
            [this] { RunCommand(platform_, [this] { ShowTemplate(roomTemplate_); }); });
    connect(Item(add, QStringLiteral("Вещь"), "N9"), &QAction::triggered, this,
            [this] { RunCommand(platform_, [this] { ShowTemplate(itemTemplate_); }); });
    connect(Item(add, QStringLiteral("Действие"), "N10"), &QAction::triggered, this,
            [this] { RunCommand(platform_, [this] { ShowTemplate(actionTemplate_); }); });

    QAction* about = menuBar()->addAction(QStringLiteral("О программе"));
    about->setObjectName(QStringLiteral("N3"));
    OnTriggered(about, &EditorWindow::About);

    // "Запустить" has no menu item; its keys work anywhere in the window.
    auto* run = new QAction(QStringLiteral("Запустить"), this);
    run->setObjectName(QStringLiteral("mExec"));
    run->setShortcuts({QKeySequence(Qt::Key_F9), QKeySequence(Qt::CTRL | Qt::Key_R)});
    addAction(run);
    OnTriggered(run, &EditorWindow::Run);
}

void EditorWindow::BuildControls() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    memo_ = new QPlainTextEdit(central);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(11);
    memo_->setFont(font);
    layout->addWidget(memo_, 1);

    auto* buttons = new QHBoxLayout;
    auto* runButton = new QPushButton(QStringLiteral("Запустить"), central);
    runButton->setToolTip(QStringLiteral("F9, Ctrl+R"));
    auto* saveButton = new QPushButton(QStringLiteral("Сохранить"), central);
    saveButton->setToolTip(QStringLiteral("Ctrl+S"));
    auto* exitButton = new QPushButton(QStringLiteral("Выход"), central);
    runButton->setObjectName(QStringLiteral("Button3"));
    saveButton->setObjectName(QStringLiteral("Button1"));
    exitButton->setObjectName(QStringLiteral("Button2"));
    for (QPushButton* button : {runButton, saveButton, exitButton}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    setCentralWidget(central);

    connect(runButton, &QPushButton::clicked, this,
            [this] { RunCommand(platform_, [this] { Run(); }); });
    connect(saveButton, &QPushButton::clicked, this,
            [this] { RunCommand(platform_, [this] { Save(); }); });
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);

    setTabOrder(memo_, saveButton);
    setTabOrder(saveButton, exitButton);
    setTabOrder(exitButton, runButton);

    status_ = new QLabel(kNoScenario, this);
    statusBar()->addWidget(status_, 1);
}

void EditorWindow::OnTriggered(QAction* action, void (EditorWindow::*command)()) {
    connect(action, &QAction::triggered, this,
            [this, command] { RunCommand(platform_, [this, command] { (this->*command)(); }); });
}

void EditorWindow::Connect(QWidget* roomTemplate, QWidget* itemTemplate,
                           QWidget* actionTemplate, GameController* game) {
    roomTemplate_ = roomTemplate;
    itemTemplate_ = itemTemplate;
    actionTemplate_ = actionTemplate;
    game_ = game;
}

QString EditorWindow::StatusText() const { return status_->text(); }

void EditorWindow::Box(const QString& text, const QString& caption) {
    platform_.MessageBox(text, caption);
}

void EditorWindow::SetCurrent(const std::string& fileName, const QString& shown) {
    currentName_ = fileName;
    status_->setText(shown);
}

void EditorWindow::ForgetScenario() {
    if (currentName_.empty()) return;
    currentName_.clear();
    status_->setText(kNoScenario);
}

void EditorWindow::NewScenario() {
    memo_->clear();
    SetCurrent(Absolute(FileName(kNewScenarioName)), kNewScenarioName);
    if (!WriteScenarioLines(currentName_, {}))
        Box(QStringLiteral("Не удалось создать файл %1").arg(ShownFileName(currentName_)),
             QStringLiteral("Error"));
    memo_->show();
}

void EditorWindow::OpenScenario() {
    if (const std::optional<QString> chosen =
            platform_.OpenFileName(QStringLiteral("*.scn"), QStringLiteral("scn"), false)) {
        const std::string fileName = Absolute(FileName(*chosen));
        if (!TouchForAppend(fileName))
            Box(QStringLiteral("File not found"), QStringLiteral("Warning"));
        SetCurrent(fileName, ShownFileName(fileName));
        EnterFolderOf(fileName);
    }
    memo_->show();
    LoadProg();
}

void EditorWindow::CloseScenario() {
    ForgetScenario();
    memo_->clear();
    memo_->hide();
}

void EditorWindow::LoadProg() {
    if (currentName_.empty()) return;
    std::vector<std::string> lines;
    if (!ReadScenarioLines(currentName_, lines)) {
        // The text area keeps what it shows, unsaved edits included.
        Box(QStringLiteral("Не открыть файл"), QStringLiteral("Error"));
        return;
    }
    // Every line is followed by a line end, so the text area's last paragraph
    // is the empty one after it, where typing goes on (see TextLines).
    QString text;
    for (const std::string& line : lines) {
        text += FromWin(line);
        text += QLatin1Char('\n');
    }
    memo_->setPlainText(text);
}

namespace {

// The text area's lines, one per paragraph as typed.  A last paragraph that
// is empty is where the cursor stands after the last line end, not a line:
// an empty area has no lines, and "a" or "a" with a line end is one line.
std::vector<std::string> TextLines(const QPlainTextEdit& memo) {
    std::vector<std::string> lines;
    const QTextDocument* document = memo.document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        if (block.next().isValid() || !block.text().isEmpty())
            lines.push_back(ToWin(block.text()));
    return lines;
}

bool SaveText(Platform& platform, const std::string& fileName, const QPlainTextEdit& memo) {
    if (WriteScenarioLines(fileName, TextLines(memo))) return true;
    platform.MessageBox(QStringLiteral("Не удалось сохранить файл %1\n"
                                       "Файл на диске остался прежним.")
                            .arg(ShownFileName(fileName)),
                        QStringLiteral("Error"));
    return false;
}

}  // namespace

bool EditorWindow::Save() {
    if (currentName_.empty()) {
        Box(QStringLiteral("Scenario not open"), QStringLiteral("Warning"));
        return false;
    }
    return SaveText(platform_, currentName_, *memo_);
}

void EditorWindow::SaveAs() {
    const std::optional<QString> chosen =
        platform_.SaveFileName(QStringLiteral("*.scn"), QStringLiteral("scn"));
    if (!chosen) return;
    const std::string fileName = Absolute(FileName(*chosen));
    // The chosen name becomes current only once the text is in it.
    if (!SaveText(platform_, fileName, *memo_)) return;
    SetCurrent(fileName, ShownFileName(fileName));
    EnterFolderOf(fileName);
}

void EditorWindow::Encode() {
    if (currentName_.empty()) {
        Box(QStringLiteral("Scenario not open"), QStringLiteral("Warning"));
        return;
    }
    const std::optional<QString> chosen =
        platform_.SaveFileName(QStringLiteral("*.scc"), QStringLiteral("scc"));
    if (!chosen) return;
    const std::string target = Absolute(FileName(*chosen));
    if (EncodeTargetIsSource(currentName_, target))
        Box(FromWin(kEncodeTargetIsSourceText), QStringLiteral("Error"));
    else if (!EncodeScenario(currentName_, target))
        Box(FromWin(kEncodeFailedText), QStringLiteral("Error"));
}

void EditorWindow::ShowTemplate(QWidget* window) {
    Save();
    if (!window) return;
    window->show();
    window->raise();
    window->activateWindow();
}

void EditorWindow::Run() {
    if (currentName_.empty()) {
        Box(kNoScenario, QStringLiteral("Warning"));
        return;
    }
    if (!Save() || !game_) return;
    EnterFolderOf(currentName_);
    game_->RunFromEditor(currentName_);
}

void EditorWindow::About() { Box(QStringLiteral("Мирвол v3.0"), QStringLiteral("About")); }

}  // namespace mirvol
