// Whole games played by a bot through the recorder, one after another in the
// same run, each verified from its replay alone.
#include <set>

#include "replay/format.h"
#include "replay/store.h"
#include "replay/verifier.h"
#include <gtest/gtest.h>

#include "support/replay_rig.h"

namespace vorla::test {
namespace {

struct PlayedGame {
    int difficulty, character;
    std::uint32_t bot;
    bool quits;
    long dodges = 0;  // ticks the bot dodges before it plays carelessly
};

struct Run {
    const char* name;
    std::vector<PlayedGame> games;  // played in this order on one game object
};

class DeterminismTest : public ::testing::TestWithParam<Run> {};

TEST_P(DeterminismTest, EveryReplayVerifiesWithTheGamesOwnResult) {
    TempDir dir;
    RecordingRig rig(dir.path());
    for (const PlayedGame& g : GetParam().games) {
        SCOPED_TRACE(testing::Message() << "difficulty " << g.difficulty << " heroine " << g.character << " bot "
                                        << g.bot);
        Bot bot(g.bot, g.quits);
        bot.survivesFor = g.dodges;
        const long ticks = bot.play(rig, g.difficulty, g.character);
        ASSERT_EQ(rig.game.activeScreen, "gameoverbox") << "no end after " << ticks << " ticks";
        const ReplayFile& kept = rig.replays.recorder().lastReplay();
        EXPECT_EQ(kept.score, std::stoll(rig.form.showscore.Caption));
        EXPECT_EQ(kept.ticks, ticks);
        const std::string path = rig.replays.recorder().lastWrittenPath();
        ASSERT_FALSE(path.empty()) << rig.errors.str();
        const std::string bytes = readFile(path);
        EXPECT_EQ(bytes, encodeReplay(kept));

        const VerifyResult first = verifyReplay(bytes);
        EXPECT_EQ(first.status, VerifyResult::Status::Reproduced) << first.json();
        EXPECT_EQ(first.score, kept.score);
        EXPECT_EQ(first.sheep, rig.game.sheepCount);
        EXPECT_EQ(first.graze, rig.game.grazeCount);
        EXPECT_EQ(first.ticks, ticks);
        EXPECT_EQ(first.firstMismatchTick, -1);
        EXPECT_EQ(verifyReplay(bytes).json(), first.json());
        // Back to the menu for the next game, as the player would.
        rig.replays.keyUp(vk::Escape, 0);
        ASSERT_EQ(rig.game.activeScreen, "Mainbox");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, DeterminismTest,
    ::testing::Values(Run{"EasyTaviThenLunaticPelora", {{0, 1, 1, false}, {3, 2, 2, false}}},
                      Run{"NormalPeloraThenHardTaviThenQuit", {{1, 2, 3, false}, {2, 1, 4, false}, {0, 1, 5, true}}},
                      Run{"LunaticBothTwice", {{3, 1, 6, false}, {3, 2, 7, false}, {3, 1, 8, false}, {3, 2, 9, false}}},
                      Run{"HardPeloraQuitsThenEasyPelora", {{2, 2, 10, true}, {0, 2, 11, false}}},
                      // Long games: several defeats, stuns and sheep, both cards many times.
                      Run{"LongLunaticGames", {{3, 2, 12, false, 8000}, {3, 1, 13, false, 8000}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Across all the runs above the bot must have met what replays have to carry:
// deaths, spell cards, a defeated enemy. Checked on a longer set of games so a
// change to the bot cannot quietly stop covering them.
TEST(DeterminismCoverage, TheBotDiesSpendsCardsAndDefeatsTheEnemy) {
    TempDir dir;
    RecordingRig rig(dir.path());
    int defeated = 0;
    std::set<int> keys;
    for (std::uint32_t b : {1u, 2u, 3u, 4u, 6u}) {
        Bot bot(b);
        bot.play(rig, int(b % 4), int(b % 2) + 1);
        defeated += rig.game.enemiesDefeated;
        for (const ReplayEvent& e : rig.replays.recorder().lastReplay().events)
            if (e.kind == ReplayEvent::KeyDown) keys.insert(e.key);
        ASSERT_EQ(verifyReplay(readFile(rig.replays.recorder().lastWrittenPath())).status,
                  VerifyResult::Status::Reproduced);
        rig.replays.keyUp(vk::Escape, 0);
    }
    EXPECT_GE(defeated, 1);
    EXPECT_TRUE(keys.count(vk::X)) << "no spell card";
    EXPECT_TRUE(keys.count(vk::Escape)) << "no pause";
    EXPECT_TRUE(keys.count(vk::Shift)) << "no slow mode";
}

}  // namespace
}  // namespace vorla::test
