// The verification queue's statements and the workers that drain it.
#include "server/verify_jobs.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

#include "replay/fingerprint.h"
#include "server/pages.h"
#include "server/store.h"

namespace vorla::rank {

namespace {

long long number(const std::optional<std::string>& v) { return v ? std::stoll(*v) : 0; }

long long unixNow() { return static_cast<long long>(std::time(nullptr)); }

// How often a job is claimed before it is given up as failed.
constexpr long long kMaxAttempts = 3;

// How long a claimed job stays its worker's: past the verifier's own
// wall-clock limit (four times its CPU time and ten seconds), with room to
// store the outcome.
long long leaseSeconds(const VerifyLimits& limits) { return 4LL * limits.cpuSeconds + 20; }

}  // namespace

std::string outcomeJson(const char* status, const VerifyOutcome& o, const std::string& extra) {
    std::string out = std::string("{\"status\":\"") + status + "\"";
    if (!o.error.empty()) out += ",\"error\":" + jsonString(o.error);
    out += extra;
    if (!o.json.empty()) out += ",\"verifier\":" + o.json;
    return out + "}\n";
}

std::optional<long long> VerifyJobs::enqueue(const std::string& bytes, const std::string& address, long long now) {
    // The count and the insert are one statement, and on PostgreSQL uploads
    // take turns for it (SQLite's writer lock already makes them): uploads
    // racing for the last place cannot all take it.
    auto c = db_.acquire();
    Transaction t(*c);
    if (db_.dialect() == Dialect::Postgres) c->query("SELECT pg_advisory_xact_lock(7461)");
    const Rows r = c->query(
        "INSERT INTO verify_jobs (bytes, address, state, created_at) SELECT $1, $2, 'queued', $3 "
        "WHERE (SELECT COUNT(*) FROM verify_jobs WHERE state = 'queued') < CAST($4 AS BIGINT) RETURNING id",
        {Param::bytes(bytes), Param(address), Param(now), Param(static_cast<long long>(queueLimit_))});
    t.commit();
    if (r.empty()) return std::nullopt;
    return number(r[0][0]);
}

VerifyJobs::State VerifyJobs::find(long long id) {
    const Rows r = db_.query("SELECT state, status, answer FROM verify_jobs WHERE id = $1", {Param(id)});
    State s;
    if (r.empty()) return s;
    const std::string state = r[0][0].value_or("");
    s.kind = state == "done" ? State::Kind::Done : state == "running" ? State::Kind::Running : State::Kind::Queued;
    s.status = int(number(r[0][1]));
    s.answer = r[0][2].value_or("");
    return s;
}

std::optional<VerifyJobs::Claimed> VerifyJobs::claim(const std::string& worker, long long leaseUntil) {
    // SKIP LOCKED: workers on several machines each take a different job
    // without waiting for one another. SQLite has one writer at a time, so
    // its plain subquery already hands each job to one worker.
    const char* pick = db_.dialect() == Dialect::Postgres
                           ? "SELECT id FROM verify_jobs WHERE state = 'queued' ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED"
                           : "SELECT id FROM verify_jobs WHERE state = 'queued' ORDER BY id LIMIT 1";
    const Rows r = db_.query(std::string("UPDATE verify_jobs SET state = 'running', claimed_by = $1, lease_until = $2, "
                                         "attempts = attempts + 1 WHERE id = (") +
                                 pick + ") AND state = 'queued' RETURNING id, bytes",
                             {Param(worker), Param(leaseUntil)});
    if (r.empty()) return std::nullopt;
    return Claimed{number(r[0][0]), r[0][1].value_or("")};
}

std::optional<std::string> VerifyJobs::finish(long long id, const std::string& worker, const VerifyOutcome& o,
                                              long long now) {
    auto c = db_.acquire();
    Transaction t(*c);
    int status = 422;
    std::string answer;
    std::optional<std::string> verified;
    switch (o.kind) {
        case VerifyOutcome::Kind::Failed: answer = outcomeJson("failed", o); break;
        case VerifyOutcome::Kind::Invalid:
            status = 400;
            answer = outcomeJson("invalid", o);
            break;
        case VerifyOutcome::Kind::Mismatch: answer = outcomeJson("mismatch", o); break;
        case VerifyOutcome::Kind::Reproduced: {
            const auto match = RankStore::matchUnverifiedOn(*c, o.recorded);
            const Rows bytes = c->query("SELECT bytes FROM verify_jobs WHERE id = $1", {Param(id)});
            const std::string file = bytes.empty() ? std::string() : bytes[0][0].value_or("");
            // One game, one verified submission: a renamed or resent copy of
            // a game already verified is refused. The claim stands only with
            // the replay attached: both or neither.
            c->query("SAVEPOINT outcome");
            if (match && !RankStore::claimReplayOn(*c, replayFingerprints(file), *match, now)) {
                c->query("ROLLBACK TO SAVEPOINT outcome");
                c->query("RELEASE SAVEPOINT outcome");
                VerifyOutcome seen = o;
                seen.error = "this game's replay was already verified for a submission";
                status = 409;
                answer = outcomeJson("duplicate", seen);
                break;
            }
            const auto replay =
                match && !bytes.empty() ? RankStore::attachReplayOn(*c, *match, file, o.ticks, o.json, now)
                                        : std::nullopt;
            if (!replay) c->query("ROLLBACK TO SAVEPOINT outcome");
            c->query("RELEASE SAVEPOINT outcome");
            if (replay) {
                status = 200;
                answer = outcomeJson("reproduced", o,
                                     ",\"submission\":" + std::to_string(*match) + ",\"replay\":\"/replays/" +
                                         std::to_string(*replay) + ".vrp\"");
                verified = o.recorded.difficulty;
            } else {
                VerifyOutcome noMatch = o;
                noMatch.error = match ? "the matching submission was verified by another upload"
                                      : "no unverified submission matches this replay";
                status = 409;
                answer = outcomeJson("unmatched", noMatch);
            }
            break;
        }
    }
    // Last, and only while the job is still ours: a worker whose lease ran
    // out keeps nothing, so each job's outcome is stored once.
    const Rows mine = c->query(
        "UPDATE verify_jobs SET state = 'done', finished_at = $1, status = $2, answer = $3, bytes = $4 "
        "WHERE id = $5 AND state = 'running' AND claimed_by = $6 RETURNING id",
        {Param(now), Param(status), Param(answer), Param::bytes(""), Param(id), Param(worker)});
    if (mine.empty()) return std::nullopt;
    t.commit();
    return verified ? verified : std::optional<std::string>(std::string());
}

void VerifyJobs::tidy(long long now, long long keepBefore) {
    // A replay whose verification took its worker down three times is not
    // tried a fourth time: it would hold a place in the queue for ever.
    VerifyOutcome gaveUp;
    gaveUp.error = "the verifier failed on this replay every time it was tried";
    db_.query("UPDATE verify_jobs SET state = 'done', finished_at = $1, status = 422, answer = $2, bytes = $3, "
              "claimed_by = NULL WHERE state = 'running' AND lease_until < $1 AND attempts >= $4",
              {Param(now), Param(outcomeJson("failed", gaveUp)), Param::bytes(""), Param(kMaxAttempts)});
    db_.query("UPDATE verify_jobs SET state = 'queued', claimed_by = NULL WHERE state = 'running' AND lease_until < $1",
              {Param(now)});
    db_.query("DELETE FROM verify_jobs WHERE finished_at < $1", {Param(keepBefore)});
}

bool VerifyJobs::anyQueued() {
    return !db_.query("SELECT id FROM verify_jobs WHERE state = 'queued' LIMIT 1").empty();
}

VerifyWorkers::VerifyWorkers(Database&, VerifyJobs& jobs, std::string program, VerifyLimits limits,
                             std::function<void(const std::string&)> onVerified)
    : jobs_(jobs), program_(std::move(program)), limits_(limits), onVerified_(std::move(onVerified)) {
    signal(SIGPIPE, SIG_IGN);  // a child that dies early must not take us with it
    // A name no other worker anywhere has: the host, this process and a
    // random part (process ids repeat across machines and restarts).
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    std::random_device random;
    name_ = std::string(host) + ":" + std::to_string(getpid()) + ":" + std::to_string(random());
    for (int i = 0; i < limits_.workers; ++i) threads_.emplace_back([this, i] { work(i); });
}

VerifyWorkers::~VerifyWorkers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void VerifyWorkers::wake() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++wakeups_;
    }
    wake_.notify_one();
}

