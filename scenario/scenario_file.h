// The editor's scenario files, without a window.
//
// Files hold code page 866 with CR LF line ends; the editor and the
// templates work in Windows-1251.
#pragma once

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace mirvol {

// Reads a scenario file as the editor shows it: one Windows-1251 line per
// file line; CR LF and a bare LF end a line; a last line without a line end
// counts, the empty rest after a final line end adds none.  false when the
// file cannot be read.
bool ReadScenarioLines(const std::string& path, std::vector<std::string>& lines);

// Writes the lines, each converted to code page 866 and ended by CR LF.  The
// text goes to a temporary file beside `path`, which replaces `path` only
// when everything was written; on false `path` is as it was.
bool WriteScenarioLines(const std::string& path, const std::vector<std::string>& lines);

// Writes `bytes` to a temporary file beside `path` and puts it in place of
// `path` (a symbolic link is followed) only when everything was written and
// synced: a crash leaves the old file or the new one, never a part.  An
// existing file's permissions are kept.  On false `path` is as it was.
bool WriteFileReplacing(const std::string& path, std::string_view bytes);

// A scenario file appended to: the templates write their entries through
// it.  The entry is kept until Close, which appends it in one piece.
class ScenarioAppender {
public:
    explicit ScenarioAppender(const std::string& path);
    bool ok() const;

    // The entry's head character ('#', '$', '@'), written as it is.
    void WriteRaw(char c);

    // A Windows-1251 piece, converted to code page 866, then CR LF when
    // endLine is set.  The piece is written whole, whatever its length.
    void AppendText(std::string_view text, bool endLine);

    // Appends what was written; false when the file is no regular file or
    // a write failed.
    bool Close();

private:
    std::string path_;
    std::string pending_;  // written by Close, in one append
    bool ok_;              // the path is a regular file, or none yet
};

}  // namespace mirvol
