// The editor's scenario files, without a window.
//
// Files hold code page 866 with CR LF line ends; the editor and the
// templates work in Windows-1251.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/file_write.h"

namespace mirvol {

// Reads a scenario file as the editor shows it: one Windows-1251 line per
// file line; CR LF and a bare LF end a line; a last line without a line end
// counts, the empty rest after a final line end adds none.  false when the
// file cannot be read.
bool ReadScenarioLines(const std::string& path, std::vector<std::string>& lines);

// The same split of bytes already read (code page 866 in, Windows-1251 out).
std::vector<std::string> ScenarioLines(std::string_view bytes);

// The split alone, the bytes unchanged.
std::vector<std::string> SplitLines(std::string_view bytes);

// The same split, each line handed to `each` as a view into `bytes`, in
// order, without copying: the one place where a file's line ends are read.
template <typename Each>
void ForEachLine(std::string_view bytes, Each&& each) {
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos)
            end = bytes.size();
        else if (end > start && bytes[end - 1] == '\r')
            --end;
        each(bytes.substr(start, end - start));
        start = next;
    }
}

// Writes the lines, each converted to code page 866 and ended by CR LF.  The
// text goes to a temporary file beside `path`, which replaces `path` only
// when everything was written; the file keeps its permissions.  Temporary
// files that an earlier, killed save of the same file left are removed.
// On Failed `path` is as it was.
WriteResult WriteScenarioFile(const std::string& path, const std::vector<std::string>& lines);

// The same, for callers that only need to know whether it was written.
bool WriteScenarioLines(const std::string& path, const std::vector<std::string>& lines);

// Keeps a non-empty file out of the way of a new one: it is renamed beside
// itself with the date and time `now` in its name ("noname.scn" becomes
// "noname-2024-05-01-093000.scn", a number added when that exists).
struct SetAside {
    bool needed = false;  // the file existed and was not empty
    bool done = false;    // it was renamed
    std::string backup;   // its new name
};
SetAside SetAsideIfNotEmpty(const std::string& path, std::time_t now);

// Writes `bytes` to `path` the same way; false when it was not written.
bool WriteFileReplacing(const std::string& path, std::string_view bytes);

// A scenario file appended to: the templates write their entries through
// it.  The entry is kept until Close, which appends it in one piece; when
// that fails the file is cut back to its old length, so it never ends in
// half an entry.
class ScenarioAppender {
public:
    explicit ScenarioAppender(const std::string& path);
    bool ok() const;

    // The entry's head character ('#', '$', '@'), written as it is.
    void WriteRaw(char c);

    // A Windows-1251 piece, converted to code page 866, then CR LF when
    // endLine is set.  The piece is written whole, whatever its length.
    void AppendText(std::string_view text, bool endLine);

    // Writes the entry, flushes and closes the file; false when it could not
    // be opened or written (the file is then as it was).
    bool Close();

private:
    std::string path_;
    std::string pending_;  // written by Close, in one append
    bool ok_;              // the path is a regular file, or none yet
};

}  // namespace mirvol
