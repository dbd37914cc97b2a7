#include "editor/editor_window.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "editor/after_first_frame.h"
#include "editor/background_task.h"
#include "editor/code_editor.h"
#include "editor/diagnostics_panel.h"
#include "editor/explore_runner.h"
#include "editor/find_bar.h"
#include "editor/highlighter.h"
#include "editor/map_panel.h"
#include "editor/outline_panel.h"
#include "editor/recovery.h"
#include "editor/start_panel.h"
#include "editor/text_limit_note.h"
#include "platform/settings.h"
#include "scenario/unicode.h"

namespace mirvol {

namespace {

const QString kNoScenario = QStringLiteral("Нет открытого сценария");

// The panels' widths at the first start.
constexpr int kOutlineWidth = 200;
constexpr int kMapWidth = 360;
const QString kAppName = QStringLiteral("Мирвол");
// How soon after an edit the unsaved text goes to the recovery file.
constexpr int kRecoveryMilliseconds = 500;

}  // namespace

EditorWindow::EditorWindow(Platform& platform, EditorStart start) : platform_(platform) {
    BuildControls();
    CreatePanels();
    BuildMenus();
    recovery_ = new RecoveryFile(this);
    recoveryTimer_ = new QTimer(this);
    recoveryTimer_->setSingleShot(true);
    recoveryTimer_->setInterval(kRecoveryMilliseconds);
    connect(recoveryTimer_, &QTimer::timeout, this, [this] {
        if (unsavedSinceKept_) KeepRecovery();
    });
    connect(memo_->document(), &QTextDocument::contentsChanged, this, [this] {
        if (loading_) return;
        unsavedSinceKept_ = true;
        if (!recoveryTimer_->isActive()) recoveryTimer_->start();  // kept soon after the first edit
        UpdateModified();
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
    if (restAfterFrame_) restAfterFrame_->Disarm();  // no rest put into a window going
    WriteRecent();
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

// The fields of a panel (the widgets in it that Tab reaches), in the order
// of the window's Tab ring.
QList<QWidget*> Fields(QWidget* panel) {
    QList<QWidget*> fields;
    for (QWidget* w = panel->nextInFocusChain(); w != panel; w = w->nextInFocusChain())
        if (panel->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)) fields.append(w);
    return fields;
}

QWidget* LastField(QWidget* panel) {
    const QList<QWidget*> fields = Fields(panel);
    return fields.isEmpty() ? nullptr : fields.last();
}

// Puts the fields of a panel made after the window into the Tab ring right
// after `after`, in their own order, and answers the last of them.  (Naming
// the panel itself would do nothing: it takes no focus.)
QWidget* ChainAfter(QWidget* after, QWidget* panel) {
    for (QWidget* field : Fields(panel)) {
        QWidget::setTabOrder(after, field);
        after = field;
    }
    return after;
}

}  // namespace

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
    memo_->setAccessibleName(QStringLiteral("Текст сценария"));
    memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A monospace face with Cyrillic letters.  It is asked about at the
    // size it is drawn at: the face the question loads is then the one the
    // text area keeps, not a second one of another size.
    constexpr int kTextPoints = 11;
    QFont font(QStringLiteral("DejaVu Sans Mono"), kTextPoints);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(kTextPoints);
    }
    memo_->setFont(font);
    highlighter_ = new Highlighter(memo_->document());
    auto* start = new StartPanel(memo_);
    connect(start, &StartPanel::OpenExample, this,
            [this] { RunCommand(platform_, [this] { OpenFile(StartPanel::ExampleFile()); }); });
    connect(start, &StartPanel::ShowGuide, this, &EditorWindow::ShowHelp);
    layout->addWidget(memo_, 1);
    textColumn_ = layout;

