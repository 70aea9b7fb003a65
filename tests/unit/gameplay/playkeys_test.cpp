// The play screen's keys: dispatch, movement amounts, mode, shot intervals,
// pause and resume, spell card and quitting from the pause.
#include "unit/gameplay/fixture.h"

namespace vorla::test {
namespace {

class PlayKeysTest : public GameTest {
protected:
    void SetUp() override { start(0, 1); }
    void down(int key, int shift = 0) { game.Form_KeyDown(key, shift); }
    void up(int key, int shift = 0) { game.Form_KeyUp(key, shift); }
};

TEST_F(PlayKeysTest, KeysDoNothingBeforeAnyScreenIsShown) {
    game.activeScreen = "";
    down(vk::Left);
    down(vk::X);
    EXPECT_EQ(game.moveLeft, 0);
    EXPECT_EQ(game.bombs, 3);
}

TEST_F(PlayKeysTest, MovementAmountsPerHeroineAndReleaseOfOneDirection) {
    down(vk::Left);
    down(vk::Right);
    EXPECT_EQ(game.moveLeft, 40);
    EXPECT_EQ(game.moveRight, 40);
    up(vk::Left);
    EXPECT_EQ(game.moveLeft, 0);
    EXPECT_EQ(game.moveRight, 40);
    start(0, 2);
    down(vk::Up);
    down(vk::Down);
    EXPECT_EQ(game.moveUp, 55);
    EXPECT_EQ(game.moveDown, 55);
}

TEST_F(PlayKeysTest, SlowModeOnlyForShiftAlone) {
    struct Case {
        int shift;
        bool slow;
    };
    const Case cases[] = {{0, false}, {keymod::Shift, true}, {keymod::Shift | keymod::Ctrl, false},
                          {keymod::Shift | keymod::Alt, false}, {keymod::Ctrl, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift);
        down(vk::Up, c.shift);
        EXPECT_EQ(game.shotMode, c.slow ? "slow" : "quick");
        EXPECT_EQ(game.speedFactor, c.slow ? 0.5f : 1.0f);
        EXPECT_EQ(form.player.Visible, c.slow);
    }
    down(vk::Shift, keymod::Shift);
    up(vk::Shift, 0);  // releasing Shift is quick mode again
    EXPECT_EQ(game.shotMode, "quick");
}

TEST_F(PlayKeysTest, ShotIntervalFollowsTheModeBeforeTheKey) {
    for (int character : {1, 2}) {
        SCOPED_TRACE(character);
        start(0, character);
        const long quick = character == 1 ? 9 : 14, slow = character == 1 ? 11 : 12;
        up(vk::Shift, 0);
        down(vk::Shift, keymod::Shift);
        down(vk::Z, keymod::Shift);  // Shift first, then Z
        EXPECT_EQ(game.shotInterval, slow);
        up(vk::Z, keymod::Shift);
        up(vk::Shift, 0);
        down(vk::Z, 0);  // Z first, then Shift: the quick interval stays
        down(vk::Shift, keymod::Shift);
        EXPECT_EQ(game.shotInterval, quick);
        up(vk::Z, keymod::Shift);
        EXPECT_EQ(game.shotInterval, 99999999);
    }
}

TEST_F(PlayKeysTest, EscTwiceBeforeATickIsOnePauseAndEscAgainResumes) {
    down(vk::Escape);
    down(vk::Escape);
    EXPECT_TRUE(form.Timer1.Enabled);
    EXPECT_TRUE(form.pause.Visible);
    EXPECT_TRUE(form.quittip.Visible);
    ticks(1);
    EXPECT_FALSE(form.Timer1.Enabled);
    down(vk::Escape);
    EXPECT_TRUE(form.Timer1.Enabled);
    EXPECT_FALSE(form.pause.Visible);
    EXPECT_FALSE(form.quittip.Visible);
    EXPECT_FALSE(game.pauseRequested);
}

TEST_F(PlayKeysTest, XWhilePausedEndsTheGameWhateverTheStock) {
    game.bombs = 0;
    game.grazeCount = 3;
    game.sheepCount = 2;
    down(vk::Escape);
    ticks(1);
    down(vk::X);
    EXPECT_EQ(game.activeScreen, "gameoverbox");
    EXPECT_EQ(form.showscore.Caption, std::to_string(3 * 500 + 2 * 5000 + 3000));
    EXPECT_EQ(form.showsheep_final.Caption, "2");
    EXPECT_FALSE(form.Timer1.Enabled);
    EXPECT_EQ(media.commands.back(), "play cover repeat");
    down(vk::X);  // the play keys are gone with the play screen
    EXPECT_EQ(game.activeScreen, "gameoverbox");
}

TEST_F(PlayKeysTest, XWithNoStockOrDuringACardDoesNothing) {
    game.bombs = 0;
    down(vk::X);
    EXPECT_FALSE(game.bombRequested);
    game.bombs = 2;
    game.bombTicks = 5;
    down(vk::X);
    EXPECT_FALSE(game.bombRequested);
    EXPECT_EQ(game.bombs, 2);
}

TEST_F(PlayKeysTest, BombInsideTheDeathWindowSavesHer) {
    game.bulletCount = 1;
    placeBullet(1, hitX(), hitY());
    ticks(1);  // the hit
    game.bulletCount = 0;
    ASSERT_TRUE(game.hitPending);
    ticks(9);
    down(vk::X);
    EXPECT_FALSE(game.hitPending);
    EXPECT_EQ(game.bombs, 2);
    EXPECT_EQ(form.player.FillColor, 16777215u);
    ticks(1);
    EXPECT_TRUE(form.bomb.Visible);  // the card starts in the next tick
    ticks(20);
    EXPECT_EQ(game.lives, 3);
}

TEST_F(PlayKeysTest, ABombTooLateDoesNotSaveHer) {
    game.bulletCount = 1;
    placeBullet(1, hitX(), hitY());
    ticks(1);
    game.bulletCount = 0;
    ticks(11);
    down(vk::X);
    EXPECT_EQ(game.lives, 2);
}

}  // namespace
}  // namespace vorla::test

namespace vorla::test {
namespace {

// A ranking answer that takes a few polls, so the end of the game waits.
class SlowRequest : public RecordingRequest {
public:
    int polls = 3;
    int ReadyState() override { return polls-- > 0 ? 1 : 4; }
};

TEST_F(PlayKeysTest, NothingReachesTheGameWhileItIsBeingEnded) {
    auto request = std::make_unique<SlowRequest>();
    game.webRequest = std::move(request);
    int ticksDuringWait = 0;
    platform.onDoEvents = [&] {
        // What a player might do while the result is being sent (Esc is
        // remembered for afterwards: the game-over tests cover it).
        game.Form_KeyDown(vk::Z, 0);
        game.Form_KeyUp(vk::Z, 0);
        game.Form_KeyDown(vk::X, 0);
        if (form.Timer1.Enabled) {
            ++ticksDuringWait;
            game.Timer1_Timer();
        }
    };
    game.lives = 0;
    ticks(1);
    EXPECT_EQ(ticksDuringWait, 0);
    EXPECT_EQ(game.activeScreen, "gameoverbox");
    EXPECT_FALSE(game.endingGame);
    platform.onDoEvents = nullptr;
    game.Form_KeyUp(vk::Escape, 0);  // afterwards the game-over screen answers again
    EXPECT_EQ(game.activeScreen, "Mainbox");
}

}  // namespace
}  // namespace vorla::test
