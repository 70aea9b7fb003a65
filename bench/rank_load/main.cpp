// Load tool for vorla-rank, on loopback only: fills a database with a million
// submissions, measures how many one-row transactions that database takes on
// its own (the ceiling for the server), starts the real server on it, then
// reports accepted submissions per second (rate limit on, many client
// addresses, as behind a load balancer) next to that ceiling, and the
// throughput and p50/p99 latency of the page, the JSON API and a deep page.
// Every phase is bounded by a count and a time limit.
//   vorla_rank_load --rank PATH --database URL [--rows N] [--submissions N] [--plain N]
//                   [--requests N] [--clients N] [--latency-clients N] [--seconds S]
//                   [--rate-limit N] [--threads N] [--replay FILE.vrp] [--replays N]
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "records/ledger.h"
#include "records/md5.h"
#include "server/board_cache.h"
#include "server/database.h"
#include "server/migrations.h"
#include "server/store.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace vorla::rank;

struct Options {
    std::string rank, database;
    long long rows = 1000000;
    int submissions = 20000, requests = 2000, clients = 16;
    int plain = 20000;       // one-row transactions for the database's own rate
    long long rateLimit = 30;  // the server's default: the figure is with it on
    int threads = 0;           // the server's --threads (0: its default)
    std::string replay;  // a .vrp uploaded by --replays clients at once
    int replays = 64;
    int latencyClients = 8;  // pages and API: readers at once
    double seconds = 30;
};

long long count(Database& db) { return std::stoll(db.query("SELECT COUNT(*) FROM submissions").at(0)[0].value()); }

// One statement that both engines run: a recursive counter feeding an INSERT.
void seed(Database& db, long long rows) {
    const long long have = count(db);
    if (have >= rows) return;
    const auto start = Clock::now();
    const long long batch = 100000;
    for (long long from = have; from < rows; from += batch) {
        const long long n = std::min(batch, rows - from);
        db.query(
            "WITH RECURSIVE n(i) AS (SELECT CAST($1 AS BIGINT) UNION ALL SELECT i + 1 FROM n WHERE i < CAST($2 AS BIGINT)) "
            "INSERT INTO submissions (name, score, sheep, difficulty, heroine, client_time, received_at, address, verified) "
            "SELECT 'player' || CAST(i % 50000 AS TEXT), (i * 7919) % 100000000, i % 300, "
            "CASE i % 4 WHEN 0 THEN 'Easy' WHEN 1 THEN 'Normal' WHEN 2 THEN 'Hard' ELSE 'Lunatic' END, "
            "CASE i % 3 WHEN 0 THEN 'Pelora' ELSE 'Tavi' END, '2026-01-01 00:00:00', 1700000000 + i, '10.0.0.1', "
            "CASE WHEN i % 10 = 0 THEN 1 ELSE 0 END FROM n",
            {Param(from + 1), Param(from + n)});
    }
    db.query("ANALYZE");
    std::printf("seeded %lld submissions in %.1f s\n", rows - have,
                std::chrono::duration<double>(Clock::now() - start).count());
}

struct Server {
    pid_t pid = -1;
    int port = 0;
};

