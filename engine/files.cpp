#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirvol {

File OpenRegularFile(const std::string& name, FileIdentity* identity) {
    if (name.empty()) return {};
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {};
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return {};
    }
    File file(::fdopen(fd, "rb"));
    if (!file) {
        ::close(fd);
        return {};
    }
    if (identity) *identity = {static_cast<unsigned long long>(st.st_dev),
                               static_cast<unsigned long long>(st.st_ino)};
    return file;
}

bool CanReadRegularFile(const std::string& name) { return OpenRegularFile(name) != nullptr; }

bool ReadRegularFile(const std::string& name, std::string& bytes, FileIdentity* identity) {
    File file = OpenRegularFile(name, identity);
    if (!file) return false;
    bytes.clear();
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, got);
    return !std::ferror(file.get());
}

}  // namespace mirvol
