// The loopback HTTP server for tests; see loopback_server.h.
#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace vorla::test {

LoopbackServer::LoopbackServer(int status, std::string headers, std::string body)
    : status_(status), headers_(std::move(headers)), body_(std::move(body)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, so parallel tests never clash; getsockname below
    // reads back which one it chose.
    addr.sin_port = 0;
    ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listenFd_, 8);
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // The thread starts last, so serve() sees a bound, listening socket and port_ is already set.
    thread_ = std::thread([this] { serve(); });
}

// serve() rechecks stop_ at least every 50 ms, so the join waits about that long, or up to 2 s
// while a request is still being read. Held sockets are closed only after the join, because the
// serve thread appends to held_ without the lock.
LoopbackServer::~LoopbackServer() {
    stop_ = true;
    thread_.join();
    for (int fd : held_) ::close(fd);
    ::close(listenFd_);
}

// This returns a copy taken under the lock, since the serve thread may be appending at the same
// time.
std::vector<std::string> LoopbackServer::requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void LoopbackServer::serve() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The short timeout only exists so that stop_ gets rechecked.
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        std::string request;
        char buf[4096];
        // Reading stops at the blank line that ends the headers, and any body is never read. After
        // 2 s of silence or end of stream, whatever arrived is still recorded.
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd q{fd, POLLIN, 0};
            if (::poll(&q, 1, 2000) <= 0) break;
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) break;
            request.append(buf, size_t(n));
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Only the request line up to the first CR LF is kept, for example "GET /api/place?...
            // HTTP/1.1".
            requests_.push_back(request.substr(0, request.find("\r\n")));
        }
        if (status_ == 0) {
            // The socket stays open until the destructor, so the client waits with no reply and no
            // end of stream.
            held_.push_back(fd);  // never answer
            continue;
        }
        // Content-Length together with Connection: close lets the client know where the body ends
        // before the socket closes.
        std::string reply = "HTTP/1.1 " + std::to_string(status_) + " X\r\n" + headers_ +
                            "Content-Length: " + std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
        // A client that stops reading early must not take the test down with SIGPIPE.
        (void)!::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(fd);
    }
}

}  // namespace vorla::test
