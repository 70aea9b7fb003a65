// The ranking server under what a public server meets: uploads faster than
// the verifiers, a database that freezes, fills up or turns read-only, a
// crash in the middle of a burst, and deep pages. Real server, SQLite and
// PostgreSQL.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "records/md5.h"
#include "records/ranking.h"
#include "server/board_cache.h"
#include "server/database.h"
#include "server/migrations.h"
#include "server/rank_process.h"
#include "server/store.h"

namespace vorla::rank {
namespace {

std::string target(const std::string& name, const std::string& score, const std::string& difficulty = "Normal") {
    return test::rankingTarget(RankingEntry{name, score, "2026-12-12 10:00:00", difficulty, "Tavi", 4});
}

class ScaleTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        url_ = test::freshDatabaseUrl(GetParam(), dir_);
        if (url_.empty()) GTEST_SKIP() << "PostgreSQL is not installed: " << test::PostgresCluster::instance().skipReason();
        db_ = openDatabase(url_, 1);
        migrate(*db_);
        store_ = std::make_unique<RankStore>(*db_);
    }
    bool postgres() const { return GetParam() == "postgresql"; }
    // Asks until the answer is `status` (caches and probes settle within a
    // second or two); the last status seen.
    static int until(int port, const std::string& path, int status) {
        int got = 0;
        for (int i = 0; i < 100 && got != status; ++i) {
            if (i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            got = test::httpGet(port, path).status;
        }
        return got;
    }
    test::TempDir dir_;
    std::string url_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<RankStore> store_;
};

TEST_P(ScaleTest, FullVerificationQueueRefusesAtOnceAndVerifiersDrainIt) {
    // No verifier in the server: uploads only wait. Many clients at once get
    // 202 for the places in the queue and 503 for the rest, without waiting
    // for any verification, and the server keeps answering everything else.
    test::RankProcess server(url_, {"--verify-workers", "0", "--verify-queue", "4", "--rate-limit", "1000"});
    for (const int clients : {16, 64}) {
        std::vector<int> statuses(clients);
        std::vector<std::string> answers(clients);
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i)
            threads.emplace_back([&, i] {
                // A connection the listener dropped (its backlog overflowed)
                // is tried again, as any client would.
                test::Reply r;
                for (int attempt = 0; attempt < 5 && r.status == 0; ++attempt)
                    r = test::httpPost(server.port(), "/replays", "VRPL not really a replay " + std::to_string(i));
                statuses[i] = r.status;
                answers[i] = r.body;
            });
        for (auto& t : threads) t.join();
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 202), 4) << clients << " clients";
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 503), clients - 4) << clients << " clients: " << [&] {
            std::string all;
            for (int s : statuses) all += std::to_string(s) + " ";
            return all;
        }();
        EXPECT_EQ(test::httpGet(server.port(), "/healthz").status, 200);
        EXPECT_EQ(test::httpGet(server.port(), target("meanwhile", std::to_string(clients))).status, 200);

        // A verify-only process on the same database takes the jobs; each
        // uploader finds its outcome at the job's address.
        test::RankProcess verifier(url_, {"--verify-workers", "2"}, VORLA_RANK_BIN, false);
        for (int i = 0; i < clients; ++i) {
            if (statuses[i] != 202) continue;
            const size_t at = answers[i].find("/replays/jobs/");
            ASSERT_NE(at, std::string::npos) << answers[i];
            const std::string job = answers[i].substr(at, answers[i].find('"', at) - at);
            EXPECT_EQ(until(server.port(), job, 400), 400) << job;  // not a replay, in the end
        }
        EXPECT_EQ(db_->query("SELECT id FROM verify_jobs WHERE state <> 'done'").size(), 0u);
        EXPECT_EQ(verifier.stop(), 0);
        EXPECT_NE(verifier.log().find("(4 replays verified)"), std::string::npos) << verifier.log();
    }
    EXPECT_EQ(test::httpGet(server.port(), "/replays/jobs/999999").status, 404);
}

