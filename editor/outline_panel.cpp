/*
 * Builds the outline tree from the text area's lines. Refresh reads the entries, rebuilds four
 * bold group rows, and has AddEntries put each entry under its kind's group, following include
 * lines into their files up to kMaxIncludeDepth while a stack of canonical paths stops loops. A
 * single-shot timer restarted by each text change, or by a new scenario file, calls Refresh once
 * typing pauses. Until the first non-empty text or the first focus, an OutlineStandIn frame holds
 * the tree's place, and Tree() swaps the real tree in. Each row keeps its line under kLineRole,
 * which Jump, JumpToFirst and ShownRows read back.
 */
#include "editor/outline_panel.h"

#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include "editor/code_editor.h"
#include "engine/codepage.h"
#include "engine/includes.h"
#include "platform/platform.h"
#include "scenario/scenario_file.h"

namespace mirvol {

// Splits the text at each '\n' after a single conversion, so the count matches the document's
// paragraphs: "a\nb\n" gives "a", "b" and a final "", and a text with no newline gives one line.
std::vector<std::string> DocumentLines(const QPlainTextEdit& editor) {
    // One conversion of the whole text, then split at the paragraph ends.
    const std::string text = ToWin(editor.toPlainText());
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        // At the last piece end is npos, so substr takes the rest of the text.
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

namespace {

// Group rows hold -1 here (set in Refresh), so only a value above zero marks a row that Jump can
// go to.
constexpr int kLineRole = Qt::UserRole;       // 1-based line, 0 for included entries
constexpr int kGroupCount = 4;

// Indexed by OutlineKind's value, so this order must be the enum's order 0 to 3; the same index
// picks the group row in AddEntries and the group's name in ShownRows.
const char* const kGroupNames[kGroupCount] = {"Локации", "Вещи", "Действия", "Подключения"};

QString KindName(OutlineKind kind) {
    return QString::fromUtf8(kGroupNames[static_cast<int>(kind)]);
}

// The tree's place while there is none: the same frame and background, in
// the same place in the Tab ring, under the same name; focus (a Tab or a
// click) makes the tree and hands it on.
class OutlineStandIn : public QFrame {
public:
    OutlineStandIn(std::function<void()> reached, QWidget* parent)
        : QFrame(parent), reached_(std::move(reached)) {
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        setBackgroundRole(QPalette::Base);
        setAutoFillBackground(true);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    // The base handler runs first so the frame takes focus normally; reached_ then builds the
    // tree, which takes the focus over.
    void focusInEvent(QFocusEvent* event) override {
        QFrame::focusInEvent(event);
        reached_();
    }

private:
    std::function<void()> reached_;
};

const QString kTreeName = QStringLiteral("Записи сценария");

}  // namespace

OutlinePanel::OutlinePanel(CodeEditor* editor, QWidget* parent)
    : QWidget(parent), editor_(editor), filter_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("Outline"));
    filter_->setObjectName(QStringLiteral("OutlineFilter"));
    filter_->setPlaceholderText(QStringLiteral("Метка (Ctrl+L)"));
    filter_->setAccessibleName(QStringLiteral("Метка"));
    standIn_ = new OutlineStandIn([this] { Tree(); }, this);
    standIn_->setAccessibleName(kTreeName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(filter_);
    layout->addWidget(standIn_, 1);

    timer_.setSingleShot(true);
    timer_.setInterval(kDelayMs);
    connect(&timer_, &QTimer::timeout, this, &OutlinePanel::Refresh);
    // QTimer::start is overloaded, and the cast picks the no-argument form; each change restarts
    // the single-shot wait, so Refresh runs once, kDelayMs after the last change.
    connect(editor_->document(), &QTextDocument::contentsChanged, &timer_,
            static_cast<void (QTimer::*)()>(&QTimer::start));
    connect(filter_, &QLineEdit::textChanged, this, &OutlinePanel::ApplyFilter);
    // The clear button shows only over a typed filter: it is made with the
    // first one, since looking up its icon in the desktop's theme is a
    // sizeable part of the editor's start.
    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty() && !filter_->isClearButtonEnabled()) filter_->setClearButtonEnabled(true);
    });
    connect(filter_, &QLineEdit::returnPressed, this, &OutlinePanel::JumpToFirst);
    // An empty text has no entries: no tree is made (its model, header and
    // selection) nor rows laid out before the window is first shown; both
    // come with the first text.
    if (!editor_->document()->isEmpty()) Refresh();
}

