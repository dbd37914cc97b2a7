// The transcript: after every script line, the boxes it showed, the four
// panes and whether the game window is shown, as exact UTF-8 text.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "controller/controller.h"
#include "engine/recorder.h"

namespace mirvol {

// A Windows-1251 text as UTF-8 with the control bytes made visible: \r, \n,
// \t, \xHH for any other byte below 32 and for 0x98, and \\ for a backslash.
std::string EscapeText(std::string_view win);

// A place in a file as the "!@" line shows it: "PATH:LINE:COLUMN", then
// " (#зал)" when its entry is known; the path as found, the entry in UTF-8.
std::string PlaceText(const SourcePlace& place);

// The block of one script line: "> " and the line, "! caption: text" for
// each box in `shown` (followed by "!@ " and its place when it has one),
// the panes with their headers, the window's state.  Appended to `block`,
// or written to `out` at once.
void AppendBlock(std::string& block, std::string_view line, const RecordingDisplay& shown);
void WriteBlock(std::ostream& out, std::string_view line, const RecordingDisplay& shown);

// An author's line that plays nothing: a ";;" comment prints nothing, an
// ":expect" line its echo and "[expect] ok" or "[expect] FAILED: " and what
// was found.  False for any other line (nothing is written then).
bool AppendAuthorLine(std::string& out, std::string_view line, const RecordingDisplay& shown);
bool WriteAuthorLine(std::ostream& out, std::string_view line, const RecordingDisplay& shown);

// One scripted game window: a recording display and the controller on it.
// Every front end that plays script lines (the terminal player, the web
// page) plays them here, so their transcripts are the same.
class TranscriptSession {
public:
    TranscriptSession();

    // Carries out one script line (UTF-8, without its line end) and appends
    // its block to `out`, or writes it to the stream in one piece.  The web
    // page plays through the string form and links no streams.
    void Play(const std::string& line, std::string& out);
    void Play(const std::string& line, std::ostream& out);

private:
    RecordingDisplay display_;
    GameController game_;
};

// Plays script lines from `in` (a first ":run SCENARIO" line when
// `scenario` is not empty) and writes their blocks to `out`.
void PlayTranscript(std::istream& in, std::ostream& out, const std::string& scenario);

// Reads one line without its line feed and drops one trailing CR.
bool ReadScriptLine(std::istream& in, std::string& line);

}  // namespace mirvol
