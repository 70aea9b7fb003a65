// The event loop behind HttpServer (Asio, with Beast's HTTP/1.1 parser).
// One thread runs every socket; nothing in it waits on a client or on the
// database. A connection moves through idle -> head -> body -> working ->
// writing, and each step has its own deadline and size bound; whatever breaks
// one is answered (431, 413, 415, 400) or, when time ran out, closed.
#include <sys/resource.h>
#include <sys/socket.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "server/http.h"
#include "server/request_log.h"
#include "server/worker_pool.h"

namespace vorla::rank {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

std::chrono::steady_clock::duration seconds(double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

bool equalsNoCase(beast::string_view a, beast::string_view b) { return beast::iequals(a, b); }

// Whether a header value lists a coding other than identity (and, for
// Transfer-Encoding, chunked): a compressed body would grow past every bound
// after we measured it, so it is refused before a byte of it is read.
bool foreignCoding(beast::string_view value, bool chunkedAllowed) {
    std::string v(value);
    size_t at = 0;
    while (at <= v.size()) {
        size_t end = v.find(',', at);
        if (end == std::string::npos) end = v.size();
        std::string token = v.substr(at, end - at);
        token.erase(0, token.find_first_not_of(" \t"));
        token.erase(token.find_last_not_of(" \t") + 1);
        if (!token.empty() && !equalsNoCase(token, "identity") && !(chunkedAllowed && equalsNoCase(token, "chunked")))
            return true;
        at = end + 1;
    }
    return false;
}

const char kRefusedConnection[] =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 41\r\n"
    "Connection: close\r\nRetry-After: 5\r\n\r\ntoo many connections from your address\r\n\r\n";

}  // namespace

class Session;

struct HttpServer::Impl {
    Impl(Routes r, HttpLimits l)
        : routes(std::move(r)),
          limits(l),
          quick(std::max(1, l.threads), l.maxWaiting),
          slow(std::max(1, l.slowThreads), l.maxSlowWaiting) {}

    void accept();
    void onAccept(boost::system::error_code ec, tcp::socket socket);
    void stopNow();
    void closed(const std::string& address, Session* session);

    // Declared before the loop: sessions the loop still holds when it is
    // destroyed report their closing here.
    std::unordered_map<std::string, int> perAddress;
    std::unordered_set<Session*> sessions;
    bool stopping = false;
    Routes routes;
    HttpLimits limits;
    asio::io_context ioc{1};
    tcp::acceptor acceptor{ioc};
    asio::steady_timer acceptPause{ioc};
    // Last declared, first destroyed: their jobs finish while the loop exists.
    WorkerPool quick, slow;
};

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(HttpServer::Impl& server, tcp::socket socket, std::string address)
        : server_(server), stream_(std::move(socket)), address_(std::move(address)) {}
    ~Session() { server_.closed(address_, this); }

    void start() { waitForRequest(); }

    // On stop: a connection waiting for its next request is closed now; one
    // with a request under way is closed after its answer.
    void stopIfIdle() {
        if (state_ == State::Idle) {
            boost::system::error_code ignored;
            stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
            stream_.socket().close(ignored);
        }
    }

private:
    enum class State { Idle, Head, Body, Working, Writing, Closing };
    using Parser = http::request_parser<http::string_body>;

    const HttpLimits& limits() const { return server_.limits; }

    void waitForRequest() {
        state_ = State::Idle;
        parser_.reset();
        if (server_.stopping) return linger();
        if (buffer_.size() > 0) return readHead();  // the next request came with the last
        stream_.expires_after(seconds(limits().idleSeconds));
        stream_.async_read_some(buffer_.prepare(4096),
                                [self = shared_from_this()](boost::system::error_code ec, size_t n) {
                                    if (ec) return self->close();  // silent, or gone: nothing to log
                                    self->buffer_.commit(n);
                                    self->readHead();
                                });
    }