QTreeWidget* OutlinePanel::Tree() {
    if (tree_) return tree_;
    tree_ = new QTreeWidget(this);
    tree_->setAccessibleName(kTreeName);
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setUniformRowHeights(true);
    connect(tree_, &QTreeWidget::itemActivated, this, &OutlinePanel::Jump);
    connect(tree_, &QTreeWidget::itemClicked, this, &OutlinePanel::Jump);
    // In the stand-in's place, in the layout and in the Tab ring.
    delete layout()->replaceWidget(standIn_, tree_);  // the stand-in's item, ours to delete
    QWidget::setTabOrder(standIn_, tree_);
    // Relative to the panel, so a tree made while the panel is hidden still shows with it later.
    tree_->setVisible(standIn_->isVisibleTo(this));
    if (standIn_->hasFocus()) tree_->setFocus(Qt::OtherFocusReason);
    standIn_->hide();
    standIn_->deleteLater();
    standIn_ = nullptr;
    return tree_;
}

void OutlinePanel::SetScenarioFile(const std::string& fileName) {
    scenarioFile_ = fileName;
    // A new file changes the folder includes are looked up from, so the entries are read again
    // after the delay.
    timer_.start();
}

void OutlinePanel::AddEntries(QTreeWidgetItem* const groups[kGroupCount],
                              const std::vector<OutlineEntry>& entries, const QString& file,
                              int depth, std::vector<std::string>& visiting) {
    for (const OutlineEntry& e : entries) {
        QString text = FromWin(e.label);
        if (text.isEmpty()) text = QStringLiteral("(без метки)");
        auto* item = new QTreeWidgetItem(groups[static_cast<int>(e.kind)]);
        // Entries of the text area get their 0-based line plus one; entries of included files get
        // 0, so Jump skips them.
        item->setData(0, kLineRole, file.isEmpty() ? e.line + 1 : 0);
        item->setText(0, file.isEmpty() ? text : text + QStringLiteral(" (") + file + QLatin1Char(')'));
        item->setToolTip(0, file.isEmpty() ? QStringLiteral("Строка %1").arg(e.line + 1) : file);
        // Only include entries are followed, and only below kMaxIncludeDepth; deeper include rows
        // are listed but not opened.
        if (e.kind != OutlineKind::Include || depth >= kMaxIncludeDepth) continue;
        // The included file's entries, as the loader would read them; the
        // name is the file's bytes, which the text area shows converted.
        const std::filesystem::path folder = std::filesystem::path(scenarioFile_).parent_path();
        const std::optional<std::filesystem::path> found = FindIncludeFile(WinToDos(e.label), folder, folder);
        if (!found) {
            item->setText(0, item->text(0) + QStringLiteral(" — нет файла"));
            continue;
        }
        // A canonical path, so two spellings of one file compare equal.
        const std::string key = std::filesystem::weakly_canonical(*found).string();
        // A file already on the include stack is skipped, e.g. a.scn including b.scn including
        // a.scn; the row stays listed.
        if (std::find(visiting.begin(), visiting.end(), key) != visiting.end()) continue;
        std::vector<std::string> lines;
        // An unreadable file adds nothing, and its row gets no " — нет файла" mark.
        if (!ReadScenarioLines(found->string(), lines)) continue;
        // Pushed only around the recursion, so the same file included by two sibling lines is
        // listed both times.
        visiting.push_back(key);
        // Nested entries carry their own file's name, not the top include's.
        AddEntries(groups, ExtractOutline(lines), ShownFileName(found->filename().string()), depth + 1,
                   visiting);
        visiting.pop_back();
    }
}

