/*
 * A base dialog for the template windows: the constructor builds a fixed-size client area, and
 * subclasses place controls on it at absolute positions through the helpers, each named for the
 * tests. Button and menu handlers run through Run, that is, through the platform's RunCommand.
 * AddEntry turns the form into a new entry: it refuses a label already in the scenario, has the
 * editor save, calls the subclass's Write, shows any message for the result and tells the editor
 * to show an added entry.
 */
#include "editor/template_window.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/editor_window.h"
#include "platform/platform.h"

namespace mirvol {

namespace {

// Every line edit and every button share these heights; only their widths vary.
constexpr int kEditHeight = 21;
constexpr int kButtonHeight = 25;

}  // namespace

TemplateWindow::TemplateWindow(EditorServices& editor, const QString& caption, int width,
                               int height, QWidget* parent)
    : QDialog(parent), editor_(editor) {
    setWindowTitle(caption);
    client_ = new QWidget(this);
    client_->setFixedSize(width, height);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // With a fixed-size constraint, the dialog takes exactly its layout's size: the client area
    // plus a menu bar once MenuBar adds one.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(client_);
}

bool TemplateWindow::AddEntry() {
    // An entry whose label the text has already is not added twice.
    const QString label = client_->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text();
    // The label is converted to the code page before the lookup; with head '#' and label "начало",
    // the box names the entry «#начало» and the line it was found on.
    if (const std::optional<int> line = editor_.LineOfEntry(Head(), ToWin(label))) {
        Box(QStringLiteral("Запись «%1%2» уже есть в сценарии, в строке %3.\nНовая запись не добавлена.")
                .arg(QLatin1Char(Head()))
                .arg(label.trimmed())
                .arg(*line),
            QStringLiteral("Warning"));
        return false;
    }
    // The entry goes after the text as the author sees it; when that cannot
    // be saved nothing is appended and the typed text stays.
    if (!editor_.CurrentScenarioName().empty() && !editor_.SaveBeforeAppend()) return false;
    const AddResult result = Write(editor_.CurrentScenarioName());
    // The message is given in the code page and converted back for the box; some results come with
    // no message.
    if (const std::optional<AddMessage> message = MessageFor(result))
        Box(FromWin(message->text), FromWin(message->caption));
    // The editor is told to show the new text only when the entry was really appended.
    if (result == AddResult::Added) editor_.ShowAppended();
    return result == AddResult::Added;
}

void TemplateWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FocusLabel();
}

void TemplateWindow::FocusLabel() {
    // A window without an "Edit1" field is skipped here, unlike in AddEntry.
    if (auto* label = client_->findChild<QLineEdit*>(QStringLiteral("Edit1"))) label->setFocus();
}

void TemplateWindow::AddAndClose() {
    const bool added = AddEntry();
    close();
    // The dialog closes before the editor reveals the entry.
    if (added) editor_.RevealAppended();
}

void TemplateWindow::Label(const QString& text, int x, int y) {
    auto* label = new QLabel(text, client_);
    label->move(x, y);
}

QLineEdit* TemplateWindow::Edit(const char* name, int x, int y, int width) {
    auto* edit = new QLineEdit(client_);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(x, y, width, kEditHeight);
    return edit;
}

QPlainTextEdit* TemplateWindow::Memo(const char* name, int x, int y, int width, int height,
                                     bool wraps) {
    auto* memo = new QPlainTextEdit(client_);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setGeometry(x, y, width, height);
    // A wrapping memo needs no horizontal bar, so it gets neither; a non-wrapping one keeps both
    // bars always on.
    memo->setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    const Qt::ScrollBarPolicy bars = wraps ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn;
    memo->setHorizontalScrollBarPolicy(bars);
    memo->setVerticalScrollBarPolicy(bars);
    // Tab moves to the next control instead of typing a tab into the memo.
    memo->setTabChangesFocus(true);
    return memo;
}

QCheckBox* TemplateWindow::Check(const char* name, const QString& text, int x, int y) {
    auto* box = new QCheckBox(text, client_);
    box->setObjectName(QString::fromLatin1(name));
    box->move(x, y);
    return box;
}

QPushButton* TemplateWindow::Button(const char* name, const QString& text, int x, int y,
                                    int width, const std::function<void()>& handler) {
    auto* button = new QPushButton(text, client_);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, y, width, kButtonHeight);
    // Enter in a field must not press a button.
    button->setAutoDefault(false);
    // The handler is copied into the lambda, so the caller's function object need not outlive the
    // button.
    connect(button, &QPushButton::clicked, this, [this, handler] { Run(handler); });
    return button;
}

QMenuBar* TemplateWindow::MenuBar() {
    auto* bar = new QMenuBar(this);
    // A non-native bar stays inside the dialog's layout instead of moving to a global menu bar.
    bar->setNativeMenuBar(false);
    // The layout places the bar above the client area, and the fixed-size constraint grows the
    // dialog to hold it.
    layout()->setMenuBar(bar);
    return bar;
}

void TemplateWindow::OnTriggered(QAction* action, const std::function<void()>& handler) {
    connect(action, &QAction::triggered, this, [this, handler] { Run(handler); });
}

std::string TemplateWindow::Text(const QLineEdit* edit) { return ToWin(edit->text()); }

std::vector<std::string> TemplateWindow::Lines(const QPlainTextEdit* memo) {
    return MemoLines(ToWin(memo->toPlainText()));
}

void TemplateWindow::Box(const QString& text, const QString& caption) {
    editor_.platform().MessageBox(text, caption);
}

void TemplateWindow::Run(const std::function<void()>& handler) {
    RunCommand(editor_.platform(), handler);
}

}  // namespace mirvol
