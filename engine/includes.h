// Include lines and the files they name: one rule for every reader and
// writer of scenario files (the loader, the encoder, the checker).
//
// An include line is a '^' and a file name that runs through the next
// carriage return (which is consumed) or to the end of the file; blanks and
// tabs in it are dropped.  Every other byte, a line feed among them, belongs
// to the name: in a file with bare LF line ends the name runs on into the
// next lines and names no file.  A name longer than kMaxIncludeName bytes, or
// holding a zero byte, is unusable: it names no file (a cut name could open
// the wrong one).
//
// A relative name is looked up from the game's folder first (the working
// folder when none is given), then from the folder of the file holding the
// include line; an absolute name is taken as it stands.  Only
// regular files count: a folder, a device or a pipe is never opened.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace mirvol {

constexpr int kMaxIncludeName = 127;   // bytes of an include name
constexpr int kMaxIncludeDepth = 16;   // files being read at once, nested

// The budget of one load: include files opened, and bytes read from
// included files (the text block's worth of text, which is all the text can
// keep, and as much again for their include lines).  Past either, the
// include error.  Include lines that fan out (each file naming the next
// several times) would otherwise open files without end; a real scenario
// opens a few dozen.  The encoder has the same budget of openings.
constexpr int kMaxIncludeOpenings = 4096;
constexpr int kMaxIncludedBytes = 2 * 100000;

// Builds an include name byte by byte, from the byte after the '^'.
class IncludeNameReader {
public:
    // Takes the next byte; answers false when the name has ended (the byte
    // was the carriage return, consumed).  At the end of the file the name
    // has ended too: just stop feeding.
    bool Feed(char c) {
        if (c == '\r') return false;
        if (c == ' ' || c == '\t') return true;
        if (c == '\0' || name_.size() >= static_cast<std::size_t>(kMaxIncludeName))
            usable_ = false;
        else
            name_ += c;
        return true;
    }

    // The name read, or nothing when it is unusable.
    std::optional<std::string> Name() const {
        if (!usable_) return std::nullopt;
        return name_;
    }

private:
    std::string name_;     // the bytes kept so far, blanks dropped
    bool usable_ = true;   // no zero byte, not too long
};

// The file an include name stands for, or nothing: `gameFolder`/`name`
// (`name` itself when `gameFolder` is empty or `name` is absolute) when it
// is a regular file, else `folder`/`name` for a relative name when that is
// one.
std::optional<std::filesystem::path> FindIncludeFile(const std::string& name,
                                                     const std::filesystem::path& folder,
                                                     const std::filesystem::path& gameFolder = {});

// The file a continuation names: looked up as an include is (`folder` is
// the folder of the scenario playing); when there is no such file, the same
// name with the extension ".scc" (a game shipped encoded) is looked up the
// same way.
std::optional<std::filesystem::path> FindContinuationFile(const std::string& name,
                                                          const std::filesystem::path& folder,
                                                          const std::filesystem::path& gameFolder = {});

}  // namespace mirvol
