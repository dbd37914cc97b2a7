#include "editor/editor_window.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "check/checker.h"
#include "controller/controller.h"
#include "editor/code_editor.h"
#include "editor/find_bar.h"
#include "editor/help.h"
#include "editor/highlighter.h"
#include "editor/map_panel.h"
#include "editor/outline_panel.h"
#include "editor/diagnostics_panel.h"
#include "engine/errors.h"
#include "platform/settings.h"
#include "scenario/encoder.h"
#include "scenario/scenario_file.h"
#include "scenario/web_page.h"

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
    BuildControls();
    CreatePanels();
    BuildMenus();
    resize(696, 480);
    if (const QScreen* screen = this->screen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    RestoreLayout();
    NewScenario();
}

EditorWindow::~EditorWindow() {
    Settings settings;
    settings.setValue(QStringLiteral("editor/geometry"), saveGeometry());
    settings.setValue(QStringLiteral("editor/state"), saveState());
    settings.setValue(QStringLiteral("editor/zoom"), memo_->ZoomSteps());
}

void EditorWindow::RestoreLayout() {
    Settings settings;
    restoreGeometry(settings.value(QStringLiteral("editor/geometry")).toByteArray());
    restoreState(settings.value(QStringLiteral("editor/state")).toByteArray());
    memo_->Zoom(settings.value(QStringLiteral("editor/zoom"), 0).toInt());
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
    QAction* create = Item(scenarios, QStringLiteral("Создать"), "N11");
    create->setShortcut(QKeySequence::New);
    OnTriggered(create, &EditorWindow::NewScenario);
    QAction* open = Item(scenarios, QStringLiteral("Открыть"), "N4");
    open->setShortcut(QKeySequence::Open);
    OnTriggered(open, &EditorWindow::OpenScenario);
    recentMenu_ = scenarios->addMenu(QStringLiteral("Недавние файлы"));
    recentMenu_->setObjectName(QStringLiteral("RecentFiles"));
    connect(recentMenu_, &QMenu::aboutToShow, this, &EditorWindow::FillRecentMenu);
    OnTriggered(Item(scenarios, QStringLiteral("Закрыть"), "N5"), &EditorWindow::CloseScenario);
    QAction* save = Item(scenarios, QStringLiteral("Сохранить"), "Save");
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, [this] { RunCommand(platform_, [this] { Save(); }); });
    QAction* saveAs = Item(scenarios, QStringLiteral("Сохранить как ..."), "SaveAS");
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    OnTriggered(saveAs, &EditorWindow::SaveAs);
    OnTriggered(Item(scenarios, QStringLiteral("Кодировать"), "N13"), &EditorWindow::Encode);
    OnTriggered(Item(scenarios, QStringLiteral("Опубликовать в HTML…"), "Publish"),
                &EditorWindow::Publish);
    QAction* check = Item(scenarios, QStringLiteral("Проверить"), "Check");
    check->setShortcuts({QKeySequence(Qt::Key_F7), QKeySequence(Qt::CTRL | Qt::Key_B)});
    OnTriggered(check, &EditorWindow::Check);
    scenarios->addSeparator();
    QAction* quit = Item(scenarios, QStringLiteral("Выход"), "N7");
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    BuildEditMenu();
    BuildViewMenu(menuBar()->addMenu(QStringLiteral("Вид")));

    QMenu* add = menuBar()->addMenu(QStringLiteral("Добавить"));
    connect(Item(add, QStringLiteral("Комнату"), "N8"), &QAction::triggered, this,
            [this] { RunCommand(platform_, [this] { ShowTemplate(roomTemplate_); }); });
    connect(Item(add, QStringLiteral("Вещь"), "N9"), &QAction::triggered, this,
            [this] { RunCommand(platform_, [this] { ShowTemplate(itemTemplate_); }); });
    connect(Item(add, QStringLiteral("Действие"), "N10"), &QAction::triggered, this,
            [this] { RunCommand(platform_, [this] { ShowTemplate(actionTemplate_); }); });

    // "Запустить": its keys work anywhere in the window; the menu item
    // shows both.
    auto* run = new QAction(QStringLiteral("Запустить"), this);
    run->setObjectName(QStringLiteral("mExec"));
    run->setShortcuts({QKeySequence(Qt::Key_F9), QKeySequence(Qt::CTRL | Qt::Key_R)});
    addAction(run);
    OnTriggered(run, &EditorWindow::Run);
    QMenu* game = menuBar()->addMenu(QStringLiteral("Игра"));
    OnTriggered(Item(game, QStringLiteral("Запустить\tF9, Ctrl+R"), "RunItem"), &EditorWindow::Run);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Справка"));
    QAction* reference = Item(help, QStringLiteral("Справка по языку"), "HelpItem");
    reference->setShortcut(QKeySequence::HelpContents);
    OnTriggered(reference, &EditorWindow::ShowHelp);

    QAction* about = menuBar()->addAction(QStringLiteral("О программе"));
    about->setObjectName(QStringLiteral("N3"));
    OnTriggered(about, &EditorWindow::About);
}

