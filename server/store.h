// Every query of the ranking, written once for both engines.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/database.h"
#include "server/submission.h"

namespace vorla::rank {

struct Entry {
    long long id = 0;
    std::string name;
    long long score = 0;
    long long sheep = 0;
    std::string difficulty;
    std::string character;
    std::string clientTime;
    long long receivedAt = 0;  // Unix seconds, the server's clock
    bool verified = false;
    long long replayId = 0;    // 0: no replay
};

struct Added {
    long long id = 0;
    bool duplicate = false;  // the same game was already stored a moment ago
};

inline constexpr long long kDuplicateWindowSeconds = 600;

// A game's place on its difficulty's board (1 is the best) among `total` games.
struct Place {
    long long place = 0;
    long long total = 0;
};

class RankStore {
public:
    explicit RankStore(Database& db) : db_(db) {}

    // Counts one request from `address` at `now`; false once the address
    // has sent more than `limit` in the sixty seconds before (0: no limit).
    bool allowRequest(const std::string& address, long long now, long long limit);
    // Counts `count` requests of `address` at `now` on `c` (inside the
    // caller's transaction, if any); how many of them, the first ones, are
    // within `limit`. The window slides: the previous minute's count weighs
    // as much as the part of it still within sixty seconds, so a burst
    // across the turn of a minute is no double allowance. The cost is a few
    // index lookups whatever the table holds.
    long long countRequests(Connection& c, const std::string& address, long long now, long long count,
                            long long limit);
    // Forgets the counts older than the previous minute, at most once a
    // minute per server, in a transaction of its own (inside a batch it
    // could make two servers' transactions wait on each other). With the
    // index on the minute it costs what it removes, not the table's size.
    void sweepRateCounts(long long now);

    // Stores a checked submission, unless the very same one (every field) was
    // stored within the last ten minutes.
    Added add(const Submission& s, const std::string& address, long long now);
    // The same on `c` inside the caller's transaction; on PostgreSQL the
    // caller first takes lockGame for it (several games: in the order of
    // gameLockKey, so two servers' transactions never wait on each other).
    static Added addOn(Connection& c, Dialect d, const Submission& s, const std::string& address, long long now);
    static void lockGame(Connection& c, const Submission& s);
    static long long gameLockKey(const Submission& s);

    // Best first; `character` empty for both heroines.
    std::vector<Entry> leaderboard(const std::string& difficulty, const std::string& character, int limit, int offset);
    // The place of the stored game with these fields (the earliest, when the
    // same game was stored more than once); none when there is no such game.
    std::optional<Place> place(const std::string& difficulty, const std::string& name, long long score,
                               const std::string& clientTime);
    // The same order, continuing after the game ranked (score, id), skipping
    // `skip` more: a deep page found from a known place instead of counting
    // every row above it.
    std::vector<Entry> leaderboardAfter(const std::string& difficulty, const std::string& character, int limit,
                                        int skip, long long score, long long id);
    // The (score, id) of the entry at `index` (0 is the best), if there is one.
    std::optional<std::pair<long long, long long>> boardKeyAt(const std::string& difficulty,
                                                              const std::string& character, int index);
    // Newest first.
    std::vector<Entry> playerGames(const std::string& name, int limit);
    std::optional<Entry> find(long long id);

    // The newest unverified submission that matches a replay's record.
    std::optional<long long> matchUnverified(const Submission& s);
    // Stores the replay and marks its submission verified, together; nothing
    // when the submission was verified already (by a twin upload).
    std::optional<long long> attachReplay(long long submissionId, const std::string& bytes, long long ticks,
                           const std::string& result, long long now);
    // The same inside the caller's transaction on `c`; nothing stored and
    // nullopt when the submission was verified already.
    static std::optional<long long> attachReplayOn(Connection& c, long long submissionId, const std::string& bytes,
                                                   long long ticks, const std::string& result, long long now);
    static std::optional<long long> matchUnverifiedOn(Connection& c, const Submission& s);
    std::optional<std::string> replayBytes(long long replayId);
    // Whether the replay exists and is the one that verified its game.
    bool hasVerifiedReplay(long long replayId);

    // A replay's game belongs to one submission: claims its fingerprints
    // (replay/fingerprint.h) for this one, all or none; false when any of them
    // was claimed for another submission.
    bool claimReplay(const std::vector<std::string>& fingerprints, long long submissionId, long long now);
    // The same inside the caller's transaction on `c`.
    static bool claimReplayOn(Connection& c, const std::vector<std::string>& fingerprints, long long submissionId,
                              long long now);
    // Claims the fingerprints of replays verified before they were kept (at
    // start-up); returns how many replays it claimed for.
    int fingerprintOlderReplays();

    // Whether the database takes writes: a real write, at most once a
    // second (a probe under way or a recent one answers for it), so a full
    // disk or a read-only database is reported, not only one that is down.
    bool healthy();

private:
    Database& db_;
    std::atomic<long long> sweptMinute_{0};
    std::mutex probeMutex_;
    std::atomic<bool> probeOk_{true};
    bool probed_ = false;
    std::chrono::steady_clock::time_point probedAt_;
};

}  // namespace vorla::rank
