// The real vorla-rank against the clients a public server meets in its first
// week: slow, silent, greedy, oversized and malformed. Each attack is played
// byte for byte on raw sockets, and after each the server must still answer
// a health check and a game's submission as usual.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <thread>

#include "records/md5.h"
#include "records/ranking.h"
#include "server/http.h"
#include "server/rank_process.h"
#include "server/raw_client.h"

namespace vorla::rank {
namespace {

using namespace test;

constexpr long kMaxRssKb = 100 * 1024;

class HttpLimits : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<RankProcess>("sqlite:" + dir_.path() + "/rank.db",
                                                std::vector<std::string>{"--rate-limit", "0"});
    }
    int port() const { return server_->port(); }

    // /healthz and a fresh game's submission, both answered as usual.
    void answersNormally(const std::string& when) {
        const Reply health = httpGet(port(), "/healthz");
        EXPECT_EQ(health.status, 200) << when;
        EXPECT_EQ(health.body, "ok\n") << when;
        const Reply submitted = httpGet(port(), rankingTarget(RankingEntry{"after", std::to_string(++games_),
                                                                           "2026-12-12 10:00:00", "Normal", "Tavi", 1}));
        EXPECT_EQ(submitted.status, 200) << when << ": " << submitted.body;
    }

    TempDir dir_;
    std::unique_ptr<RankProcess> server_;
    int games_ = 0;
};

