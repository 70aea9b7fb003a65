// Quick retry: Z on the game-over screen starts the same difficulty with the
// same heroine, but only once the result is sent and only on a fresh press.
#include <gtest/gtest.h>

#include "replay/verifier.h"
#include "support/replay_rig.h"

namespace vorla::test {
namespace {

struct QuickRetryTest : ::testing::Test {
    TempDir dir;
    RecordingRig rig{dir.path()};

    void press(int key) {
        rig.replays.keyDown(key, 0);
        rig.replays.keyUp(key, 0);
    }
    // Frame timer events with no keys until the game is over.
    void playOut() {
        for (long n = 0; rig.game.activeScreen == "Panelbox" && n < 200000; ++n) rig.frame(n);
        ASSERT_EQ(rig.game.activeScreen, "gameoverbox");
    }
};

TEST_F(QuickRetryTest, ZStartsTheSameDifficultyAndHeroineAndTheGameIsRecorded) {
    // The bot holds Z to the end, so the key is down when the game is over.
    Bot(31).play(rig, 3, 2);
    ASSERT_EQ(rig.game.activeScreen, "gameoverbox");
    const std::string first = rig.replays.recorder().lastWrittenPath();
    // The keyboard repeats the held key: that is not a request for a new game.
    rig.replays.keyDown(vk::Z, 0);
    rig.replays.keyDown(vk::Z, 0);
    EXPECT_EQ(rig.game.activeScreen, "gameoverbox");
    rig.replays.keyUp(vk::Z, 0);
    rig.replays.keyDown(vk::Z, 0);
    ASSERT_EQ(rig.game.activeScreen, "Panelbox");
    EXPECT_EQ(rig.game.difficulty, 3);
    EXPECT_EQ(rig.game.characterIndex, 2);
    EXPECT_TRUE(rig.game.isPelora());
    EXPECT_TRUE(rig.form.Timer1.Enabled);
    EXPECT_GT(rig.game.lives, 0);
    EXPECT_EQ(rig.game.enemyHP, 30 * 3 + 300);
    rig.replays.keyUp(vk::Z, 0);
    playOut();
    // A game of its own in the ledger and in replays/, which verifies.
    const std::string second = rig.replays.recorder().lastWrittenPath();
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second, first);
    EXPECT_EQ(rig.replays.recorder().lastReplay().start.difficulty, 3);
    EXPECT_EQ(rig.replays.recorder().lastReplay().start.character, 2);
    const VerifyResult v = verifyReplay(readFile(second));
    EXPECT_EQ(v.status, VerifyResult::Status::Reproduced) << v.json();
    EXPECT_EQ(rig.ranking->urls.size(), 2u);
}

TEST_F(QuickRetryTest, EachHeroineAndDifficultyComesBack) {
    for (int character : {1, 2}) {
        for (int difficulty : {0, 2}) {
            rig.start(difficulty, character);
            press(vk::Escape);  // pause, then quit from it
            rig.frame(1);
            press(vk::X);
            ASSERT_EQ(rig.game.activeScreen, "gameoverbox");
            press(vk::Z);
            EXPECT_EQ(rig.game.activeScreen, "Panelbox");
            EXPECT_EQ(rig.game.difficulty, difficulty);
            EXPECT_EQ(rig.game.characterIndex, character);
            EXPECT_EQ(rig.game.isPelora(), character == 2);
            EXPECT_EQ(rig.form.showdifficult.Caption, rig.form.Rank_showdiff[difficulty].Caption);
        }
    }
}

TEST_F(QuickRetryTest, NotDuringTheRankingWaitAndEscStillGoesToTheMenu) {
    // The ranking answers after a few polls; Z pressed meanwhile starts nothing.
    bool pressedDuringWait = false;
    struct PressDuringWait : RecordingRequest {
        Replays* replays;
        bool* pressed;
        int polls = 0;
        int ReadyState() override {
            if (++polls == 2) {
                replays->keyDown(vk::Z, 0);
                replays->keyUp(vk::Z, 0);
                replays->keyDown(vk::Z, 0);
                *pressed = true;
            }
            return polls > 4 ? 4 : 1;
        }
    };
    auto during = std::make_unique<PressDuringWait>();
    during->replays = &rig.replays;
    during->pressed = &pressedDuringWait;
    rig.game.webRequest = std::move(during);
    rig.start(1, 1);
    rig.game.lives = 0;
    rig.frame(1);
    EXPECT_TRUE(pressedDuringWait);
    EXPECT_EQ(rig.game.activeScreen, "gameoverbox");
    // That Z is still held after the wait: its repeats do nothing, a new press does.
    rig.replays.keyDown(vk::Z, 0);
    EXPECT_EQ(rig.game.activeScreen, "gameoverbox");
    rig.replays.keyUp(vk::Z, 0);
    press(vk::Escape);
    EXPECT_EQ(rig.game.activeScreen, "Mainbox");
    // Z on the main menu is the menu's own key again.
    press(vk::Z);
    EXPECT_EQ(rig.game.activeScreen, "rankbox");
}

}  // namespace
}  // namespace vorla::test
