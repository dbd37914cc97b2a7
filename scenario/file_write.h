// Writing files so that a failure never loses what was there.
//
// ReplaceFile writes a whole file atomically: the bytes go to a temporary
// file beside the target, are flushed to the disk, and the temporary file
// then takes the target's place by a rename.  On any failure the target is
// as it was and the temporary file is gone.  AppendToFile adds bytes to the
// end of a regular file whole or not at all.
//
// The system calls go through WriteCalls, which tests and fuzz targets
// replace to inject faults: short writes, a full disk, a refused file.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/cp1251.h"
#include "engine/files.h"

namespace mirvol {

// The calls the writers make; each has the system call's contract.
struct WriteCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};

// The calls in use: the system's unless a test has put others in place.
WriteCalls& FileWriteCalls();

// The system's own calls.
WriteCalls SystemWriteCalls();

// How a whole-file write went.
enum class WriteResult {
    Failed,    // nothing written: the file is as it was
    Replaced,  // a temporary file beside it, flushed, took its place
    InPlace,   // no temporary file could be made beside it (a folder the
               // user cannot write): the whole text was made first, then
               // written over the file itself
};

// Replaces `path` by `bytes` as ReplaceFile does.  Temporary files that an
// earlier, killed write of the same file left beside it are removed first.
// When the folder takes no new file but the file itself is writable, the
// file is written over in place (answered as InPlace).
WriteResult WriteFileAtomically(const std::string& path, std::string_view bytes);

// Replaces `path` by `bytes`, keeping an old file's permissions (and, where
// allowed, its owner).  A symbolic link is followed, so it keeps pointing at
// the written file.  False, with `path` as it was, when anything fails or an
// existing `path` is no regular file (a folder, a device, a pipe).
bool ReplaceFile(const std::string& path, std::string_view bytes);

// Why a file may not be replaced by a new one.
enum class WriteRefusal {
    None,
    GameFile,     // one of the files the game is made of
    NotWritable,  // an existing file the user has no permission to write
    NotRegular,   // a folder, a device, a pipe
};

// The one rule of what a program may replace: never one of `gameFiles`
// (compared by identity, so another name or a link for one is refused too),
// never a folder, a device or a pipe, and never an existing file the user
// may not write, unless `writeProtected` (the author was asked in the
// editor; the terminal programs never are).  A symbolic link is judged by
// the file it points to, which is the file written.
WriteRefusal CheckReplace(const std::string& path, const std::vector<FileIdentity>& gameFiles,
                          bool writeProtected = false);

// The refusal as the programs say it (Windows-1251); empty for None.
std::string_view WriteRefusalText(WriteRefusal refusal);

constexpr std::string_view kWriteGameFileText = "Это файл самой игры, его нельзя заменить"_cp;
constexpr std::string_view kWriteProtectedText = "Файл защищён от записи"_cp;
constexpr std::string_view kWriteNotRegularText = "Это не обычный файл"_cp;

// Appends `bytes` to the regular file `path`, created when missing, and
// flushes them to the disk; false when it is no regular file or a write fails,
// and then the file is cut back to its old length: it never ends in a part.
// Nothing to append only makes the file where it is missing: nothing is
// flushed, as nothing was written.
bool AppendToFile(const std::string& path, std::string_view bytes);

}  // namespace mirvol
