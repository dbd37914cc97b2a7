#include "editor/text_limit_note.h"

#include <QTextBlock>
#include <QTextDocument>

#include "editor/outline_panel.h"
#include "engine/state.h"

namespace mirvol {

TextLimitNote::TextLimitNote(CodeEditor* editor, QWidget* parent) : QLabel(parent), editor_(editor) {
    setObjectName(QStringLiteral("TextLimit"));
    setStyleSheet(QStringLiteral("color: #c00000"));
    hide();
    connect(editor_->document(), &QTextDocument::contentsChanged, this, &TextLimitNote::Update);
    Update();
}

void TextLimitNote::Update() {
    const QTextDocument* document = editor_->document();
    // Every character but the paragraph ends, and CR LF for each line: an
    // upper bound of the saved size (a character outside the code page is
    // one '?' whatever it takes here).
    const long long saved = static_cast<long long>(document->characterCount()) + document->blockCount();
    std::optional<LinesCut> cut;
    if (saved > kMaxTextChars) cut = CutOfLines(DocumentLines(*editor_));
    const bool changed = cut.has_value() != cut_.has_value() ||
                         (cut && (cut->line != cut_->line || cut->column != cut_->column ||
                                  cut->ignored != cut_->ignored));
    cut_ = cut;
    if (!changed) return;
    if (cut_) {
        setText(QStringLiteral("Текст длиннее %1 знаков: со строки %2 игра не прочтёт %3 знаков")
                    .arg(kMaxTextChars)
                    .arg(cut_->line + 1)
                    .arg(cut_->ignored));
        show();
    } else {
        clear();
        hide();
    }
    emit Changed();
}

std::optional<QPair<int, LineMark>> TextLimitNote::Mark() const {
    if (!cut_) return std::nullopt;
    return QPair<int, LineMark>{
        cut_->line, {QStringLiteral("Текст обрезан здесь, у знака %1 строки: игра читает не больше %2 знаков")
                         .arg(cut_->column + 1)
                         .arg(kMaxTextChars),
                     LineMark::Kind::Error}};
}

}  // namespace mirvol
