// The ranking's queries. Parameters are numbered in order of first use, the
// one spelling SQLite and PostgreSQL both take.
#include "server/store.h"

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
    const long long minute = now / 60;
    const Rows r = db_.query(
        "INSERT INTO rate_counts (address, minute, hits) VALUES ($1, $2, 1) "
        "ON CONFLICT (address, minute) DO UPDATE SET hits = rate_counts.hits + 1 RETURNING hits",
        {Param(address), Param(minute)});
    const long long hits = r.empty() ? 0 : number(r[0][0]);
    // The first request of an address in a new minute sweeps out old counts.
    if (hits == 1) db_.query("DELETE FROM rate_counts WHERE minute < $1", {Param(minute - 1)});
    return hits <= limit;
}

Added RankStore::add(const Submission& s, const std::string& address, long long now) {
    static const char kInsertUnlessRecent[] =
        "INSERT INTO submissions (name, score, sheep, difficulty, heroine, client_time, received_at, address) "
        "SELECT CAST($1 AS TEXT), CAST($2 AS BIGINT), CAST($3 AS BIGINT), CAST($4 AS TEXT), CAST($5 AS TEXT), "
        "CAST($6 AS TEXT), CAST($7 AS BIGINT), CAST($8 AS TEXT) "
        "WHERE NOT EXISTS (SELECT 1 FROM submissions WHERE name = $1 AND score = CAST($2 AS BIGINT) "
        "AND sheep = CAST($3 AS BIGINT) AND difficulty = $4 AND heroine = $5 AND client_time = $6 "
        "AND received_at > CAST($9 AS BIGINT)) RETURNING id";
    const std::vector<Param> params = {Param(s.name), Param(s.score),     Param(s.sheep),
                                       Param(s.difficulty), Param(s.character), Param(s.time),
                                       Param(now),          Param(address),     Param(now - kDuplicateWindowSeconds)};
    Rows r;
    if (db_.dialect() == Dialect::Sqlite) {
        // SQLite takes its write lock before the statement reads: the check
        // and the insert are already one step.
        r = db_.query(kInsertUnlessRecent, params);
    } else {
        // PostgreSQL's NOT EXISTS cannot see a twin that another connection
        // is inserting at the same moment, so both would be stored. A lock on
        // the game's fields, held until commit, makes the twins take turns;
        // the second then sees the first. Unrelated games sharing a key only
        // wait a moment.
        auto c = db_.acquire();
        Transaction t(*c);
        c->query("SELECT pg_advisory_xact_lock(CAST($1 AS BIGINT))", {Param(submissionLockKey(s))});
        r = c->query(kInsertUnlessRecent, params);
        t.commit();
    }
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
    const Rows r = db_.query(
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
    const Rows r = c->query(
        "INSERT INTO replays (submission_id, bytes, ticks, result, received_at) VALUES ($1, $2, $3, $4, $5) "
        "RETURNING id",
        {Param(submissionId), Param::bytes(bytes), Param(ticks), Param(result), Param(now)});
    const long long id = number(r.at(0)[0]);
    // Two uploads of one replay at the same moment both find the game
    // unverified; only the first marks it, the second keeps nothing (the
    // transaction is rolled back as it goes out of scope).
    const Rows marked =
        c->query("UPDATE submissions SET verified = 1, replay_id = $1 WHERE id = $2 AND verified = 0 RETURNING id",
                 {Param(id), Param(submissionId)});
    if (marked.empty()) return std::nullopt;
    t.commit();
    return id;
}

std::optional<std::string> RankStore::replayBytes(long long replayId) {
    const Rows r = db_.query("SELECT bytes FROM replays WHERE id = $1", {Param(replayId)});
    if (r.empty() || !r[0][0]) return std::nullopt;
    return *r[0][0];
}

bool RankStore::hasVerifiedReplay(long long replayId) {
    return !db_.query("SELECT 1 FROM replays r JOIN submissions s ON s.id = r.submission_id "
                      "WHERE r.id = $1 AND s.verified = 1 AND s.replay_id = r.id",
                      {Param(replayId)})
                .empty();
}

bool RankStore::healthy() {
    try {
        return !db_.query("SELECT 1").empty();
    } catch (const DatabaseError&) {
        return false;
    }
}

}  // namespace vorla::rank
