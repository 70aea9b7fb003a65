// The child process each replay is verified in.
#include "server/verify_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <sstream>
#include <vector>

#include "records/ranking.h"

namespace vorla::rank {

namespace {

// The child reports one percent-encoded field per line, in this order.
// Address space for one verification: the game's state is small, a runaway is not.
constexpr rlim_t kChildMemory = rlim_t(1) << 31;

enum Field { kKind, kName, kDifficulty, kCharacter, kTime, kScore, kSheep, kTicks, kJson, kError, kFieldCount };

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

long long toNumber(const std::string& s) {
    try {
        return std::stoll(s);
    } catch (...) {
        return 0;
    }
}

}  // namespace

VerifyOutcome runVerifyChild(const std::string& program, const VerifyLimits& limits, const std::string& bytes) {
    VerifyOutcome out;
    int in[2], back[2];
    if (pipe2(in, O_CLOEXEC) != 0) {
        out.error = "cannot start the verifier";
        return out;
    }
    if (pipe2(back, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        out.error = "cannot start the verifier";
        return out;
    }
    const std::string limit = std::to_string(limits.cpuSeconds);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--verify-child"),
                    const_cast<char*>(limit.c_str()), nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec. The limits are
        // set here, so they hold whatever the child program does.
        dup2(in[0], 0);
        dup2(back[1], 1);
        // Nothing else of the server's: not its listening socket, not its database.
        close_range(3, ~0U, 0);
        const rlim_t cpu = rlim_t(limits.cpuSeconds);
        const rlimit cpuLimit{cpu, cpu + 1}, memory{kChildMemory, kChildMemory}, noCore{0, 0};
        setrlimit(RLIMIT_CPU, &cpuLimit);
        setrlimit(RLIMIT_AS, &memory);
        setrlimit(RLIMIT_CORE, &noCore);
        // Below the server's own threads: a burst of costly replays slows
        // the verifications down, never the pages and submissions.
        setpriority(PRIO_PROCESS, 0, 10);
        execv(argv[0], argv);
        _exit(127);
    }
    close(in[0]);
    close(back[1]);
    if (pid < 0) {
        close(in[1]);
        close(back[0]);
        out.error = "cannot start the verifier";
        return out;
    }
    writeAll(in[1], bytes.data(), bytes.size());
    close(in[1]);

    // The CPU limit stops a busy child; this wall-clock limit stops one that
    // is stuck without using the CPU.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4 * limits.cpuSeconds + 10);
    std::string report;
    char buf[4096];
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{back[0], POLLIN, 0};
        const int ready = poll(&p, 1, int(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        const ssize_t n = ::read(back[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (report.size() < 1 << 20) report.append(buf, size_t(n));
    }
    close(back[0]);
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || WIFSIGNALED(status)) {
        out.kind = VerifyOutcome::Kind::Failed;
        out.error = timedOut || WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL
                        ? "verification ran out of time"
                        : "the verifier failed on this file";
        return out;
    }

    std::vector<std::string> fields;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) fields.push_back(percentDecode(line).value_or(""));
    if (fields.size() < kFieldCount) {
        out.error = "the verifier gave no answer";
        return out;
    }
    const std::string& kind = fields[kKind];
    out.kind = kind == "reproduced" ? VerifyOutcome::Kind::Reproduced
               : kind == "mismatch" ? VerifyOutcome::Kind::Mismatch
               : kind == "invalid"  ? VerifyOutcome::Kind::Invalid
                                    : VerifyOutcome::Kind::Failed;
    out.recorded.name = fields[kName];
    out.recorded.difficulty = fields[kDifficulty];
    out.recorded.character = fields[kCharacter];
    out.recorded.time = fields[kTime];
    out.recorded.scoreText = fields[kScore];
    out.recorded.score = toNumber(fields[kScore]);
    out.recorded.sheep = toNumber(fields[kSheep]);
    out.ticks = toNumber(fields[kTicks]);
    out.json = fields[kJson];
    out.error = fields[kError];
    return out;
}

}  // namespace vorla::rank
