// Replay verification off the request threads: a few workers, each running
// the game's verifier in a child process under a CPU-time and memory limit,
// so a hostile or broken file can neither hang nor crash the server.
#pragma once

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/submission.h"

namespace vorla::rank {

struct VerifyOutcome {
    enum class Kind { Reproduced, Mismatch, Invalid, Failed, Busy };
    Kind kind = Kind::Failed;
    Submission recorded;   // the game the replay says it is (Reproduced, Mismatch)
    long long ticks = 0;
    std::string json;      // the verifier's own report
    std::string error;     // Invalid, Failed, Busy
};

struct VerifyLimits {
    int workers = 2;
    int cpuSeconds = 5;
    size_t queue = 16;  // waiting replays beyond the busy workers; more are refused
};

class VerifyPool {
public:
    // `program` is run as `program --verify-child CPU_SECONDS` with the file
    // on standard input.
    VerifyPool(std::string program, VerifyLimits limits);
    ~VerifyPool();  // finishes the replays already taken, then stops

    // Blocks until this file is verified (or refused at once when the queue is full).
    VerifyOutcome verify(std::string fileBytes);
    // Replays waiting for a free worker.
    size_t waiting();

private:
    struct Job {
        std::string bytes;
        std::promise<VerifyOutcome> done;
    };
    void work();
    VerifyOutcome runChild(const std::string& bytes);

    std::string program_;
    VerifyLimits limits_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// Runs one verification: `program --verify-child CPU_SECONDS` with the file
// on standard input, under the CPU-time limit of `limits` and a memory limit.
VerifyOutcome runVerifyChild(const std::string& program, const VerifyLimits& limits, const std::string& bytes);

// The child's side: reads the file from standard input, verifies it and
// writes the outcome for runChild to read. Returns the exit status.
int verifyChildMain(int cpuSeconds);

}  // namespace vorla::rank
