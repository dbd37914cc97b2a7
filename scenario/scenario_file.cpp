#include "scenario/scenario_file.h"

#include "engine/codepage.h"
#include "engine/files.h"
#include "scenario/file_write.h"

namespace mirvol {

bool ReadScenarioLines(const std::string& path, std::vector<std::string>& lines) {
    std::string bytes;
    if (!ReadRegularFile(path, bytes)) return false;  // a pipe is never waited on

    lines.clear();
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos) end = bytes.size();
        else if (end > start && bytes[end - 1] == '\r') --end;
        lines.push_back(DosToWin(bytes.substr(start, end - start)));
        start = next;
    }
    return true;
}

bool WriteScenarioLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += WinToDos(line);
        bytes += "\r\n";
    }
    return WriteFileReplacing(path, bytes);
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes) {
    return ReplaceFile(path, bytes);
}

}  // namespace mirvol
