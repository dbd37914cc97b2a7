#include "scenario/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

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

// The temporary files of writes of `target` start with this, then the
// writing process's id, "-" and a number.
std::string TemporaryPrefix(const fs::path& target) {
    return "." + target.filename().string() + ".tmp";
}

// Removes the temporary files beside `target` that writes by processes no
// longer running left behind.
void RemoveLeftovers(const fs::path& target) {
    const std::string prefix = TemporaryPrefix(target);
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(target.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const std::string rest = name.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos || dash > 9 ||
            rest.find_first_not_of("0123456789-") != std::string::npos)
            continue;
        const long pid = std::stol(rest.substr(0, dash));
        if (pid == ::getpid() || pid <= 0) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        fs::remove(entry.path(), ec);
    }
}

// Reads what is left of the open file from where it stands.
bool ReadRest(int fd, std::string& bytes) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// Writes the whole text over the file itself: for a file whose folder takes
// no new files.  The old bytes are read first; when the write fails they are
// written back over it (the old file's blocks are still its own, so a full
// disk does not stop that) and the file gets its old length again.
bool WriteInPlace(const fs::path& target, std::string_view bytes) {
    const int fd = FileWriteCalls().open(target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
    if (fd < 0) return false;
    struct stat st {};
    std::string old;
    const int flags = ::fcntl(fd, F_GETFL);
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flags >= 0 &&
              ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && ReadRest(fd, old) &&
              ::lseek(fd, 0, SEEK_SET) == 0;
    if (!ok) {
        ::close(fd);
        return false;
    }
    ok = WriteAll(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 &&
         FileWriteCalls().fsync(fd) == 0;
    if (!ok) {
        std::string_view rest = old;
        bool back = ::lseek(fd, 0, SEEK_SET) == 0;
        while (back && !rest.empty()) {
            const ssize_t n = ::write(fd, rest.data(), rest.size());
            if (n < 0 && errno == EINTR) continue;
            back = n > 0;
            if (back) rest.remove_prefix(static_cast<std::size_t>(n));
        }
        if (back && ::ftruncate(fd, static_cast<off_t>(old.size())) == 0) ::fsync(fd);
    }
    ok = ::close(fd) == 0 && ok;
    return ok;
}

// Creates a new file beside `target` that no one else uses; answers its
// descriptor (-1 on failure) and its name.
int CreateTemporaryBeside(const fs::path& target, fs::path& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target.parent_path() /
               (TemporaryPrefix(target) + std::to_string(::getpid()) + "-" + std::to_string(attempt));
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

WriteResult WriteFileAtomically(const std::string& path, std::string_view bytes) {
    if (path.empty()) return WriteResult::Failed;
    const fs::path target = Target(path);
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) return WriteResult::Failed;

    RemoveLeftovers(target);
    fs::path temporary;
    const int fd = CreateTemporaryBeside(target, temporary);
    if (fd < 0) {
        const bool noRoom = errno == EACCES || errno == EPERM || errno == EROFS;
        if (existed && noRoom && ::access(target.c_str(), W_OK) == 0 && WriteInPlace(target, bytes))
            return WriteResult::InPlace;
        return WriteResult::Failed;
    }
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
    return ok ? WriteResult::Replaced : WriteResult::Failed;
}

bool ReplaceFile(const std::string& path, std::string_view bytes) {
    return WriteFileAtomically(path, bytes) != WriteResult::Failed;
}

WriteRefusal CheckReplace(const std::string& path, const std::vector<FileIdentity>& gameFiles,
                          bool writeProtected) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return WriteRefusal::None;  // a new file
    if (!S_ISREG(st.st_mode)) return WriteRefusal::NotRegular;
    const FileIdentity identity{static_cast<unsigned long long>(st.st_dev),
                                static_cast<unsigned long long>(st.st_ino)};
    for (const FileIdentity& game : gameFiles)
        if (game == identity) return WriteRefusal::GameFile;
    if (!writeProtected && ::access(path.c_str(), W_OK) != 0) return WriteRefusal::NotWritable;
    return WriteRefusal::None;
}

std::string_view WriteRefusalText(WriteRefusal refusal) {
    switch (refusal) {
        case WriteRefusal::GameFile: return kWriteGameFileText;
        case WriteRefusal::NotWritable: return kWriteProtectedText;
        case WriteRefusal::NotRegular: return kWriteNotRegularText;
        case WriteRefusal::None: break;
    }
    return {};
}

bool AppendToFile(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    const int fd =
        FileWriteCalls().open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return false;
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    bool ok = regular && flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 &&
              WriteAll(fd, bytes) && (bytes.empty() || FileWriteCalls().fsync(fd) == 0);
    // A part written is taken back: the file gets its old length again.
    if (!ok && regular && ::ftruncate(fd, st.st_size) == 0) FileWriteCalls().fsync(fd);
    ok = ::close(fd) == 0 && ok;
    return ok;
}

}  // namespace mirvol
