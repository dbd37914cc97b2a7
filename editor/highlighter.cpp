#include "editor/highlighter.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <string>
#include <utility>

namespace mirvol {

namespace {

// Block states: after the end of the scenario every line is unread.
constexpr int kUnreadState = 1;

QTextCharFormat Make(const QColor& colour, bool bold = false, bool italic = false) {
    QTextCharFormat format;
    format.setForeground(colour);
    if (bold) format.setFontWeight(QFont::Bold);
    format.setFontItalic(italic);
    return format;
}

// The line as the colouring reads it, one byte per UTF-16 unit so that
// offsets carry over: ASCII and А-я as in Windows-1251, every other character
// '?', which like them starts no word and ends none.
std::string SyntaxBytes(const QString& text) {
    std::string bytes(static_cast<std::size_t>(text.size()), '?');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            bytes[static_cast<std::size_t>(i)] = static_cast<char>(c);
        else if (c >= 0x410 && c <= 0x44F)
            bytes[static_cast<std::size_t>(i)] = static_cast<char>(0xC0 + (c - 0x410));
    }
    return bytes;
}

}  // namespace

Highlighter::Highlighter(QTextDocument* document) : QSyntaxHighlighter(static_cast<QObject*>(document)) {
    // Told of a change before the colouring of its lines begins.
    connect(document, &QTextDocument::contentsChange, this, &Highlighter::NoteChange);
    setDocument(document);
    // Qt reformats every line of a change at once, also those a large change
    // leaves to the slices; the changes are handed to it from NoteChange
    // instead, a large one cut to the lines coloured at once.
    ownReformat_ = disconnect(document, SIGNAL(contentsChange(int,int,int)), this,
                              SLOT(_q_reformatBlocks(int,int,int)));
    const auto at = [this](SyntaxKind kind) -> QTextCharFormat& {
        return formats_[static_cast<std::size_t>(kind)];
    };
    at(SyntaxKind::Head) = Make(QColor(170, 0, 0), true);
    at(SyntaxKind::Label) = Make(QColor(170, 0, 0), true);
    at(SyntaxKind::Keyword) = Make(QColor(0, 0, 160), true);
    at(SyntaxKind::Quoted) = Make(QColor(0, 110, 0));
    at(SyntaxKind::Number) = Make(QColor(150, 80, 0));
    at(SyntaxKind::Include) = Make(QColor(120, 0, 140), false, true);
    QTextCharFormat error = Make(QColor(200, 0, 0));
    error.setBackground(QColor(255, 220, 220));
    error.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    error.setUnderlineColor(Qt::red);
    error.setToolTip(QStringLiteral("Непарные кавычки"));
    at(SyntaxKind::UnclosedQuote) = error;
    at(SyntaxKind::Unread) = Make(QColor(150, 150, 150), false, true);
}

const QTextCharFormat& Highlighter::Format(SyntaxKind kind) const {
    return formats_[static_cast<std::size_t>(kind)];
}

void Highlighter::NoteChange(int position, int removed, int added) {
    if (ownReformat_ && !slicing_)
        QMetaObject::invokeMethod(this, "_q_reformatBlocks", Qt::DirectConnection, Q_ARG(int, position),
                                  Q_ARG(int, removed), Q_ARG(int, NoteLargeChange(position, added)));
    else if (!slicing_)
        NoteLargeChange(position, added);
}

int Highlighter::NoteLargeChange(int position, int added) {
    const bool allLater = std::exchange(sliceNext_, false);
    if (added < kLargeChange && !allLater) return added;
    const QTextBlock start = document()->findBlock(position);
    const QTextBlock later =
        allLater ? start : document()->findBlockByNumber(start.blockNumber() + kFirstLines);
    if (!later.isValid() || later.position() >= position + added) return added;  // few lines: at once
    // The slices go on to the end of the text: what lies before the change
    // and still waits keeps its place in the queue.
    const bool idle = rest_.isNull();
    if (idle || rest_.position() >= position) rest_ = QTextCursor(later);
    if (idle) QTimer::singleShot(0, this, &Highlighter::ColourSlice);
    return std::max(0, later.position() - position);
}

void Highlighter::ColourSlice() {
    if (rest_.isNull()) return;
    const QTextBlock first = document()->findBlock(rest_.position());
    QTextBlock last = first;
    for (int i = 1; i < kSliceLines && last.next().isValid(); ++i) last = last.next();
    slicing_ = true;
    // Qt's own reformatting of a range colours it outside an edit block, so
    // the document reports no change of its contents for it (no check of the
    // text's length, no comparison with the saved text); a Qt without that
    // slot colours line by line inside one edit block.
    const int from = first.position();
    const int length = last.position() + last.length() - 1 - from;
    if (!QMetaObject::invokeMethod(this, "_q_reformatBlocks", Qt::DirectConnection, Q_ARG(int, from),
                                   Q_ARG(int, 0), Q_ARG(int, length))) {
        QTextCursor edit(first);
        edit.beginEditBlock();
        for (QTextBlock block = first; block.isValid(); block = block.next()) {
            rehighlightBlock(block);
            if (block == last) break;
        }
        edit.endEditBlock();
    }
    slicing_ = false;
    if (last.next().isValid()) {
        rest_.setPosition(last.next().position());
        QTimer::singleShot(0, this, &Highlighter::ColourSlice);
    } else {
        rest_ = QTextCursor();
        emit Done();
    }
}

void Highlighter::highlightBlock(const QString& text) {
    // Lines past the part coloured so far wait for their slice.
    if (!slicing_ && !rest_.isNull() && currentBlock().position() >= rest_.position()) return;
    const bool unread = previousBlockState() == kUnreadState;
    const LineSyntax syntax = ClassifyLine(SyntaxBytes(text), unread);
    for (const SyntaxSpan& span : syntax.spans) setFormat(span.start, span.length, Format(span.kind));
    setCurrentBlockState(unread || syntax.endsScenario ? kUnreadState : 0);
}

}  // namespace mirvol
