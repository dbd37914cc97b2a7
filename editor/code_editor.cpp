/*
 * A plain-text editor with a left margin of line numbers and marks, a highlighted current line,
 * and zoom within bounds. The margin is a child widget laid over the viewport margin; its painting
 * and tooltips call back into CodeEditor, which sizes it from the line count and the font. Marks
 * are stored in placed_ as text cursors so that they follow their lines through edits. PlaceMarks
 * rebuilds the line-to-mark map marks_ from those cursors after every content change.
 */
#include "editor/code_editor.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextBlock>
#include <QToolTip>

namespace mirvol {

// The margin on the editor's left; it only forwards its painting.
class LineNumberArea : public QWidget {
public:
    explicit LineNumberArea(CodeEditor* editor) : QWidget(editor), editor_(editor) {}
    QSize sizeHint() const override { return {editor_->MarginWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { editor_->PaintMargin(event); }
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            const int line = editor_->LineAtMarginY(help->pos().y());
            // A line with no mark hides any tooltip. The event is always taken, so no default
            // tooltip appears.
            const auto it = editor_->marks_.constFind(line);
            if (it != editor_->marks_.constEnd())
                QToolTip::showText(help->globalPos(), it->text, this);
            else
                QToolTip::hideText();
            return true;
        }
        return QWidget::event(event);
    }

private:
    CodeEditor* editor_;
};

QPushButton* TextSideButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    // Only Tab reaches it by focus, so a click does not take focus from the text. With autoDefault
    // off, it never becomes a dialog's default button.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

namespace {

constexpr int kMarkWidth = 12;  // room for a mark left of the numbers

}  // namespace

CodeEditor::CodeEditor(QWidget* parent) : QPlainTextEdit(parent), margin_(new LineNumberArea(this)) {
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { UpdateMarginWidth(); });
    connect(this, &QPlainTextEdit::updateRequest, this, &CodeEditor::UpdateMargin);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CodeEditor::MarkCurrentLine);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        // With no marks placed, nothing is rebuilt on each keystroke.
        if (!placed_.empty()) PlaceMarks();
    });
    // Tab moves on to the next control, as everywhere in the window;
    // Ctrl+Tab types a tab character.
    setTabChangesFocus(true);
    UpdateMarginWidth();
    MarkCurrentLine();
}

int CodeEditor::MarginWidth() const {
    int digits = 1;
    // Digits are counted for the larger of the block count and linesToCome_, with at least 3: 1234
    // lines give 4 digits and 42 lines give 3, so the width stays the same up to 999 lines.
    for (int max = qMax(qMax(1, blockCount()), linesToCome_); max >= 10; max /= 10) ++digits;
    digits = qMax(digits, 3);
    // The width is the 12-pixel mark column, plus 6, plus one digit's advance times the digit
    // count. With an 8-pixel '9' and 3 digits this is 12+6+24 = 42.
    return kMarkWidth + 6 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void CodeEditor::SetLinesToCome(int lines) {
    // The margin can be sized for a text before its lines are all in, so it does not widen while
    // they arrive.
    linesToCome_ = lines;
    UpdateMarginWidth();
}

void CodeEditor::UpdateMarginWidth() { setViewportMargins(MarginWidth(), 0, 0, 0); }

void CodeEditor::UpdateMargin(const QRect& rect, int dy) {
    // A scroll moves the margin by the same dy; otherwise only the updated strip is repainted.
    if (dy)
        margin_->scroll(0, dy);
    else
        margin_->update(0, rect.y(), margin_->width(), rect.height());
    // A request covering the whole viewport checks the width again.
    if (rect.contains(viewport()->rect())) UpdateMarginWidth();
}

void CodeEditor::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    // The margin fills the left strip of the contents rect, the space that setViewportMargins
    // reserved.
    margin_->setGeometry(QRect(area.left(), area.top(), MarginWidth(), area.height()));
}

