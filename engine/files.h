// Opening files by name without ever blocking on one that is no file.
//
// Every file the programs open by a name that came from outside (the
// scenario, an include, a continuation, the encoder's source and target,
// the editor's Open) is opened here: non-blocking first, so that a named
// pipe or a device cannot freeze the program, then checked to be a regular
// file, and only then put back into blocking mode for reading.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace mirvol {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The identity of an open file: the same device and inode are the same file.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Opens `name` for reading raw bytes when it is a regular file; nothing for
// an empty name, a missing file, a folder, a device or a pipe.  `identity`,
// when given, receives the file's device and inode.
File OpenRegularFile(const std::string& name, FileIdentity* identity = nullptr);

// Whether `name` is a regular file that can be opened for reading; the
// file is closed again at once.
bool CanReadRegularFile(const std::string& name);

// Reads the whole regular file into `bytes`; false when it cannot be opened
// as one or a read fails.  `identity`, when given, receives the file's.
bool ReadRegularFile(const std::string& name, std::string& bytes,
                     FileIdentity* identity = nullptr);

}  // namespace mirvol