void VerifyWorkers::work(int index) {
    const std::string me = name_ + ":" + std::to_string(index);
    long long seen = 0;
    auto lastTidy = std::chrono::steady_clock::time_point();
    auto lastReported = std::chrono::steady_clock::time_point();
    std::string lastError;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (stopping_) return;
        }
        bool worked = false;
        try {
            if (index == 0 && std::chrono::steady_clock::now() - lastTidy > std::chrono::seconds(5)) {
                lastTidy = std::chrono::steady_clock::now();
                jobs_.tidy(unixNow(), unixNow() - 3600);
            }
            // A read first: an idle worker polls without taking SQLite's write lock.
            if (jobs_.anyQueued()) {
                const long long now = unixNow();
                if (auto job = jobs_.claim(me, now + leaseSeconds(limits_))) {
                    const VerifyOutcome o = runVerifyChild(program_, limits_, job->bytes);
                    if (auto verified = jobs_.finish(job->id, me, o, unixNow())) {
                        ++finished_;
                        if (!verified->empty() && onVerified_) onVerified_(*verified);
                    }
                    worked = true;
                }
            }
        } catch (const DatabaseError& e) {
            // While the database is away every poll fails the same way: one
            // line for it now and then, not four a second per worker.
            const auto now = std::chrono::steady_clock::now();
            if (e.what() != lastError || now - lastReported > std::chrono::seconds(30)) {
                std::fprintf(stderr, "vorla-rank: verification worker: %s\n", e.what());
                lastError = e.what();
                lastReported = now;
            }
        }
        if (worked) continue;
        // Idle: wait for a job of our own process, or poll for others' jobs.
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait_for(lock, std::chrono::milliseconds(250), [&] { return stopping_ || wakeups_ != seen; });
        seen = wakeups_;
    }
}

}  // namespace vorla::rank
