#include "editor/editor_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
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
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <unistd.h>

#include <algorithm>
#include <ctime>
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
#include "editor/recovery.h"
#include "editor/text_limit_note.h"
#include "engine/errors.h"
#include "platform/settings.h"
#include "scenario/encoder.h"
#include "scenario/file_kind.h"
#include "scenario/scenario_file.h"
#include "scenario/web_page.h"

namespace mirvol {

namespace {

const QString kNoScenario = QStringLiteral("Нет открытого сценария");

// The panels' widths at the first start.
constexpr int kOutlineWidth = 200;
constexpr int kMapWidth = 360;
const QString kNewScenarioName = QStringLiteral("noname.scn");
const QString kAppName = QStringLiteral("Мирвол");
// How often unsaved edits go to the recovery file.
constexpr int kRecoveryMilliseconds = 3000;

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

EditorWindow::EditorWindow(Platform& platform, EditorStart start) : platform_(platform) {
    BuildControls();
    CreatePanels();
    BuildMenus();
    recovery_ = new RecoveryFile(this);
    recoveryTimer_ = new QTimer(this);
    recoveryTimer_->start(kRecoveryMilliseconds);
    connect(recoveryTimer_, &QTimer::timeout, this, [this] {
        if (unsavedSinceKept_) KeepRecovery();
    });
    // Any change of the text that is not a load is an edit, also one made
    // by setPlainText (which clears the document's own mark).
    connect(memo_->document(), &QTextDocument::contentsChanged, this, [this] {
        if (loading_) return;
        unsavedSinceKept_ = true;
        SetModified(true);
    });
    // The text and its buttons keep 696 pixels; the outline and the map
    // beside them widen the window as far as the screen allows.
    resize(696 + kOutlineWidth + kMapWidth, 480);
    if (const QScreen* screen = this->screen()) {
        if (width() > screen->availableGeometry().width())
            resize(std::max(696, screen->availableGeometry().width()), height());
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    RestoreLayout();
    if (start == EditorStart::NewScenario) {
        NewScenario();
    } else {
        memo_->hide();  // until a file is opened
        UpdateTitle();
    }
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
    QAction* walkthrough =
        Item(scenarios, QStringLiteral("Проверить прохождение…"), "CheckWalkthrough");
    walkthrough->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7));
    OnTriggered(walkthrough, &EditorWindow::CheckWalkthrough);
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
    resizeDocks({outlineDock_, mapDock_}, {kOutlineWidth, kMapWidth}, Qt::Horizontal);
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
    limit_ = new TextLimitNote(memo_, this);
    statusBar()->addPermanentWidget(limit_);
    connect(limit_, &TextLimitNote::Changed, this, &EditorWindow::ShowLineMarks);
}

void EditorWindow::CreateDiagnostics(QVBoxLayout* layout) {
    diagnostics_ = new DiagnosticsPanel(centralWidget());
    diagnostics_->setMaximumHeight(160);
    layout->addWidget(diagnostics_);
    connect(diagnostics_, &DiagnosticsPanel::PlaceActivated, this,
            [this](const std::string& file, int line, int column) {
                RunCommand(platform_, [&] { GoToPlace(file, line, column); });
            });
    connect(diagnostics_, &DiagnosticsPanel::Changed, this, [this] {
        marked_.clear();
        for (const check::Diagnostic& d : diagnostics_->Shown()) marked_.emplace_back(Absolute(d.file), d);
        ShowLineMarks();
    });
}

void EditorWindow::ShowLineMarks() {
    QList<QPair<int, LineMark>> marks;
    for (const auto& [file, d] : marked_) {
        if (file != currentName_ || d.line < 1 || d.severity == check::Severity::Note) continue;
        const bool error = d.severity == check::Severity::Error;
        marks.append({d.line - 1, {QString::fromStdString(d.text),
                                   error ? LineMark::Kind::Error : LineMark::Kind::Warning}});
    }
    if (limit_)
        if (const auto mark = limit_->Mark()) marks.append(*mark);
    memo_->SetLineMarks(marks);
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
    utf8_ = false;
    readOnly_.clear();
    UpdateTitle();
    // A change of file is a moment worth keeping.
    if (modified_) KeepRecovery();
}

void EditorWindow::UpdateTitle() {
    QString title = kAppName;
    if (!currentName_.empty()) {
        QString name = QFileInfo(ShownFileName(currentName_)).fileName() + QStringLiteral("[*]");
        if (!readOnly_.isEmpty()) name += QStringLiteral(" (только чтение)");
        title = name + QStringLiteral(" — ") + kAppName;
    }
    setWindowTitle(title);
    setWindowModified(modified_);
}

void EditorWindow::SetModified(bool modified) {
    modified_ = modified;
    setWindowModified(modified);
    if (!modified) recovery_->Drop();
}

void EditorWindow::KeepRecovery() {
    unsavedSinceKept_ = false;
    if (!modified_) return;
    recovery_->Keep(ShownFileName(currentName_), memo_->toPlainText());
}

void EditorWindow::ForgetScenario() {
    if (currentName_.empty()) return;
    currentName_.clear();
    status_->setText(kNoScenario);
    UpdateTitle();
}

bool EditorWindow::MaybeSave() {
    if (currentName_.empty() || !modified_) return true;
    switch (AskToSave(platform_, QFileInfo(ShownFileName(currentName_)).fileName())) {
        case SaveChoice::Save:
            if (!readOnly_.isEmpty()) {
                SaveAs();
                return !modified_;
            }
            return Save();
        case SaveChoice::Discard:
            return true;
        case SaveChoice::Cancel:
            break;
    }
    return false;
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    bool close = false;
    RunCommand(platform_, [&] { close = MaybeSave(); });
    if (!close) {
        event->ignore();
        return;
    }
    recovery_->Drop();
    event->accept();
}

void EditorWindow::NewScenario() {
    // Not at start-up, when nothing can be unsaved yet.
    if (!MaybeSave()) return;
    SetText(QString());
    const std::string fileName = Absolute(FileName(kNewScenarioName));
    // A non-empty "noname.scn" is somebody's work: it is set aside first.
    const SetAside kept = SetAsideIfNotEmpty(fileName, std::time(nullptr));
    if (kept.needed && !kept.done) {
        // It cannot be set aside, so it is opened rather than emptied.
        SetCurrent(fileName, kNewScenarioName);
        memo_->show();
        LoadProg();
        status_->setText(kNewScenarioName +
                         QStringLiteral(" — прежний текст не удалось отложить, он открыт"));
        return;
    }
    SetCurrent(fileName, kNewScenarioName);
    if (kept.done)
        status_->setText(kNewScenarioName + QStringLiteral(" — прежний текст сохранён в %1")
                                                .arg(ShownFileName(kept.backup)));
    if (!WriteScenarioLines(currentName_, {}))
        Box(QStringLiteral("Не удалось создать файл %1").arg(ShownFileName(currentName_)),
             QStringLiteral("Error"));
    memo_->show();
}

void EditorWindow::OpenScenario() {
    if (!MaybeSave()) return;
    if (const std::optional<QString> chosen =
            platform_.OpenFileName(QStringLiteral("*.scn"), QStringLiteral("scn"), false)) {
        OpenChosen(*chosen);
        return;
    }
    memo_->show();
    LoadProg();
}

void EditorWindow::OpenFile(const QString& path) {
    if (MaybeSave()) OpenChosen(path);
}

void EditorWindow::OpenChosen(const QString& chosen) {
    const std::string fileName = Absolute(FileName(chosen));
    std::error_code ec;
    if (std::filesystem::exists(fileName, ec)) {
        // Shown only when it is text; otherwise nothing changes.
        if (!LoadFile(fileName)) return;
        const QString reason = readOnly_;
        const bool utf8 = utf8_;
        SetCurrent(fileName, ShownFileName(fileName));
        readOnly_ = reason;
        utf8_ = utf8;
        if (!readOnly_.isEmpty())
            status_->setText(ShownFileName(fileName) + QStringLiteral(" — только чтение: ") +
                             readOnly_);
        UpdateTitle();
        EnterFolderOf(fileName);
        AddRecent(fileName);
        memo_->show();
        return;
    }
    const bool opened = TouchForAppend(fileName);
    if (!opened) Box(QStringLiteral("File not found"), QStringLiteral("Warning"));
    SetCurrent(fileName, ShownFileName(fileName));
    EnterFolderOf(fileName);
    if (opened) AddRecent(fileName);
    memo_->show();
    LoadProg();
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
    if (!MaybeSave()) return;
    ForgetScenario();
    SetText(QString());
    memo_->hide();
}

namespace {

QString Character(char32_t c) { return QString::fromUcs4(&c, 1); }

// Why a file is not shown as text, for the box that names it.
QString RefusalText(ReadStatus status) {
    switch (status) {
        case ReadStatus::NotRegular:
            return QStringLiteral("это не обычный файл (папка, устройство или канал)");
        case ReadStatus::TooLarge:
            return QStringLiteral("он больше %1 МБ, сценарий не бывает так велик")
                .arg(kMaxScenarioBytes / (1024 * 1024));
        case ReadStatus::Missing:
            return QStringLiteral("его нет");
        case ReadStatus::Failed:
        case ReadStatus::Read:
            break;
    }
    return QStringLiteral("его не удалось прочитать");
}

}  // namespace

bool EditorWindow::LoadFile(const std::string& fileName) {
    const QString shown = ShownFileName(fileName);
    std::string bytes;
    const ReadStatus status = ReadFileBytes(fileName, bytes);
    if (status != ReadStatus::Read) {
        Box(QStringLiteral("Не открыть файл %1: %2.").arg(shown, RefusalText(status)),
            QStringLiteral("Error"));
        return false;
    }
    const FileCheck check = CheckScenarioBytes(bytes);
    if (check.kind == FileKind::Encoded) {
        const int answer = platform_.Ask(
            QStringLiteral("Файл %1 — закодированный сценарий, его нельзя открыть как текст.\n"
                           "Запустить игру?")
                .arg(shown),
            kAppName, {QStringLiteral("Запустить"), QStringLiteral("Отмена")});
        if (answer == 0 && game_) {
            EnterFolderOf(fileName);
            game_->RunFromEditor(fileName);
        }
        return false;
    }
    if (check.kind == FileKind::Binary) {
        Box(QStringLiteral("Файл %1 не похож на сценарий: в строке %2, позиции %3 стоит "
                           "управляющий байт %4.\nФайл не открыт.")
                .arg(shown)
                .arg(check.at.line)
                .arg(check.at.column)
                .arg(static_cast<unsigned>(check.character)),
            QStringLiteral("Error"));
        return false;
    }
    ShowText(bytes, check);
    utf8_ = check.kind == FileKind::Utf8;
    readOnly_.clear();
    if (check.kind == FileKind::Unmappable)
        readOnly_ = QStringLiteral("%1 в строке %2, позиции %3 нельзя записать обратно без потерь")
                        .arg(check.unicode ? QStringLiteral("знак «%1»").arg(Character(check.character))
                                           : QStringLiteral("знак с кодом %1").arg(check.character))
                        .arg(check.at.line)
                        .arg(check.at.column);
    else if (::access(fileName.c_str(), W_OK) != 0)
        readOnly_ = QStringLiteral("нет права на запись");
    if (utf8_)
        Box(QStringLiteral("Файл %1 записан в кодировке UTF-8 и показан в переводе.\n"
                           "В кодировке 866 он будет сохранён только с вашего согласия, "
                           "прежний файл останется рядом как %2.")
                .arg(shown, shown + QStringLiteral(".utf8~")),
            kAppName);
    if (!readOnly_.isEmpty())
        Box(QStringLiteral("Файл %1 открыт только для чтения: %2.\n"
                           "Его можно запустить; изменения сохраняйте под другим именем.")
                .arg(shown, readOnly_),
            QStringLiteral("Warning"));
    return true;
}

void EditorWindow::ShowText(const std::string& bytes, const FileCheck& check) {
    // Every line is followed by a line end, so the text area's last paragraph
    // is the empty one after it, where typing goes on (see TextLines).
    const bool utf8 = check.kind == FileKind::Utf8 || check.unicode;
    QString text;
    for (const std::string& line : utf8 ? SplitLines(bytes) : ScenarioLines(bytes)) {
        text += utf8 ? QString::fromStdString(line) : FromWin(line);
        text += QLatin1Char('\n');
    }
    SetText(text);
}

void EditorWindow::SetText(const QString& text) {
    loading_ = true;
    // When the file only grew (a template appended an entry), the new lines
    // are added as one step that undo takes back, and the view stays put.
    const QString shown = memo_->toPlainText();
    if (!shown.isEmpty() && text.size() > shown.size() && text.startsWith(shown)) {
        QTextCursor end(memo_->document());
        end.movePosition(QTextCursor::End);
        end.insertText(text.mid(shown.size()));
    } else {
        // Another text: the marks of the old one go.
        memo_->setPlainText(text);
        memo_->SetLineMarks({});
    }
    loading_ = false;
    SetModified(false);
}

void EditorWindow::LoadProg() {
    if (currentName_.empty()) return;
    // The text area keeps what it shows, unsaved edits included, when the
    // file cannot be shown.
    if (!LoadFile(currentName_)) return;
    UpdateTitle();
}

void EditorWindow::ShowAppended() {
    // The new lines are added below the text; the view stays where it was.
    LoadProg();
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

}  // namespace

bool EditorWindow::SaveTo(const std::string& fileName) {
    const QString shown = ShownFileName(fileName);
    const QByteArray utf8 = memo_->toPlainText().toUtf8();
    if (const auto bad = FirstUnmappable(
            std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())))) {
        Box(QStringLiteral("Знак «%1» в строке %2, позиции %3 нельзя записать в сценарий "
                           "(кодировка 866).\nФайл %4 не сохранён.")
                .arg(Character(bad->second))
                .arg(bad->first.line)
                .arg(bad->first.column)
                .arg(shown),
            QStringLiteral("Error"));
        return false;
    }
    const WriteResult result = WriteScenarioFile(fileName, TextLines(*memo_));
    if (result == WriteResult::Failed) {
        Box(QStringLiteral("Не удалось сохранить файл %1\nФайл на диске остался прежним.")
                .arg(shown),
            QStringLiteral("Error"));
        return false;
    }
    SetModified(false);
    if (result == WriteResult::InPlace)
        status_->setText(shown + QStringLiteral(" — сохранён поверх прежнего: в папке нельзя "
                                                "создать временный файл"));
    return true;
}

