// Atomic file replacement; see file_replace.h.
#include "frontend/file_replace.h"
#include "frontend/language.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorla {

bool replaceFile(const std::string& path, const std::string& bytes, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // A new file gets 0644; an existing one keeps its own permission bits, setuid, setgid and
    // sticky included, through the fchmod below.
    mode_t mode = 0644;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return fail(tr("不是普通文件"));
        // Checked on the mode bits, not access(): the game may run as root.
        if ((st.st_mode & 0222) == 0) return fail(tr("文件是只读的"));
        mode = st.st_mode & 07777;
    }
    // The temporary file sits beside the target, so rename replaces it in one step on the same
    // file system.
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail(trf("无法写入（{}）", {std::strerror(errno)}));
    size_t done = 0;
    bool ok = true;
    // Short writes continue from where they stopped and EINTR retries; a zero-byte write counts as
    // failure so the loop cannot spin.
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += size_t(n);
    }
    const int savedErrno = errno;
    ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    // close comes first in the expression so the descriptor is closed even when an earlier step
    // failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(ok ? errno : savedErrno);
        ::unlink(temp.c_str());
        return fail(trf("无法写入（{}）", {why}));
    }
    return true;
}

}  // namespace vorla
