// Replays recorded by this version must verify on every later build of it.
// These pin what they depend on: the random sequence and a recorded game.
#include <gtest/gtest.h>

#include <algorithm>

#include "replay/format.h"
#include "replay/random.h"
#include "replay/verifier.h"
#include "support/fakes.h"

namespace vorla {
namespace {

TEST(ReplayCompatibilityTest, TheRandomSequenceNeverChanges) {
    GameRandom r(20261212);
    EXPECT_EQ(r.next(), 0.620564103f);
    EXPECT_EQ(r.next(), 0.187833667f);
    EXPECT_EQ(r.next(), 0.751729965f);
    EXPECT_EQ(r.next(), 0.953791916f);
    EXPECT_EQ(r.state(), 8709371129893951920ull);
    r.reseed(20261212);
    EXPECT_EQ(r.next(), 0.620564103f);
}

TEST(ReplayCompatibilityTest, RecordedGamesStillVerify) {
    // Recorded with this version (a bot's games and one played in the window;
    // the first four in format 1, the last a second game of its run in format
    // 2, starting with Pelora's big stars still climbing and Z held).
    // When this fails, the game now plays differently: that is a new game
    // version (kGameVersion) and the recordings must be made again.
    for (const char* name : {"game1.vrp", "game2.vrp", "game3.vrp", "window_game.vrp", "carried_game.vrp"}) {
        SCOPED_TRACE(name);
        const std::string bytes =
            test::readFile(std::string(VORLA_SOURCE_DIR) + "/fuzz/corpus/replay_reader/" + name);
        ASSERT_FALSE(bytes.empty());
        const auto replay = parseReplay(bytes);
        ASSERT_TRUE(replay);
        EXPECT_EQ(replay->gameVersion, kGameVersion);
        if (std::string(name) == "carried_game.vrp") {
            EXPECT_EQ(replay->formatVersion, 2);
            const auto& stars = replay->start.carried.stars;
            EXPECT_TRUE(std::any_of(stars.begin(), stars.end(), [](const CarriedStar& s) { return s.flying; }));
        }
        const VerifyResult v = verifyReplay(bytes);
        EXPECT_EQ(v.status, VerifyResult::Status::Reproduced) << v.json();
        EXPECT_EQ(v.score, replay->score);
    }
}

}  // namespace
}  // namespace vorla
