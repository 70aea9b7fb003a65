// The real vorla-rank started as a child process on 127.0.0.1 (a free port),
// and a PostgreSQL cluster of the tests' own.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "records/ranking.h"
#include "replay/format.h"
#include "support/fakes.h"

namespace vorla::test {

class RankProcess {
public:
    // Starts `vorla-rank --listen 127.0.0.1:0 --database URL ARGS...` and
    // waits until it listens. Throws std::runtime_error when it does not.
    // `program` is the vorla-rank to run (the one built by default).
    // With `serve` false it runs `--verify-only` instead (no --listen) and
    // waits until it says it is verifying.
    RankProcess(const std::string& databaseUrl, const std::vector<std::string>& args = {},
                const std::string& program = VORLA_RANK_BIN, bool serve = true);
    ~RankProcess();
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // SIGTERM, then the exit status (-1 when it had to be killed).
    int stop();
    // SIGTERM only.
    void signalStop();
    bool running();
    // What the server wrote to standard output so far.
    std::string log() const;

private:
    TempDir dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// One cluster for the whole test run, started on first use and stopped at
// exit. url() is empty when PostgreSQL is not installed (skipReason() says
// why); in CI that is a failure, never a silent skip.
class PostgresCluster {
public:
    static PostgresCluster& instance();
    const std::string& url() const { return url_; }
    const std::string& skipReason() const { return skip_; }
    // False only when PostgreSQL is not installed here at all.
    bool installed() const { return installed_; }
    // A fresh, empty database in the cluster; its URL.
    std::string freshDatabase();
    // The cluster's data folder (its postmaster.pid names the server).
    std::string dataDir() const { return dir_ + "/data"; }
    ~PostgresCluster();

private:
    PostgresCluster();
    std::string dir_, url_, skip_;
    bool installed_ = true;
    int databases_ = 0;
};

// A database URL for a backend ("sqlite" or "postgresql") that no other test
// uses; empty when the backend is not available (after GTEST_SKIP/FAIL).
std::string freshDatabaseUrl(const std::string& backend, const TempDir& dir);

// The salt the game sends for a score.
std::string saltOf(const std::string& score);

// Plain HTTP/1.1 GET or POST to 127.0.0.1:port with the target sent byte for
// byte as given (raw GBK included); the status and body.
struct Reply {
    int status = 0;
    std::string body;
    std::string contentType;
};
Reply httpGet(int port, const std::string& target);
Reply httpPost(int port, const std::string& target, const std::string& body,
               const std::string& contentType = "application/octet-stream");
// POST /replays, then, while the answer is 202 (queued for verification),
// the job's address every 50 ms for up to a minute: the final answer.
Reply uploadReplay(int port, const std::string& file);

// The game's own ranking GET for this game (the target, from /index.php on),
// built and signed by the game's own code.
std::string rankingTarget(const RankingEntry& game);
// The same for the game a replay holds.
std::string rankingTarget(const ReplayFile& replay);

}  // namespace vorla::test
