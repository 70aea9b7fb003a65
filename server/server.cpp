// The routes of vorla-rank. Each handler is a pure function from a parsed
// request to a response, run on a worker thread; everything they share lives
// in the database, so several servers can share one.
#include "server/server.h"

#include <ctime>

#include "server/pages.h"
#include "server/place.h"
#include "server/service.h"

namespace vorla::rank {

namespace {

Response text(int status, const std::string& body) {
    Response res;
    res.status = status;
    res.body = body + "\n";
    return res;
}

Response json(int status, const std::string& body) {
    Response res;
    res.status = status;
    res.contentType = "application/json; charset=utf-8";
    res.body = body;
    return res;
}

Response html(int status, const std::string& body) {
    Response res;
    res.status = status;
    res.contentType = "text/html; charset=utf-8";
    res.body = body;
    return res;
}

// An answer of the service, as the HTTP layer sends it.
Response reply(const Answer& a) {
    Response res;
    res.status = a.status;
    res.contentType = a.contentType;
    for (const auto& [name, value] : a.headers) res.headers.emplace_back(name, value);
    res.body = a.body;
    return res;
}

// A site reply as the HTTP layer sends it. Its body is already gzipped when
// the reply says so; the layer sends bodies as they are.
Response siteResponse(const SiteReply& reply) {
    Response res;
    res.status = reply.status;
    res.contentType = "application/octet-stream";
    for (const auto& [name, value] : reply.headers) {
        if (name == "Content-Type") res.contentType = value;
        else res.headers.emplace_back(name, value);
    }
    if (reply.status == 304) return res;
    res.body = reply.status >= 400 ? reply.text() : *reply.body;
    return res;
}

}  // namespace

RankServer::RankServer(RankStore& store, RankService& service, ServerOptions options)
    : now([] { return static_cast<long long>(std::time(nullptr)); }),
      store_(store),
      service_(service),
      options_(options) {
    service_.setPlayable(options_.site != nullptr);
    HttpLimits limits;
    limits.threads = options_.threads > 0 ? options_.threads : 1;
    limits.connectionsPerAddress = options_.connectionsPerAddress;
    limits.trustForwardedFor = options_.trustForwardedFor;
    limits.maxBodyBytes = kMaxReplayBytes;
    http_ = std::make_unique<HttpServer>(routes(), limits);
}

RankServer::~RankServer() = default;

int RankServer::bind(const std::string& host, int port) { return http_->bind(host, port); }
bool RankServer::run() { return http_->run(); }
void RankServer::stop() { http_->stop(); }

Routes RankServer::routes() {
    Routes r;

    r.get("/index.php", [this](const Request& req) { return reply(service_.submit(req.target, req.client, now())); });

    // An upload is only queued (verification runs elsewhere), but it still
    // goes on a lane of its own: a flood of them never delays the rest.
    r.post("/replays", [this](const Request& req) { return reply(service_.uploadReplay(req.body, req.client, now())); },
           Lane::Slow);

    r.get(R"(/replays/jobs/(\d{1,18}))", [this](const Request& req) { return reply(service_.job(std::stoll(req.matches[1]))); });

    r.get(R"(/replays/(\d{1,18})\.vrp)", [this](const Request& req) {
        const auto bytes = store_.replayBytes(std::stoll(req.matches[1]));
        if (!bytes) return text(404, "Not Found");
        Response res;
        res.contentType = "application/octet-stream";
        res.headers.emplace_back("Content-Disposition", "attachment; filename=\"vorla-" + req.matches[1] + ".vrp\"");
        res.body = *bytes;
        return res;
    });

    r.get("/", [this](const Request& req) { return reply(service_.board(req.target)); });

    r.get("/player/(.+)", [this](const Request& req) {
        // The path arrives decoded; a name may be raw GBK from an old client.
        const auto name = nameToUtf8(req.matches[1]);
        if (!name || utf8Length(*name) > kMaxNameCharacters)
            return html(404, errorPage(404, "No such player."));
        return html(200, playerPage(*name, store_.playerGames(*name, kBoardSize), options_.site != nullptr));
    });

    r.get("/api/scores", [this](const Request& req) { return reply(service_.scores(req.target)); });

    r.get("/api/place", [this](const Request& req) {
        // Each answer counts a board: limited per address like submissions,
        // counted apart from them (a game asks once).
        if (!store_.allowRequest("place " + req.client, now(), options_.rateLimit))
            return json(429, "{\"error\":\"too many requests\"}\n");
        const auto q = parseQuery(req.target);
        if (!q) return json(400, "{\"error\":\"malformed query\"}\n");
        const ApiReply reply = placeReply(*q, store_);
        return json(reply.status, reply.json);
    });

    if (options_.site) {
        auto site = [this](const Request& req) {
            const std::string* encoding = req.header("Accept-Encoding");
            const std::string* tag = req.header("If-None-Match");
            const SiteRequest in{req.path, encoding ? *encoding : "", tag ? *tag : ""};
            return siteResponse(options_.site->serve(in, [this](long long id) { return store_.hasVerifiedReplay(id); }));
        };
        r.get("/play(/.*)?", site);
        r.get("/watch/.*", site);
    }

    r.get("/healthz", [this](const Request&) {
        if (store_.healthy()) return text(200, "ok");
        return text(503, "database unavailable");
    });
    return r;
}

}  // namespace vorla::rank