    void readHead() {
        state_ = State::Head;
        started_ = Clock::now();
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(limits().maxHeadBytes));
        parser_->body_limit(limits().maxBodyBytes);
        stream_.expires_after(seconds(limits().headSeconds));
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](boost::system::error_code ec, size_t) { self->onHead(ec); });
    }

    void onHead(boost::system::error_code ec) {
        if (ec == http::error::header_limit) return refuse(431, "Request Header Fields Too Large");
        if (ec == http::error::body_limit) return refuse(413, "Payload Too Large");
        if (ec == beast::error::timeout) return timedOut();
        if (ec == http::error::end_of_stream || ec == asio::error::eof || ec == asio::error::connection_reset) {
            return close();
        }
        if (ec) return refuse(400, "Bad Request");
        const auto& head = parser_->get();
        if (static_cast<size_t>(std::distance(head.begin(), head.end())) > limits().maxHeaderFields)
            return refuse(431, "Request Header Fields Too Large");
        if (foreignCoding(head[http::field::content_encoding], false) ||
            foreignCoding(head[http::field::transfer_encoding], true))
            return refuse(415, "compressed request bodies are not taken");
        if (parser_->is_done()) return dispatch();
        // A client that asks first (curl does for larger uploads) is told to go on.
        if (equalsNoCase(head[http::field::expect], "100-continue")) {
            static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
            stream_.expires_after(seconds(limits().writeSeconds));
            return asio::async_write(stream_, asio::buffer(kContinue, sizeof kContinue - 1),
                                     [self = shared_from_this()](boost::system::error_code ec, size_t) {
                                         if (ec) return self->close();
                                         self->readBody();
                                     });
        }
        readBody();
    }

    void readBody() {
        state_ = State::Body;
        stream_.expires_after(seconds(limits().bodySeconds));
        http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](boost::system::error_code ec, size_t) {
            if (ec == http::error::body_limit) return self->refuse(413, "Payload Too Large");
            if (ec == beast::error::timeout) return self->timedOut();
            if (ec == http::error::end_of_stream || ec == asio::error::eof || ec == asio::error::connection_reset)
                return self->close();
            if (ec) return self->refuse(400, "Bad Request");
            self->dispatch();
        });
    }

    void dispatch() {
        state_ = State::Working;
        stream_.expires_never();
        auto& head = parser_->get();
        auto request = std::make_shared<Request>();
        request->method = std::string(head.method_string());
        request->target = std::string(head.target());
        request->path = decodePath(request->target);
        const size_t q = request->target.find('?');
        if (q != std::string::npos) request->query = request->target.substr(q + 1);
        for (const auto& f : head) request->headers.emplace_back(std::string(f.name_string()), std::string(f.value()));
        request->body = std::move(head.body());
        request->client = address_;
        if (limits().trustForwardedFor) {
            if (const std::string* chain = request->header("X-Forwarded-For")) {
                std::string last = chain->substr(chain->rfind(',') == std::string::npos ? 0 : chain->rfind(',') + 1);
                last.erase(0, last.find_first_not_of(" \t"));
                last.erase(last.find_last_not_of(" \t") + 1);
                if (!last.empty()) request->client = last;
            }
        }
        keepAlive_ = head.keep_alive();
        head_ = request->method == "HEAD";
        method_ = request->method;
        target_ = request->target;
        client_ = request->client;

        Routes::Found found = server_.routes.find(request->method, request->path);
        if (!found.handler) {
            Response r;
            r.status = found.status;
            r.body = found.status == 405 ? "Method Not Allowed\n" : "Not Found\n";
            return respond(std::move(r));
        }
        request->matches = std::move(found.matches);
        WorkerPool& pool = found.lane == Lane::Slow ? server_.slow : server_.quick;
        // The loop must not run dry while a worker holds the request: the
        // guard keeps run() from returning until the answer is posted back.
        auto guard = asio::make_work_guard(server_.ioc);
        const Handler* handler = found.handler;
        const bool taken = pool.submit([self = shared_from_this(), request, handler, guard]() mutable {
            Response r;
            std::string why;
            try {
                r = (*handler)(*request);
            } catch (const std::exception& e) {
                why = e.what();
            } catch (...) {
                why = "unknown error";
            }
            if (!why.empty()) {
                // The database is down or refused: the client learns that much,
                // our log the details and whose request met them.
                std::fprintf(stderr, "vorla-rank: %s %s %s: %s\n", printableUtf8(request->client).c_str(),
                             printableUtf8(request->method).c_str(), printableUtf8(request->target).c_str(),
                             printableUtf8(why).c_str());
                r = Response{};
                r.status = 503;
                r.body = "Service Unavailable\n";
            }
            // The session goes back with the answer: it must end on the loop's
            // thread, never on this one.
            auto& ioc = self->server_.ioc;
            asio::post(ioc, [self = std::move(self), r = std::move(r)]() mutable { self->respond(std::move(r)); });
            guard.reset();
        });
        if (!taken) {
            Response busy;
            busy.status = 503;
            busy.headers.emplace_back("Retry-After", "5");
            busy.body = "busy, try again shortly\n";
            respond(std::move(busy));
        }
    }

    // An answer before the request was read whole: the connection closes after it.
    void refuse(int status, const char* reason) {
        if (parser_ && parser_->is_header_done()) {
            method_ = std::string(parser_->get().method_string());
            target_ = std::string(parser_->get().target());
        } else if (status == 400) {
            // Not HTTP: the log shows what its first line was instead.
            const auto* data = static_cast<const char*>(buffer_.data().data());
            const std::string seen(data, std::min<size_t>(buffer_.size(), 256));
            target_ = seen.substr(0, seen.find("\r\n"));
            rawTarget_ = true;
        }
        keepAlive_ = false;
        head_ = false;
        Response r;
        r.status = status;
        r.body = std::string(reason) + "\n";
        respond(std::move(r));
    }

    // The client ran out of time; the stream has closed the socket already.
    void timedOut() {
        if (parser_ && parser_->is_header_done()) {
            method_ = std::string(parser_->get().method_string());
            target_ = std::string(parser_->get().target());
        }
        log(408, 0);
        close();
    }

    void respond(Response r) {
        state_ = State::Writing;
        auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(r.status), 11);
        res->set(http::field::content_type, r.contentType);
        for (auto& [name, value] : r.headers) res->set(name, value);
        bodyBytes_ = r.body.size();
        res->body() = std::move(r.body);
        const bool keep = keepAlive_ && !server_.stopping;
        res->keep_alive(keep);
        res->prepare_payload();
        if (head_) {
            res->body().clear();  // Content-Length still says what GET would send
            bodyBytes_ = 0;
        }
        const int status = r.status;
        stream_.expires_after(seconds(limits().writeSeconds));
        auto write = [this, self = shared_from_this(), res, keep, status](boost::system::error_code ec, size_t) {
            log(status, ec ? 0 : bodyBytes_);
            if (ec) return close();
            if (!keep) return linger();
            waitForRequest();
        };
        http::async_write(stream_, *res, std::move(write));
    }

    void log(int status, size_t bytes) {
        LogEntry e;
        e.unixSeconds = static_cast<long long>(std::time(nullptr));
        e.client = client_.empty() ? address_ : client_;
        e.method = method_;
        e.target = target_;
        e.rawTarget = rawTarget_;
        e.status = status;
        e.bytes = bytes;
        e.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
        writeLogLine(e);
        method_.clear();
        target_.clear();
        client_.clear();
        rawTarget_ = false;
    }

    // After a final answer: stop sending, and read (and drop) what the client
    // still sends for a moment, so the answer is not lost to a reset while
    // its upload is still arriving.
    void linger() {
        state_ = State::Closing;
        boost::system::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.expires_after(std::chrono::seconds(2));
        drain();
    }

    void drain() {
        stream_.async_read_some(asio::buffer(scratch_), [self = shared_from_this()](boost::system::error_code ec, size_t n) {
            self->drained_ += n;
            if (ec || self->drained_ > kMaxDrain) return self->close();
            self->drain();
        });
    }

    void close() {
        state_ = State::Closing;
        boost::system::error_code ignored;
        stream_.socket().close(ignored);
    }

    static constexpr size_t kMaxDrain = 4 * 1024 * 1024;

    HttpServer::Impl& server_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_{64 * 1024};
    std::optional<Parser> parser_;
    std::string address_;
    State state_ = State::Idle;
    Clock::time_point started_ = Clock::now();
    bool keepAlive_ = false;
    bool head_ = false;
    bool rawTarget_ = false;
    std::string method_, target_, client_;
    size_t bodyBytes_ = 0;
    size_t drained_ = 0;
    std::array<char, 16 * 1024> scratch_{};
};

