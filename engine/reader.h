// The token reader and the three entry tables.
//
// One cursor (g.ScanPos) reads a NUL-terminated Windows-1251 text, normally
// the scenario text, for a while a typed command.  Each token lands in
// g.CurrentToken with its kind and code: words are folded to small letters
// and classified against the keyword table, then the action, location and
// item labels registered so far, in that order.  Labels are cut at the
// kLabelSize - 1 characters of a Name, and so is a word that names an entry.
//
// Every operation moves the cursor unless it says it puts it back.
#pragma once

#include <cstdint>

#include "engine/state.h"

namespace mirvol {

// Reading.
TokenKind ReadToken();          // next token into CurrentToken; may raise error 1
void UnreadToken();             // back over what the last token consumed
void SkipLine();                // just past the next line feed, or onto the NUL

// Keywords and folding (in place).
std::uint8_t LookupKeyword(char* text);  // folds text, then its code or 0
void ToLower(char* text);                // А-Я, A-Z; Ё untouched
void ToUpper(char* text);

// The entry tables; lookups answer slot + 1, or 0.  They are answered from
// hash indexes that follow the tables as the label scan fills them (see
// lookup.h; after laying out rows by hand, call ReindexTables()).
void ClearTables();
int FindLocation(const char* name);
int FindAction(const char* name);
int FindItemIndex(const char* name);
const char* LocationBody(const char* name);  // nullptr when none

// Tests on CurrentToken.
bool IsKeyword(std::uint8_t code);
bool AtEndOfText();             // end of the text, or "конецсценария"
bool AtEndOfLine();
bool AtEntryHead();             // Text begins with '#', '$' or '@'
bool IsNoToken();
// The token read in place of a line's next word ends the entry: the end of
// the text, no token, or the next entry's head.
bool EndsEntry();
// The current token, for the modules that read many of its fields.
inline Token& T() { return g.CurrentToken; }

// Searches inside the current entry.
bool FindInEntry(std::uint8_t code);  // stops after keyword `code`, or unreads the stopper
bool EntryHas(std::uint8_t code);     // as FindInEntry, cursor put back
// The two searches keep, for each scenario text, where a search that ended
// at the keyword or at the entry's end stopped, and answer it again by
// reading that last token alone: the cursor, the current token and every
// failure are as the whole search leaves them (debug builds check each
// answer against the search).  How many answers the current text keeps:
int KeptEntryAnswers();
bool LineHas(std::uint8_t code);      // keyword on the rest of this line? cursor put back

// Copies at most size-1 bytes of src into dst and terminates it.
void CopyField(char* dst, int size, const char* src);

// Puts the reading cursor back where it stood when the keeper was made, at
// the end of the keeper's scope however it is left.
class CursorKeeper {
public:
    CursorKeeper() : pos_(g.ScanPos) {}
    ~CursorKeeper() { g.ScanPos = pos_; }
    CursorKeeper(const CursorKeeper&) = delete;
    CursorKeeper& operator=(const CursorKeeper&) = delete;
    const char* Kept() const { return pos_; }  // where the cursor goes back to

private:
    const char* pos_;  // the cursor when the keeper was made
};

// Puts back everything reading moves: the cursor and the whole current
// token (its text, kind and code, the characters it consumed and where it
// began).  For a lookup that reads ahead and must leave the word it was
// given, and the place an error would name, as they were.
class ReadingKeeper {
public:
    ReadingKeeper() : pos_(g.ScanPos), token_(g.CurrentToken), length_(g.TokenLength), start_(g.TokenStart) {}
    ~ReadingKeeper() {
        g.ScanPos = pos_;
        g.CurrentToken = token_;
        g.TokenLength = length_;
        g.TokenStart = start_;
    }
    ReadingKeeper(const ReadingKeeper&) = delete;
    ReadingKeeper& operator=(const ReadingKeeper&) = delete;

private:
    const char* pos_;
    Token token_;
    int length_;
    const char* start_;
};

}  // namespace mirvol
