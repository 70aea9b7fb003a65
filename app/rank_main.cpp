// vorla-rank: the ranking server. Opens the database, brings its schema up to
// date, and serves until SIGTERM or SIGINT, finishing the requests in flight.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "server/database.h"
#include "server/migrations.h"
#include "server/server.h"
#include "server/service.h"
#include "server/store.h"
#include "server/verify_jobs.h"
#include "server/verify_pool.h"

namespace {

const char kUsage[] =
    "usage: vorla-rank [--listen HOST:PORT] [--database URL] [options]\n"
    "  --listen HOST:PORT        where to listen (default 127.0.0.1:8080; port 0 picks a free one)\n"
    "  --database URL            sqlite:PATH (default sqlite:rank.db) or postgresql://...\n"
    "  --rate-limit N            ranking submissions per address over any 60 s (default 30, 0: none;\n"
    "                            replay uploads and place questions: the same, each counted apart)\n"
    "  --threads N               request handlers run at once, i.e. database work (default 8);\n"
    "                            connections are all served by one event loop, whatever N is\n"
    "  --connections-per-address N  connections one address may hold open (default 128, 0: no cap;\n"
    "                            off with --trust-forwarded-for, where the balancer connects)\n"
    "  --verify-workers N        replays this process verifies at once (default 2; 0: none, leave\n"
    "                            them to --verify-only processes)\n"
    "  --verify-cpu-seconds N    CPU time one replay may take (default 5)\n"
    "  --verify-queue N          replays waiting for a verifier before uploads get 503 (default 16)\n"
    "  --verify-only             serve nothing: only verify the replays waiting in the database\n"
    "                            (PostgreSQL shared with the servers; add as many as needed)\n"
    "  --db-timeout-ms N         longest wait for the database before a request gets 503\n"
    "                            (default 1500)\n"
    "  --trust-forwarded-for     behind a load balancer: take the client from X-Forwarded-For\n"
    "  --site DIR                serve the browser game built in DIR (scripts/web) under /play/\n";

[[noreturn]] void usage(const std::string& problem) {
    std::fprintf(stderr, "vorla-rank: %s\n%s", problem.c_str(), kUsage);
    std::exit(2);
}

int number(const char* text, const char* option) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (!*text || *end || n < 0 || n > 1000000) usage(std::string(option) + " needs a whole number");
    return int(n);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vorla::rank;
    // Each replay is verified in a child of ours (see VerifyPool).
    if (argc == 3 && std::strcmp(argv[1], "--verify-child") == 0) return verifyChildMain(std::atoi(argv[2]));