bool EditorWindow::Save() {
    if (currentName_.empty()) {
        Box(QStringLiteral("Scenario not open"), QStringLiteral("Warning"));
        return false;
    }
    const QString shown = ShownFileName(currentName_);
    if (!readOnly_.isEmpty()) {
        Box(QStringLiteral("Файл %1 открыт только для чтения: %2.\n"
                           "Сохраните текст под другим именем («Сохранить как ...»).")
                .arg(shown, readOnly_),
            QStringLiteral("Warning"));
        return false;
    }
    if (utf8_) {
        const std::string backup = currentName_ + ".utf8~";
        const int answer = platform_.Ask(
            QStringLiteral("Файл %1 записан в кодировке UTF-8. Сохранить его в кодировке 866?\n"
                           "Прежний файл останется рядом как %2.")
                .arg(shown, ShownFileName(backup)),
            kAppName, {QStringLiteral("Сохранить в 866"), QStringLiteral("Отмена")});
        if (answer != 0) return false;
        std::error_code ec;
        std::filesystem::copy_file(currentName_, backup,
                                   std::filesystem::copy_options::skip_existing, ec);
        if (ec) {
            Box(QStringLiteral("Не удалось сохранить копию %1\nФайл на диске остался прежним.")
                    .arg(ShownFileName(backup)),
                QStringLiteral("Error"));
            return false;
        }
    }
    if (!SaveTo(currentName_)) return false;
    utf8_ = false;
    return true;
}