TEST_P(ScaleTest, UploadsAreRateLimitedPerAddress) {
    test::RankProcess server(url_, {"--verify-workers", "0", "--rate-limit", "2"});
    std::vector<int> got;
    for (int i = 0; i < 3; ++i) got.push_back(test::httpPost(server.port(), "/replays", "VRPL " + std::to_string(i)).status);
    EXPECT_EQ(got, (std::vector<int>{202, 202, 429}));
    // Their own count: the game's submissions still go through.
    EXPECT_EQ(test::httpGet(server.port(), target("sub", "1")).status, 200);
}

TEST_P(ScaleTest, KilledMidBurstLosesNothingAcknowledged) {
    // Submissions from many clients share transactions; a crash between
    // them must lose none that was answered 200. Three rounds, each killed
    // with SIGKILL in the middle of the burst.
    std::set<std::string> acknowledged;
    std::mutex mutex;
    for (int round = 0; round < 3; ++round) {
        test::RankProcess server(url_, {"--rate-limit", "0"});
        std::atomic<bool> stop{false};
        std::atomic<int> answered{0};
        std::vector<std::thread> clients;
        for (int c = 0; c < 8; ++c)
            clients.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", server.port());
                client.set_url_encode(false);
                for (int i = 0; !stop; ++i) {
                    const std::string name = "k" + std::to_string(round) + "-" + std::to_string(c);
                    const std::string score = std::to_string(i + 1);
                    auto r = client.Get(target(name, score));
                    if (!r) continue;  // the server is gone: unanswered is not acknowledged
                    if (r->status == 200) {
                        std::lock_guard<std::mutex> lock(mutex);
                        acknowledged.insert(name + " " + score);
                    }
                    ++answered;
                }
            });
        while (answered < 300) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        kill(server.pid(), SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop = true;
        for (auto& c : clients) c.join();
    }
    std::set<std::string> stored;
    for (const Row& r : db_->query("SELECT name, score FROM submissions")) stored.insert(*r[0] + " " + *r[1]);
    ASSERT_GE(acknowledged.size(), 900u);
    std::vector<std::string> lost;
    std::set_difference(acknowledged.begin(), acknowledged.end(), stored.begin(), stored.end(), std::back_inserter(lost));
    EXPECT_TRUE(lost.empty()) << lost.size() << " acknowledged submissions lost, e.g. " << lost.front();
}

// A database that takes no writes: SQLite's files may not grow (a full
// disk, as the file-size limit makes it look), PostgreSQL turned read-only.
class Unwritable {
public:
    Unwritable(const std::string& backend, pid_t server, Database& db) : backend_(backend), server_(server), db_(db) {
        if (backend_ == "sqlite") {
            const rlimit none{1, RLIM_INFINITY};
            if (prlimit(server_, RLIMIT_FSIZE, &none, nullptr) != 0) ADD_FAILURE() << "prlimit: " << strerror(errno);
        } else {
            db_.query("ALTER SYSTEM SET default_transaction_read_only = on");
            db_.query("SELECT pg_reload_conf()");
        }
    }
    ~Unwritable() { undo(); }
    void undo() {
        if (done_) return;
        done_ = true;
        if (backend_ == "sqlite") {
            const rlimit any{RLIM_INFINITY, RLIM_INFINITY};
            prlimit(server_, RLIMIT_FSIZE, &any, nullptr);
        } else {
            // This session started writable; ALTER SYSTEM itself is no transaction.
            db_.query("ALTER SYSTEM RESET default_transaction_read_only");
            db_.query("SELECT pg_reload_conf()");
        }
    }

private:
    std::string backend_;
    pid_t server_;
    Database& db_;
    bool done_ = false;
};

