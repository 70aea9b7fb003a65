// One replay verification: the game's verifier in a child process under a
// CPU-time and memory limit, so a hostile or broken file can neither hang nor
// crash the server. The jobs come from the database (verify_jobs.h).
#pragma once

#include <string>

#include "server/submission.h"

namespace vorla::rank {

struct VerifyOutcome {
    enum class Kind { Reproduced, Mismatch, Invalid, Failed };
    Kind kind = Kind::Failed;
    Submission recorded;   // the game the replay says it is (Reproduced, Mismatch)
    long long ticks = 0;
    std::string json;      // the verifier's own report
    std::string error;     // Invalid, Failed
};

struct VerifyLimits {
    int workers = 2;
    int cpuSeconds = 5;
    size_t queue = 16;  // replays waiting for a worker; more uploads are refused
};

// Runs one verification: `program --verify-child CPU_SECONDS` with the file
// on standard input, under the CPU-time limit of `limits` and a memory limit.
VerifyOutcome runVerifyChild(const std::string& program, const VerifyLimits& limits, const std::string& bytes);

// The child's side: reads the file from standard input, verifies it and
// writes the outcome for runVerifyChild to read. Returns the exit status.
int verifyChildMain(int cpuSeconds);

}  // namespace vorla::rank
