// The routes of vorla-rank. Handlers run on httplib's thread pool; everything
// they share lives in the database, so several servers can share one.
#include "server/server.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "server/pages.h"
#include "server/service.h"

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

void html(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body, "text/html; charset=utf-8");
}

// An answer of the service, as httplib sends it.
void reply(httplib::Response& res, const Answer& a) {
    res.status = a.status;
    for (const auto& [name, value] : a.headers) res.set_header(name, value);
    res.set_content(a.body, a.contentType);
}

}  // namespace

RankServer::RankServer(RankStore& store, RankService& service, ServerOptions options)
    : now([] { return static_cast<long long>(std::time(nullptr)); }),
      store_(store),
      service_(service),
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
        reply(res, service_.submit(req.target, clientAddress(req), now()));
    });

    http_->Post("/replays", [this, clientAddress](const httplib::Request& req, httplib::Response& res) {
        reply(res, service_.uploadReplay(req.body, clientAddress(req), now()));
    });

    http_->Get(R"(/replays/jobs/(\d{1,18}))", [this](const httplib::Request& req, httplib::Response& res) {
        reply(res, service_.job(std::stoll(req.matches[1])));
    });

    http_->Get(R"(/replays/(\d{1,18})\.vrp)", [this](const httplib::Request& req, httplib::Response& res) {
        const auto bytes = store_.replayBytes(std::stoll(req.matches[1]));
        if (!bytes) return text(res, 404, "Not Found");
        res.set_header("Content-Disposition", "attachment; filename=\"vorla-" + std::string(req.matches[1]) + ".vrp\"");
        res.set_content(*bytes, "application/octet-stream");
    });

    http_->Get("/", [this](const httplib::Request& req, httplib::Response& res) {
        reply(res, service_.board(req.target));
    });

    http_->Get("/player/(.+)", [this](const httplib::Request& req, httplib::Response& res) {
        // The path arrives decoded; a name may be raw GBK from an old client.
        const auto name = nameToUtf8(req.matches[1]);
        if (!name || utf8Length(*name) > kMaxNameCharacters)
            return html(res, 404, errorPage(404, "No such player."));
        html(res, 200, playerPage(*name, store_.playerGames(*name, kBoardSize)));
    });

    http_->Get("/api/scores", [this](const httplib::Request& req, httplib::Response& res) {
        reply(res, service_.scores(req.target));
    });

    http_->Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
        if (store_.healthy()) return text(res, 200, "ok");
        text(res, 503, "database unavailable");
    });
}

}  // namespace vorla::rank