void HttpServer::Impl::accept() {
    acceptor.async_accept(ioc, [this](boost::system::error_code ec, tcp::socket socket) {
        onAccept(ec, std::move(socket));
    });
}

void HttpServer::Impl::onAccept(boost::system::error_code ec, tcp::socket socket) {
    if (stopping || !acceptor.is_open()) return;
    if (ec) {
        // Out of file descriptors (or a transient error): pause instead of
        // spinning, and let connections close meanwhile.
        acceptPause.expires_after(std::chrono::milliseconds(100));
        acceptPause.async_wait([this](boost::system::error_code e) {
            if (!e && !stopping) accept();
        });
        return;
    }
    accept();
    boost::system::error_code peerError;
    const auto peer = socket.remote_endpoint(peerError);
    if (peerError) return;  // gone before we looked
    std::string address = peer.address().to_string();
    if (peer.address().is_v6() && peer.address().to_v6().is_v4_mapped())
        address = peer.address().to_v6().to_v4().to_string();
    const bool capped = limits.connectionsPerAddress > 0 && !limits.trustForwardedFor &&
                        perAddress[address] >= limits.connectionsPerAddress;
    if (capped || static_cast<int>(sessions.size()) >= limits.maxConnections) {
        // One short answer without waiting for the client, then closed.
        ::send(socket.native_handle(), kRefusedConnection, sizeof kRefusedConnection - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
        LogEntry e;
        e.unixSeconds = static_cast<long long>(std::time(nullptr));
        e.client = address;
        e.status = 503;
        writeLogLine(e);
        if (perAddress[address] == 0) perAddress.erase(address);
        return;
    }
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    ++perAddress[address];
    auto session = std::make_shared<Session>(*this, std::move(socket), address);
    sessions.insert(session.get());
    session->start();
}

void HttpServer::Impl::closed(const std::string& address, Session* session) {
    sessions.erase(session);
    auto it = perAddress.find(address);
    if (it != perAddress.end() && --it->second <= 0) perAddress.erase(it);
}

void HttpServer::Impl::stopNow() {
    if (stopping) return;
    stopping = true;
    boost::system::error_code ignored;
    acceptor.close(ignored);
    acceptPause.cancel();
    for (Session* s : std::vector<Session*>(sessions.begin(), sessions.end())) s->stopIfIdle();
}

HttpServer::HttpServer(Routes routes, HttpLimits limits) : impl_(std::make_unique<Impl>(std::move(routes), limits)) {
    // Every connection is a file descriptor: take all the system lets us.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}

HttpServer::~HttpServer() = default;

int HttpServer::bind(const std::string& host, int port) {
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host, ec);
    if (ec) return -1;
    tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    auto& a = impl_->acceptor;
    a.open(endpoint.protocol(), ec);
    if (ec) return -1;
    a.set_option(asio::socket_base::reuse_address(true), ec);
    a.bind(endpoint, ec);
    if (!ec) a.listen(impl_->limits.backlog, ec);
    if (ec) {
        a.close(ec);
        return -1;
    }
    return a.local_endpoint().port();
}

bool HttpServer::run() {
    if (!impl_->acceptor.is_open()) return false;
    impl_->accept();
    // Nothing a client sends should throw on the loop; should something
    // still (out of memory), that one connection is lost, not the server.
    for (;;) {
        try {
            impl_->ioc.run();
            return true;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "vorla-rank: %s\n", e.what());
        }
    }
}

void HttpServer::stop() {
    asio::post(impl_->ioc, [impl = impl_.get()] { impl->stopNow(); });
}

}  // namespace vorla::rank
