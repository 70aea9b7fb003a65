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

// One finished game sends one request to the address it names: a redirect is
// a failed submission and leads nowhere, wherever it points.
TEST(CurlRequestTest, RedirectsAreFailuresAndNotFollowed) {
    test::LoopbackServer elsewhere(200);
    const std::string other = "127.0.0.1:" + std::to_string(elsewhere.port());
    const struct {
        int status;
        std::string location;
    } cases[] = {
        // Back to the same address, which used to be asked six times.
        {302, "/index.php"}, {301, "/index.php"}, {303, "/index.php"}, {307, "/index.php"}, {308, "/index.php"},
        {302, "http://" + other + "/index.php"},
        {302, "ftp://" + other + "/"},
        {302, "gopher://" + other + "/"},
        {302, "file:///etc/passwd"},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.status) + " to " + c.location;
        test::LoopbackServer redirecting(c.status, "Location: " + c.location + "\r\n");
        const std::string url = "http://127.0.0.1:" + std::to_string(redirecting.port()) + "/index.php";
        auto r = makeCurlRequest();
        r->Open("GET", url, true);
        r->send();
        ASSERT_EQ(waitFor(*r, 10), 4) << what;
        EXPECT_FALSE(r->succeeded()) << what;
        EXPECT_EQ(redirecting.requests().size(), 1u) << what;
    }
    EXPECT_TRUE(elsewhere.requests().empty());
}

// Only HTTP and HTTPS are spoken, whatever address the request is given.
TEST(CurlRequestTest, OtherProtocolsAreRefused) {
    test::LoopbackServer listener(200);
    const std::string at = "127.0.0.1:" + std::to_string(listener.port());
    for (const std::string& url : {"ftp://" + at + "/", "gopher://" + at + "/", "telnet://" + at, "dict://" + at + "/d:x",
                                  std::string("file:///etc/hostname")}) {
        auto r = makeCurlRequest();
        r->Open("GET", url, true);
        r->send();
        ASSERT_EQ(waitFor(*r, 10), 4) << url;
        EXPECT_FALSE(r->succeeded()) << url;
    }
    EXPECT_TRUE(listener.requests().empty());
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

// What the answer carries reaches the game, up to the limit; a server that
// sends more makes the request fail instead of filling the game's memory.
TEST(CurlRequestTest, AnswerBodyIsKeptUpToTheLimit) {
    const struct {
        size_t size;
        bool ok;
    } cases[] = {{0, true}, {30, true}, {kMaxResponseBytes, true}, {kMaxResponseBytes + 1, false}, {4u << 20, false}};
    for (const auto& c : cases) {
        std::string body(c.size, 'b');
        if (!body.empty()) body.front() = '{';
        test::LoopbackServer server(200, {}, body);
        auto r = makeCurlRequest();
        r->Open("GET", "http://127.0.0.1:" + std::to_string(server.port()) + "/api/place", true);
        r->send();
        ASSERT_EQ(waitFor(*r, 10), 4) << c.size;
        EXPECT_EQ(r->succeeded(), c.ok) << c.size;
        if (c.ok) {
            EXPECT_EQ(r->responseText(), body) << c.size;
        }
    }
}

}  // namespace
}  // namespace vorla
