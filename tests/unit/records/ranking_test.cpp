// The ranking request: its URL, and the bounded wait that keeps the window alive.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gameplay/game.h"
#include "records/md5.h"
#include "records/ranking.h"
#include "records/web_request.h"
#include "support/fakes.h"

namespace vorla {
namespace {

TEST(RankingTest, UrlKeysOrderSaltAndEncoding) {
    md5 engine;
    RankingEntry e{"A b&c=d#e 路", "138200", "2026-12-12 20:15:00", "Lunatic", "Pelora", 7};
    const std::string salt = engine.Md5_String_Calc("138200quarn");
    EXPECT_EQ(rankingUrl(engine, "127.0.0.1:8080", e),
              "http://127.0.0.1:8080/index.php?game=vorla&mode=get&name=A%20b%26c%3Dd%23e%20%E8%B7%AF"
              "&score=138200&time=2026-12-12%2020%3A15%3A00&salt=" + salt +
                  "&difficulty=Lunatic&character=Pelora&sheep=7");
}

TEST(RankingTest, HostComesFromTheEnvironmentWhenSet) {
    ::unsetenv("VORLA_RANKING_HOST");
    EXPECT_EQ(rankingHost(), kRankingHost);
    ::setenv("VORLA_RANKING_HOST", "127.0.0.1:9", 1);
    EXPECT_EQ(rankingHost(), "127.0.0.1:9");
    // The settings file's host comes between the two.
    useRankingHost("rank.example.org");
    EXPECT_EQ(rankingHost(), "127.0.0.1:9");
    ::unsetenv("VORLA_RANKING_HOST");
    EXPECT_EQ(rankingHost(), "rank.example.org");
    useRankingHost("");
    EXPECT_EQ(rankingHost(), kRankingHost);
}

// A request that finishes after a number of polls, or never.
struct ScriptedRequest : WebRequest {
    int pollsToFinish = 3;  // -1: never
    bool ok = true;
    int polls = 0, opens = 0, sends = 0, aborts = 0;
    std::string url;
    void Open(const std::string& method, const std::string& u, bool async) override {
        EXPECT_EQ(method, "GET");
        EXPECT_TRUE(async);
        url = u;
        ++opens;
        polls = 0;
    }
    void send() override { ++sends; }
    int ReadyState() override { return pollsToFinish >= 0 && ++polls > pollsToFinish ? 4 : 1; }
    bool succeeded() override { return ok; }
    void abort() override { ++aborts; }
};

struct SubmitTest : ::testing::Test {
    Form1 form;
    test::FakePlatform platform;
    test::RecordingMedia media;
    Game game{form, platform, media};
    ScriptedRequest* request = nullptr;
    std::vector<std::string> statuses;  // uploadtip as each DoEvents saw it

    void SetUp() override {
        ::unsetenv("VORLA_RANKING_HOST");
        game.md5Engine = std::make_unique<md5>();
        auto r = std::make_unique<ScriptedRequest>();
        request = r.get();
        game.webRequest = std::move(r);
        game.taviCharacter.name = "Tavi";
        game.currentCharacter = &game.taviCharacter;
        game.playerName = "Alice";
        form.showscore.Caption = "3000";
        platform.onDoEvents = [this] {
            statuses.push_back(form.uploadtip.Caption);
            platform.clock += 0.5;
        };
    }
};

// What the player reads while the game waits for the ranking, and after:
// the one place these outcomes are tested against the wait's own rules.
TEST_F(SubmitTest, EachOutcomeAsThePlayerReadsIt) {
    const struct {
        const char* what;
        int pollsToFinish;  // -1: never
        bool ok;
        bool kept;
        const char* status;
        int aborts;
    } cases[] = {
        {"answered", 3, true, true, kUploadDone, 0},
        {"refused", 3, false, false, kUploadFailed, 0},
        {"never answered", -1, true, false, kUploadFailed, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        request->pollsToFinish = c.pollsToFinish;
        request->ok = c.ok;
        request->aborts = 0;
        statuses.clear();
        EXPECT_EQ(game.submitRanking(), c.kept);
        EXPECT_EQ(form.uploadtip.Caption, c.status);
        EXPECT_EQ(request->aborts, c.aborts);
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.front(), kUploadSending);
        if (c.pollsToFinish >= 0) {
            EXPECT_EQ(statuses, std::vector<std::string>(size_t(c.pollsToFinish), kUploadSending));
        } else {
            // 0.5 s per pass: the slow notice from just past 3 s, the end just past 15 s.
            ASSERT_EQ(statuses.size(), 31u);
            EXPECT_EQ(statuses[6], kUploadSending);
            EXPECT_EQ(statuses[7], kUploadSlow);
        }
    }
    EXPECT_EQ(request->url.rfind("http://vorla.tinsk.net/index.php?game=vorla&mode=get&name=Alice&score=3000&", 0), 0u);
}

TEST_F(SubmitTest, EveryGameOpensAFreshRequest) {
    game.submitRanking();
    game.submitRanking();
    EXPECT_EQ(request->opens, 2);
    EXPECT_EQ(request->sends, 2);
}

}  // namespace
}  // namespace vorla
