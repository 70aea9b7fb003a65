// Past one machine: two servers and a verify-only worker on one PostgreSQL,
// behind nginx on loopback (started here with its own configuration). One
// server is killed in the middle of the load; nothing it acknowledged is
// lost, the other carries on, and every replay is verified exactly once.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

#include "records/md5.h"
#include "records/ranking.h"
#include "replay/format.h"
#include "server/database.h"
#include "server/rank_process.h"
#include "support/replay_rig.h"

// posix_spawn takes the environment explicitly; passing this process's own lets nginx run with the
// test's environment.
extern char** environ;

namespace vorla::rank {
namespace {

// A port nobody listens on right now, for nginx (which cannot report one it chose).
int freePort() {
    // Binding to port 0 lets the kernel pick an unused loopback port, which getsockname reads
    // back; the socket is closed before returning so nginx can bind that port itself.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    close(fd);
    return ntohs(a.sin_port);
}

// Runs a real nginx in the foreground that proxies to the given server ports, writing its
// configuration, pid and logs into its own temporary prefix; error() is empty only if /healthz
// answered 200 through it.
class Nginx {
public:
    Nginx(const std::vector<int>& upstreams) {
        port_ = freePort();
        const std::string prefix = dir_.path();
        std::string servers;
        // max_fails=1 with fail_timeout=5s takes a server out of rotation for five seconds after
        // one failed attempt, and proxy_next_upstream below sends a request that failed with an
        // error or timeout on to the other server.
        for (int p : upstreams)
            servers += "    server 127.0.0.1:" + std::to_string(p) + " max_fails=1 fail_timeout=5s;\n";
        // Bodies stay in memory (a replay is at most 256 KB), so no worker
        // needs to write anywhere but its own prefix.
        const std::string conf = std::string(geteuid() == 0 ? "user root;\n" : "") +
                                 "daemon off;\nworker_processes 1;\npid " + prefix + "/nginx.pid;\n"
                                 "error_log " + prefix + "/error.log warn;\n"
                                 "events { worker_connections 512; }\n"
                                 "http {\n  access_log off;\n"
                                 "  client_body_temp_path " + prefix + "/body;\n  proxy_temp_path " + prefix + "/proxy;\n"
                                 "  fastcgi_temp_path " + prefix + "/fastcgi;\n  uwsgi_temp_path " + prefix + "/uwsgi;\n"
                                 "  scgi_temp_path " + prefix + "/scgi;\n"
                                 "  client_max_body_size 300k;\n  client_body_buffer_size 300k;\n"
                                 "  upstream rank {\n" + servers + "    keepalive 16;\n  }\n"
                                 "  server {\n    listen 127.0.0.1:" + std::to_string(port_) + ";\n"
                                 "    location / {\n      proxy_pass http://rank;\n      proxy_http_version 1.1;\n"
                                 "      proxy_set_header Connection \"\";\n"
                                 "      proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;\n"
                                 "      proxy_connect_timeout 2s;\n      proxy_read_timeout 30s;\n"
                                 "      proxy_next_upstream error timeout;\n    }\n  }\n}\n";
        // When run as root, nginx workers would otherwise switch to an unprivileged user; 'user
        // root' keeps them able to write inside the prefix.
        test::writeFile(prefix + "/nginx.conf", conf);
        // -e points the error log into the prefix from the start, before the configuration is
        // read, so a failed startup still leaves a log for error() to show.
        std::vector<std::string> args = {"/usr/sbin/nginx", "-p", prefix, "-c", prefix + "/nginx.conf", "-e",
                                         prefix + "/error.log"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // On a failed spawn pid_ stays -1, which skips the wait loop below and the kill in the
        // destructor.
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
        // Polls at most 200 times, 50 ms apart (10 s); a 200 needs both nginx and at least one
        // upstream server answering.
        for (int i = 0; i < 200 && pid_ > 0; ++i) {
            if (test::httpGet(port_, "/healthz").status == 200) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Reached after a spawn failure or a timeout; a successful start has returned above.
        error_ = "nginx did not start: " + test::readFile(prefix + "/error.log");
    }
    ~Nginx() {
        if (pid_ <= 0) return;
        // SIGTERM, then waitpid to reap the child, so its port and prefix are released before dir_
        // is removed.
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    int port() const { return port_; }
    const std::string& error() const { return error_; }

private:
    // Declared first, so it is built before the constructor body uses its path and destroyed last,
    // after the destructor has stopped nginx.
    test::TempDir dir_;
    pid_t pid_ = -1;
    int port_ = 0;
    std::string error_;
};

using test::rankingTarget;

// Each a game of its own (its own key presses): one game verifies one
// submission only, so the same game under three names would verify once.
ReplayFile record(const std::string& name, std::uint32_t botSeed) {
    // A fresh rig in its own temporary directory per game; the seed alone makes each game's key
    // presses differ.
    test::TempDir dir;
    test::RecordingRig rig(dir.path());
    rig.game.playerName = name;
    test::Bot(botSeed).play(rig, 2, 2);
    return rig.replays.recorder().lastReplay();
}

class ScaleOutTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ScaleOutTest, TwoServersAndAVerifierBehindNginx) {
    if (access("/usr/sbin/nginx", X_OK) != 0) {
        if (std::getenv("CI")) FAIL() << "nginx is needed in CI (scripts/deps.sh --test installs nginx-light)";
        GTEST_SKIP() << "nginx is not installed";
    }
    test::TempDir dir;
    const std::string url = test::freshDatabaseUrl(GetParam(), dir);
    if (url.empty()) GTEST_SKIP() << "PostgreSQL is not installed";
    const std::vector<std::string> args = {"--rate-limit", "0", "--trust-forwarded-for", "--verify-workers", "1",
                                           "--verify-cpu-seconds", "2"};
    // Held by pointer so the killed server's process object can be destroyed mid-test while b and
    // the verifier keep running.
    auto a = std::make_unique<test::RankProcess>(url, args);
    test::RankProcess b(url, args);
    test::RankProcess verifier(url, {"--verify-workers", "1", "--verify-cpu-seconds", "2"}, VORLA_RANK_BIN, false);
    // Both servers sit behind nginx; the verifier takes no HTTP traffic and works only through the
    // database.
    Nginx nginx({a->port(), b.port()});
    ASSERT_TRUE(nginx.error().empty()) << nginx.error();

    std::vector<ReplayFile> games;
    std::uint32_t botSeed = 21;
    // Seeds 21, 22 and 23: three different games, so each can verify its own submission.
    for (const char* name : {"scale 1", "scale 2", "scale 3"}) games.push_back(record(name, botSeed++));

    std::set<std::string> acknowledged;
    std::mutex mutex;
    std::atomic<bool> stop{false};
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    // Six clients, each with its own name lb0 to lb5 and scores counting up from 1, so every
    // submission has a distinct name and score pair; only a 200 enters acknowledged.
    for (int c = 0; c < 6; ++c)
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", nginx.port());
            // rankingTarget already percent-encodes the target; turning off httplib's URL encoding
            // stops it being encoded twice.
            client.set_url_encode(false);
            // Matches nginx's 30 s proxy_read_timeout, so the client does not give up before nginx
            // does.
            client.set_read_timeout(30);
            for (int i = 0; !stop; ++i) {
                const std::string name = "lb" + std::to_string(c), score = std::to_string(i + 1);
                auto r = client.Get(rankingTarget(RankingEntry{name, score, "2026-12-12 10:00:00", "Hard", "Tavi", 1}));
                if (r && r->status == 200) {
                    std::lock_guard<std::mutex> lock(mutex);
                    acknowledged.insert(name + " " + score);
                }
                // Counts every attempt, failed ones included, so the waits below advance even
                // while requests fail.
                ++answered;
            }
        });
    // The replays go in while the load runs; their games first.
    std::vector<std::string> jobs;
    for (const ReplayFile& g : games) {
        // The game's own submission goes in first, then its replay; the 202 body carries the job
        // address polled at the end.
        ASSERT_EQ(test::httpGet(nginx.port(), rankingTarget(g)).status, 200);
        const test::Reply r = test::httpPost(nginx.port(), "/replays", encodeReplay(g));
        ASSERT_EQ(r.status, 202) << r.body;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.body, m, std::regex("/replays/jobs/[0-9]+"))) << r.body;
        jobs.push_back(m[0]);
    }
    while (answered < 300) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Killed only after 300 answers, so both servers have taken load; 300 more answers after the
    // kill must then come through the survivor.
    const pid_t killed = a->pid();
    kill(killed, SIGKILL);
    const int atKill = answered;
    while (answered < atKill + 300) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stop = true;
    for (auto& c : clients) c.join();