Server startServer(const Options& o) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {o.rank,         "--listen",      "127.0.0.1:0", "--database", o.database,
                                     "--rate-limit", std::to_string(o.rateLimit), "--trust-forwarded-for"};
    if (o.threads > 0) args.insert(args.end(), {"--threads", std::to_string(o.threads)});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Server s;
    if (posix_spawn(&s.pid, o.rank.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + o.rank);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    // Read the first line (the port), then drain the request log on a thread
    // so the server never blocks on a full pipe.
    std::string first;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') first += c;
    std::smatch m;
    if (!std::regex_search(first, m, std::regex(R"(127\.0\.0\.1:(\d+))"))) throw std::runtime_error("server: " + first);
    s.port = std::stoi(m[1]);
    std::thread([fd = out[0]] {
        char buf[65536];
        while (read(fd, buf, sizeof buf) > 0) {
        }
        close(fd);
    }).detach();
    return s;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// Runs `total` requests from `clients` threads (at most `seconds`); latencies in ms.
// The plain rate: `n` rows, each in a transaction of its own, on one
// connection, the statement prepared once. What the database alone takes.
double plainRate(const std::string& url, int n) {
    auto db = openDatabase(url, 1);
    auto c = db->acquire();
    const auto start = Clock::now();
    for (int i = 0; i < n; ++i)
        c->query("INSERT INTO submissions (name, score, sheep, difficulty, heroine, client_time, received_at, address) "
                 "VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
                 {Param("plain" + std::to_string(i % 1000)), Param(static_cast<long long>(i)), Param(3LL), Param("Hard"),
                  Param("Tavi"), Param("2026-12-12 10:00:00"), Param(1800000000LL), Param("10.9.9.9")});
    return n / std::chrono::duration<double>(Clock::now() - start).count();
}

template <class MakeTarget>
std::vector<double> hammer(int port, int clients, int total, double seconds, MakeTarget target, int* ok,
                           double* elapsed = nullptr, bool forwarded = false) {
    std::atomic<int> next{0}, good{0};
    std::mutex mutex;
    std::vector<double> all;
    const auto begun = Clock::now();
    const auto until = begun + std::chrono::duration<double>(seconds);
    std::vector<std::thread> threads;
    for (int t = 0; t < clients; ++t)
        threads.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            std::vector<double> mine;
            for (int i; (i = next++) < total && Clock::now() < until;) {
                const auto start = Clock::now();
                // Twenty requests per client address, as many players behind
                // one balancer: within the default limit of each.
                httplib::Headers headers;
                if (forwarded)
                    headers.emplace("X-Forwarded-For", "10." + std::to_string(i / 20 / 65536 % 256) + "." +
                                                           std::to_string(i / 20 / 256 % 256) + "." +
                                                           std::to_string(i / 20 % 256));
                auto r = client.Get(target(i), headers);
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                if (r && r->status == 200) ++good;
            }
            std::lock_guard<std::mutex> lock(mutex);
            all.insert(all.end(), mine.begin(), mine.end());
        });
    for (auto& t : threads) t.join();
    *ok = good;
    if (elapsed) *elapsed = std::chrono::duration<double>(Clock::now() - begun).count();
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--rank") o.rank = v;
        else if (k == "--database") o.database = v;
        else if (k == "--rows") o.rows = std::stoll(v);
        else if (k == "--submissions") o.submissions = std::stoi(v);
        else if (k == "--requests") o.requests = std::stoi(v);
        else if (k == "--clients") o.clients = std::max(1, std::stoi(v));
        else if (k == "--latency-clients") o.latencyClients = std::max(1, std::stoi(v));
        else if (k == "--seconds") o.seconds = std::stod(v);
        else if (k == "--replay") o.replay = v;
        else if (k == "--replays") o.replays = std::max(1, std::stoi(v));
        else if (k == "--plain") o.plain = std::max(1, std::stoi(v));
        else if (k == "--threads") o.threads = std::stoi(v);
        else if (k == "--rate-limit") o.rateLimit = std::stoll(v);
        else {
            std::fprintf(stderr, "unknown option %s\n", k.c_str());
            return 2;
        }
    }
    if (o.rank.empty() || o.database.empty()) {
        std::fprintf(stderr, "usage: vorla_rank_load --rank PATH --database URL [--rows N] [--submissions N] "
                             "[--requests N] [--clients N] [--seconds S]\n");
        return 2;
    }
    try {
        {
            auto db = openDatabase(o.database, 1);
            migrate(*db);
            seed(*db, o.rows);
        }
        // Before the server starts, on the same file or database: nothing else runs.
        const double plain = plainRate(o.database, o.plain);
        const Server server = startServer(o);

        // Distinct valid submissions, signed as the game signs them.
        std::vector<std::string> targets;
        vorla::md5 engine;
        const char* difficulties[] = {"Easy", "Normal", "Hard", "Lunatic"};
        const long long run = static_cast<long long>(std::time(nullptr)) % 1000000;
        for (int i = 0; i < o.submissions; ++i) {
            const std::string score = std::to_string(run * 100000 + i);
            targets.push_back("/index.php?game=vorla&mode=get&name=load" + std::to_string(i % 1000) + "&score=" + score +
                              "&time=2026-12-12%2010%3A00%3A00&salt=" +
                              engine.Md5_String_Calc(score + vorla::kSigningKey) + "&difficulty=" +
                              difficulties[i % 4] + "&character=" + (i % 2 ? "Tavi" : "Pelora") + "&sheep=" +
                              std::to_string(i % 50));
        }
        int accepted = 0, pages = 0, apis = 0, firsts = 0, deeps = 0;
        double elapsed = 0, pageTime = 0, apiTime = 0, firstTime = 0, deepTime = 0;
        hammer(server.port, o.clients, o.submissions, o.seconds, [&](int i) { return targets[size_t(i)]; }, &accepted,
               &elapsed, true);

        const auto page = hammer(server.port, o.latencyClients, o.requests, o.seconds,
                                 [&](int i) { return std::string("/?difficulty=") + difficulties[i % 4]; }, &pages,
                                 &pageTime);
        const auto api = hammer(server.port, o.latencyClients, o.requests, o.seconds,
                                [&](int i) {
                                    return std::string("/api/scores?difficulty=") + difficulties[i % 4] +
                                           "&character=" + (i % 2 ? "Tavi" : "Pelora") + "&limit=100";
                                },
                                &apis, &apiTime);
        // The first page and the page at offset 100000, each request a
        // different limit so that no answer is a kept copy of another.
        auto paged = [&](int offset) {
            return [&, offset](int i) {
                return std::string("/api/scores?difficulty=") + difficulties[i % 4] + "&offset=" +
                       std::to_string(offset) + "&limit=" + std::to_string(51 + i % 50);
            };
        };
        const auto first = hammer(server.port, o.latencyClients, o.requests, o.seconds, paged(0), &firsts, &firstTime);
        const auto deep = hammer(server.port, o.latencyClients, o.requests, o.seconds, paged(100000), &deeps, &deepTime);
        // --replays uploaders at once (each from an address of its own), as
        // a burst of costly verifications arrives: how many are queued and
        // how many refused, how fast they are answered, how long the queued
        // ones take to verify, and /healthz asked every 10 ms meanwhile.
        std::vector<double> posted, verified, health;
        int queued = 0, refused = 0, other = 0;
        std::string outcomes;
        if (!o.replay.empty()) {
            std::ifstream in(o.replay, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::mutex mutex;
            std::atomic<bool> done{false};
            std::thread prober([&] {
                httplib::Client client("127.0.0.1", server.port);
                client.set_keep_alive(true);
                while (!done) {
                    const auto t0 = Clock::now();
                    client.Get("/healthz");
                    health.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            });
            std::vector<std::thread> uploaders;
            for (int i = 0; i < o.replays; ++i)
                uploaders.emplace_back([&, i] {
                    httplib::Client client("127.0.0.1", server.port);
                    client.set_read_timeout(120);
                    const auto t0 = Clock::now();
                    auto r = client.Post("/replays", {{"X-Forwarded-For", "10.200.0." + std::to_string(i % 250)}}, bytes,
                                         "application/octet-stream");
                    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                    std::smatch m;
                    std::string job;
                    if (r && r->status == 202 && std::regex_search(r->body, m, std::regex("/replays/jobs/[0-9]+"))) job = m[0];
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        posted.push_back(ms);
                        (r && r->status == 202 ? queued : r && r->status == 503 ? refused : other)++;
                    }
                    if (job.empty()) return;
                    for (int poll = 0; poll < 2400; ++poll) {
                        auto j = client.Get(job);
                        if (j && j->status != 202) {
                            std::lock_guard<std::mutex> lock(mutex);
                            verified.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                            outcomes += (outcomes.empty() ? "" : ",") + std::to_string(j->status);
                            return;
                        }
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    }
                });
            for (auto& u : uploaders) u.join();
            done = true;
            prober.join();
        }
        kill(server.pid, SIGTERM);
        int status = 0;
        waitpid(server.pid, &status, 0);

        // The database's own cost of a page, without the server's kept
        // copies: the first page, the page at offset 100000 read from the
        // remembered place (found once), and the same page counted row by row.
        double queryFirst = 0, queryDeep = 0, queryCounted = 0;
        {
            auto db = openDatabase(o.database, 1);
            RankStore store(*db);
            BoardCache cache(store);
            cache.entries("Hard", "", 100, 100000);  // the place, found once
            auto timed = [&](auto read, int n) {
                const auto t0 = Clock::now();
                for (int i = 0; i < n; ++i) read();
                return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / n;
            };
            // Alternated, so that whatever else the machine does falls on both.
            for (int round = 0; round < 5; ++round) {
                queryFirst += timed([&] { store.leaderboard("Hard", "", 100, 0); }, 40) / 5;
                queryDeep += timed([&] { cache.entries("Hard", "", 100, 100000); }, 40) / 5;
            }
            queryCounted = timed([&] { store.leaderboard("Hard", "", 100, 100000); }, 10);
        }

        std::printf("database        %s\n", o.database.rfind("sqlite:", 0) == 0 ? "SQLite" : "PostgreSQL");
        std::printf("rows            %lld\n", o.rows);
        const double rate = accepted / elapsed;
        std::printf("submissions/s   %.0f  (%d accepted in %.2f s, %d clients, rate limit %lld, many addresses)\n", rate,
                    accepted, elapsed, o.clients, o.rateLimit);
        std::printf("plain rows/s    %.0f  (one row per transaction, same database, %d rows)\n", plain, o.plain);
        std::printf("server / plain  %.2f\n", rate / plain);
        auto line = [&](const char* what, const std::vector<double>& v, int ok, double time) {
            std::printf("%-15s %.0f/s, p50/p99 %.2f / %.2f ms  (%d of %zu answered 200, %d clients)\n", what,
                        v.size() / std::max(time, 1e-9), percentile(v, 0.5), percentile(v, 0.99), ok, v.size(),
                        o.latencyClients);
        };
        line("page", page, pages, pageTime);
        line("api", api, apis, apiTime);
        line("api offset 0", first, firsts, firstTime);
        line("api offset 1e5", deep, deeps, deepTime);
        std::printf("deep / first    %.2f  (p50)\n", percentile(deep, 0.5) / std::max(percentile(first, 0.5), 1e-9));
        std::printf("query ms        first page %.2f, offset 1e5 from its place %.2f (%.2fx), counted %.2f (%.2fx)\n",
                    queryFirst, queryDeep, queryDeep / std::max(queryFirst, 1e-9), queryCounted,
                    queryCounted / std::max(queryFirst, 1e-9));
        if (!posted.empty()) {
            std::printf("uploads         %d at once: %d queued (202), %d refused (503), %d other; answered p50/max %.1f / %.1f ms\n",
                        o.replays, queued, refused, other, percentile(posted, 0.5),
                        *std::max_element(posted.begin(), posted.end()));
            if (!verified.empty())
                std::printf("verified        %zu, upload to outcome p50/max %.0f / %.0f ms (answers %s)\n", verified.size(),
                            percentile(verified, 0.5), *std::max_element(verified.begin(), verified.end()),
                            outcomes.c_str());
            std::printf("healthz meanwhile p50/p99/max %.2f / %.2f / %.2f ms  (%zu probes)\n", percentile(health, 0.5),
                        percentile(health, 0.99), health.empty() ? 0.0 : *std::max_element(health.begin(), health.end()),
                        health.size());
        }
        std::printf("server exit     %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return accepted > 0 && pages > 0 && apis > 0 && deeps > 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorla_rank_load: %s\n", e.what());
        return 1;
    }
}