void EditorWindow::SaveAs() {
    const std::optional<QString> chosen =
        platform_.SaveFileName(QStringLiteral("*.scn"), QStringLiteral("scn"));
    if (!chosen) return;
    const std::string fileName = Absolute(FileName(*chosen));
    // The chosen name becomes current only once the text is in it.
    if (!SaveTo(fileName)) return;
    SetCurrent(fileName, ShownFileName(fileName));
    EnterFolderOf(fileName);
    AddRecent(fileName);
}

bool EditorWindow::SaveBeforeAppend() {
    if (!readOnly_.isEmpty() || utf8_ || modified_) return Save();
    return true;
}

void EditorWindow::Encode() {
    if (currentName_.empty()) {
        Box(QStringLiteral("Scenario not open"), QStringLiteral("Warning"));
        return;
    }
    // What is packed is the text as the author sees it.
    if ((utf8_ || modified_) && !Save()) return;
    const std::optional<QString> chosen =
        platform_.SaveFileName(QStringLiteral("*.scc"), QStringLiteral("scc"));
    if (!chosen) return;
    const std::string target = Absolute(FileName(*chosen));
    const EncodeResult result = EncodeScenarioReport(currentName_, target);
    if (!result.ok || !result.outside.empty())  // the files packed, with those outside
        Box(FromWin(result.message), FromWin(result.caption));
    else  // a quiet success: what went into the file, in the status line
        status_->setText(FromWin(result.message).replace(QLatin1Char('\n'), QStringLiteral(", ")));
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
    if (currentName_.empty())
        Box(QStringLiteral("Scenario not open"), QStringLiteral("Warning"));
    else if (modified_ && readOnly_.isEmpty())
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
    // An unchanged or read-only file runs as it is on disk.
    if (readOnly_.isEmpty() && (utf8_ || modified_) && !Save()) return;
    if (!readOnly_.isEmpty() && modified_)
        status_->setText(ShownFileName(currentName_) +
                         QStringLiteral(" — запущен файл с диска, изменения не сохранены"));
    if (!game_) return;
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

void EditorWindow::CheckWalkthrough() {
    if (modified_ && readOnly_.isEmpty() && !Save()) return;
    const std::optional<QString> chosen =
        platform_.OpenFileName(QStringLiteral("*.walkthrough"), QStringLiteral("walkthrough"), true);
    if (!chosen) return;
    // The walkthrough is played by the terminal player, in a process of its
    // own: a game in the game window is not touched.  Its ":run" lines name
    // files from the walkthrough's folder.
    const QFileInfo file(*chosen);
    QString player = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("mirvol-play"));
    if (!QFileInfo(player).isExecutable())
        player = QStandardPaths::findExecutable(QStringLiteral("mirvol-play"));
    QProcess process;
    process.setWorkingDirectory(file.absolutePath());
    process.start(player, {QStringLiteral("--check"), QStringLiteral("--"), file.fileName()});
    if (player.isEmpty() || !process.waitForStarted() || !process.waitForFinished(120000)) {
        process.kill();
        Box(QStringLiteral("Не удалось проверить прохождение: mirvol-play не запускается или "
                           "не закончил работу за две минуты."),
            QStringLiteral("Error"));
        return;
    }
    std::vector<check::Diagnostic> failures;
    QString summary;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (std::optional<check::Diagnostic> d = check::ParseDiagnostic(line.toStdString())) {
            d->file = QDir(file.absolutePath()).absoluteFilePath(QString::fromStdString(d->file)).toStdString();
            failures.push_back(*d);
        } else if (line.contains(" checks passed, ")) {
            const QList<QByteArray> words = line.split(' ');
            summary = QStringLiteral("Прохождение %1: проверок выполнено %2, нарушено %3.")
                          .arg(file.fileName(), QString::fromLatin1(words.value(0)),
                               QString::fromLatin1(words.value(3)));
        }
    }
    if (summary.isEmpty()) summary = QStringLiteral("Прохождение %1: нет итога проверки.").arg(file.fileName());
    diagnostics_->ShowDiagnostics(failures, summary);
}

