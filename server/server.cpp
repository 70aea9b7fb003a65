// The routes of vorla-rank. Handlers run on httplib's thread pool; everything
// they share lives in the database, so several servers can share one.
#include "server/server.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "server/pages.h"
#include "server/verify_pool.h"

namespace vorla::rank {

namespace {

thread_local std::chrono::steady_clock::time_point requestStart;

// Request targets can hold any byte; the log gets them escaped, one line each.
std::string printable(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F || c == '\\') {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

void logLine(const httplib::Request& req, const httplib::Response& res) {
    static std::mutex mutex;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart).count();
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::lock_guard<std::mutex> lock(mutex);
    std::printf("%s %s %s %s %d %zu %.1fms\n", when, req.remote_addr.c_str(), printable(req.method).c_str(),
                printable(req.target.empty() ? req.path : req.target).c_str(), res.status, res.body.size(), ms);
    std::fflush(stdout);
}

void text(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body + "\n", "text/plain; charset=utf-8");
}

void json(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body, "application/json; charset=utf-8");
}

void html(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body, "text/html; charset=utf-8");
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

// A site reply onto httplib's response. A body that is already gzipped goes
// out through a sized content provider, which httplib sends as it is; given
// as plain content it would compress it a second time.
void sendSite(httplib::Response& res, const SiteReply& reply) {
    res.status = reply.status;
    std::string type = "application/octet-stream";
    for (const auto& [name, value] : reply.headers) {
        if (name == "Content-Type") type = value;
        else res.set_header(name.c_str(), value);
    }
    if (reply.status == 304) return;
    if (reply.status >= 400) return res.set_content(reply.text(), type.c_str());
    const auto body = reply.body;
    res.set_content_provider(body->size(), type,
                             [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                 return sink.write(body->data() + offset, length);
                             });
}

constexpr int kMaxOffset = 100000;  // deeper pages are a scan, not a ranking

}  // namespace

RankServer::RankServer(RankStore& store, VerifyPool* verifier, ServerOptions options)
    : now([] { return static_cast<long long>(std::time(nullptr)); }),
      store_(store),
      verifier_(verifier),
      options_(options),
      http_(std::make_unique<httplib::Server>()) {
    const int threads = options_.threads > 0 ? options_.threads : 1;
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http_->set_payload_max_length(kMaxReplayBytes);
    http_->set_keep_alive_timeout(5);
    http_->set_read_timeout(10);
    http_->set_tcp_nodelay(true);
    http_->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http_->set_logger(logLine);
    http_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        std::string why = "unknown error";
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            why = e.what();
        } catch (...) {
        }
        std::fprintf(stderr, "vorla-rank: %s\n", why.c_str());
        // The database is down or refused: say so, and keep the details in our log.
        text(res, 503, "Service Unavailable");
    });
    http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) {
            const char* what = res.status == 413 ? "Payload Too Large"
                               : res.status == 404 ? "Not Found"
                                                   : "Error";
            text(res, res.status, what);
        }
    });
    routes();
}

RankServer::~RankServer() = default;

int RankServer::bind(const std::string& host, int port) {
    if (port == 0) return http_->bind_to_any_port(host);
    return http_->bind_to_port(host, port) ? port : -1;
}

bool RankServer::run() { return http_->listen_after_bind(); }
void RankServer::stop() { http_->stop(); }

