// vorla-rank's HTTP side: the routes, the request log and a clean stop.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "server/site.h"
#include "server/store.h"

namespace httplib {
class Server;
}

namespace vorla::rank {

class VerifyPool;

struct ServerOptions {
    long long rateLimit = 30;  // ranking GETs per address and minute; 0: no limit
    int threads = 8;           // requests handled at once
    bool trustForwardedFor = false;  // behind a load balancer: the client is the last X-Forwarded-For entry
    std::shared_ptr<const Site> site;  // the browser game under /play/ and /watch/; null: not served
};

inline constexpr size_t kMaxReplayBytes = 256 * 1024;

class RankServer {
public:
    // `verifier` may be null: replays are then refused with 503.
    RankServer(RankStore& store, VerifyPool* verifier, ServerOptions options);
    ~RankServer();

    // Binds HOST:PORT (port 0: any free port); returns the port, or -1.
    int bind(const std::string& host, int port);
    // Serves until stop(); requests already being handled are finished first.
    bool run();
    void stop();

    // The clock submissions are stamped with (tests move it).
    std::function<long long()> now;

private:
    void routes();
    RankStore& store_;
    VerifyPool* verifier_;
    ServerOptions options_;
    std::unique_ptr<httplib::Server> http_;
};

}  // namespace vorla::rank