    auto* buttons = new QHBoxLayout;
    QPushButton* runButton = TextSideButton(QStringLiteral("&Запустить"), central);
    runButton->setToolTip(QStringLiteral("F9, Ctrl+R"));
    QPushButton* saveButton = TextSideButton(QStringLiteral("Со&хранить"), central);
    saveButton->setToolTip(QStringLiteral("Ctrl+S"));
    QPushButton* exitButton = TextSideButton(QStringLiteral("В&ыход"), central);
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
    // The panels made later come after the start panel's buttons, which
    // come after these.
    panelsAfter_ = LastField(start);
    if (!panelsAfter_) panelsAfter_ = runButton;

    // The status line's pieces in one row of their own, added at once: the
    // status bar lays itself out again for every widget added to it.
    auto* line = new QWidget(this);
    auto* lineLayout = new QHBoxLayout(line);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    status_ = new QLabel(kNoScenario, line);
    status_->setAccessibleName(QStringLiteral("Строка состояния"));
    lineLayout->addWidget(status_, 1);
    limit_ = new TextLimitNote(memo_, line);
    lineLayout->addWidget(limit_);
    connect(limit_, &TextLimitNote::Changed, this, &EditorWindow::ShowLineMarks);
    explore_ = new ExploreRunner(line);
    lineLayout->addWidget(explore_);
    task_ = new BackgroundTask(line);
    lineLayout->addWidget(task_);
    statusBar()->addWidget(line, 1);
    connect(explore_, &ExploreRunner::Finished, this,
            [this](std::vector<check::Diagnostic> found, const QString& summary,
                   const std::vector<check::ExploreFinding>& findings) {
                for (check::Diagnostic& d : found) d.file = PlaceFile(d.file, exploreCopy_.get());
                Diagnostics()->ShowDiagnostics(found, summary);
                ShowExplored(findings);
            });
    connect(explore_, &ExploreRunner::Failed, this, [this](const QString& text) { Box(text, QStringLiteral("Error")); });
}

// What an exploration found, beyond its rows: the commands each row can
// play, the rooms to mark on the map.
void EditorWindow::ShowExplored(const std::vector<check::ExploreFinding>& findings) {
    std::vector<std::optional<DiagnosticsPanel::Commands>> plays;
    std::set<std::string> neverEntered;
    std::set<std::string> noReturn;
    std::optional<DiagnosticsPanel::Commands> win;
    for (const check::ExploreFinding& f : findings) {
        if (f.kind == check::ExploreFinding::Kind::kWin) {
            win = f.commands;
            continue;
        }
        plays.push_back(f.played ? std::optional(f.commands) : std::nullopt);
        if (!f.ownFile) continue;
        if (f.kind == check::ExploreFinding::Kind::kNeverEntered) neverEntered.insert(WinFromUtf8(f.location));
        if (f.kind == check::ExploreFinding::Kind::kNoReturn) noReturn.insert(WinFromUtf8(f.location));
    }
    Diagnostics()->SetPlays(std::move(plays));
    Diagnostics()->SetWin(std::move(win));
    map_->SetExplored(std::move(neverEntered), std::move(noReturn));
}

FindBar* EditorWindow::Finder() {
    if (findBar_) return findBar_;
    // Hidden until asked for, so made then: under the text, before the
    // diagnostics; in the Tab ring after the buttons, before the diagnostics.
    findBar_ = new FindBar(memo_, centralWidget());
    textColumn_->insertWidget(textColumn_->indexOf(memo_) + 1, findBar_);
    findBarLast_ = ChainAfter(panelsAfter_, findBar_);
    return findBar_;
}

DiagnosticsPanel* EditorWindow::Diagnostics() {
    if (!diagnostics_) CreateDiagnostics();
    return diagnostics_;
}

