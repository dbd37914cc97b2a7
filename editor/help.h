// F1: the author's guide, shown in a window of its own.  The guide is built
// into the program (docs/guide.md); a build without it shows a short
// reference of the keywords made from the keyword table.
#pragma once

#include <QString>

class QWidget;

namespace mirvol {

// The help text, Markdown.
QString LanguageHelpText();

// Shows the help window (one per editor, raised when open).
void ShowLanguageHelp(QWidget* parent);

}  // namespace mirvol
