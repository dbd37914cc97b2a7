/*
 * Fills a list of diagnostics under a summary label and turns row actions into signals. Activating
 * a row emits PlaceActivated with its file, line and column; the context menu or PlayRow emits
 * PlayRequested with that row's commands; the win button emits the win's commands. rows_ holds
 * each shown diagnostic at the same index as its list item, so a row number picks its diagnostic,
 * and plays_ is indexed the same way but may be shorter. Every refill or Clear empties list and
 * rows_ together and forgets plays and win, so SetPlays and SetWin must follow the rows; each
 * refill or Clear emits Changed.
 */
#include "editor/diagnostics_panel.h"

#include <QLabel>
#include <QListWidget>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirvol {

// Puts the summary label and the hidden win button on one line above the list, which takes the
// remaining height. The panel itself starts hidden until rows are shown.
DiagnosticsPanel::DiagnosticsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Diagnostics"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("DiagnosticsSummary"));
    summary_->setWordWrap(true);  // a long summary never widens the window
    playWin_ = new QPushButton(QStringLiteral("Сыграть выи&грыш"), this);
    playWin_->setObjectName(QStringLiteral("PlayWin"));
    playWin_->setToolTip(QStringLiteral("Запустить игру и набрать команды самого короткого выигрыша"));
    playWin_->setFocusPolicy(Qt::TabFocus);  // a click leaves the keyboard in the text
    playWin_->hide();
    connect(playWin_, &QPushButton::clicked, this, &DiagnosticsPanel::PlayWin);
    auto* top = new QHBoxLayout;
    top->addWidget(summary_, 1);
    top->addWidget(playWin_, 0, Qt::AlignTop);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("DiagnosticsList"));
    list_->setAccessibleName(QStringLiteral("Результаты проверки"));
    list_->setToolTip(QStringLiteral("Двойной щелчок — перейти к строке"));
    layout->addLayout(top);
    layout->addWidget(list_, 1);
    // Enter activates a row; so does a double-click, whatever the style says
    // (going to a place twice is going there once).
    connect(list_, &QListWidget::itemActivated, this, &DiagnosticsPanel::OnActivated);
    connect(list_, &QListWidget::itemDoubleClicked, this, &DiagnosticsPanel::OnActivated);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, &DiagnosticsPanel::ShowRowMenu);
    hide();
}

// Keeps the full diagnostic in rows_ but shows a copy whose file drops the folder prefix. With
// folder_ "/g", file "/g/a.txt" shows as "a.txt", while "/gx/a.txt" keeps its name because the
// prefix includes the slash. Errors are dark red, notes dark grey, and warnings keep the list's
// default colour.
void DiagnosticsPanel::AddRow(const check::Diagnostic& d) {
    rows_.push_back(d);
    check::Diagnostic shown = d;
    const std::string prefix = folder_ + '/';
    if (!folder_.empty() && shown.file.compare(0, prefix.size(), prefix) == 0)
        shown.file.erase(0, prefix.size());
    const QString text = QString::fromUtf8(check::FormatDiagnostic(shown));
    auto* item = new QListWidgetItem(text, list_);
    if (d.severity == check::Severity::Error)
        item->setForeground(Qt::darkRed);
    else if (d.severity == check::Severity::Note)
        item->setForeground(Qt::darkGray);
}

// Counts errors and warnings while adding rows; notes count in neither. An empty list gives the
// no-errors summary, but a list of only notes gives counts of zero and zero.
void DiagnosticsPanel::ShowDiagnostics(const std::vector<check::Diagnostic>& diagnostics) {
    list_->clear();
    rows_.clear();
    ForgetPlays();
    int errors = 0;
    int warnings = 0;
    for (const check::Diagnostic& d : diagnostics) {
        AddRow(d);
        errors += d.severity == check::Severity::Error;
        warnings += d.severity == check::Severity::Warning;
    }
    summary_->setText(diagnostics.empty()
                          ? QStringLiteral("Проверка: ошибок нет.")
                          : QStringLiteral("Проверка: ошибок %1, предупреждений %2.")
                                .arg(errors)
                                .arg(warnings));
    show();
    emit Changed();
}

