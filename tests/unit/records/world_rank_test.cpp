// The world rank on the game-over screen: asked once the ranking has taken
// the game, shown when the answer is a place on that game's board, and
// nothing at all otherwise.
#include <gtest/gtest.h>

#include "records/world_rank.h"
#include "unit/gameplay/fixture.h"

namespace vorla::test {
namespace {

// Each body is read as the answer for the Hard board. A case with place 0 expects parsePlace to
// refuse it; any other case expects that place and total back. The refused cases cover another
// board, a place behind the total, zero, negative, fractional and quoted places, a missing total,
// a total too big for long long, and bodies that are not JSON.
TEST(WorldRankTextTest, OnlyAPlaceOnTheBoardAskedFor) {
    const struct {
        const char* body;
        long long place, total;  // 0: refused
    } cases[] = {
        {"{\"difficulty\":\"Hard\",\"place\":3,\"total\":120}\n", 3, 120},
        {"{\"total\":1,\"place\":1,\"difficulty\":\"Hard\"}", 1, 1},
        {"{\"difficulty\":\"Easy\",\"place\":3,\"total\":120}", 0, 0},   // another board
        {"{\"difficulty\":\"Hard\",\"place\":121,\"total\":120}", 0, 0}, // behind the last
        {"{\"difficulty\":\"Hard\",\"place\":0,\"total\":120}", 0, 0},
        {"{\"difficulty\":\"Hard\",\"place\":-3,\"total\":120}", 0, 0},
        {"{\"difficulty\":\"Hard\",\"place\":3.5,\"total\":120}", 0, 0},
        {"{\"difficulty\":\"Hard\",\"place\":\"3\",\"total\":120}", 0, 0},
        {"{\"difficulty\":\"Hard\",\"place\":3}", 0, 0},
        {"{\"difficulty\":\"Hard\",\"place\":3,\"total\":99999999999999999999}", 0, 0},
        {"ok", 0, 0},
        {"<html><body>404</body></html>", 0, 0},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        const auto p = parsePlace(c.body, "Hard");
        if (!c.place) {
            EXPECT_FALSE(p) << c.body;
            continue;
        }
        ASSERT_TRUE(p) << c.body;
        EXPECT_EQ(p->place, c.place);
        EXPECT_EQ(p->total, c.total);
    }
    EXPECT_EQ(worldRankText({3, 120}), "世界排名 第 3 名 / 共 120 名");
    // Name and time are percent-encoded: a space becomes %20, a colon %3A, and each Chinese
    // character its UTF-8 bytes. Host, difficulty and score go in as given.
    EXPECT_EQ(placeUrl("h:1", "Hard", "小 明", "120", "2026-12-12 20:15:00"),
              "http://h:1/api/place?difficulty=Hard&name=%E5%B0%8F%20%E6%98%8E&score=120&time=2026-12-12%2020%3A15%3A00");
}

// WorldRank sits between the game and an inner set of hooks, and the game opens its requests
// through a scripted factory. The test therefore decides every request's answer and sees every
// URL.
struct WorldRankTest : GameTest {
    ScriptedRequests requests;
    GameHooks inner;
    WorldRank rank{game, inner};

    WorldRankTest() {
        game.hooks = &rank;
        game.webRequestFactory = requests.factory();
        game.playerName = "Alice";
    }
    // With no lives left, one tick brings the game-over screen, which is where the place is asked
    // for. The default difficulty is the Hard board that the scripted answers name.
    void endGame(int difficulty = 2) {
        start(difficulty, 1);
        game.lives = 0;
        ticks(1);
        ASSERT_EQ(game.activeScreen, "gameoverbox");
    }
    void polls(int n) {
        for (int i = 0; i < n; ++i) rank.poll();
    }
};

TEST_F(WorldRankTest, ShownOnceThePlaceArrives) {
    // With this answer, the line is still hidden after two polls and appears on the third.
    requests.answers.push_back({true, "{\"difficulty\":\"Hard\",\"place\":3,\"total\":120}", 2});
    endGame();
    ASSERT_EQ(requests.urls.size(), 1u);
    EXPECT_EQ(requests.urls[0], "http://vorla.tinsk.net/api/place?difficulty=Hard&name=Alice&score=" +
                                    form.showscore.Caption + "&time=2026-12-12%2020%3A15%3A00");
    // Nothing waits for it: the screen is up, and the line comes when it comes.
    EXPECT_FALSE(rank.line().Visible);
    polls(2);
    EXPECT_FALSE(rank.line().Visible);
    rank.poll();
    EXPECT_TRUE(rank.line().Visible);
    EXPECT_EQ(rank.line().Caption, "世界排名 第 3 名 / 共 120 名");
    EXPECT_EQ(rank.line().parent, &form.gameoverbox);
    EXPECT_FALSE(rank.waiting());
    // The next game's screen starts without it.
    game.Form_KeyUp(vk::Escape, 0);
    // The second game's request fails. The line from the first game must not come back on the new
    // screen.
    requests.answers.push_back({false, "", 0});
    endGame(0);
    polls(3);
    EXPECT_FALSE(rank.line().Visible);
}

// The place can fail to come in several ways: the ranking refused the game (so no request is
// sent), a plain host answers, the path is missing, or nothing ever answers. In each case, twenty
// polls with the clock a second further each time must leave the line hidden and empty, nothing
// waiting, and the upload status as it was.
TEST_F(WorldRankTest, NothingChangesWithoutARankingServerOfOurs) {
    const struct {
        const char* what;
        bool rankingOk;
        ScriptedRequests::Answer answer;
    } cases[] = {
        {"ranking refused the game", false, {true, "{\"difficulty\":\"Hard\",\"place\":1,\"total\":1}", 0}},
        {"plain host answers ok", true, {true, "ok", 0}},
        {"no such path", true, {false, "Not Found", 0}},
        {"never answers", true, {true, "", -1}},
    };
    for (const auto& c : cases) {
        requests.urls.clear();
        requests.answers = {c.answer};
        ranking->ok = c.rankingOk;
        endGame();
        EXPECT_EQ(requests.urls.size(), c.rankingOk ? 1u : 0u) << c.what;
        const std::string status = form.uploadtip.Caption;
        for (int i = 0; i < 20; ++i) {
            platform.clock += 1;  // past the time limit for the one that never answers
            rank.poll();
        }
        EXPECT_FALSE(rank.line().Visible) << c.what;
        EXPECT_TRUE(rank.line().Caption.empty()) << c.what;
        EXPECT_FALSE(rank.waiting()) << c.what;
        EXPECT_EQ(form.uploadtip.Caption, status) << c.what;
        game.Form_KeyUp(vk::Escape, 0);
    }
}

// The answer is due later. Starting the next game with Z from the game-over screen aborts the
// pending request, so that answer never reaches the new game.
TEST_F(WorldRankTest, AnAnswerForAnEarlierGameIsDropped) {
    requests.answers.push_back({true, "{\"difficulty\":\"Hard\",\"place\":1,\"total\":9}", 5});
    endGame();
    // Straight into the next game (quick retry) before the answer came.
    game.Form_KeyDown(vk::Z, 0);
    ASSERT_EQ(game.activeScreen, "Panelbox");
    EXPECT_EQ(requests.aborted, 1);
    polls(10);
    EXPECT_FALSE(rank.line().Visible);
}

}  // namespace
}  // namespace vorla::test
