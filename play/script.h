// Script lines of the terminal player: the game window's buttons and menu,
// the editor's run and the encoder, written as lines of text.
#pragma once

#include <string>
#include <string_view>

#include "controller/controller.h"

namespace mirvol {

struct ScriptLine {
    enum Kind {
        Run,      // ":run FILE": the editor's "Запустить" after its save
        New,      // ":new FILE": the game menu's "Новая" with FILE chosen
        Close,    // ":close": the "Close" button
        Exit,     // ":exit": the game menu's "Выход"
        Encode,   // ":encode SOURCE TARGET": the encoder
        Save,     // ":save FILE": the game menu's "Сохранить игру…"
        Load,     // ":load FILE": "Загрузить игру…"
        Undo,     // ":undo": "Отменить ход"
        Restart,  // ":restart": "Начать заново"
        Command,  // anything else: typed into the command field, then Enter
    };
    Kind kind = Command;
    std::string first;   // FILE or SOURCE; for a command its UTF-8 text
    std::string second;  // TARGET
};

// Tells a line (UTF-8, its line end already removed) apart.  ":run" and
// ":new" (and ":save", ":load") take the rest of the line after one blank as
// the file name, which must not be empty.  ":encode" takes two names
// separated by blanks; a name with blanks in it is written in double quotes.
// An ":encode" line whose names cannot be told apart is an Encode with empty
// names (it shows how to write one).  Any other shape, ":close " with a
// trailing blank included, is a command.
ScriptLine ParseScriptLine(std::string_view line);

// The line with its file names read from `folder`, the working folder of a
// walkthrough file being its own folder: a relative name of ":run", ":new",
// ":save", ":load" or ":encode" is joined to it.  With an empty folder (a
// script read from standard input, or a walkthrough in the working folder),
// and for any other line, the line is unchanged.
ScriptLine InFolder(ScriptLine line, const std::string& folder);

// Carries the line out on the controller.  A failure that escapes anything
// but a run is shown by the top-level handler's box.  The encoder's outcome
// is shown in a box when it failed or packed files from outside the
// scenario's folder, and always when `listFiles` is set.
void PerformScriptLine(GameController& game, const ScriptLine& line, bool listFiles = false);

}  // namespace mirvol