void OutlinePanel::Refresh() {
    timer_.stop();
    if (!tree_ && editor_->document()->isEmpty()) {  // still nothing to list
        emit Refreshed();
        return;
    }
    const std::vector<OutlineEntry> entries = ExtractOutline(DocumentLines(*editor_));
    QTreeWidgetItem* groups[kGroupCount];
    // The first non-empty refresh makes the tree here; painting is held off while every row is
    // rebuilt.
    Tree()->setUpdatesEnabled(false);
    // Keep each group's folding across refreshes.
    bool expanded[kGroupCount];
    for (int i = 0; i < kGroupCount; ++i) {
        const QTreeWidgetItem* old = tree_->topLevelItem(i);
        // Top-level items 0 to 3 are the groups, in kind order; on the first refresh none exists,
        // so every group starts expanded.
        expanded[i] = !old || old->isExpanded();
    }
    tree_->clear();
    for (int i = 0; i < kGroupCount; ++i) {
        groups[i] = new QTreeWidgetItem(tree_, {KindName(static_cast<OutlineKind>(i))});
        groups[i]->setData(0, kLineRole, -1);
        QFont font = groups[i]->font(0);
        font.setBold(true);
        groups[i]->setFont(0, font);
    }
    std::vector<std::string> visiting;
    // The scenario itself starts the stack, so an include line naming the scenario is not
    // followed.
    if (!scenarioFile_.empty())
        visiting.push_back(std::filesystem::weakly_canonical(scenarioFile_).string());
    AddEntries(groups, entries, QString(), 0, visiting);
    for (int i = 0; i < kGroupCount; ++i) {
        // The count goes after the name, e.g. "Локации (12)", and counts included entries too.
        groups[i]->setText(0, groups[i]->text(0) + QStringLiteral(" (%1)").arg(groups[i]->childCount()));
        groups[i]->setExpanded(expanded[i]);
        // An empty group is hidden.
        groups[i]->setHidden(groups[i]->childCount() == 0);
    }
    // The filter in the field is applied again to the fresh rows.
    ApplyFilter();
    tree_->setUpdatesEnabled(true);
    emit Refreshed();
}

void OutlinePanel::SetFilter(const QString& text) { filter_->setText(text); }

void OutlinePanel::FocusFilter() {
    filter_->setFocus();
    filter_->selectAll();
}

void OutlinePanel::ApplyFilter() {
    if (!tree_) return;  // no entries yet
    // An empty or all-blank filter shows every row.
    const QString wanted = filter_->text().trimmed();
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = tree_->topLevelItem(i);
        for (int k = 0; k < group->childCount(); ++k) {
            QTreeWidgetItem* item = group->child(k);
            // Matches the row's whole text, so for an included entry a filter naming its file
            // shows all of that file's entries.
            item->setHidden(!wanted.isEmpty() && !item->text(0).contains(wanted, Qt::CaseInsensitive));
        }
        // Groups with entries are opened while a filter is typed; clearing the filter leaves them
        // open.
        if (!wanted.isEmpty() && group->childCount() > 0) group->setExpanded(true);
    }
}

void OutlinePanel::Jump(QTreeWidgetItem* item) {
    if (!item) return;
    const int line = item->data(0, kLineRole).toInt();
    // Group rows (-1) and included entries (0) do nothing.
    if (line > 0) editor_->GoToLine(line);
}

bool OutlinePanel::JumpToFirst() {
    if (!tree_) return false;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = tree_->topLevelItem(i);
        for (int k = 0; k < group->childCount(); ++k) {
            QTreeWidgetItem* item = group->child(k);
            // The first visible row from the text area itself, in group order; included entries
            // are passed over.
            if (!item->isHidden() && item->data(0, kLineRole).toInt() > 0) {
                tree_->setCurrentItem(item);
                Jump(item);
                return true;
            }
        }
    }
    return false;
}

QStringList OutlinePanel::ShownRows() const {
    QStringList rows;
    if (!tree_) return rows;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* group = tree_->topLevelItem(i);
        const QString kind = KindName(static_cast<OutlineKind>(i));
        for (int k = 0; k < group->childCount(); ++k) {
            const QTreeWidgetItem* item = group->child(k);
            if (item->isHidden()) continue;
            const int line = item->data(0, kLineRole).toInt();
            rows << kind + QLatin1Char(' ') + item->text(0) +
                        (line > 0 ? QStringLiteral(":%1").arg(line) : QString());
        }
    }
    return rows;
}

}  // namespace mirvol