void EditorWindow::BuildEditMenu() {
    QMenu* edit = menuBar()->addMenu(QStringLiteral("Правка"));
    QAction* undo = Item(edit, QStringLiteral("Отменить"), "UndoItem");
    undo->setShortcut(QKeySequence::Undo);
    connect(undo, &QAction::triggered, memo_, &QPlainTextEdit::undo);
    QAction* redo = Item(edit, QStringLiteral("Повторить"), "RedoItem");
    redo->setShortcut(QKeySequence::Redo);
    connect(redo, &QAction::triggered, memo_, &QPlainTextEdit::redo);
    edit->addSeparator();
    QAction* find = Item(edit, QStringLiteral("Найти ..."), "FindItem");
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, this, [this] { findBar_->Open(false); });
    QAction* replace = Item(edit, QStringLiteral("Заменить ..."), "ReplaceItem");
    replace->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(replace, &QAction::triggered, this, [this] { findBar_->Open(true); });
    QAction* next = Item(edit, QStringLiteral("Найти далее"), "FindNextItem");
    next->setShortcut(QKeySequence(Qt::Key_F3));
    connect(next, &QAction::triggered, this, [this] { findBar_->Find(false); });
    QAction* previous = Item(edit, QStringLiteral("Найти ранее"), "FindPreviousItem");
    previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    connect(previous, &QAction::triggered, this, [this] { findBar_->Find(true); });
    edit->addSeparator();
    QAction* line = Item(edit, QStringLiteral("Перейти к строке ..."), "GoToLineItem");
    line->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(line, &QAction::triggered, this, &EditorWindow::AskGoToLine);
    QAction* entry = Item(edit, QStringLiteral("Перейти к записи ..."), "GoToEntryItem");
    entry->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(entry, &QAction::triggered, this, [this] {
        outlineDock_->show();
        outlineDock_->raise();
        outline_->FocusFilter();
    });
}

void EditorWindow::BuildViewMenu(QMenu* view) {
    QAction* bigger = Item(view, QStringLiteral("Крупнее"), "ZoomInItem");
    bigger->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(bigger, &QAction::triggered, this, [this] { memo_->Zoom(1); });
    QAction* smaller = Item(view, QStringLiteral("Мельче"), "ZoomOutItem");
    smaller->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    connect(smaller, &QAction::triggered, this, [this] { memo_->Zoom(-1); });
    QAction* normal = Item(view, QStringLiteral("Обычный размер"), "ZoomResetItem");
    normal->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(normal, &QAction::triggered, this, [this] { memo_->Zoom(-memo_->ZoomSteps()); });
    view->addSeparator();
    for (QDockWidget* dock : {outlineDock_, mapDock_})
        if (dock) view->addAction(dock->toggleViewAction());
}

