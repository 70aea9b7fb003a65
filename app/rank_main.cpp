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
#include "server/store.h"
#include "server/verify_pool.h"

namespace {

const char kUsage[] =
    "usage: vorla-rank [--listen HOST:PORT] [--database URL] [options]\n"
    "  --listen HOST:PORT        where to listen (default 127.0.0.1:8080; port 0 picks a free one)\n"
    "  --database URL            sqlite:PATH (default sqlite:rank.db) or postgresql://...\n"
    "  --rate-limit N            ranking submissions per address and minute (default 30, 0: none)\n"
    "  --threads N               requests handled at once (default 8)\n"
    "  --verify-workers N        replays verified at once (default 2)\n"
    "  --verify-cpu-seconds N    CPU time one replay may take (default 5)\n"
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
        else if (arg == "--verify-workers") limits.workers = std::max(1, number(value(), "--verify-workers"));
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

    try {
        if (!siteDir.empty()) {
            try {
                options.site = Site::load(siteDir);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "vorla-rank: --site: %s\n", e.what());
                return 1;
            }
        }
        auto db = openDatabase(url, options.threads);
        const int applied = migrate(*db);
        RankStore store(*db);
        // Each child runs this very program: /proc/self/exe still reaches it
        // after a rebuild has replaced (unlinked) the file we started from,
        // where the path would name a missing or newer file.
        auto verifier = std::make_unique<VerifyPool>("/proc/self/exe", limits);
        RankServer server(store, verifier.get(), options);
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
        verifier.reset();  // replays under way finish before the database closes
        std::printf("vorla-rank stopped\n");
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorla-rank: %s\n", e.what());
        return 1;
    }
}