void RankServer::routes() {
    auto clientAddress = [this](const httplib::Request& req) {
        if (options_.trustForwardedFor && req.has_header("X-Forwarded-For")) {
            std::string chain = req.get_header_value("X-Forwarded-For");
            const size_t comma = chain.rfind(',');
            std::string last = comma == std::string::npos ? chain : chain.substr(comma + 1);
            last.erase(0, last.find_first_not_of(' '));
            if (!last.empty()) return last;
        }
        return req.remote_addr;
    };

    http_->Get("/index.php", [this, clientAddress](const httplib::Request& req, httplib::Response& res) {
        const long long t = now();
        if (!store_.allowRequest(clientAddress(req), t, options_.rateLimit))
            return text(res, 429, "Too Many Requests");
        const Verdict v = checkSubmission(req.target);
        if (v.status != 200) return text(res, v.status, v.reason);
        store_.add(v.submission, clientAddress(req), t);
        text(res, 200, "OK");
    });

    http_->Post("/replays", [this](const httplib::Request& req, httplib::Response& res) {
        if (req.body.empty()) return json(res, 400, "{\"status\":\"invalid\",\"error\":\"empty body\"}\n");
        if (!verifier_) return json(res, 503, "{\"status\":\"unavailable\",\"error\":\"replays are not taken here\"}\n");
        const VerifyOutcome o = verifier_->verify(req.body);
        switch (o.kind) {
            case VerifyOutcome::Kind::Busy: return json(res, 503, outcomeJson("busy", o));
            case VerifyOutcome::Kind::Invalid: return json(res, 400, outcomeJson("invalid", o));
            case VerifyOutcome::Kind::Failed: return json(res, 422, outcomeJson("failed", o));
            case VerifyOutcome::Kind::Mismatch: return json(res, 422, outcomeJson("mismatch", o));
            case VerifyOutcome::Kind::Reproduced: break;
        }
        const auto match = store_.matchUnverified(o.recorded);
        if (!match) {
            VerifyOutcome noMatch = o;
            noMatch.error = "no unverified submission matches this replay";
            return json(res, 409, outcomeJson("unmatched", noMatch));
        }
        const auto id = store_.attachReplay(*match, req.body, o.ticks, o.json, now());
        if (!id) {
            VerifyOutcome taken = o;
            taken.error = "the matching submission was verified by another upload";
            return json(res, 409, outcomeJson("unmatched", taken));
        }
        json(res, 200,
             outcomeJson("reproduced", o,
                         ",\"submission\":" + std::to_string(*match) + ",\"replay\":\"/replays/" + std::to_string(*id) +
                             ".vrp\""));
    });

    http_->Get(R"(/replays/(\d{1,18})\.vrp)", [this](const httplib::Request& req, httplib::Response& res) {
        const auto bytes = store_.replayBytes(std::stoll(req.matches[1]));
        if (!bytes) return text(res, 404, "Not Found");
        res.set_header("Content-Disposition", "attachment; filename=\"vorla-" + std::string(req.matches[1]) + ".vrp\"");
        res.set_content(*bytes, "application/octet-stream");
    });

    http_->Get("/", [this](const httplib::Request& req, httplib::Response& res) {
        const auto q = parseQuery(req.target);
        if (!q) return html(res, 400, errorPage(400, "Malformed query."));
        BoardView view;
        view.difficulty = q->count("difficulty") ? q->at("difficulty") : "Normal";
        view.character = q->count("character") ? q->at("character") : "";
        if (!isDifficulty(view.difficulty)) return html(res, 400, errorPage(400, "Unknown difficulty."));
        if (!view.character.empty() && !isCharacter(view.character))
            return html(res, 400, errorPage(400, "Unknown heroine."));
        view.entries = store_.leaderboard(view.difficulty, view.character, kBoardSize, 0);
        view.playable = options_.site != nullptr;
        html(res, 200, leaderboardPage(view));
    });

    http_->Get("/player/(.+)", [this](const httplib::Request& req, httplib::Response& res) {
        // The path arrives decoded; a name may be raw GBK from an old client.
        const auto name = nameToUtf8(req.matches[1]);
        if (!name || utf8Length(*name) > kMaxNameCharacters)
            return html(res, 404, errorPage(404, "No such player."));
        html(res, 200, playerPage(*name, store_.playerGames(*name, kBoardSize), options_.site != nullptr));
    });

    http_->Get("/api/scores", [this](const httplib::Request& req, httplib::Response& res) {
        const auto q = parseQuery(req.target);
        if (!q) return json(res, 400, "{\"error\":\"malformed query\"}\n");
        BoardView view;
        view.difficulty = q->count("difficulty") && !q->at("difficulty").empty() ? q->at("difficulty") : "Normal";
        view.character = q->count("character") ? q->at("character") : "";
        if (!isDifficulty(view.difficulty)) return json(res, 400, "{\"error\":\"unknown difficulty\"}\n");
        if (!view.character.empty() && !isCharacter(view.character))
            return json(res, 400, "{\"error\":\"unknown character\"}\n");
        const auto limit = boundedInt(*q, "limit", kBoardSize, 1, kBoardSize);
        const auto offset = boundedInt(*q, "offset", 0, 0, kMaxOffset);
        if (!limit) return json(res, 400, "{\"error\":\"limit must be 1-100\"}\n");
        if (!offset) return json(res, 400, "{\"error\":\"offset must be 0-100000\"}\n");
        view.offset = *offset;
        view.entries = store_.leaderboard(view.difficulty, view.character, *limit, *offset);
        json(res, 200, entriesJson(view));
    });

    if (options_.site) {
        auto site = [this](const httplib::Request& req, httplib::Response& res) {
            const SiteRequest in{req.path, req.get_header_value("Accept-Encoding"), req.get_header_value("If-None-Match")};
            sendSite(res, options_.site->serve(in, [this](long long id) { return store_.hasVerifiedReplay(id); }));
        };
        http_->Get("/play(/.*)?", site);
        http_->Get("/watch/.*", site);
    }

    http_->Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
        if (store_.healthy()) return text(res, 200, "ok");
        text(res, 503, "database unavailable");
    });
}

}  // namespace vorla::rank