TEST_P(ScaleTest, UnwritableDatabaseIsNotHealthy) {
    test::RankProcess server(url_, {"--rate-limit", "0"});
    ASSERT_EQ(test::httpGet(server.port(), "/healthz").status, 200);
    {
        Unwritable broken(GetParam(), server.pid(), *db_);
        EXPECT_EQ(until(server.port(), "/healthz", 503), 503);
        EXPECT_EQ(test::httpGet(server.port(), target("lost", "1")).status, 503);  // never "OK" for a lost write
        EXPECT_EQ(test::httpGet(server.port(), "/?difficulty=Normal").status, 200);  // reading still works
        broken.undo();
        EXPECT_EQ(until(server.port(), "/healthz", 200), 200);
    }
    EXPECT_EQ(test::httpGet(server.port(), target("kept", "2")).status, 200);
    EXPECT_EQ(store_->playerGames("kept", 10).size(), 1u);
    EXPECT_TRUE(store_->playerGames("lost", 10).empty());
}

// Every process of the test cluster stopped (SIGSTOP) until this goes.
class FrozenCluster {
public:
    FrozenCluster() {
        std::ifstream pidFile(test::PostgresCluster::instance().dataDir() + "/postmaster.pid");
        pid_t postmaster = 0;
        pidFile >> postmaster;
        if (postmaster <= 0) return;
        pids_.push_back(postmaster);
        DIR* proc = opendir("/proc");
        while (dirent* e = proc ? readdir(proc) : nullptr) {
            const pid_t pid = atoi(e->d_name);
            if (pid <= 0) continue;
            std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
            std::string line;
            std::getline(stat, line);
            const size_t close = line.rfind(')');
            if (close == std::string::npos) continue;
            char state = 0;
            int ppid = 0;
            if (sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == postmaster) pids_.push_back(pid);
        }
        if (proc) closedir(proc);
        for (pid_t p : pids_) kill(p, SIGSTOP);
    }
    ~FrozenCluster() { thaw(); }
    void thaw() {
        for (pid_t p : pids_) kill(p, SIGCONT);
        pids_.clear();
    }
    bool frozen() const { return !pids_.empty(); }

private:
    std::vector<pid_t> pids_;
};

