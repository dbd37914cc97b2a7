#include "scenario/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace mirvol {

namespace fs = std::filesystem;

namespace {

int SystemOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

// Writes all of `bytes` to the descriptor; false on any failure.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = FileWriteCalls().write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Creates a new file beside `target` that no one else uses; answers its
// descriptor (-1 on failure) and its name.
int CreateTemporaryBeside(const fs::path& target, fs::path& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target.parent_path() /
               ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
                std::to_string(attempt));
        const int fd = FileWriteCalls().open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The file that writing `path` has to replace: symbolic links are followed,
// so a link keeps pointing at the written file.
fs::path Target(const std::string& path) {
    std::error_code ec;
    fs::path target = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
    return ec ? fs::path(path) : target;
}

}  // namespace

WriteCalls SystemWriteCalls() { return {SystemOpen, ::write, ::fsync, ::rename}; }

WriteCalls& FileWriteCalls() {
    static WriteCalls calls = SystemWriteCalls();
    return calls;
}

bool ReplaceFile(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    const fs::path target = Target(path);
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) return false;

    fs::path temporary;
    const int fd = CreateTemporaryBeside(target, temporary);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes) && FileWriteCalls().fsync(fd) == 0;
    if (ok && existed) {
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only the superuser may give a file away; the write goes on.
        }
    }
    ok = ::close(fd) == 0 && ok;
    ok = ok && FileWriteCalls().rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

bool AppendToFile(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    const int fd =
        FileWriteCalls().open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return false;
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flags >= 0 &&
              ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && WriteAll(fd, bytes);
    ok = ::close(fd) == 0 && ok;
    return ok;
}

}  // namespace mirvol
