// The status line's note that the text is longer than the game reads, and
// the margin mark on the line where the game stops.  The length is known
// from the document at once; only when it may be too long are the lines
// counted, and then each change counts again only the lines it touched, so
// that typing in a text at the limit stays as quick as anywhere else.
#pragma once

#include <QLabel>
#include <QPair>

#include <optional>
#include <vector>

#include "editor/code_editor.h"
#include "scenario/text_limit.h"

namespace mirvol {

class TextLimitNote : public QLabel {
    Q_OBJECT

public:
    explicit TextLimitNote(CodeEditor* editor, QWidget* parent = nullptr);

    // Looks at the text again (the editor calls it after each change).
    void Update();

    // While only the first part of `whole` is in the text area: the note
    // says what it will say of the whole text, and the area's changes are
    // not looked at until Release, when the rest is in (or gone).
    void Hold(const QString& whole);
    void Release();

    // Where the text is cut, and the mark for that line; none when it fits.
    const std::optional<LinesCut>& Cut() const { return cut_; }
    std::optional<QPair<int, LineMark>> Mark() const;

signals:
    void Changed();  // the cut came, went or moved

private:
    // The paragraphs a change touched, counted again.
    void Recount(int position, int added);
    // Shows where the text is cut; Changed when it moved.
    void Show(const std::optional<LinesCut>& cut);

    CodeEditor* editor_;
    // Each paragraph's length in the code page's characters, kept only
    // while the text may be too long (empty otherwise).
    std::vector<int> lengths_;
    std::optional<LinesCut> cut_;
    bool held_ = false;
};

}  // namespace mirvol
