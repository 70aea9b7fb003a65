// A tiny HTTP server on 127.0.0.1 for tests: records the request lines it gets
// and answers with a fixed status, or never answers at all.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorla::test {

class LoopbackServer {
public:
    // status 0: accept and read, but never answer. headers: extra header
    // lines for the answer, each ending in CR LF (a Location, say); body:
    // what the answer carries.
    explicit LoopbackServer(int status, std::string headers = {}, std::string body = "ok");
    ~LoopbackServer();
    int port() const { return port_; }
    std::vector<std::string> requests();

private:
    void serve();
    int listenFd_ = -1;
    int port_ = 0;
    int status_;
    std::string headers_;
    std::string body_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::vector<int> held_;
    std::thread thread_;
};

}  // namespace vorla::test
