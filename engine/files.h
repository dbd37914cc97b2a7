// The one way the programs read a file by name.
//
// Every file opened by a name that came from outside (the scenario, an
// include, a continuation, a walkthrough, a save, the encoder's sources, a
// file to check, publish or cover, the editor's Open) is opened here:
// non-blocking first, so that a named pipe or a device cannot freeze the
// program, then checked to be a regular file, then its size is checked
// against the limit of what it is read as, and only then is it read, never
// past that limit (a file may grow while it is read).
#pragma once

#include <cstddef>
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

// What a file is read as; each use has its own limit of bytes.
enum class FileUse {
    Scenario,     // a scenario, an include or a continuation, plain or encoded
    Walkthrough,  // a script of commands and expectations
    Save,         // a saved game
    Page,         // the web player's page that a game is published into
    Recovery,     // the editor's unsaved text, kept against a crash (UTF-8)
};

// The largest file read as a scenario: far more than the game's text can
// hold of one (the rest would be cut off), far less than would hurt.
inline constexpr std::size_t kMaxScenarioBytes = 10 * 1024 * 1024;
inline constexpr std::size_t kMaxWalkthroughBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kMaxSaveBytes = 1024 * 1024;
inline constexpr std::size_t kMaxPageBytes = 64 * 1024 * 1024;
// A scenario's text in UTF-8 takes up to twice its bytes, and edits grow it.
inline constexpr std::size_t kMaxRecoveryBytes = 4 * kMaxScenarioBytes;

// The limit of a use, in bytes.
std::size_t ReadLimit(FileUse use);

// How reading a file went.
enum class ReadStatus {
    Read,
    Missing,     // no such file
    NotRegular,  // a folder, a device, a pipe (or a link to one)
    TooLarge,    // more bytes than the use's limit
    Failed,      // cannot be opened or read (permissions, an I/O error)
};

// Reads the regular file `name` whole into `bytes` when it holds at most
// ReadLimit(use) bytes.  `identity`, when given, receives the file's.
ReadStatus ReadFileBytes(const std::string& name, std::string& bytes,
                         FileUse use = FileUse::Scenario, FileIdentity* identity = nullptr);

// Opens `name` for reading raw bytes when it is a regular file; nothing for
// an empty name, a missing file, a folder, a device or a pipe.  `identity`,
// when given, receives the file's device and inode.  For readers that stop
// by themselves (the loader stops when the game's text is full).
File OpenRegularFile(const std::string& name, FileIdentity* identity = nullptr);

// Whether `name` is a regular file that can be opened for reading; the
// file is closed again at once.
bool CanReadRegularFile(const std::string& name);

// Reads the whole regular file into `bytes`, as a scenario (at most
// kMaxScenarioBytes); false when it cannot be read as one.
bool ReadRegularFile(const std::string& name, std::string& bytes,
                     FileIdentity* identity = nullptr);

// The identity of the file `name` stands for (links followed); false when
// there is none.
bool IdentityOf(const std::string& name, FileIdentity& identity);

}  // namespace mirvol
