/*
 * Reads and writes the editor's scenario files. Lines are split by ForEachLine and converted
 * between code page 866 and Windows-1251. Writes go through WriteFileAtomically or ReplaceFile.
 * SetAsideIfNotEmpty moves an existing non-empty file to a free dated name beside it, so that a
 * new file can take its place.
 */
#include "scenario/scenario_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "engine/codepage.h"
#include "scenario/file_kind.h"

namespace mirvol {

namespace fs = std::filesystem;

std::vector<std::string> ScenarioLines(std::string_view bytes) {
    std::vector<std::string> lines = SplitLines(bytes);
    for (std::string& line : lines) line = DosToWin(std::move(line));
    return lines;
}

std::vector<std::string> SplitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    ForEachLine(bytes, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

bool ReadScenarioLines(const std::string& path, std::vector<std::string>& lines) {
    std::string bytes;
    if (ReadFileBytes(path, bytes) != ReadStatus::Read) return false;
    lines = ScenarioLines(bytes);
    return true;
}

// Every line, the last included, ends with CR LF, so ScenarioLines reads the same lines back. No
// lines give an empty file.
WriteResult WriteScenarioFile(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += WinToDos(line);
        bytes += "\r\n";
    }
    return WriteFileAtomically(path, bytes);
}

bool WriteScenarioLines(const std::string& path, const std::vector<std::string>& lines) {
    // Every result other than Failed counts as written.
    return WriteScenarioFile(path, lines) != WriteResult::Failed;
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes) {
    return ReplaceFile(path, bytes);
}

SetAside SetAsideIfNotEmpty(const std::string& path, std::time_t now) {
    SetAside result;
    struct stat info {};
    // A missing or empty file leaves needed false and nothing moved.
    if (::stat(path.c_str(), &info) != 0 || info.st_size == 0) return result;
    result.needed = true;
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "-%Y-%m-%d-%H%M%S", &local);
    const fs::path original(path);
    const std::string stem = (original.parent_path() / original.stem()).string() + stamp;
    const std::string extension = original.extension().string();
    // Tries the stamped name, then "-2" up to "-99"; when all of these are taken, done stays
    // false.
    for (int number = 1; number < 100 && !result.done; ++number) {
        const std::string backup =
            stem + (number == 1 ? "" : "-" + std::to_string(number)) + extension;
        // A link, not a rename, so that an existing backup is never replaced.
        if (::link(path.c_str(), backup.c_str()) == 0) {
            // Both names now point at the file. When the old name cannot be removed, the backup
            // link is dropped again, so the file stays only under its old name.
            if (::unlink(path.c_str()) != 0) {
                ::unlink(backup.c_str());
                return result;
            }
            result.done = true;
            result.backup = backup;
        } else if (errno == EPERM || errno == EOPNOTSUPP) {
            // A file system without links: a rename that checks first.
            struct stat taken {};
            // A taken name moves on to the next number rather than being renamed over.
            if (::stat(backup.c_str(), &taken) == 0) continue;
            if (::rename(path.c_str(), backup.c_str()) != 0) return result;
            result.done = true;
            result.backup = backup;
        } else if (errno != EEXIST) {
            return result;
        }
    }
    return result;
}

}  // namespace mirvol