bool CodeEditor::event(QEvent* event) {
    // A changed font (zoom) changes the margin's width.
    if (event->type() == QEvent::FontChange) UpdateMarginWidth();
    if (event->type() == QEvent::KeyPress && !isReadOnly()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Ctrl with no other modifier inserts the tab. A plain Tab goes on to the base class,
        // where tabChangesFocus moves the focus.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
            insertPlainText(QStringLiteral("\t"));
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void CodeEditor::showEvent(QShowEvent* event) {
    QPlainTextEdit::showEvent(event);
    if (markWaits_) MarkCurrentLine();
}

void CodeEditor::MarkCurrentLine() {
    // A hidden area marks its line when shown: the mark lays its line out,
    // and the area's first width at the show lays every line out afresh.
    markWaits_ = !isVisible();
    if (markWaits_) return;
    QList<QTextEdit::ExtraSelection> selections;
    QTextEdit::ExtraSelection line;
    // FullWidthSelection paints the colour across the whole viewport width, not just under the
    // text.
    line.format.setBackground(QColor(255, 250, 205));
    line.format.setProperty(QTextFormat::FullWidthSelection, true);
    line.cursor = textCursor();
    line.cursor.clearSelection();
    selections.append(line);
    setExtraSelections(selections);
}

void CodeEditor::PaintMargin(QPaintEvent* event) {
    QPainter painter(margin_);
    painter.fillRect(event->rect(), QColor(240, 240, 240));
    const int current = textCursor().blockNumber();
    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber();
    // top and bottom are in viewport coordinates. The loop stops at the first block below the
    // painted rect.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    const int lineHeight = fontMetrics().height();
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top()) {
            if (const auto mark = marks_.constFind(number); mark != marks_.constEnd()) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(mark->kind == LineMark::Kind::Error ? QColor(200, 30, 30)
                                                                     : QColor(235, 150, 0));
                // The dot's diameter is the smaller of 8 and the line height less 4, centred on
                // the block's first row.
                const int d = qMin(kMarkWidth - 4, lineHeight - 4);
                painter.drawEllipse(QRect(3, top + (lineHeight - d) / 2, d, d));
            }
            QFont font = painter.font();
            font.setBold(number == current);
            painter.setFont(font);
            painter.setPen(number == current ? Qt::black : QColor(130, 130, 130));
            painter.drawText(kMarkWidth, top, margin_->width() - kMarkWidth - 3, lineHeight,
                             Qt::AlignRight, QString::number(number + 1));
        }
        block = block.next();
        top = bottom;
        // Heights come from the block layout, so a wrapped line spans several rows and its number
        // sits on the first.
        bottom = top + qRound(blockBoundingRect(block).height());
        ++number;
    }
}

int CodeEditor::LineAtMarginY(int y) const {
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid()) {
        const int bottom = top + qRound(blockBoundingRect(block).height());
        // A y below the last block answers -1, and so does a y above the first visible block.
        if (y >= top && y < bottom) return block.blockNumber();
        block = block.next();
        top = bottom;
    }
    return -1;
}

void CodeEditor::SetLineMarks(const QList<QPair<int, LineMark>>& marks) {
    placed_.clear();
    for (const auto& [line, mark] : marks) {
        const QTextBlock block = document()->findBlockByNumber(line);
        // Line numbers past the document's end are dropped. A cursor at the block's start keeps
        // tracking that line as text is inserted or removed above it.
        if (block.isValid()) placed_.push_back({QTextCursor(block), mark});
    }
    PlaceMarks();
}

void CodeEditor::PlaceMarks() {
    // The map is rebuilt from scratch each time. A mark whose line was deleted joins the line its
    // cursor moved to, and is merged there below.
    marks_.clear();
    for (const PlacedMark& placed : placed_) {
        const int line = placed.at.blockNumber();
        const auto found = marks_.find(line);
        if (found == marks_.end()) {
            marks_.insert(line, placed.mark);
            continue;
        }
        // Marks of one line, given so or joined by an edit: both texts, the
        // graver colour.
        found->text += QLatin1Char('\n') + placed.mark.text;
        if (placed.mark.kind == LineMark::Kind::Error) found->kind = LineMark::Kind::Error;
    }
    margin_->update();
}

void CodeEditor::GoToLine(int line) {
    const int count = document()->blockCount();
    // line counts from 1 and is clamped: 0 or a negative value goes to the first line, a value
    // past the count to the last.
    const QTextBlock block = document()->findBlockByNumber(qBound(1, line, count) - 1);
    QTextCursor cursor(block);
    setTextCursor(cursor);
    centerCursor();
    setFocus();
}

void CodeEditor::Zoom(int steps) {
    constexpr int kMinSteps = -6, kMaxSteps = 20;
    // zoom_ is the sum of steps applied, clamped to -6..20 from the starting font. Only the
    // difference goes to zoomIn, so further calls at a bound change nothing.
    const int wanted = qBound(kMinSteps, zoom_ + steps, kMaxSteps);
    if (wanted == zoom_) return;
    zoomIn(wanted - zoom_);
    zoom_ = wanted;
}

}  // namespace mirvol
