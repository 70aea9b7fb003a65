// The frame tick as a whole: the frame-rate second, the pause, and a game
// that is a function of its random sequence.
#include "unit/gameplay/fixture.h"

namespace vorla::test {
namespace {

using TickTest = GameTest;

TEST_F(TickTest, FrameRateShowsTheTicksOfEachSecond) {
    start(0);
    game.invincibleTicks = 1 << 30;
    for (int k = 0; k < 100; ++k) {
        ticks(1);
        platform.clock += 0.01;
    }
    ticks(1);  // the clock has run a full second
    EXPECT_EQ(form.showfps.Caption, "100");
    EXPECT_EQ(game.fpsTicks, 1);
}

TEST_F(TickTest, FrameRateCarriesOnPastMidnight) {
    platform.clock = 86399.5;
    start(0);
    game.invincibleTicks = 1 << 30;
    ticks(10);
    platform.clock = 0.2;  // midnight passed
    ticks(1);
    EXPECT_FLOAT_EQ(game.fpsStart, 0.2f);
    EXPECT_EQ(game.fpsTicks, 1);
    for (int k = 0; k < 50; ++k) {
        platform.clock += 0.02;
        ticks(1);
    }
    EXPECT_EQ(form.showfps.Caption, "50");
}

TEST_F(TickTest, PauseStopsTheTimerAtTheEndOfAWholeTick) {
    start(0);
    game.pauseRequested = true;
    ticks(1);
    EXPECT_FALSE(form.Timer1.Enabled);
    EXPECT_FALSE(game.pauseRequested);
    EXPECT_EQ(game.animTicks, 1);
}

TEST_F(TickTest, AGameIsAFunctionOfItsRandomSequence) {
    // A second game on its own window, fed the same random sequence.
    Form1 form2;
    FakePlatform platform2;
    RecordingMedia media2;
    TempDir dir2;
    Game game2{form2, platform2, media2};
    platform2.appPath = dir2.path();
    game2.md5Engine = std::make_unique<md5>();
    game2.webRequest = std::make_unique<RecordingRequest>();
    prepareGame(game2);
    platform2.rndCalls = platform.rndCalls;
    for (Game* g : {&game, &game2}) {
        startGame(*g, 3, 1);
        g->Form_KeyDown(vk::Z, 0);
        g->Form_KeyDown(vk::Left, 0);
    }
    for (int k = 0; k < 700; ++k) {
        game.Timer1_Timer();
        game2.Timer1_Timer();
    }
    EXPECT_EQ(game.grazeCount, game2.grazeCount);
    EXPECT_EQ(game.lives, game2.lives);
    EXPECT_EQ(form.ploon.Left, form2.ploon.Left);
    for (int i = 1; i <= 60; ++i) {
        ASSERT_EQ(bullet(i).Left, game2.bulletShapes[i]->Left) << i;
        ASSERT_EQ(bullet(i).Visible, game2.bulletShapes[i]->Visible) << i;
    }
    EXPECT_EQ(platform.rndCalls, platform2.rndCalls);
}

}  // namespace
}  // namespace vorla::test