// Changed is emitted inside the first call, before this summary replaces the counted one.
void DiagnosticsPanel::ShowDiagnostics(const std::vector<check::Diagnostic>& diagnostics,
                                       const QString& summary) {
    ShowDiagnostics(diagnostics);
    summary_->setText(summary);
}

// The panel ends up with this single row, coloured by its severity as AddRow does.
void DiagnosticsPanel::ShowRunError(const check::Diagnostic& error) {
    list_->clear();
    rows_.clear();
    ForgetPlays();
    AddRow(error);
    summary_->setText(QStringLiteral("Запуск остановлен ошибкой:"));
    show();
    emit Changed();
}

void DiagnosticsPanel::Clear() {
    list_->clear();
    rows_.clear();
    ForgetPlays();
    summary_->clear();
    hide();
    emit Changed();
}

// Reads the texts back from the list, so file names here are relative to folder_, unlike those in
// Shown().
QStringList DiagnosticsPanel::Rows() const {
    QStringList rows;
    for (int i = 0; i < list_->count(); ++i) rows << list_->item(i)->text();
    return rows;
}

QString DiagnosticsPanel::Summary() const { return summary_->text(); }

// Rows outside the list are ignored.
void DiagnosticsPanel::ActivateRow(int row) {
    if (row >= 0 && row < list_->count()) OnActivated(list_->item(row));
}

// The item's index in the list is its index in rows_. A diagnostic whose line is 0 or below has no
// place, so activating it emits nothing.
void DiagnosticsPanel::OnActivated(QListWidgetItem* item) {
    const int row = list_->row(item);
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    const check::Diagnostic& d = rows_[static_cast<std::size_t>(row)];
    if (d.line > 0) emit PlaceActivated(d.file, d.line, d.column);
}

// Only rows with commands get the longer tooltip; the others keep none of their own, and the
// list's tooltip shows for them.
void DiagnosticsPanel::SetPlays(std::vector<std::optional<Commands>> plays) {
    plays_ = std::move(plays);
    for (int row = 0; row < list_->count(); ++row)
        if (CanPlayRow(row))
            list_->item(row)->setToolTip(
                QStringLiteral("Двойной щелчок — перейти к строке; правая кнопка — «Сыграть до этого места»"));
}

// Hides the win button too, through SetWin.
void DiagnosticsPanel::ForgetPlays() {
    plays_.clear();
    SetWin(std::nullopt);
}

void DiagnosticsPanel::SetWin(std::optional<Commands> win) {
    win_ = std::move(win);
    playWin_->setVisible(win_.has_value());
}

void DiagnosticsPanel::PlayWin() {
    if (!win_) return;
    const Commands commands = *win_;  // a copy: whoever plays may fill the rows again
    emit PlayRequested(commands);
}

// A row beyond plays_ or holding nullopt offers no play; when plays_ is shorter than the list, the
// later rows offer none.
bool DiagnosticsPanel::CanPlayRow(int row) const {
    return row >= 0 && row < static_cast<int>(plays_.size()) && plays_[static_cast<std::size_t>(row)].has_value();
}

std::optional<DiagnosticsPanel::Commands> DiagnosticsPanel::PlayOf(int row) const {
    if (!CanPlayRow(row)) return std::nullopt;
    return plays_[static_cast<std::size_t>(row)];
}

void DiagnosticsPanel::PlayRow(int row) {
    if (!CanPlayRow(row)) return;
    // A copy: whoever plays may fill the rows again.
    const Commands commands = *plays_[static_cast<std::size_t>(row)];
    emit PlayRequested(commands);
}

// Nothing shows over empty space. The play entry is always listed but disabled for rows without
// commands. exec blocks until the menu closes; a dismissed menu returns null, which matches
// neither action.
void DiagnosticsPanel::ShowRowMenu(const QPoint& at) {
    QListWidgetItem* item = list_->itemAt(at);
    if (!item) return;
    const int row = list_->row(item);
    QMenu menu(this);
    QAction* go = menu.addAction(QStringLiteral("&Перейти к строке"));
    QAction* play = menu.addAction(QStringLiteral("&Сыграть до этого места"));
    play->setEnabled(CanPlayRow(row));
    const QAction* chosen = menu.exec(list_->viewport()->mapToGlobal(at));
    if (chosen == go) ActivateRow(row);
    if (chosen == play) PlayRow(row);
}

}  // namespace mirvol
