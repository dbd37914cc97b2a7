/*
 * Find and replace bar bound to one plain text editor, searching its document with
 * QTextDocument::find. Find searches from the editor's cursor and wraps once to the other end.
 * Replace and ReplaceAll both rely on the same option flags built from the two check boxes, and
 * the message label reports each command's outcome. Replace only changes the selection when it is
 * exactly a match under those flags, then moves on with Find.
 */
#include "editor/find_bar.h"

#include "editor/code_editor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

namespace mirvol {

namespace {

// Field width comes from the font's average character width, so the fields grow with larger fonts.
constexpr int kFieldChars = 20;  // the least the find and replace fields show

}  // namespace

FindBar::FindBar(QPlainTextEdit* editor, QWidget* parent)
    : QWidget(parent), editor_(editor), find_(new QLineEdit(this)), replace_(new QLineEdit(this)),
      wholeWord_(new QCheckBox(QStringLiteral("Слово целиком"), this)),
      matchCase_(new QCheckBox(QStringLiteral("С учётом регистра"), this)),
      replaceRow_(new QWidget(this)), message_(new QLabel(this)) {
    setObjectName(QStringLiteral("FindBar"));
    find_->setObjectName(QStringLiteral("FindText"));
    replace_->setObjectName(QStringLiteral("ReplaceText"));
    find_->setPlaceholderText(QStringLiteral("Найти"));
    find_->setAccessibleName(QStringLiteral("Найти"));
    replace_->setAccessibleName(QStringLiteral("Заменить на"));
    replace_->setPlaceholderText(QStringLiteral("Заменить на"));

    auto* findRow = new QHBoxLayout;
    findRow->setContentsMargins(0, 0, 0, 0);
    findRow->addWidget(new QLabel(QStringLiteral("Найти:"), this));
    findRow->addWidget(find_, 1);
    QPushButton* next = TextSideButton(QStringLiteral("Да&лее"), this);
    QPushButton* previous = TextSideButton(QStringLiteral("&Назад"), this);
    next->setToolTip(QStringLiteral("F3"));
    previous->setToolTip(QStringLiteral("Shift+F3"));
    findRow->addWidget(next);
    findRow->addWidget(previous);
    findRow->addWidget(wholeWord_);
    findRow->addWidget(matchCase_);
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Esc"));
    close->setAccessibleName(QStringLiteral("Закрыть поиск"));
    close->setFocusPolicy(Qt::TabFocus);
    findRow->addWidget(close);

    auto* replaceLayout = new QHBoxLayout(replaceRow_);
    replaceLayout->setContentsMargins(0, 0, 0, 0);
    replaceLayout->addWidget(new QLabel(QStringLiteral("Заменить:"), replaceRow_));
    replaceLayout->addWidget(replace_, 1);
    QPushButton* one = TextSideButton(QStringLiteral("За&менить"), replaceRow_);
    QPushButton* all = TextSideButton(QStringLiteral("Заменить вс&е"), replaceRow_);
    replaceLayout->addWidget(one);
    replaceLayout->addWidget(all);
    replaceLayout->addStretch(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(findRow);
    layout->addWidget(replaceRow_);
    // "Не найдено" goes under the field, which keeps room for a word or two.
    layout->addWidget(message_);
    for (QLineEdit* field : {find_, replace_})
        field->setMinimumWidth(field->fontMetrics().averageCharWidth() * kFieldChars);

    wholeWord_->setFocusPolicy(Qt::TabFocus);
    matchCase_->setFocusPolicy(Qt::TabFocus);
    // Enter in the find field searches forward; Enter in the replace field replaces and moves on.
    connect(find_, &QLineEdit::returnPressed, this, [this] { Find(); });
    connect(replace_, &QLineEdit::returnPressed, this, [this] { Replace(); });
    connect(next, &QPushButton::clicked, this, [this] { Find(); });
    connect(previous, &QPushButton::clicked, this, [this] { Find(true); });
    connect(one, &QPushButton::clicked, this, [this] { Replace(); });
    connect(all, &QPushButton::clicked, this, [this] { ReplaceAll(); });
    connect(close, &QToolButton::clicked, this, &FindBar::Close);
    hide();
}

void FindBar::Open(bool replace) {
    const QString selected = editor_->textCursor().selectedText();
    // A selection spanning lines contains the paragraph separator, so only single-line selections
    // become the find text; otherwise the previous text stays.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)) find_->setText(selected);
    replaceRow_->setVisible(replace);
    show();
    find_->setFocus();
    // Selecting the whole field lets typing replace the old search text at once.
    find_->selectAll();
}

void FindBar::SetFindText(const QString& text) { find_->setText(text); }
void FindBar::SetReplaceText(const QString& text) { replace_->setText(text); }
void FindBar::SetWholeWord(bool on) { wholeWord_->setChecked(on); }
void FindBar::SetMatchCase(bool on) { matchCase_->setChecked(on); }
QString FindBar::Message() const { return message_->text(); }

namespace {

// The options of a search, backward or not.
QTextDocument::FindFlags Flags(bool wholeWord, bool matchCase, bool backward) {
    QTextDocument::FindFlags flags;
    if (wholeWord) flags |= QTextDocument::FindWholeWords;
    if (matchCase) flags |= QTextDocument::FindCaseSensitively;
    if (backward) flags |= QTextDocument::FindBackward;
    return flags;
}

}  // namespace

bool FindBar::Find(bool backward) {
    // Clearing first means an old "Не найдено" or "С начала" never outlives the next search.
    message_->clear();
    const QString text = find_->text();
    if (text.isEmpty()) return false;
    QTextDocument* document = editor_->document();
    const QTextDocument::FindFlags flags =
        Flags(wholeWord_->isChecked(), matchCase_->isChecked(), backward);
    // Searching from the editor's cursor, whose selection is the last match, moves each call on to
    // the next match instead of finding the same one again.
    QTextCursor found = document->find(text, editor_->textCursor(), flags);
    if (found.isNull()) {
        // Round the end (or the start) of the text.
        QTextCursor from(document);
        if (backward) from.movePosition(QTextCursor::End);
        found = document->find(text, from, flags);
        if (!found.isNull()) message_->setText(QStringLiteral("С начала"));
    }
    // On no match the editor's cursor is not touched, so the selection stays where it was.
    if (found.isNull()) {
        message_->setText(QStringLiteral("Не найдено"));
        return false;
    }
    editor_->setTextCursor(found);
    return true;
}

bool FindBar::SelectionMatches() const {
    const QTextCursor cursor = editor_->textCursor();
    if (!cursor.hasSelection()) return false;
    // The match the selection would be, searched from its own start.
    QTextCursor from(editor_->document());
    from.setPosition(cursor.selectionStart());
    const QTextCursor found = editor_->document()->find(
        find_->text(), from, Flags(wholeWord_->isChecked(), matchCase_->isChecked(), false));
    return !found.isNull() && found.selectionStart() == cursor.selectionStart() &&
           found.selectionEnd() == cursor.selectionEnd();
}

bool FindBar::Replace() {
    if (find_->text().isEmpty()) return false;
    // A selection that is not a match is left unchanged, so the first Replace after typing only
    // finds a match and a second one replaces it.
    if (SelectionMatches()) editor_->textCursor().insertText(replace_->text());
    return Find();
}

int FindBar::ReplaceAll() {
    const QString text = find_->text();
    if (text.isEmpty()) return 0;
    QTextDocument* document = editor_->document();
    const QTextDocument::FindFlags flags = Flags(wholeWord_->isChecked(), matchCase_->isChecked(), false);
    // All insertions happen between one begin and end edit block, so a single undo restores every
    // replacement.
    QTextCursor edit(document);
    edit.beginEditBlock();
    int count = 0;
    QTextCursor found = document->find(text, QTextCursor(document), flags);
    while (!found.isNull()) {
        found.insertText(replace_->text());
        ++count;
        // The next search starts after the inserted text, so a replacement that contains the
        // search text is not searched again; replacing "a" with "aa" in "aaa" makes 3 replacements
        // and stops.
        found = document->find(text, found, flags);
    }
    edit.endEditBlock();
    // The count is shown even when it is zero.
    message_->setText(QStringLiteral("Заменено: %1").arg(count));
    return count;
}

void FindBar::Close() {
    hide();
    // Focus goes back to the text so the user can keep typing where they were.
    editor_->setFocus();
}

void FindBar::keyPressEvent(QKeyEvent* event) {
    // Escape that reaches the bar, from it or from a child that passes the key on, closes it;
    // other keys get the usual handling.
    if (event->key() == Qt::Key_Escape) {
        Close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace mirvol