void EditorWindow::CreatePanels() {
    outline_ = new OutlinePanel(memo_, this);
    outlineDock_ = new QDockWidget(QStringLiteral("Обзор"), this);
    outlineDock_->setObjectName(QStringLiteral("OutlineDock"));
    outlineDock_->setWidget(outline_);
    addDockWidget(Qt::LeftDockWidgetArea, outlineDock_);

    map_ = new MapPanel(memo_, platform_, this);
    mapDock_ = new QDockWidget(QStringLiteral("Карта"), this);
    mapDock_->setObjectName(QStringLiteral("MapDock"));
    mapDock_->setWidget(map_);
    addDockWidget(Qt::RightDockWidgetArea, mapDock_);
    resizeDocks({outlineDock_, mapDock_}, {200, 320}, Qt::Horizontal);
}

void EditorWindow::BuildControls() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    memo_ = new CodeEditor(central);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A monospace face with Cyrillic letters.
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(11);
    memo_->setFont(font);
    highlighter_ = new Highlighter(memo_->document());
    layout->addWidget(memo_, 1);
    findBar_ = new FindBar(memo_, central);
    layout->addWidget(findBar_);
    CreateDiagnostics(layout);

    auto* buttons = new QHBoxLayout;
    QPushButton* runButton = TextSideButton(QStringLiteral("Запустить"), central);
    runButton->setToolTip(QStringLiteral("F9, Ctrl+R"));
    QPushButton* saveButton = TextSideButton(QStringLiteral("Сохранить"), central);
    saveButton->setToolTip(QStringLiteral("Ctrl+S"));
    QPushButton* exitButton = TextSideButton(QStringLiteral("Выход"), central);
    runButton->setObjectName(QStringLiteral("Button3"));
    saveButton->setObjectName(QStringLiteral("Button1"));
    exitButton->setObjectName(QStringLiteral("Button2"));
    for (QPushButton* button : {runButton, saveButton, exitButton}) buttons->addWidget(button);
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

void EditorWindow::CreateDiagnostics(QVBoxLayout* layout) {
    diagnostics_ = new DiagnosticsPanel(centralWidget());
    diagnostics_->setMaximumHeight(160);
    layout->addWidget(diagnostics_);
    connect(diagnostics_, &DiagnosticsPanel::PlaceActivated, this,
            [this](const std::string& file, int line, int column) {
                RunCommand(platform_, [&] { GoToPlace(file, line, column); });
            });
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

QPlainTextEdit* EditorWindow::TextArea() const { return memo_; }

void EditorWindow::Box(const QString& text, const QString& caption) {
    platform_.MessageBox(text, caption);
}

void EditorWindow::SetCurrent(const std::string& fileName, const QString& shown) {
    currentName_ = fileName;
    status_->setText(shown);
    outline_->SetScenarioFile(fileName);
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
            platform_.OpenFileName(QStringLiteral("*.scn"), QStringLiteral("scn"), false))
        OpenChosen(*chosen);
    memo_->show();
    LoadProg();
}

void EditorWindow::OpenFile(const QString& path) {
    OpenChosen(path);
    memo_->show();
    LoadProg();
}

void EditorWindow::OpenChosen(const QString& chosen) {
    const std::string fileName = Absolute(FileName(chosen));
    const bool opened = TouchForAppend(fileName);
    if (!opened) Box(QStringLiteral("File not found"), QStringLiteral("Warning"));
    SetCurrent(fileName, ShownFileName(fileName));
    EnterFolderOf(fileName);
    if (opened) AddRecent(fileName);
}

QStringList EditorWindow::RecentFiles() const {
    return Settings().value(QStringLiteral("recentFiles")).toStringList();
}

void EditorWindow::AddRecent(const std::string& fileName) {
    const QString path = ShownFileName(fileName);
    QStringList files = RecentFiles();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kMaxRecent) files.removeLast();
    Settings().setValue(QStringLiteral("recentFiles"), files);
}