    std::string listen = "127.0.0.1:8080", url = "sqlite:rank.db";
    ServerOptions options;
    VerifyLimits limits;
    bool verifyOnly = false;
    int dbTimeoutMs = 1500;
    std::string siteDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) usage(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--listen") listen = value();
        else if (arg == "--database") url = value();
        else if (arg == "--rate-limit") options.rateLimit = number(value(), "--rate-limit");
        else if (arg == "--threads") options.threads = std::max(1, number(value(), "--threads"));
        else if (arg == "--connections-per-address")
            options.connectionsPerAddress = number(value(), "--connections-per-address");
        else if (arg == "--verify-workers") limits.workers = number(value(), "--verify-workers");
        else if (arg == "--verify-queue") limits.queue = size_t(std::max(1, number(value(), "--verify-queue")));
        else if (arg == "--verify-only") verifyOnly = true;
        else if (arg == "--db-timeout-ms") dbTimeoutMs = number(value(), "--db-timeout-ms");
        else if (arg == "--verify-cpu-seconds") limits.cpuSeconds = std::max(1, number(value(), "--verify-cpu-seconds"));
        else if (arg == "--trust-forwarded-for") options.trustForwardedFor = true;
        else if (arg == "--site") siteDir = value();
        else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else usage("unknown option " + arg);
    }
    const size_t colon = listen.rfind(':');
    if (colon == std::string::npos || colon == 0) usage("--listen wants HOST:PORT");
    std::string host = listen.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const int port = number(listen.c_str() + colon + 1, "--listen's port");
    if (port > 65535) usage("--listen's port must be 0-65535");

    // Signals are taken by one thread of their own; every other thread,
    // started below, inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // A SIGXFSZ (a file-size limit) would kill the server mid-write: a
    // failed write is an error the request answers with 503 instead.
    signal(SIGXFSZ, SIG_IGN);

    try {
        if (!siteDir.empty()) {
            try {
                options.site = Site::load(siteDir);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "vorla-rank: --site: %s\n", e.what());
                return 1;
            }
        }
        if (verifyOnly) {
            if (limits.workers < 1) usage("--verify-only needs at least one --verify-workers");
            migrate(*openDatabase(url, 1));
            auto db = openDatabase(url, limits.workers + 1, dbTimeoutMs);
            VerifyJobs jobs(*db, limits.queue);
            std::printf("vorla-rank verifying replays (database %s, %d worker%s)\n",
                        db->dialect() == Dialect::Sqlite ? url.c_str() : "postgresql", limits.workers,
                        limits.workers == 1 ? "" : "s");
            std::fflush(stdout);
            long long done = 0;
            {
                VerifyWorkers workers(*db, jobs, "/proc/self/exe", limits);
                int sig = 0;
                sigwait(&stopSignals, &sig);
                done = workers.finished();
            }  // the jobs under way are finished first
            std::printf("vorla-rank stopped (%lld replay%s verified)\n", done, done == 1 ? "" : "s");
            return 0;
        }
        // Request threads, the upload lane, the submission writers (three on
        // PostgreSQL, one on SQLite), the verifiers and the health probe each
        // need a connection at once; a pool short of them would make them wait.
        // Migrations may rightly take long (a new index on a big table, or
        // waiting for another server's): on a connection of their own,
        // without the requests' deadline.
        const int applied = migrate(*openDatabase(url, 1));
        const bool postgres = url.rfind("postgres", 0) == 0;
        const int connections = options.threads + HttpLimits{}.slowThreads + (postgres ? 3 : 1) + limits.workers + 2;
        auto db = openDatabase(url, connections, dbTimeoutMs);
        RankStore store(*db);
        // Replays verified by an older server: their games belong to their submissions too.
        if (const int older = store.fingerprintOlderReplays())
            std::printf("vorla-rank: kept the fingerprints of %d replays verified before\n", older);
        VerifyJobs jobs(*db, limits.queue);
        RankService service(*db, store, options.rateLimit, &jobs);
        // Each child runs this very program: /proc/self/exe still reaches it
        // after a rebuild has replaced (unlinked) the file we started from,
        // where the path would name a missing or newer file.
        std::unique_ptr<VerifyWorkers> verifier;
        if (limits.workers > 0) {
            verifier = std::make_unique<VerifyWorkers>(*db, jobs, "/proc/self/exe", limits,
                                                       [&service](const std::string& d) { service.changed(d); });
            service.setWorkers(verifier.get());
        }
        RankServer server(store, service, options);
        const int bound = server.bind(host, port);
        if (bound < 0) {
            std::fprintf(stderr, "vorla-rank: cannot listen on %s (in use, or not an address of this machine)\n",
                         listen.c_str());
            return 1;
        }
        const std::string engine = db->dialect() == Dialect::Sqlite ? url : "postgresql";
        std::printf("vorla-rank listening on http://%s:%d (database %s, %d migration%s applied)\n", host.c_str(),
                    bound, engine.c_str(), applied, applied == 1 ? "" : "s");
        if (options.site)
            std::printf("serving the browser game from %s at /play/ (%zu files, build %s)\n", siteDir.c_str(),
                        options.site->fileCount(), options.site->version().c_str());
        std::fflush(stdout);

        // A stop asked for before the server is up would be lost: keep asking
        // until run() has returned.
        std::atomic<bool> finished{false};
        std::thread waiter([&] {
            int sig = 0;
            sigwait(&stopSignals, &sig);
            while (!finished) {
                server.stop();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        const bool ok = server.run();
        finished = true;
        kill(getpid(), SIGTERM);  // wakes the waiter when the server stopped on its own
        waiter.join();
        service.setWorkers(nullptr);
        verifier.reset();  // replays under way finish before the database closes
        std::printf("vorla-rank stopped\n");
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorla-rank: %s\n", e.what());
        return 1;
    }
}