void EditorWindow::GoToPlace(const std::string& fileName, int line, int column) {
    const std::string path = Absolute(fileName);
    if (path != currentName_) {
        if (!Save()) return;
        SetCurrent(path, ShownFileName(path));
        memo_->show();
        LoadProg();
        ShowLineMarks();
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

void EditorWindow::OfferRecovery() {
    for (const RecoveryFile::Leftover& found : RecoveryFile::Leftovers()) {
        const QString name = found.scenario.isEmpty() ? QStringLiteral("без имени")
                                                      : found.scenario;
        const int answer = platform_.Ask(
            QStringLiteral("Остались несохранённые изменения сценария %1 (%2): программа "
                           "завершилась, не сохранив их.\nВосстановить их?")
                .arg(name, found.saved.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))),
            kAppName,
            {QStringLiteral("Восстановить"), QStringLiteral("Удалить"), QStringLiteral("Позже")});
        if (answer == 1) QFile::remove(found.path);
        if (answer != 0) continue;
        if (!found.scenario.isEmpty()) {
            const std::string fileName = FileName(found.scenario);
            SetCurrent(fileName, found.scenario);
            std::error_code ec;
            if (std::filesystem::exists(fileName, ec) && LoadFile(fileName)) UpdateTitle();
        }
        memo_->show();
        memo_->setPlainText(found.text);
        SetModified(true);
        UpdateTitle();
        KeepRecovery();
        QFile::remove(found.path);
        return;
    }
}


void EditorWindow::About() {
    Box(QStringLiteral("Мирвол v3.0\n\n"
                       "Редактор и проигрыватель текстовых приключений на русском языке: "
                       "сценарий из локаций, вещей и действий, его обзор и карта мира, "
                       "игра в окне и в терминале.\n\n"
                       "Лицензия: еще не опубликована; до тех пор все права "
                       "принадлежат разработчикам Мирвола."),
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
