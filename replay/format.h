// The replay file: everything needed to play one finished game again and to
// check that it comes out the same. docs/replay-format.md describes the bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "replay/start_state.h"

namespace vorla {

// Written into every replay; a replay verifies bit for bit on any build of the
// same game version.
inline constexpr char kGameVersion[] = "1.0";
// 2 added what a game inherits from the games before it (the start's
// `carried`); a version-1 file is read with the fresh program's values there,
// which is how its recorder started every game.
inline constexpr int kReplayFormatVersion = 2;
inline constexpr int kOldestReplayFormatVersion = 1;
// A state digest is kept every this many ticks: the digest of tick 100 is
// taken when tick 101 arrives, before it runs (so it also covers the keys in
// between), and so on; a game of n ticks has replayDigestCount(n) of them.
inline constexpr long long kDigestInterval = 100;
long long replayDigestCount(long long ticks);
// Limits a reader holds a file to, so no file can make it work for long:
// four hours of ticks, and as many events as that many ticks could carry.
inline constexpr long long kMaxReplayTicks = 4LL * 3600 * 100;
inline constexpr std::size_t kMaxReplayEvents = 4u * 1000 * 1000;
inline constexpr std::size_t kMaxReplayText = 4096;

// One event as it reached the game, in the order it did.
struct ReplayEvent {
    enum Kind : std::uint8_t { Ticks = 0, Blink = 1, KeyDown = 2, KeyUp = 3 };
    Kind kind = Ticks;
    int count = 1;  // Ticks: how many frame ticks in a row
    int key = 0;    // KeyDown, KeyUp: virtual-key code (0..255)
    int shift = 0;  // KeyDown, KeyUp: modifier bits (0..7)
    bool operator==(const ReplayEvent& o) const {
        return kind == o.kind && count == o.count && key == o.key && shift == o.shift;
    }
};

// What a new game takes from outside itself.
struct ReplayStart {
    int difficulty = 0;  // 0 Easy .. 3 Lunatic
    int character = 1;   // 1 Tavi, 2 Pelora
    std::uint64_t seed = 0;
    double enemyLeft = 0, enemyTop = 0;  // the enemy starts where the last game left it
    int bombGauge = 0;                   // 1 after a game over, 0 in the first game
    CarriedState carried;                // the rest of what the last game handed on
};

struct ReplayFile {
    int formatVersion = kReplayFormatVersion;
    std::string gameVersion = kGameVersion;
    std::string playerName;  // UTF-8
    std::string time;        // "YYYY-MM-DD HH:MM:SS"
    std::string ledgerLine;  // exactly as written to Score.dat (GBK, no line end)
    ReplayStart start;
    long long score = 0;
    int sheep = 0;
    int graze = 0;
    long long ticks = 0;
    std::vector<std::uint32_t> digests;  // after tick 100, 200, ...
    std::vector<ReplayEvent> events;
};

std::string encodeReplay(const ReplayFile& replay);
// Empty optional and a one-line reason in *error when the bytes are not a
// replay this build can read.
std::optional<ReplayFile> parseReplay(const std::string& bytes, std::string* error = nullptr);

// "Easy" .. "Lunatic", "Tavi" / "Pelora"; empty outside the range.
std::string difficultyName(int difficulty);
std::string characterName(int character);
// "YYYYMMDD-HHMMSS-<score>.vrp" from a "YYYY-MM-DD HH:MM:SS" time.
std::string replayFileName(const std::string& time, long long score);

}  // namespace vorla
