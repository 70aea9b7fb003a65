// vorla-rank's HTTP side: the routes, the request log and a clean stop.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "server/http.h"
#include "server/site.h"
#include "server/store.h"

namespace vorla::rank {

class RankService;

struct ServerOptions {
    long long rateLimit = 30;  // ranking GETs per address and minute; 0: no limit
    int threads = 8;           // handlers run at once (the database work); connections are not limited by it
    int connectionsPerAddress = 128;  // open at once from one address; 0: no cap
    bool trustForwardedFor = false;  // behind a load balancer: the client is the last X-Forwarded-For entry
    std::shared_ptr<const Site> site;  // the browser game under /play/ and /watch/; null: not served
};

inline constexpr size_t kMaxReplayBytes = 256 * 1024;

class RankServer {
public:
    // The routes' answers come from `service`.
    RankServer(RankStore& store, RankService& service, ServerOptions options);
    ~RankServer();

    // Binds HOST:PORT (port 0: any free port); returns the port, or -1.
    int bind(const std::string& host, int port);
    // Serves until stop(); requests already being handled are finished first.
    bool run();
    void stop();

    // The clock submissions are stamped with (tests move it).
    std::function<long long()> now;

private:
    Routes routes();
    RankStore& store_;
    RankService& service_;
    ServerOptions options_;
    std::unique_ptr<HttpServer> http_;
};

}  // namespace vorla::rank
