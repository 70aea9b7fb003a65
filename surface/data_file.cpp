// Regular-file-only opening; see data_file.h.
#include "surface/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace vorla {

int openDataFile(const std::string& path, int flags, unsigned mode) {
    // O_NONBLOCK makes opening a pipe return at once instead of waiting for its
    // other end; it is dropped again once the file is known to be regular.
    int fd;
    do fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode_t(mode));
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st;
    const bool known = ::fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        const int why = known && S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = why;
        return -1;
    }
    if (!(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

namespace {

// Reads up to limit bytes; wholeOnly refuses a file longer than limit.
std::optional<std::string> readUpTo(const std::string& path, size_t limit, bool wholeOnly) {
    const int fd = openDataFile(path, O_RDONLY);
    if (fd < 0) return std::nullopt;
    struct stat st;
    if (::fstat(fd, &st) != 0 || (wholeOnly && std::uint64_t(st.st_size) > limit)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(std::min<std::uint64_t>(std::uint64_t(st.st_size), limit));
    char buf[65536];
    bool ok = true;
    while (bytes.size() <= limit) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        bytes.append(buf, size_t(n));
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    if (bytes.size() > limit) {
        if (wholeOnly) return std::nullopt;  // it grew while we read
        bytes.resize(limit);
    }
    return bytes;
}

}  // namespace

std::optional<std::string> readDataFile(const std::string& path, size_t maxBytes) {
    return readUpTo(path, maxBytes, true);
}

std::optional<std::string> readDataFileHead(const std::string& path, size_t maxBytes) {
    return readUpTo(path, maxBytes, false);
}

}  // namespace vorla
