// Verifying a replay without a window: the game logic runs on a headless
// platform as fast as it can, fed the recorded events, and its result and state
// digests are compared with what the file states. Used by `vorla
// --verify-replay` and linked by the ranking server.
#pragma once

#include <string>

namespace vorla {

// What the file says about its game.
struct ReplaySummary {
    std::string gameVersion;
    std::string playerName;  // UTF-8
    std::string difficulty;  // "Easy", "Normal", "Hard" or "Lunatic"
    std::string character;   // "Tavi" or "Pelora"
    std::string time;        // "YYYY-MM-DD HH:MM:SS", the text the ranking request sends
    std::string ledgerLine;  // the line as written to Score.dat (GBK bytes, no line end)
    long long score = 0;
    int sheep = 0;
    int graze = 0;
    long long ticks = 0;
};

struct VerifyResult {
    // Unreachable: a readable replay whose start no real run can leave behind
    // (the game is not played).
    enum class Status { Reproduced = 0, Mismatch = 1, Invalid = 2, Unreachable = 3 };
    Status status = Status::Invalid;  // also the exit status of --verify-replay
    ReplaySummary recorded;           // as the file states it (valid unless Invalid)
    // As reproduced.
    long long score = 0;
    int sheep = 0;
    int graze = 0;
    long long ticks = 0;
    long long firstMismatchTick = -1;  // -1: none
    std::string error;                 // Invalid, Unreachable: a clear one-line message
    // The one JSON line --verify-replay prints (no line end).
    std::string json() const;
};

// Never throws, never hangs: the work is bounded by what a file can claim.
VerifyResult verifyReplay(const std::string& fileBytes);

}  // namespace vorla
