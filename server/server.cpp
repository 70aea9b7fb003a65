// The routes of vorla-rank. Each handler is a pure function from a parsed
// request to a response, run on a worker thread; everything they share lives
// in the database, so several servers can share one.
#include "server/server.h"

#include <ctime>

#include "replay/fingerprint.h"
#include "server/pages.h"
#include "server/place.h"
#include "server/verify_pool.h"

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

// A whole number within [low, high], or `fallback` when absent; nullopt when malformed.
std::optional<int> boundedInt(const std::map<std::string, std::string>& q, const char* key, int fallback, int low,
                              int high) {
    auto it = q.find(key);
    if (it == q.end() || it->second.empty()) return fallback;
    const std::string& s = it->second;
    if (s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const int n = std::stoi(s);
    if (n < low || n > high) return std::nullopt;
    return n;
}

std::string outcomeJson(const char* status, const VerifyOutcome& o, const std::string& extra = "") {
    std::string out = std::string("{\"status\":\"") + status + "\"";
    if (!o.error.empty()) out += ",\"error\":" + jsonString(o.error);
    out += extra;
    if (!o.json.empty()) out += ",\"verifier\":" + o.json;
    return out + "}\n";
}

constexpr int kMaxOffset = 100000;  // deeper pages are a scan, not a ranking

}  // namespace

RankServer::RankServer(RankStore& store, VerifyPool* verifier, ServerOptions options)
    : now([] { return static_cast<long long>(std::time(nullptr)); }),
      store_(store),
      verifier_(verifier),
      options_(options) {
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

    r.get("/index.php", [this](const Request& req) {
        const long long t = now();
        if (!store_.allowRequest(req.client, t, options_.rateLimit))
            return text(429, "Too Many Requests");
        const Verdict v = checkSubmission(req.target);
        if (v.status != 200) return text(v.status, v.reason);
        store_.add(v.submission, req.client, t);
        return text(200, "OK");
    });

    // A replay waits for its verification: the slow lane.
    r.post("/replays", [this](const Request& req) {
        if (req.body.empty()) return json(400, "{\"status\":\"invalid\",\"error\":\"empty body\"}\n");
        if (!verifier_) return json(503, "{\"status\":\"unavailable\",\"error\":\"replays are not taken here\"}\n");
        const VerifyOutcome o = verifier_->verify(req.body);
        switch (o.kind) {
            case VerifyOutcome::Kind::Busy: return json(503, outcomeJson("busy", o));
            case VerifyOutcome::Kind::Invalid: return json(400, outcomeJson("invalid", o));
            case VerifyOutcome::Kind::Failed: return json(422, outcomeJson("failed", o));
            case VerifyOutcome::Kind::Mismatch: return json(422, outcomeJson("mismatch", o));
            case VerifyOutcome::Kind::Reproduced: break;
        }
        const auto match = store_.matchUnverified(o.recorded);
        if (!match) {
            VerifyOutcome noMatch = o;
            noMatch.error = "no unverified submission matches this replay";
            return json(409, outcomeJson("unmatched", noMatch));
        }
        // One game, one verified submission: a renamed or resent copy is refused.
        const auto prints = replayFingerprints(req.body);
        if (!store_.claimReplay(prints, *match, now())) {
            VerifyOutcome seen = o;
            seen.error = "this game's replay was already verified for a submission";
            return json(409, outcomeJson("duplicate", seen));
        }
        const auto id = store_.attachReplay(*match, req.body, o.ticks, o.json, now());
        if (!id) {
            VerifyOutcome taken = o;
            taken.error = "the matching submission was verified by another upload";
            return json(409, outcomeJson("unmatched", taken));
        }
        return json(200,
             outcomeJson("reproduced", o,
                         ",\"submission\":" + std::to_string(*match) + ",\"replay\":\"/replays/" + std::to_string(*id) +
                             ".vrp\""));
    }, Lane::Slow);

    r.get(R"(/replays/(\d{1,18})\.vrp)", [this](const Request& req) {
        const auto bytes = store_.replayBytes(std::stoll(req.matches[1]));
        if (!bytes) return text(404, "Not Found");
        Response res;
        res.contentType = "application/octet-stream";
        res.headers.emplace_back("Content-Disposition", "attachment; filename=\"vorla-" + req.matches[1] + ".vrp\"");
        res.body = *bytes;
        return res;
    });

    r.get("/", [this](const Request& req) {
        const auto q = parseQuery(req.target);
        if (!q) return html(400, errorPage(400, "Malformed query."));
        BoardView view;
        view.difficulty = q->count("difficulty") ? q->at("difficulty") : "Normal";
        view.character = q->count("character") ? q->at("character") : "";
        if (!isDifficulty(view.difficulty)) return html(400, errorPage(400, "Unknown difficulty."));
        if (!view.character.empty() && !isCharacter(view.character))
            return html(400, errorPage(400, "Unknown heroine."));
        view.entries = store_.leaderboard(view.difficulty, view.character, kBoardSize, 0);
        return html(200, leaderboardPage(view));
    });

    r.get("/player/(.+)", [this](const Request& req) {
        // The path arrives decoded; a name may be raw GBK from an old client.
        const auto name = nameToUtf8(req.matches[1]);
        if (!name || utf8Length(*name) > kMaxNameCharacters)
            return html(404, errorPage(404, "No such player."));
        return html(200, playerPage(*name, store_.playerGames(*name, kBoardSize)));
    });

    r.get("/api/scores", [this](const Request& req) {
        const auto q = parseQuery(req.target);
        if (!q) return json(400, "{\"error\":\"malformed query\"}\n");
        BoardView view;
        view.difficulty = q->count("difficulty") && !q->at("difficulty").empty() ? q->at("difficulty") : "Normal";
        view.character = q->count("character") ? q->at("character") : "";
        if (!isDifficulty(view.difficulty)) return json(400, "{\"error\":\"unknown difficulty\"}\n");
        if (!view.character.empty() && !isCharacter(view.character))
            return json(400, "{\"error\":\"unknown character\"}\n");
        const auto limit = boundedInt(*q, "limit", kBoardSize, 1, kBoardSize);
        const auto offset = boundedInt(*q, "offset", 0, 0, kMaxOffset);
        if (!limit) return json(400, "{\"error\":\"limit must be 1-100\"}\n");
        if (!offset) return json(400, "{\"error\":\"offset must be 0-100000\"}\n");
        view.offset = *offset;
        view.entries = store_.leaderboard(view.difficulty, view.character, *limit, *offset);
        return json(200, entriesJson(view));
    });

    r.get("/api/place", [this](const Request& req) {
        const auto q = parseQuery(req.target);
        if (!q) return json(400, "{\"error\":\"malformed query\"}\n");
        const ApiReply reply = placeReply(*q, store_);
        return json(reply.status, reply.json);
    });

    r.get("/healthz", [this](const Request&) {
        if (store_.healthy()) return text(200, "ok");
        return text(503, "database unavailable");
    });
    return r;
}

}  // namespace vorla::rank