    // Both servers took submissions before one was killed.
    EXPECT_NE(a->log().find("GET /index.php"), std::string::npos);
    EXPECT_NE(b.log().find("GET /index.php"), std::string::npos);
    // Destroys the killed server's process object only after its log has been read.
    a.reset();

    auto db = openDatabase(url, 1);
    std::set<std::string> stored;
    for (const Row& r : db->query("SELECT name, score FROM submissions WHERE name LIKE 'lb%'"))
        stored.insert(*r[0] + " " + *r[1]);
    // At least 500 of the 600 or more answers were 200, so the requests after the kill did not all
    // fail.
    EXPECT_GE(acknowledged.size(), 500u);  // the survivor carried the load after the kill
    std::vector<std::string> lost;
    // set_difference needs both ranges sorted, which std::set gives; anything left was answered
    // 200 but never stored.
    std::set_difference(acknowledged.begin(), acknowledged.end(), stored.begin(), stored.end(), std::back_inserter(lost));
    EXPECT_TRUE(lost.empty()) << lost.size() << " acknowledged submissions lost";
    // No name and score pair is stored twice, even where nginx passed a failed request on to the
    // other server.
    EXPECT_EQ(db->query("SELECT name FROM submissions WHERE name LIKE 'lb%' GROUP BY name, score HAVING COUNT(*) > 1").size(),
              0u);

    // Every replay verified, once, whoever held its job when the server died.
    for (const std::string& job : jobs) {
        test::Reply r = test::httpGet(nginx.port(), job);
        // 202 means the job is still waiting; polls up to 1200 times 50 ms, a minute, for its
        // outcome.
        for (int i = 0; i < 1200 && r.status == 202; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            r = test::httpGet(nginx.port(), job);
        }
        EXPECT_EQ(r.status, 200) << job << ": " << r.body;
    }
    // Exactly one replay row per game, and each game's submission marked verified and linked to
    // it.
    EXPECT_EQ(db->query("SELECT submission_id FROM replays").size(), games.size());
    EXPECT_EQ(db->query("SELECT id FROM submissions WHERE name LIKE 'scale %' AND verified = 1 AND replay_id IS NOT NULL").size(),
              games.size());
}

// Instantiated for PostgreSQL only.
INSTANTIATE_TEST_SUITE_P(Postgres, ScaleOutTest, ::testing::Values("postgresql"));

}  // namespace
}  // namespace vorla::rank
