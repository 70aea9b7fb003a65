// The child process of a verification: the game's own verifier on the file
// from standard input, its outcome written for VerifyPool to read.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "records/ranking.h"
#include "replay/verifier.h"
#include "server/verify_pool.h"

namespace vorla::rank {

int verifyChildMain(int) {
    // The pool has already limited this process's CPU time and memory.
    std::string bytes;
    char buf[65536];
    for (ssize_t n; (n = ::read(0, buf, sizeof buf)) != 0;) {
        if (n < 0) return 1;
        bytes.append(buf, size_t(n));
    }
    const VerifyResult r = verifyReplay(bytes);
    const char* kind = r.status == VerifyResult::Status::Reproduced ? "reproduced"
                       : r.status == VerifyResult::Status::Mismatch ? "mismatch"
                       : r.status == VerifyResult::Status::Unreachable ? "unreachable"
                                                                    : "invalid";
    const ReplaySummary& s = r.recorded;
    const std::string fields[] = {kind,
                                  s.playerName,
                                  s.difficulty,
                                  s.character,
                                  s.time,
                                  std::to_string(s.score),
                                  std::to_string(s.sheep),
                                  std::to_string(r.ticks),
                                  r.json(),
                                  r.error};
    std::string out;
    for (const std::string& f : fields) out += percentEncode(f) + "\n";
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace vorla::rank
