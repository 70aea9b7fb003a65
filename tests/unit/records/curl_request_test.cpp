// The libcurl request against a server on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "records/net/curl_request.h"
#include "support/loopback_server.h"

namespace vorla {
namespace {

// A proxy set in the environment must not carry these requests off the machine.
const bool kNoProxy = [] {
    ::setenv("no_proxy", "127.0.0.1", 1);
    ::setenv("NO_PROXY", "127.0.0.1", 1);
    return true;
}();

// Polls like the game does, up to a limit; returns the final ReadyState.
int waitFor(WebRequest& r, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (r.ReadyState() != 4 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return r.ReadyState();
}

TEST(CurlRequestTest, AnswersDecideSuccess) {
    const struct {
        int status;
        bool ok;
    } cases[] = {{200, true}, {204, true}, {404, false}, {500, false}};
    for (const auto& c : cases) {
        test::LoopbackServer server(c.status);
        auto r = makeCurlRequest();
        ASSERT_NE(r, nullptr);
        r->Open("GET", "http://127.0.0.1:" + std::to_string(server.port()) + "/index.php?game=vorla&x=%20", true);
        r->send();
        ASSERT_EQ(waitFor(*r, 10), 4) << c.status;
        EXPECT_EQ(r->succeeded(), c.ok) << c.status;
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests()[0], "GET /index.php?game=vorla&x=%20 HTTP/1.1");
    }
}

TEST(CurlRequestTest, RefusedConnectionCompletesAsAFailure) {
    int port;
    {
        test::LoopbackServer gone(200);
        port = gone.port();
    }
    auto r = makeCurlRequest();
    r->Open("GET", "http://127.0.0.1:" + std::to_string(port) + "/index.php", true);
    r->send();
    ASSERT_EQ(waitFor(*r, 10), 4);
    EXPECT_FALSE(r->succeeded());
}

TEST(CurlRequestTest, SilentServerCanBeAbandoned) {
    test::LoopbackServer silent(0);
    auto r = makeCurlRequest();
    r->Open("GET", "http://127.0.0.1:" + std::to_string(silent.port()) + "/index.php", true);
    r->send();
    EXPECT_NE(waitFor(*r, 0.5), 4);
    r->abort();  // returns at once; the transfer ends on its own thread
    EXPECT_FALSE(r->succeeded());
    // The same object starts a fresh request afterwards.
    test::LoopbackServer fine(200);
    r->Open("GET", "http://127.0.0.1:" + std::to_string(fine.port()) + "/index.php", true);
    r->send();
    ASSERT_EQ(waitFor(*r, 10), 4);
    EXPECT_TRUE(r->succeeded());
}

}  // namespace
}  // namespace vorla
