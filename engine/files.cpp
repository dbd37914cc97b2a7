/*
 * Opens files by name without blocking, keeps only regular files and reads them within a byte
 * limit that depends on what they are read as. OpenChecked opens with O_NONBLOCK so that a FIFO or
 * device cannot stall the open. It then uses fstat to reject anything that is not a regular file
 * and clears O_NONBLOCK again. The open descriptor is held by the RAII Descriptor, which closes it
 * on every early return and passes ownership out through release. ReadFileBytes reads the
 * descriptor in 64 KiB chunks, and OpenRegularFile wraps it in a stdio File.
 */
#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mirvol {

namespace {

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes any descriptor already held before taking the new one, so no descriptor is leaked.
    void reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Gives up ownership: the destructor then sees -1 and closes nothing.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Opens without waiting for a pipe's writer and checks the kind of file;
// the status says why there is no descriptor.
ReadStatus OpenChecked(const std::string& name, Descriptor& out, struct stat& st) {
    // c_str() would cut a name at an embedded zero byte and open a different file, so such a name
    // counts as missing.
    if (name.empty() || name.find('\0') != std::string::npos) return ReadStatus::Missing;
    // O_CLOEXEC keeps the descriptor out of programs started by exec, and O_NOCTTY stops a
    // terminal from becoming the controlling terminal.
    Descriptor fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing
                       : errno == EISDIR                         ? ReadStatus::NotRegular
                                                                 : ReadStatus::Failed;
    if (::fstat(fd.get(), &st) != 0) return ReadStatus::Failed;
    if (!S_ISREG(st.st_mode)) return ReadStatus::NotRegular;
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return ReadStatus::Failed;
    // Ownership moves to `out` only here, on success; on every earlier return the local Descriptor
    // closes the file.
    out.reset(fd.release());
    return ReadStatus::Read;
}

FileIdentity Identity(const struct stat& st) {
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

}  // namespace

std::size_t ReadLimit(FileUse use) {
    switch (use) {
        case FileUse::Scenario: return kMaxScenarioBytes;
        case FileUse::Walkthrough: return kMaxWalkthroughBytes;
        case FileUse::Save: return kMaxSaveBytes;
        case FileUse::Page: return kMaxPageBytes;
        case FileUse::Recovery: return kMaxRecoveryBytes;
    }
    // Reached only for a value outside the enumerators; it falls back to the scenario limit.
    return kMaxScenarioBytes;
}

ReadStatus ReadFileBytes(const std::string& name, std::string& bytes, FileUse use,
                         FileIdentity* identity) {
    Descriptor fd(-1);
    struct stat st {};
    const ReadStatus opened = OpenChecked(name, fd, st);
    if (opened != ReadStatus::Read) return opened;
    const std::size_t limit = ReadLimit(use);
    // The size is checked before any allocation or reading; for example, a 2 MiB save against the
    // 1 MiB limit gives TooLarge at once.
    if (static_cast<unsigned long long>(st.st_size) > limit) return ReadStatus::TooLarge;
    if (identity) *identity = Identity(st);
    std::string read;
    read.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        // A read interrupted by a signal is retried instead of counted as failed.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ReadStatus::Failed;
        if (n == 0) break;
        // A file that grew while it was read is not read past the limit.
        if (read.size() + static_cast<std::size_t>(n) > limit) return ReadStatus::TooLarge;
        read.append(buffer, static_cast<std::size_t>(n));
    }
    // `bytes` is assigned only on success; on any failure the caller's string keeps its old
    // contents.
    bytes = std::move(read);
    return ReadStatus::Read;
}

File OpenRegularFile(const std::string& name, FileIdentity* identity) {
    Descriptor fd(-1);
    struct stat st {};
    if (OpenChecked(name, fd, st) != ReadStatus::Read) return {};
    // fdopen takes over the descriptor only when it succeeds, so release comes after the check; on
    // failure the Descriptor closes it.
    File file(::fdopen(fd.get(), "rb"));
    if (!file) return {};
    fd.release();
    if (identity) *identity = Identity(st);
    return file;
}

bool CanReadRegularFile(const std::string& name) { return OpenRegularFile(name) != nullptr; }

bool ReadRegularFile(const std::string& name, std::string& bytes, FileIdentity* identity) {
    return ReadFileBytes(name, bytes, FileUse::Scenario, identity) == ReadStatus::Read;
}

// Unlike the fstat above, stat follows links and does not require a regular file.
bool IdentityOf(const std::string& name, FileIdentity& identity) {
    struct stat st {};
    if (name.empty() || ::stat(name.c_str(), &st) != 0) return false;
    identity = Identity(st);
    return true;
}

}  // namespace mirvol
