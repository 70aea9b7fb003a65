// vorla-rank's HTTP edge. One event loop reads every connection under hard
// limits (time for a request head, its size and field count, the body however
// it is framed, connections per address, idle and write time) and hands each
// whole, parsed request to a handler on a worker thread. Handlers are plain
// functions from a Request to a Response: they never touch a socket, so no
// client can hold one, and a new route is one line in the table.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace vorla::rank {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string method;  // "GET", "POST", ...
    std::string target;  // as sent: "/index.php?name=%E5%B0%8F"
    std::string path;    // the target before '?', percent-decoded
    std::string query;   // the target after '?', as sent
    HeaderList headers;  // as sent, in order
    std::string body;
    // The peer's address; behind a trusted load balancer, the client it names
    // last in X-Forwarded-For.
    std::string client;
    std::vector<std::string> matches;  // the route pattern's captures; [0] is the whole path

    // The first header of that name (any letter case); nullptr when absent.
    const std::string* header(const std::string& name) const;
};

struct Response {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    HeaderList headers;  // beside Content-Type, Content-Length and Connection
    std::string body;
};

using Handler = std::function<Response(const Request&)>;

// The longest decoded path matched against the routes (longer ones are 404).
inline constexpr size_t kMaxRoutedPath = 1024;

// Which workers run a route. Slow routes (a replay upload waits for its
// verification) have threads of their own, so however many arrive they never
// keep /healthz, the pages or a submission waiting.
enum class Lane { Quick, Slow };

class Routes {
public:
    // `pattern` is a regular expression the whole decoded path must match.
    void get(const std::string& pattern, Handler handler, Lane lane = Lane::Quick);
    void post(const std::string& pattern, Handler handler, Lane lane = Lane::Quick);

    struct Found {
        const Handler* handler = nullptr;  // null: no route; then `status` is 404 or 405
        Lane lane = Lane::Quick;
        int status = 404;
        std::vector<std::string> matches;
    };
    // HEAD is answered by the GET route.
    Found find(const std::string& method, const std::string& path) const;

private:
    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
        Lane lane;
    };
    std::vector<Route> routes_;
};

struct HttpLimits {
    double idleSeconds = 5;    // silence before a request's first byte (new or kept-alive connection)
    double headSeconds = 10;   // the whole request head, from its first byte
    double bodySeconds = 30;   // the whole body, once the head is in
    double writeSeconds = 10;  // for the client to take the whole response
    size_t maxHeadBytes = 16 * 1024;   // request line and header fields together: 431 beyond
    size_t maxHeaderFields = 64;       // 431 beyond
    size_t maxBodyBytes = 256 * 1024;  // Content-Length or chunked alike: 413 beyond
    int connectionsPerAddress = 128;   // open at once; 0: no cap (players behind one NAT share an address)
    int maxConnections = 10000;        // in all (each is a file descriptor)
    int backlog = 4096;                // connections the kernel queues before we accept them
    int threads = 8;                   // quick-lane workers
    int slowThreads = 4;               // slow-lane workers
    size_t maxWaiting = 1024;          // quick requests waiting for a worker; 503 beyond
    size_t maxSlowWaiting = 16;        // slow requests waiting; 503 beyond
    // Behind a load balancer: the client is the last X-Forwarded-For entry,
    // and the per-address cap is the balancer's business (every connection
    // comes from it).
    bool trustForwardedFor = false;
};

class HttpServer {
public:
    HttpServer(Routes routes, HttpLimits limits);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds HOST:PORT (port 0: any free port) and listens; the port, or -1.
    int bind(const std::string& host, int port);
    // Serves until stop(); requests already under way are answered first.
    bool run();
    // From any thread, any number of times.
    void stop();

    struct Impl;  // the event loop's state (server/http_server.cpp)

private:
    std::unique_ptr<Impl> impl_;
};

// The path of a request target: the part before '?', with %XX escapes
// decoded ('+' stays '+'); a malformed escape is kept as it is.
std::string decodePath(const std::string& target);

}  // namespace vorla::rank
