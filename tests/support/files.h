// Helpers shared by the test programs: scenario files written from UTF-8
// test texts, files read back, and programs run with their standard output
// captured.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/codepage.h"
#include "scenario/unicode.h"

namespace mirvol::testing {

// UTF-8 with "\n" line ends -> a scenario file's bytes: code page 866, CR LF.
inline std::string ScenarioBytes(std::string_view utf8) {
    std::string out;
    for (char c : WinFromUtf8(utf8)) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return WinToDos(out);
}

// A whole file's bytes; empty when it cannot be read.
inline std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Runs a shell command; answers its standard output and sets its exit
// status (-1 when it did not exit).
inline std::string RunProgram(const std::string& command, int* status = nullptr) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return "popen failed";
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    const int rc = ::pclose(pipe);
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

}  // namespace mirvol::testing
