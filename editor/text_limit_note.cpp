#include "editor/text_limit_note.h"

#include <QPalette>
#include <QTextBlock>
#include <QTextDocument>

#include "engine/state.h"

namespace mirvol {

namespace {

// A paragraph's length once saved: one character of the code page for
// each character typed (one outside the page becomes one '?').
int SavedLength(QStringView text) {
    int length = static_cast<int>(text.size());
    for (qsizetype i = 1; i < text.size(); ++i)
        if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) --length;
    return length;
}

}  // namespace

TextLimitNote::TextLimitNote(CodeEditor* editor, QWidget* parent) : QLabel(parent), editor_(editor) {
    setObjectName(QStringLiteral("TextLimit"));
    // Red by its palette: a style sheet would give the window a style of
    // its own to make at start.
    QPalette red = palette();
    red.setColor(QPalette::WindowText, QColor(0xc0, 0, 0));
    setPalette(red);
    hide();
    // The document tells where its text changed before it tells that it did.
    connect(editor_->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { Recount(position, added); });
    connect(editor_->document(), &QTextDocument::contentsChanged, this, &TextLimitNote::Update);
    Update();
}

void TextLimitNote::Recount(int position, int added) {
    if (held_ || lengths_.empty()) return;  // not kept
    const QTextDocument* document = editor_->document();
    const QTextBlock first = document->findBlock(position);
    if (!first.isValid()) {
        lengths_.clear();  // counted afresh
        return;
    }
    QTextBlock last = document->findBlock(position + added);
    if (!last.isValid()) last = document->lastBlock();
    const int shown = last.blockNumber() - first.blockNumber() + 1;
    // The paragraphs the change replaced: as many, less those it added.
    const long long replaced = shown - (static_cast<long long>(document->blockCount()) - static_cast<long long>(lengths_.size()));
    if (shown < 1 || replaced < 1 ||
        first.blockNumber() + replaced > static_cast<long long>(lengths_.size())) {
        lengths_.clear();  // counted afresh
        return;
    }
    std::vector<int> fresh;
    fresh.reserve(static_cast<std::size_t>(shown));
    for (QTextBlock block = first;; block = block.next()) {
        fresh.push_back(SavedLength(block.text()));
        if (block == last) break;
    }
    const auto at = lengths_.begin() + first.blockNumber();
    lengths_.erase(at, at + replaced);
    lengths_.insert(lengths_.begin() + first.blockNumber(), fresh.begin(), fresh.end());
}

void TextLimitNote::Hold(const QString& whole) {
    held_ = true;
    lengths_.clear();
    // Every character, and CR LF for each line end: an upper bound of the
    // saved size, as in Update; the lines are counted only past it.
    if (whole.size() + whole.count(u'\n') <= kMaxTextChars) {
        Show(std::nullopt);
        return;
    }
    // Its lines as the text area's paragraphs; an empty last one after the
    // last line end is not a line.
    std::vector<int> lengths;
    for (const QStringView line : QStringView(whole).split(u'\n')) lengths.push_back(SavedLength(line));
    if (!lengths.empty() && lengths.back() == 0) lengths.pop_back();
    Show(CutOfLengths(lengths));
}

void TextLimitNote::Release() {
    if (!held_) return;
    held_ = false;
    const bool cut = cut_.has_value();
    Update();
    // The mark of the cut goes on its line now that the line is there.
    if (cut && cut_) emit Changed();
}

void TextLimitNote::Update() {
    if (held_) return;
    const QTextDocument* document = editor_->document();
    // A last paragraph left empty is where typing goes on after the last
    // line end, not a line of the file.
    const bool lastIsLine = document->lastBlock().length() > 1;
    // Every character but the paragraph ends, and CR LF for each line: an
    // upper bound of the saved size (a character outside the code page is
    // one '?' whatever it takes here).
    const long long upper = static_cast<long long>(document->characterCount()) + document->blockCount() -
                            (lastIsLine ? 0 : 2);
    std::optional<LinesCut> cut;
    if (upper > kMaxTextChars) {
        if (lengths_.size() != static_cast<std::size_t>(document->blockCount())) {
            lengths_.clear();
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
                lengths_.push_back(SavedLength(block.text()));
        }
        cut = CutOfLengths(std::span<const int>(lengths_).first(lengths_.size() - (lastIsLine ? 0 : 1)));
    } else {
        lengths_.clear();
    }
    Show(cut);
}

void TextLimitNote::Show(const std::optional<LinesCut>& cut) {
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