TEST_F(HttpLimits, SlowAndSilentClientsHoldNothing) {
    // Each attacker from an address of its own, so the per-address cap is not
    // what turns them away: the deadlines are.
    std::vector<int> silent, slowHead, slowBody;
    for (int i = 0; i < 200; ++i) silent.push_back(connectTo(port(), "127.0.1." + std::to_string(1 + i)));
    for (int i = 0; i < 8; ++i) {
        slowHead.push_back(connectTo(port(), "127.0.2." + std::to_string(1 + i)));
        slowBody.push_back(connectTo(port(), "127.0.3." + std::to_string(1 + i)));
        ASSERT_TRUE(sendAll(slowBody.back(), "POST /replays HTTP/1.1\r\nHost: t\r\nContent-Length: 100000\r\n\r\n"));
    }
    for (int fd : silent) ASSERT_GE(fd, 0);

    // One byte every 300 ms on each slow socket, until the server hangs up.
    std::atomic<bool> done{false};
    std::atomic<int> hungUp{0};
    std::thread trickle([&] {
        const std::string head = "GET /healthz HTTP/1.1\r\nHost: t\r\nX-Pad: " + std::string(1000, 'p');
        std::vector<int> all = slowHead;
        all.insert(all.end(), slowBody.begin(), slowBody.end());
        std::vector<bool> gone(all.size(), false);
        for (size_t step = 0; !done && hungUp < int(all.size()) && step < 200; ++step) {
            for (size_t k = 0; k < all.size(); ++k) {
                if (gone[k]) continue;
                const std::string byte(1, k < slowHead.size() ? head[step % head.size()] : 'b');
                if (!sendAll(all[k], byte) || closedByPeer(all[k], 0)) {
                    gone[k] = true;
                    ++hungUp;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    });
    for (int round = 0; round < 3; ++round) answersNormally("during the attack, round " + std::to_string(round));
    trickle.join();  // the body deadline (30 s) is the last to pass
    done = true;
    EXPECT_EQ(hungUp, 16) << "every trickling client is cut off by its deadline";
    int silentClosed = 0;
    for (int fd : silent) silentClosed += closedByPeer(fd, 1000);
    EXPECT_EQ(silentClosed, 200) << "silent sockets are closed once idle";
    for (auto* fds : {&silent, &slowHead, &slowBody})
        for (int fd : *fds) close(fd);
    answersNormally("after the attack");

    EXPECT_EQ(server_->stop(), 0);
    const std::string log = server_->log();
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(127\.0\.2\.\d+ - - 408 0 \d+\.\dms)"))) << log;
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(127\.0\.3\.\d+ POST /replays 408 0 \d+\.\dms)"))) << log;
}

TEST_F(HttpLimits, BodiesAreBoundedHoweverFramed) {
    const size_t mb64 = 64u << 20, gzipped = 199 * 1024;  // a gzip bomb of 200 MB is about 199 KB
    struct Case {
        const char* what;
        std::string head;
        size_t bodyBytes;
        bool chunked;
        int status;
    };
    auto post = [](const std::string& path, const std::string& fields) {
        return "POST " + path + " HTTP/1.1\r\nHost: t\r\n" + fields + "\r\n";
    };
    const std::string chunked = "Transfer-Encoding: chunked\r\n";
    const std::string length64 = "Content-Length: " + std::to_string(mb64) + "\r\n";
    const std::vector<Case> cases = {
        {"chunked to /replays", post("/replays", chunked), mb64, true, 413},
        {"chunked to a missing path", post("/nowhere", chunked), mb64, true, 413},
        {"Content-Length to /replays", post("/replays", length64), mb64, false, 413},
        {"Content-Length to a missing path", post("/nowhere", length64), mb64, false, 413},
        {"a gzip body", post("/replays", "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(gzipped) + "\r\n"),
         gzipped, false, 415},
        {"gzip as a transfer coding", post("/replays", "Transfer-Encoding: gzip, chunked\r\n"), gzipped, true, 415},
    };
    for (const Case& c : cases) {
        const int fd = connectTo(port());
        ASSERT_GE(fd, 0);
        size_t sent = 0;
        bool ended = false;
        char size[32];
        const Streamed s = streamUntilAnswered(fd, c.head, [&]() -> std::string {
            const size_t n = std::min<size_t>(64 * 1024, c.bodyBytes - sent);
            if (n == 0) {
                if (!c.chunked || ended) return "";
                ended = true;
                return "0\r\n\r\n";
            }
            sent += n;
            std::snprintf(size, sizeof size, "%zx\r\n", n);
            return c.chunked ? size + std::string(n, 'z') + "\r\n" : std::string(n, 'z');
        });
        close(fd);
        EXPECT_EQ(statusOf(s.response), c.status) << c.what << ": " << s.response;
        // Answered once the bound was passed, not after the whole body (what
        // the kernel's socket buffers took before the answer came is extra).
        EXPECT_LT(s.bodyBytesSent, 16u << 20) << c.what;
        answersNormally(std::string("after ") + c.what);
    }
    const long peak = procStatusKb(server_->pid(), "VmHWM");
    EXPECT_GT(peak, 0);
    EXPECT_LE(peak, kMaxRssKb);
}

TEST_F(HttpLimits, OversizedHeadsAre431) {
    struct Case {
        const char* what;
        std::string start;
        std::function<std::string(size_t)> piece;  // the n-th piece after `start`; empty: done
    };
    const std::string line = "X-Field: 1\r\n";
    std::string thousandLines;
    for (int i = 0; i < 1000; ++i) thousandLines += line;
    const std::vector<Case> cases = {
        {"a million header fields", "GET /healthz HTTP/1.1\r\nHost: t\r\n",
         [&](size_t n) { return n < 1000 ? thousandLines : std::string(); }},
        {"65 header fields in a small head", "GET /healthz HTTP/1.1\r\nHost: t\r\n",
         [&](size_t n) { return n < 64 ? line : n == 64 ? std::string("\r\n") : std::string(); }},
        {"one 100 KB header", "GET /healthz HTTP/1.1\r\nHost: t\r\nX-Big: ",
         [](size_t n) { return n < 100 ? std::string(1024, 'b') : n == 100 ? std::string("\r\n\r\n") : std::string(); }},
        {"a 20 KB target", "GET /healthz?",
         [](size_t n) { return n < 20 ? std::string(1024, 'q') : n == 20 ? std::string(" HTTP/1.1\r\n\r\n") : std::string(); }},
    };
    for (const Case& c : cases) {
        const int fd = connectTo(port());
        ASSERT_GE(fd, 0);
        size_t n = 0;
        const Streamed s = streamUntilAnswered(fd, c.start, [&] { return c.piece(n++); });
        close(fd);
        EXPECT_EQ(statusOf(s.response), 431) << c.what << ": " << s.response;
        EXPECT_LT(s.bodyBytesSent, 16u << 20) << c.what;
        answersNormally(std::string("after ") + c.what);
    }
    EXPECT_LE(procStatusKb(server_->pid(), "VmHWM"), kMaxRssKb);
}

// A path as long as the head allows, on routes matched by pattern: not found,
// and the loop every connection shares is still there afterwards.
TEST_F(HttpLimits, LongPathsAreNotFoundAndHarmNothing) {
    for (const std::string& prefix : {std::string("/player/"), std::string("/replays/"), std::string("/")}) {
        const std::string path = prefix + std::string(15 * 1024, 'a');
        EXPECT_EQ(httpGet(port(), path).status, 404) << prefix;
        answersNormally("after a long path under " + prefix);
    }
    EXPECT_EQ(httpGet(port(), "/player/" + std::string(kMaxRoutedPath - 8, 'a')).status, 404);  // no such player
}

TEST_F(HttpLimits, ManyConnectionsAtOnceAndThePerAddressCap) {
    server_ = std::make_unique<RankProcess>("sqlite:" + dir_.path() + "/rank.db",
                                            std::vector<std::string>{"--rate-limit", "0", "--connections-per-address", "64"});
    // 64 connections opened together, then each asks at once: all answered.
    std::vector<int> fds;
    for (int i = 0; i < 64; ++i) fds.push_back(connectTo(port()));
    for (int fd : fds) ASSERT_TRUE(sendAll(fd, "GET /healthz HTTP/1.1\r\nHost: t\r\n\r\n"));
    int answered = 0;
    for (int fd : fds) answered += statusOf(readResponse(fd)) == 200;
    EXPECT_EQ(answered, 64);

    // With those 64 still open, a 65th from the same address is turned away at
    // once; another address is served as usual.
    const int extra = connectTo(port());
    EXPECT_EQ(statusOf(readResponse(extra)), 503);
    close(extra);
    const int other = connectTo(port(), "127.0.0.2");
    ASSERT_TRUE(sendAll(other, "GET /healthz HTTP/1.1\r\nHost: t\r\n\r\n"));
    EXPECT_EQ(statusOf(readResponse(other)), 200);
    close(other);
    for (int fd : fds) close(fd);

    // The server counts the closed ones down as it notices them.
    int status = 0;
    for (int i = 0; i < 100 && status != 200; ++i) {
        status = httpGet(port(), "/healthz").status;
        if (status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    answersNormally("after the crowd");
}

TEST_F(HttpLimits, MalformedRequestsAreLoggedWithAddressAndEscaped) {
    struct Case {
        const char* from;
        std::string request;
        int status;
    };
    const std::vector<Case> cases = {
        {"127.0.0.7", "GARBAGE\r\n\r\n", 400},
        {"127.0.0.8", "GET /x\xC2\x85y\xE2\x80\xAEz HTTP/1.1\r\nHost: t\r\n\r\n", 404},
        {"127.0.0.11", "GET /\x1B[2J\x7F HTTP/1.1\r\nHost: t\r\n\r\n", 400},
        {"127.0.0.9", "GET /healthz HTTP/1.1\r\nHost: t\r\nBad Header\r\n\r\n", 400},
        {"127.0.0.10", "GET /\xFF\xFE HTTP/1.1\r\nHost: t\r\n\r\n", 404},
    };
    for (const Case& c : cases) {
        const int fd = connectTo(port(), c.from);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(sendAll(fd, c.request));
        const std::string r = readResponse(fd);
        close(fd);
        EXPECT_EQ(statusOf(r), c.status) << c.from << ": " << r;
    }
    answersNormally("after malformed requests");
    EXPECT_EQ(server_->stop(), 0);
    const std::string log = server_->log();
    for (const Case& c : cases) {
        const std::regex line(std::string(R"((^|\n)\S+ )") + std::regex_replace(c.from, std::regex(R"(\.)"), "\\.") +
                              R"( .* )" + std::to_string(c.status) + R"( \d+ (\d+\.\d)ms(\n|$))");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(log, m, line)) << c.from << "\n" << log;
        EXPECT_LT(std::stod(m[2]), 10000.0) << "a true duration, not the time since some other request";
    }
    EXPECT_NE(log.find(" GET /x\\xC2\\x85y\\xE2\\x80\\xAEz 404 "), std::string::npos) << log;
    // A line that is not HTTP is shown as sent, escaped, as one field.
    EXPECT_NE(log.find(" - GARBAGE 400 "), std::string::npos) << log;
    EXPECT_NE(log.find(" - GET\\x20/\\x1B[2J\\x7F\\x20HTTP/1.1 400 "), std::string::npos) << log;
    EXPECT_NE(log.find("/\\xFF\\xFE"), std::string::npos) << log;
    // Nothing but printable UTF-8 and line ends: no C0 or C1 control, no raw invalid byte.
    for (size_t i = 0; i < log.size(); ++i) {
        const auto b = static_cast<unsigned char>(log[i]);
        EXPECT_FALSE((b < 0x20 && b != '\n') || b == 0x7F || b >= 0xF8) << "byte " << i;
        if (b == 0xC2 && i + 1 < log.size()) {
            EXPECT_GE(static_cast<unsigned char>(log[i + 1]), 0xA0u) << "C1 at " << i;
        }
    }
}

}  // namespace
}  // namespace vorla::rank
