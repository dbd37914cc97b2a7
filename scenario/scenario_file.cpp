#include "scenario/scenario_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "engine/codepage.h"

namespace mirvol {

namespace fs = std::filesystem;

namespace {

// Writes all of `bytes` to the descriptor; false on any failure.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Creates a new file beside `target` that no one else uses; answers its
// descriptor (-1 on failure) and its name.
int CreateTemporaryBeside(const fs::path& target, fs::path& name) {
    const std::string stem = target.filename().string() + ".tmp" + std::to_string(::getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string hidden(1, '.');
        hidden.append(stem).append(1, '-').append(std::to_string(attempt));
        name = target.parent_path() / hidden;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The file that writing `path` has to replace: symbolic links are followed,
// so a link keeps pointing at the saved file.
fs::path Target(const std::string& path) {
    std::error_code ec;
    fs::path target = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
    return ec ? fs::path(path) : target;
}

}  // namespace

bool ReadScenarioLines(const std::string& path, std::vector<std::string>& lines) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return false;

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
    const fs::path target = Target(path);
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) return false;

    fs::path temporary;
    const int fd = CreateTemporaryBeside(target, temporary);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (ok && existed) {
        // The saved file keeps the old one's permissions and, where allowed,
        // its owner.
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only the superuser may give a file away; the save goes on.
        }
    }
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

}  // namespace mirvol