void EditorWindow::FillRecentMenu() {
    recentMenu_->clear();
    const QStringList files = RecentFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        QAction* action = recentMenu_->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
        action->setToolTip(path);
        action->setStatusTip(path);
        connect(action, &QAction::triggered, this,
                [this, path] { RunCommand(platform_, [this, path] { OpenFile(path); }); });
    }
    if (files.isEmpty()) recentMenu_->addAction(QStringLiteral("(пусто)"))->setEnabled(false);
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
    // When the file only grew (a template appended an entry), the new lines
    // are added as one step that undo takes back, and the view stays put.
    const QString shown = memo_->toPlainText();
    if (text.size() > shown.size() && text.startsWith(shown)) {
        QTextCursor end(memo_->document());
        end.movePosition(QTextCursor::End);
        end.insertText(text.mid(shown.size()));
        return;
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
    AddRecent(fileName);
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
    const EncodeResult result = EncodeScenarioReport(currentName_, target);
    if (!result.ok || !result.outside.empty())  // the files packed, with those outside
        Box(FromWin(result.message), FromWin(result.caption));
}

void EditorWindow::Publish() {
    if (currentName_.empty()) {
        Box(kNoScenario, QStringLiteral("Warning"));
        return;
    }
    if (!Save()) return;
    const std::optional<QString> chosen =
        platform_.SaveFileName(QStringLiteral("*.html"), QStringLiteral("html"));
    if (!chosen) return;
    const WebExport page = ExportWebPage(currentName_, FindWebRuntime(MIRVOL_WEB_INSTALLED_DIR),
                                         Absolute(FileName(*chosen)));
    if (!page.written) Box(FromWin(page.error), QStringLiteral("Error"));
    for (const std::string& name : page.missing)
        Box(FromWin(kWebNoContinuationText) + QStringLiteral(": ") + FromWin(name),
            QStringLiteral("Warning"));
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
    if (game_->RunFromEditor(currentName_)) {
        diagnostics_->Clear();
    } else if (const std::optional<SourcePlace>& place = LastErrorPlace()) {
        const int code = LastErrorCode();
        diagnostics_->ShowRunError({place->file, place->line, place->column,
                                    check::Severity::Error, FromWin(ScriptErrorText(code)).toStdString()});
        if (Absolute(place->file) == currentName_) GoToPlace(place->file, place->line, place->column);
    }
}

void EditorWindow::Check() {
    if (currentName_.empty()) {
        Box(kNoScenario, QStringLiteral("Warning"));
        return;
    }
    if (!Save()) return;
    EnterFolderOf(currentName_);
    const std::string name = std::filesystem::path(currentName_).filename().string();
    diagnostics_->ShowDiagnostics(check::CheckScenario(name).diagnostics);
}

void EditorWindow::GoToPlace(const std::string& fileName, int line, int column) {
    const std::string path = Absolute(fileName);
    if (path != currentName_) {
        if (!Save()) return;
        SetCurrent(path, ShownFileName(path));
        memo_->show();
        LoadProg();
    }
    QTextBlock block = memo_->document()->findBlockByNumber(line - 1);
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                        std::min(column - 1, block.length() - 1));
    memo_->setTextCursor(cursor);
    memo_->ensureCursorVisible();
    memo_->setFocus();
}

void EditorWindow::About() {
    Box(QStringLiteral("Мирвол v3.0\n\n"
                       "Редактор и проигрыватель текстовых приключений на русском языке: "
                       "сценарий из локаций, вещей и действий, его обзор и карта мира, "
                       "игра в окне и в терминале.\n\n"
                       "Лицензия: MIT."),
        QStringLiteral("About"));
}

void EditorWindow::GoToLine(int line) { memo_->GoToLine(line); }

void EditorWindow::AskGoToLine() {
    bool ok = false;
    const int line = QInputDialog::getInt(this, QStringLiteral("Перейти к строке"),
                                          QStringLiteral("Строка (1–%1):").arg(memo_->blockCount()),
                                          memo_->CurrentLine(), 1, memo_->blockCount(), 1, &ok);
    if (ok) GoToLine(line);
    memo_->setFocus();
}

void EditorWindow::ShowHelp() { ShowLanguageHelp(this); }

}  // namespace mirvol
