// The world rank line against the real vorla-rank (on SQLite and on
// PostgreSQL), and against a host that only takes the ranking request.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "records/md5.h"
#include "records/net/curl_request.h"
#include "records/ranking.h"
#include "records/world_rank.h"
#include "replay/headless.h"
#include "server/rank_process.h"
#include "support/game_rig.h"
#include "support/loopback_server.h"

namespace vorla::rank {
namespace {

// A headless game that sends its results over the network like the real one.
struct NetworkGame {
    test::TempDir dir;
    HeadlessGame h;
    GameHooks inner;
    WorldRank rank{h.game, inner};

    explicit NetworkGame(const std::string& host) {
        ::setenv("no_proxy", "127.0.0.1", 1);
        useRankingHost(host);
        h.platform.appPath = dir.path();
        h.game.md5Engine = std::make_unique<md5>();
        h.game.webRequestFactory = makeCurlRequest;
        h.game.webRequest = makeCurlRequest();
        h.game.playerName = "小明";
        h.game.hooks = &rank;
    }
    ~NetworkGame() { useRankingHost(""); }

    // Plays a game to its end with this many grazes (more grazes, more score);
    // returns its score.
    long long play(int grazes) {
        test::startGame(h.game, 2, 1);
        h.game.grazeCount = grazes;
        h.game.lives = 0;
        h.game.Timer1_Timer();
        return h.game.finalScore();
    }
    // Polls as the menu timer does, until the request is over.
    void settle() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (rank.waiting() && std::chrono::steady_clock::now() < until) {
            rank.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

class WorldRankServerTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        url_ = test::freshDatabaseUrl(GetParam(), dir_);
        if (url_.empty()) GTEST_SKIP() << "PostgreSQL is not installed: " << test::PostgresCluster::instance().skipReason();
        server_ = std::make_unique<test::RankProcess>(url_, std::vector<std::string>{"--rate-limit", "1000"});
    }
    test::TempDir dir_;
    std::string url_;
    std::unique_ptr<test::RankProcess> server_;
};

TEST_P(WorldRankServerTest, TheGameOverScreenShowsThePlace) {
    NetworkGame g("127.0.0.1:" + std::to_string(server_->port()));
    const struct {
        int grazes;
        const char* line;
    } games[] = {
        {100, "世界排名 第 1 名 / 共 1 名"},
        {0, "世界排名 第 2 名 / 共 2 名"},
        {300, "世界排名 第 1 名 / 共 3 名"},
        {50, "世界排名 第 3 名 / 共 4 名"},
    };
    long long last = -1;
    for (const auto& game : games) {
        const long long score = g.play(game.grazes);
        EXPECT_NE(score, last);
        last = score;
        EXPECT_EQ(g.h.form.uploadtip.Caption, kUploadDone);
        g.settle();
        EXPECT_TRUE(g.rank.line().Visible) << game.grazes;
        EXPECT_EQ(g.rank.line().Caption, game.line) << "score " << score;
        g.h.game.Form_KeyUp(vk::Escape, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sqlite, WorldRankServerTest, ::testing::Values("sqlite"));
INSTANTIATE_TEST_SUITE_P(Postgres, WorldRankServerTest, ::testing::Values("postgresql"));

TEST(WorldRankPlainHostTest, AHostThatIsNoRankingServerChangesNothing) {
    test::LoopbackServer plain(200);  // answers "ok" to everything
    NetworkGame g("127.0.0.1:" + std::to_string(plain.port()));
    g.play(10);
    EXPECT_EQ(g.h.form.uploadtip.Caption, kUploadDone);
    g.settle();
    EXPECT_FALSE(g.rank.waiting());
    EXPECT_FALSE(g.rank.line().Visible);
    EXPECT_TRUE(g.rank.line().Caption.empty());
    const auto requests = plain.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].rfind("GET /api/place?difficulty=Hard&name=%E5%B0%8F%E6%98%8E&score=", 0), 0u) << requests[1];
}

}  // namespace
}  // namespace vorla::rank
