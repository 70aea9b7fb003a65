// Files are written with plain POSIX calls: the rename is what makes a replay
// appear whole or not at all.
#include "replay/store.h"

#include "surface/data_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace vorla {

namespace {

// Keeps writing after partial writes and retries after EINTR. Any other error, or a write of zero
// bytes, returns false.
bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// Reads errno, so it must be called right after the call that failed.
std::string reason(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

std::string replayFolder(const std::string& appDir) { return appDir + "/replays"; }

std::optional<std::string> writeReplayFile(const std::string& folder, const ReplayFile& replay, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    // EEXIST is accepted, so an existing folder is reused.
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return fail(reason("cannot create", folder));
    const std::string name = replayFileName(replay.time, replay.score);
    // The leading dot keeps findReplayFor from ever reading the temporary file.
    const std::string temp = folder + "/." + name + ".tmp";
    const std::string bytes = encodeReplay(replay);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(reason("cannot write", temp));
    // The data is synced to disk before it gets its final name. The failure reason is taken before
    // close, which may change errno.
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const std::string failure = ok ? "" : reason("cannot write", temp);
    // A close failure only counts when the write itself succeeded.
    if (::close(fd) != 0 && ok) ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        return fail(failure.empty() ? reason("cannot write", temp) : failure);
    }
    // link() refuses to replace: two games with the same second and score both stay.
    const std::string stem = name.substr(0, name.size() - 4);
    for (int n = 1; n < 1000; ++n) {
        const std::string path = folder + "/" + (n == 1 ? name : stem + "-" + std::to_string(n) + ".vrp");
        // Once linked, the temporary name is removed and only the final name remains.
        if (::link(temp.c_str(), path.c_str()) == 0) {
            ::unlink(temp.c_str());
            return path;
        }
        if (errno != EEXIST) {
            // A file system without hard links: a rename to a name not taken.
            struct stat st;
            // rename would replace a file already there, so a taken name is skipped first.
            if (::stat(path.c_str(), &st) == 0) continue;
            if (::rename(temp.c_str(), path.c_str()) == 0) return path;
            const std::string why = reason("cannot rename the replay to", path);
            ::unlink(temp.c_str());
            return fail(why);
        }
    }
    ::unlink(temp.c_str());
    // Reached when all 999 names are taken.
    return fail("too many replays named " + name + " in " + folder);
}

// Reads in 64 KiB chunks and gives up once the total passes maxBytes, so a file of exactly
// maxBytes is accepted. The gcount test keeps the last short chunk; an unopenable file or a read
// error returns empty.
std::optional<std::string> readReplayBytes(const std::string& path, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        bytes.append(buf, std::size_t(in.gcount()));
        if (bytes.size() > maxBytes) return std::nullopt;
    }
    if (in.bad()) return std::nullopt;
    return bytes;
}

// Only names ending in ".vrp" that do not start with '.' are tried, which leaves out the writer's
// temporary files.
std::optional<std::string> findReplayFor(const std::string& folder, const std::string& ledgerLine) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() > 4 && name[0] != '.' && name.compare(name.size() - 4, 4, ".vrp") == 0) names.push_back(name);
    }
    ::closedir(dir);
    // Names begin with the date and time: the newest is tried first.
    std::sort(names.rbegin(), names.rend());
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        // Only regular files: a pipe named like a replay would hang the record screen.
        auto bytes = readDataFile(path, 4u << 20);
        if (!bytes) continue;
        // Files that fail to parse are skipped.
        auto replay = parseReplay(*bytes);
        if (replay && replay->ledgerLine == ledgerLine) return path;
    }
    return std::nullopt;
}

}  // namespace vorla
