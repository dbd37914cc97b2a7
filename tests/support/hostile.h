// Hostile inputs: files that once made the loader, the encoder or the player
// hang or flood.  Each fixture writes its files into the working folder;
// FolderState tells whether anything on disk changed since.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace mirvol::testing {

// Names, kinds, sizes and contents of everything in a folder tree.
inline std::map<std::string, std::string> FolderState(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> state;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        std::string what;
        if (e.is_fifo()) {
            what = "fifo";
        } else if (e.is_directory()) {
            what = "folder";
        } else if (e.is_regular_file() && e.file_size() > (1u << 20)) {
            // A huge (sparse) file is told by its size and time, not read.
            what = "big:" + std::to_string(e.file_size()) + ":" +
                   std::to_string(e.last_write_time().time_since_epoch().count());
        } else if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            what = "file:" + std::string(std::istreambuf_iterator<char>(in), {});
        } else {
            what = "other";
        }
        state[e.path().lexically_relative(folder).string()] = what;
    }
    return state;
}

inline void WriteRaw(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

inline std::string Repeated(const std::string& line, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += line;
    return out;
}

// A playable start: one location, code page 866 bytes ("#a", "ИМЯ \"A\"").
inline const std::string kRoom = "#a\r\n \x88\x8c\x9f \"A\"\r\n";

// Include fan-out: f1 .. f8 each include the next ten times, f9 is one line;
// the scenario includes f1 (329 bytes in all, 10^8 openings unbounded).
inline void WriteFanOut(const std::string& scenario) {
    for (int i = 1; i <= 8; ++i)
        WriteRaw("f" + std::to_string(i), Repeated("^f" + std::to_string(i + 1) + "\r\n", 10));
    WriteRaw("f9", "x\r\n");
    WriteRaw(scenario, kRoom + "^f1\r\n");
}

// Include amplification: three levels of ten includes over a leaf of 2000
// bytes: 2 MB of text from a few hundred bytes of include lines.
inline void WriteAmplification(const std::string& scenario) {
    WriteRaw("leaf", Repeated(std::string(98, 'x') + "\r\n", 20));
    WriteRaw("g2", Repeated("^leaf\r\n", 10));
    WriteRaw("g1", Repeated("^g2\r\n", 10));
    WriteRaw(scenario, kRoom + Repeated("^g1\r\n", 10));
}

// Output fan-out: the action "a0" runs "a1" twice, and so on down to "a13",
// whose comment holds 700 lines: 2^13 runs onto 700 lines each, unbounded.
inline void WriteOutputFanOut(const std::string& scenario) {
    std::string text = kRoom;
    for (int i = 0; i < 13; ++i) {
        const std::string next = "a" + std::to_string(i + 1);
        text += "@a" + std::to_string(i) + "\r\n \xa4\xa5\xa9\xe1\xe2\xa2\xa8\xa5 " + next +
                "\r\n \xa4\xa5\xa9\xe1\xe2\xa2\xa8\xa5 " + next + "\r\n";
    }
    // "Комментарий", 700 quoted lines, "Конец".
    text += "@a13\r\n \x8a\xae\xac\xac\xa5\xad\xe2\xa0\xe0\xa8\xa9\r\n" +
            Repeated("  \"" + std::string(60, 'z') + "\"\r\n", 700) + " \x8a\xae\xad\xa5\xe6\r\n";
    WriteRaw(scenario, text);
}

// A named pipe, which no reader may wait on.
inline void MakeFifo(const std::string& name) { ::mkfifo(name.c_str(), 0600); }

// The user and group "nobody": what a test that needs an unprivileged user
// turns into when it runs as the superuser.
constexpr uid_t kUnprivileged = 65534;

// Runs `work` in a child process as an unprivileged user: "nobody" when the
// tests run as the superuser (who may write any file), the user itself
// otherwise.  Answers the child's exit status, or -1 when it did not exit.
inline int AsUnprivileged(const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(kUnprivileged) != 0 || ::setuid(kUnprivileged) != 0))
            ::_exit(99);
        ::_exit(work());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Milliseconds since `start`.
inline long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

}  // namespace mirvol::testing
