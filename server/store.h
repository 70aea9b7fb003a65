// Every query of the ranking, written once for both engines.
#pragma once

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

class RankStore {
public:
    explicit RankStore(Database& db) : db_(db) {}

    // Counts one request from `address` in the minute of `now`; false once
    // the address has sent more than `limit` this minute (0: no limit).
    bool allowRequest(const std::string& address, long long now, long long limit);

    // Stores a checked submission, unless the very same one (every field) was
    // stored within the last ten minutes.
    Added add(const Submission& s, const std::string& address, long long now);

    // Best first; `character` empty for both heroines.
    std::vector<Entry> leaderboard(const std::string& difficulty, const std::string& character, int limit, int offset);
    // Newest first.
    std::vector<Entry> playerGames(const std::string& name, int limit);
    std::optional<Entry> find(long long id);

    // The newest unverified submission that matches a replay's record.
    std::optional<long long> matchUnverified(const Submission& s);
    // Stores the replay and marks its submission verified, together; nothing
    // when the submission was verified already (by a twin upload).
    std::optional<long long> attachReplay(long long submissionId, const std::string& bytes, long long ticks,
                           const std::string& result, long long now);
    std::optional<std::string> replayBytes(long long replayId);
    // Whether the replay exists and is the one that verified its game.
    bool hasVerifiedReplay(long long replayId);

    bool healthy();

private:
    Database& db_;
};

}  // namespace vorla::rank
