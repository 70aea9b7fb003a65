// What vorla-rank answers, as plain functions from what a request carries to
// an Answer: no sockets here, so any HTTP layer can call them. Everything
// they share with other servers lives in the database.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/board_cache.h"
#include "server/group_commit.h"
#include "server/store.h"
#include "server/verify_jobs.h"

namespace vorla::rank {

struct Answer {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

class RankService {
public:
    // `jobs` may be null: replays are then refused with 503.
    RankService(Database& db, RankStore& store, long long rateLimit, VerifyJobs* jobs);

    // GET /index.php?...: the game's ranking submission.
    Answer submit(const std::string& target, const std::string& address, long long now);
    // POST /replays: queued for verification (202 and the job's address).
    Answer uploadReplay(const std::string& body, const std::string& address, long long now);
    // GET /replays/jobs/ID: 202 while waiting, then the outcome's own answer.
    Answer job(long long id);
    // GET / and GET /api/scores.
    Answer board(const std::string& target);
    Answer scores(const std::string& target);

    // A game on `difficulty` changed (stored, or verified by a worker).
    void changed(const std::string& difficulty) { cache_.invalidate(difficulty); }
    // The browser game is served beside the board: each verified game gets
    // its ▶ and the page its link to /play/.
    void setPlayable(bool playable) { playable_ = playable; }
    // Workers of this process, woken when a job is queued here.
    void setWorkers(VerifyWorkers* workers) { workers_ = workers; }

private:
    RankStore& store_;
    long long rateLimit_;
    VerifyJobs* jobs_;
    VerifyWorkers* workers_ = nullptr;
    bool playable_ = false;
    BoardCache cache_;
    SubmissionWriter writer_;
};

inline constexpr int kMaxOffset = 100000;  // deeper pages are a scan, not a ranking

}  // namespace vorla::rank