void EditorWindow::CreateDiagnostics() {
    diagnostics_ = new DiagnosticsPanel(centralWidget());
    diagnostics_->setMaximumHeight(160);
    diagnostics_->SetFolder(doc_.Folder());
    QWidget* above = findBar_ ? static_cast<QWidget*>(findBar_) : memo_;
    textColumn_->insertWidget(textColumn_->indexOf(above) + 1, diagnostics_);
    ChainAfter(findBar_ ? findBarLast_ : panelsAfter_, diagnostics_);
    connect(diagnostics_, &DiagnosticsPanel::PlayRequested, this,
            [this](const std::vector<std::string>& commands) {
                RunCommand(platform_, [&] { PlayTo(commands); });
            });
    connect(diagnostics_, &DiagnosticsPanel::PlaceActivated, this,
            [this](const std::string& file, int line, int column) {
                RunCommand(platform_, [&] { GoToPlace(file, line, column); });
            });
    connect(diagnostics_, &DiagnosticsPanel::Changed, this, [this] {
        marked_.clear();
        for (const check::Diagnostic& d : diagnostics_->Shown()) marked_.emplace_back(PlaceFile(d.file, nullptr), d);
        ShowLineMarks();
    });
}

void EditorWindow::ShowLineMarks() {
    QList<QPair<int, LineMark>> marks;
    for (const auto& [file, d] : marked_) {
        if (file != doc_.FileName() || d.line < 1 || d.severity == check::Severity::Note) continue;
        const bool error = d.severity == check::Severity::Error;
        marks.append({d.line - 1, {QString::fromStdString(d.text),
                                   error ? LineMark::Kind::Error : LineMark::Kind::Warning}});
    }
    if (limit_)
        if (const auto mark = limit_->Mark()) marks.append(*mark);
    memo_->SetLineMarks(marks);
}

void EditorWindow::Connect(ShownWindows windows) { shown_ = std::move(windows); }

QString EditorWindow::StatusText() const { return status_->text(); }

QPlainTextEdit* EditorWindow::TextArea() const {
    CompleteLoad();
    return memo_;
}

void EditorWindow::Box(const QString& text, const QString& caption) {
    platform_.MessageBox(text, caption);
}

void EditorWindow::UpdateModified() {
    // Unsaved is what differs from the text saved or read last: undo or
    // redo back to it, or typing it again, leaves nothing to save.
    const QTextDocument* text = memo_->document();
    const bool clean = text->characterCount() - 1 == cleanText_.size() && memo_->toPlainText() == cleanText_;
    if (doc_.IsModified() == !clean) return;
    doc_.SetModified(!clean);
    setWindowModified(!clean);
    if (clean) recovery_->Drop();
}

void EditorWindow::KeepRecovery() {
    CompleteLoad();
    unsavedSinceKept_ = false;
    if (!doc_.IsModified()) return;
    const QString kept = recovery_->Keep(ShownFileName(doc_.FileName()), memo_->toPlainText());
    if (kept == recoveryShown_) return;
    recoveryShown_ = kept;
    // Only a place other than the usual one is worth a word.
    if (kept.isEmpty())
        status_->setText(QStringLiteral("Несохранённые изменения некуда отложить на случай сбоя: "
                                        "ни одна папка для них недоступна для записи"));
    else if (!kept.startsWith(RecoveryFile::Folder()))
        status_->setText(QStringLiteral("Несохранённые изменения откладываются в %1").arg(kept));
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

void EditorWindow::OfferRecovery() {
    for (const RecoveryFile::Leftover& found : RecoveryFile::Leftovers(RecentFiles() << ShownFileName(doc_.FileName()))) {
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
            std::error_code ec;
            if (std::filesystem::exists(fileName, ec))
                OpenChosen(found.scenario);
            else
                SetCurrent(fileName, found.scenario);
        }
        memo_->show();
        DropRest();  // of the file opened: the text kept replaces it
        loading_ = true;
        memo_->setPlainText(found.text);
        loading_ = false;
        SetModified(true);
        UpdateTitle();
        KeepRecovery();
        QFile::remove(found.path);
        return;
    }
}

}  // namespace mirvol