TEST_P(ScaleTest, FrozenPostgresGets503AndThenRecovers) {
    if (!postgres()) GTEST_SKIP() << "a PostgreSQL server process to freeze";
    test::RankProcess server(url_, {"--rate-limit", "0", "--db-timeout-ms", "1000"});
    ASSERT_EQ(test::httpGet(server.port(), target("before", "1")).status, 200);
    {
        FrozenCluster frozen;
        ASSERT_TRUE(frozen.frozen());
        // Every kind of request is answered, and not with a success that did
        // not happen. (httpGet gives up after 30 s: status 0 is a hang.)
        std::vector<std::thread> clients;
        std::vector<int> got(6);
        const std::vector<std::string> paths = {target("frozen", "2"), "/api/scores?difficulty=Hard&offset=5",
                                                "/?difficulty=Lunatic", "/healthz", target("frozen", "3"), "/player/x"};
        for (size_t i = 0; i < paths.size(); ++i)
            clients.emplace_back([&, i] { got[i] = test::httpGet(server.port(), paths[i]).status; });
        for (auto& c : clients) c.join();
        for (size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(got[i], 503) << paths[i];
        frozen.thaw();
    }
    // No restart: the next requests find the database again.
    EXPECT_EQ(until(server.port(), "/healthz", 200), 200);
    EXPECT_EQ(until(server.port(), target("after", "4"), 200), 200);
    EXPECT_EQ(store_->playerGames("after", 10).size(), 1u);
    EXPECT_TRUE(server.running());
}

TEST_P(ScaleTest, FrozenPostgresConnectionComesBack) {
    // One connection, so it is the one that timed out and was dropped: it
    // must be made again once the database answers, whatever the statements
    // in between were told while it did not.
    if (!postgres()) GTEST_SKIP() << "a PostgreSQL server process to freeze";
    auto db = openDatabase(url_, 1, 500);
    ASSERT_EQ(db->query("SELECT 1").size(), 1u);
    {
        FrozenCluster frozen;
        ASSERT_TRUE(frozen.frozen());
        EXPECT_THROW(db->query("SELECT 1"), DatabaseError);  // past the deadline
        EXPECT_THROW(db->query("SELECT 1"), DatabaseError);  // at once, or past another
        auto c = db->acquire();
        EXPECT_THROW(Transaction t(*c), DatabaseError);
    }
    bool back = false;
    for (int i = 0; i < 100 && !back; ++i) {
        try {
            back = db->query("SELECT 1").size() == 1;
        } catch (const DatabaseError&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    EXPECT_TRUE(back);
}

TEST_P(ScaleTest, DeepPagesMatchTheCountedOnes) {
    // Ties across the remembered places are where a page found from a
    // known (score, id) could drop or repeat a game.
    const long long t = 1'800'000'000;
    db_->query(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2600) "
        "INSERT INTO submissions (name, score, sheep, difficulty, heroine, client_time, received_at, address) "
        "SELECT 'p' || CAST(i AS TEXT), i / 7, 0, 'Hard', CASE i % 2 WHEN 0 THEN 'Tavi' ELSE 'Pelora' END, "
        "'2026-12-12 10:00:00', " + std::to_string(t) + ", 'a' FROM n");
    BoardCache cache(*store_);
    auto ids = [](const std::vector<Entry>& list) {
        std::vector<long long> out;
        for (const Entry& e : list) out.push_back(e.id);
        return out;
    };
    for (const std::string character : {"", "Tavi"})
        for (int offset : {0, 998, 999, 1000, 1001, 1290, 1999, 2000, 2550, 2599, 2600, 3000}) {
            EXPECT_EQ(ids(cache.entries("Hard", character, 100, offset)),
                      ids(store_->leaderboard("Hard", character, 100, offset)))
                << "offset " << offset << " " << character;
        }
    // A new game above the remembered place moves every deep page by one.
    const long long before = cache.entries("Hard", "", 1, 1500).at(0).id;
    Submission top;
    top.name = "new";
    top.score = 100000;
    top.scoreText = "100000";
    top.time = "2026-12-12 10:00:00";
    top.difficulty = "Hard";
    top.character = "Tavi";
    store_->add(top, "a", t);
    cache.invalidate("Hard");
    EXPECT_EQ(cache.entries("Hard", "", 1, 1501).at(0).id, before);
}

TEST_P(ScaleTest, CachedBoardShowsANewGameAtOnce) {
    test::RankProcess server(url_, {"--rate-limit", "0"});
    const std::string page = "/?difficulty=Lunatic", api = "/api/scores?difficulty=Lunatic";
    EXPECT_EQ(test::httpGet(server.port(), page).body.find(">fresh<"), std::string::npos);
    test::httpGet(server.port(), api);
    ASSERT_EQ(test::httpGet(server.port(), target("fresh", "77", "Lunatic")).status, 200);
    EXPECT_NE(test::httpGet(server.port(), page).body.find(">fresh<"), std::string::npos);
    EXPECT_NE(test::httpGet(server.port(), api).body.find("\"fresh\""), std::string::npos);
    // Another server's write shows within the cache's age.
    test::RankProcess other(url_, {"--rate-limit", "0"});
    ASSERT_EQ(test::httpGet(other.port(), target("elsewhere", "78", "Lunatic")).status, 200);
    bool seen = false;
    for (int i = 0; i < 50 && !seen; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        seen = test::httpGet(server.port(), page).body.find(">elsewhere<") != std::string::npos;
    }
    EXPECT_TRUE(seen);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ScaleTest, ::testing::Values("sqlite"));
INSTANTIATE_TEST_SUITE_P(Postgres, ScaleTest, ::testing::Values("postgresql"));

}  // namespace
}  // namespace vorla::rank
