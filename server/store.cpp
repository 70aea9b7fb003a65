// The ranking's queries. Parameters are numbered in order of first use, the
// one spelling SQLite and PostgreSQL both take.
#include "server/store.h"

#include <algorithm>
#include <ctime>

#include "replay/fingerprint.h"

namespace vorla::rank {

namespace {

long long number(const std::optional<std::string>& v) { return v ? std::stoll(*v) : 0; }

const char kColumns[] =
    "id, name, score, sheep, difficulty, heroine, client_time, received_at, verified, replay_id";

std::vector<Entry> entries(const Rows& rows) {
    std::vector<Entry> out;
    out.reserve(rows.size());
    for (const Row& r : rows) {
        Entry e;
        e.id = number(r[0]);
        e.name = r[1].value_or("");
        e.score = number(r[2]);
        e.sheep = number(r[3]);
        e.difficulty = r[4].value_or("");
        e.character = r[5].value_or("");
        e.clientTime = r[6].value_or("");
        e.receivedAt = number(r[7]);
        e.verified = number(r[8]) != 0;
        e.replayId = number(r[9]);
        out.push_back(std::move(e));
    }
    return out;
}

// FNV-1a over every field that makes two submissions the same game. The
// migrations' own lock (7460) may collide with it; that only makes one wait.
long long submissionLockKey(const Submission& s) {
    unsigned long long h = 14695981039346656037ULL;
    auto mix = [&h](const std::string& field) {
        for (unsigned char c : field) h = (h ^ c) * 1099511628211ULL;
        h = (h ^ 0xFF) * 1099511628211ULL;  // a separator no UTF-8 text holds
    };
    for (const std::string& f : {s.name, std::to_string(s.score), std::to_string(s.sheep), s.difficulty, s.character, s.time})
        mix(f);
    return static_cast<long long>(h);
}

}  // namespace

bool RankStore::allowRequest(const std::string& address, long long now, long long limit) {
    if (limit <= 0) return true;
    bool allowed;
    {
        auto c = db_.acquire();
        allowed = countRequests(*c, address, now, 1, limit) == 1;
    }
    sweepRateCounts(now);
    return allowed;
}

long long RankStore::countRequests(Connection& c, const std::string& address, long long now, long long count,
                                   long long limit) {
    if (limit <= 0) return count;
    const long long minute = now / 60;
    // One round trip: the new count and the previous minute's together.
    const Rows r = c.query(
        "INSERT INTO rate_counts (address, minute, hits) VALUES ($1, $2, $3) "
        "ON CONFLICT (address, minute) DO UPDATE SET hits = rate_counts.hits + excluded.hits "
        "RETURNING hits, (SELECT p.hits FROM rate_counts p WHERE p.address = $1 AND p.minute = $4)",
        {Param(address), Param(minute), Param(count), Param(minute - 1)});
    const long long total = r.empty() ? count : number(r[0][0]);
    const long long previous = r.empty() ? 0 : number(r[0][1]);
    // Whole requests only: a carried fraction still takes a whole place.
    const long long carried = (previous * (60 - now % 60) + 59) / 60;
    const long long allowed = std::clamp(limit - carried - (total - count), 0LL, count);
    return allowed;
}

void RankStore::sweepRateCounts(long long now) {
    const long long minute = now / 60;
    long long swept = sweptMinute_.load();
    if (swept >= minute || !sweptMinute_.compare_exchange_strong(swept, minute)) return;
    try {
        db_.query("DELETE FROM rate_counts WHERE minute < $1", {Param(minute - 1)});
    } catch (const DatabaseError&) {
        // Two servers sweeping at once may trip over each other: what is
        // left goes with the next minute's sweep.
    }
}

Added RankStore::add(const Submission& s, const std::string& address, long long now) {
    auto c = db_.acquire();
    if (db_.dialect() == Dialect::Sqlite) return addOn(*c, db_.dialect(), s, address, now);
    Transaction t(*c);
    lockGame(*c, s);
    const Added a = addOn(*c, db_.dialect(), s, address, now);
    t.commit();
    return a;
}

long long RankStore::gameLockKey(const Submission& s) { return submissionLockKey(s); }

void RankStore::lockGame(Connection& c, const Submission& s) {
    // PostgreSQL's NOT EXISTS cannot see a twin that another connection is
    // inserting at the same moment, so both would be stored. A lock on the
    // game's fields, held until commit, makes the twins take turns; the
    // second then sees the first. Unrelated games sharing a key only wait a
    // moment. (SQLite takes its write lock before the statement reads: the
    // check and the insert are already one step there.)
    c.query("SELECT pg_advisory_xact_lock(CAST($1 AS BIGINT))", {Param(submissionLockKey(s))});
}

Added RankStore::addOn(Connection& c, Dialect, const Submission& s, const std::string& address, long long now) {
    static const char kInsertUnlessRecent[] =
        "INSERT INTO submissions (name, score, sheep, difficulty, heroine, client_time, received_at, address) "
        "SELECT CAST($1 AS TEXT), CAST($2 AS BIGINT), CAST($3 AS BIGINT), CAST($4 AS TEXT), CAST($5 AS TEXT), "
        "CAST($6 AS TEXT), CAST($7 AS BIGINT), CAST($8 AS TEXT) "
        "WHERE NOT EXISTS (SELECT 1 FROM submissions WHERE name = $1 AND score = CAST($2 AS BIGINT) "
        "AND sheep = CAST($3 AS BIGINT) AND difficulty = $4 AND heroine = $5 AND client_time = $6 "
        "AND received_at > CAST($9 AS BIGINT)) RETURNING id";
    const Rows r = c.query(kInsertUnlessRecent, {Param(s.name), Param(s.score), Param(s.sheep), Param(s.difficulty),
                                                 Param(s.character), Param(s.time), Param(now), Param(address),
                                                 Param(now - kDuplicateWindowSeconds)});
    Added a;
    if (r.empty())
        a.duplicate = true;
    else
        a.id = number(r[0][0]);
    return a;
}

std::vector<Entry> RankStore::leaderboard(const std::string& difficulty, const std::string& character, int limit,
                                          int offset) {
    const std::string select = std::string("SELECT ") + kColumns + " FROM submissions ";
    if (character.empty())
        return entries(db_.query(select + "WHERE difficulty = $1 ORDER BY score DESC, id LIMIT $2 OFFSET $3",
                                 {Param(difficulty), Param(limit), Param(offset)}));
    return entries(db_.query(select + "WHERE difficulty = $1 AND heroine = $2 ORDER BY score DESC, id LIMIT $3 OFFSET $4",
                             {Param(difficulty), Param(character), Param(limit), Param(offset)}));
}

std::optional<Place> RankStore::place(const std::string& difficulty, const std::string& name, long long score,
                                      const std::string& clientTime) {
    const Rows game = db_.query(
        "SELECT id FROM submissions WHERE name = $1 AND score = CAST($2 AS BIGINT) AND difficulty = $3 "
        "AND client_time = $4 ORDER BY id LIMIT 1",
        {Param(name), Param(score), Param(difficulty), Param(clientTime)});
    if (game.empty()) return std::nullopt;
    // Ahead of it: every better score, and the same score stored earlier,
    // exactly as the board orders them.
    const Rows counts = db_.query(
        "SELECT (SELECT COUNT(*) FROM submissions WHERE difficulty = $1 AND (score > CAST($2 AS BIGINT) "
        "OR (score = CAST($2 AS BIGINT) AND id < CAST($3 AS BIGINT)))), "
        "(SELECT COUNT(*) FROM submissions WHERE difficulty = $1)",
        {Param(difficulty), Param(score), Param(number(game[0][0]))});
    Place p;
    p.place = number(counts.at(0)[0]) + 1;
    p.total = number(counts.at(0)[1]);
    return p;
}

std::vector<Entry> RankStore::leaderboardAfter(const std::string& difficulty, const std::string& character,
                                               int limit, int skip, long long score, long long id) {
    // "score <= $2" is the index range both engines seek to; the rest only
    // drops the ties ranked before the known place.
    const std::string select = std::string("SELECT ") + kColumns + " FROM submissions ";
    if (character.empty())
        return entries(db_.query(select + "WHERE difficulty = $1 AND score <= CAST($2 AS BIGINT) "
                                          "AND (score < CAST($2 AS BIGINT) OR id > CAST($3 AS BIGINT)) "
                                          "ORDER BY score DESC, id LIMIT $4 OFFSET $5",
                                 {Param(difficulty), Param(score), Param(id), Param(limit), Param(skip)}));
    return entries(db_.query(select + "WHERE difficulty = $1 AND heroine = $2 AND score <= CAST($3 AS BIGINT) "
                                      "AND (score < CAST($3 AS BIGINT) OR id > CAST($4 AS BIGINT)) "
                                      "ORDER BY score DESC, id LIMIT $5 OFFSET $6",
                             {Param(difficulty), Param(character), Param(score), Param(id), Param(limit), Param(skip)}));
}

std::optional<std::pair<long long, long long>> RankStore::boardKeyAt(const std::string& difficulty,
                                                                     const std::string& character, int index) {
    // Only the index's own columns: both engines answer from the index alone.
    const Rows r =
        character.empty()
            ? db_.query("SELECT score, id FROM submissions WHERE difficulty = $1 ORDER BY score DESC, id LIMIT 1 OFFSET $2",
                        {Param(difficulty), Param(index)})
            : db_.query("SELECT score, id FROM submissions WHERE difficulty = $1 AND heroine = $2 "
                        "ORDER BY score DESC, id LIMIT 1 OFFSET $3",
                        {Param(difficulty), Param(character), Param(index)});
    if (r.empty()) return std::nullopt;
    return std::make_pair(number(r[0][0]), number(r[0][1]));
}

std::vector<Entry> RankStore::playerGames(const std::string& name, int limit) {
    return entries(db_.query(std::string("SELECT ") + kColumns +
                                 " FROM submissions WHERE name = $1 ORDER BY received_at DESC, id DESC LIMIT $2",
                             {Param(name), Param(limit)}));
}

std::optional<Entry> RankStore::find(long long id) {
    auto found = entries(db_.query(std::string("SELECT ") + kColumns + " FROM submissions WHERE id = $1", {Param(id)}));
    if (found.empty()) return std::nullopt;
    return found.front();
}

std::optional<long long> RankStore::matchUnverified(const Submission& s) {
    auto c = db_.acquire();
    return matchUnverifiedOn(*c, s);
}

std::optional<long long> RankStore::matchUnverifiedOn(Connection& c, const Submission& s) {
    const Rows r = c.query(
        "SELECT id FROM submissions WHERE name = $1 AND score = CAST($2 AS BIGINT) AND sheep = CAST($3 AS BIGINT) "
        "AND difficulty = $4 AND heroine = $5 AND client_time = $6 AND verified = 0 ORDER BY id DESC LIMIT 1",
        {Param(s.name), Param(s.score), Param(s.sheep), Param(s.difficulty), Param(s.character), Param(s.time)});
    if (r.empty()) return std::nullopt;
    return number(r[0][0]);
}

std::optional<long long> RankStore::attachReplay(long long submissionId, const std::string& bytes, long long ticks,
                                                 const std::string& result, long long now) {
    auto c = db_.acquire();
    Transaction t(*c);
    const auto id = attachReplayOn(*c, submissionId, bytes, ticks, result, now);
    // Nothing to keep when another upload got there first (rolled back as
    // the transaction goes out of scope).
    if (id) t.commit();
    return id;
}

std::optional<long long> RankStore::attachReplayOn(Connection& c, long long submissionId, const std::string& bytes,
                                                   long long ticks, const std::string& result, long long now) {
    // Two uploads of one replay at the same moment both find the game
    // unverified; only the first marks it. The mark comes first, so the
    // second stores no bytes at all.
    const Rows marked = c.query("UPDATE submissions SET verified = 1 WHERE id = $1 AND verified = 0 RETURNING id",
                                {Param(submissionId)});
    if (marked.empty()) return std::nullopt;
    const Rows r = c.query(
        "INSERT INTO replays (submission_id, bytes, ticks, result, received_at) VALUES ($1, $2, $3, $4, $5) "
        "RETURNING id",
        {Param(submissionId), Param::bytes(bytes), Param(ticks), Param(result), Param(now)});
    const long long id = number(r.at(0)[0]);
    c.query("UPDATE submissions SET replay_id = $1 WHERE id = $2", {Param(id), Param(submissionId)});
    return id;
}

std::optional<std::string> RankStore::replayBytes(long long replayId) {
    const Rows r = db_.query("SELECT bytes FROM replays WHERE id = $1", {Param(replayId)});
    if (r.empty() || !r[0][0]) return std::nullopt;
    return *r[0][0];
}

bool RankStore::claimReplay(const std::vector<std::string>& fingerprints, long long submissionId, long long now) {
    auto c = db_.acquire();
    Transaction t(*c);
    if (!claimReplayOn(*c, fingerprints, submissionId, now)) return false;
    t.commit();
    return true;
}

bool RankStore::claimReplayOn(Connection& c, const std::vector<std::string>& fingerprints, long long submissionId,
                              long long now) {
    // All or none, inside the caller's transaction: a refused claim takes
    // back the fingerprints it had already written.
    c.query("SAVEPOINT claim_replay");
    for (const std::string& f : fingerprints) {
        // The key itself decides between two claims at the same moment.
        const Rows r = c.query(
            "INSERT INTO replay_fingerprints (fingerprint, submission_id, received_at) VALUES ($1, $2, $3) "
            "ON CONFLICT (fingerprint) DO NOTHING RETURNING fingerprint",
            {Param(f), Param(submissionId), Param(now)});
        if (!r.empty()) continue;
        // Claimed before: still ours when it was for this very submission (an
        // upload retried after a failure, or a twin at the same moment; the
        // submission is marked only once either way).
        const Rows owner = c.query("SELECT submission_id FROM replay_fingerprints WHERE fingerprint = $1", {Param(f)});
        if (owner.empty() || number(owner[0][0]) != submissionId) {
            c.query("ROLLBACK TO SAVEPOINT claim_replay");
            c.query("RELEASE SAVEPOINT claim_replay");
            return false;
        }
    }
    c.query("RELEASE SAVEPOINT claim_replay");
    return true;
}

int RankStore::fingerprintOlderReplays() {
    int claimed = 0;
    long long after = 0;
    for (;;) {
        // A few at a time: a replay may be 256 KB.
        const Rows rows = db_.query(
            "SELECT id, submission_id, bytes, received_at FROM replays r WHERE id > $1 AND NOT EXISTS "
            "(SELECT 1 FROM replay_fingerprints f WHERE f.submission_id = r.submission_id) ORDER BY id LIMIT 50",
            {Param(after)});
        if (rows.empty()) return claimed;
        for (const Row& r : rows) {
            after = number(r[0]);
            const auto prints = r[2] ? replayFingerprints(*r[2]) : std::vector<std::string>{};
            // A game already verified twice keeps its first claim only.
            if (!prints.empty() && claimReplay(prints, number(r[1]), number(r[3]))) ++claimed;
        }
    }
}

bool RankStore::hasVerifiedReplay(long long replayId) {
    return !db_.query("SELECT 1 FROM replays r JOIN submissions s ON s.id = r.submission_id "
                      "WHERE r.id = $1 AND s.verified = 1 AND s.replay_id = r.id",
                      {Param(replayId)})
                .empty();
}

bool RankStore::healthy() {
    std::unique_lock<std::mutex> lock(probeMutex_, std::try_to_lock);
    if (!lock.owns_lock()) return probeOk_;  // a probe is under way: its predecessor answers
    const auto now = std::chrono::steady_clock::now();
    if (probed_ && now - probedAt_ < std::chrono::seconds(1)) return probeOk_;
    bool ok = true;
    try {
        db_.query("INSERT INTO health_probe (id, at) VALUES (1, $1) ON CONFLICT (id) DO UPDATE SET at = excluded.at",
                  {Param(static_cast<long long>(std::time(nullptr)))});
    } catch (const DatabaseError&) {
        ok = false;
    }
    probeOk_ = ok;
    probed_ = true;
    probedAt_ = std::chrono::steady_clock::now();
    return ok;
}

}  // namespace vorla::rank
