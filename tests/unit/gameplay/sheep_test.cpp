// Sheep, the side panel and the score.
#include "unit/gameplay/fixture.h"

namespace vorla::test {
namespace {

// Each test here calls start with the difficulty it needs. quietTick stops the enemy in place by
// resetting its position and giving it zero speed, with 1000 move ticks left.
class SheepTest : public GameTest {
protected:
    // A tick whose only random draw is the sheep roll: no bullets in play, the
    // enemy stunned for long and mid-move, no shots, no card.
    void quietTick() {
        game.bulletCount = 0;
        game.enemyMoveTicks = 1000;
        game.enemySpeedX = game.enemySpeedY = 0;
        form.ploon.Move(2520, 720);
        ticks(1);
    }
};

TEST_F(SheepTest, EntryChancePerDifficultyAndWhileStunned) {
    for (int difficulty = 0; difficulty <= 3; ++difficulty) {
        for (bool stunned : {false, true}) {
            SCOPED_TRACE(testing::Message() << difficulty << (stunned ? " stunned" : ""));
            start(difficulty);
            if (stunned) {
                // Zero HP defeats the enemy during the tick, so it is already stunned when the
                // roll is made.
                game.enemyHP = 0;  // defeated in the next tick
                game.enemyMaxHP = 5000;
            }
            const double chance = 0.007 + 0.001 * difficulty + (stunned ? 0.004 : 0);
            platform.script = {float(chance + 0.0001)};
            quietTick();
            EXPECT_NEAR(game.sheepChance, chance, 1e-12);
            EXPECT_FALSE(form.sheeps[0].Visible);
            EXPECT_TRUE(platform.script.empty());
            platform.script = {float(chance - 0.0001), 0.25f, 0.5f, 0.5f};
            quietTick();
            EXPECT_TRUE(form.sheeps[0].Visible);
            EXPECT_TRUE(platform.script.empty());
            // Slot 0 is hidden again so the next round can find it free.
            form.sheeps[0].Visible = false;
        }
    }
}

// The first draw picks the side: 0.5 enters from the left at -480 moving +10, and 0.51 from the
// right at 6375 moving -5. The second sets the top as draw times 0.95 times 7200, plus 120. The
// third picks the picture: 0.5 gives picture 2 and 0.25 gives picture 1.
TEST_F(SheepTest, EntersFromEitherSide) {
    start(0);
    platform.script = {0.5f, 0.0f, 0.5f};
    game.sheepEntry();
    const Image& a = form.sheeps[0];
    EXPECT_EQ(a.Left, -480);
    EXPECT_EQ(a.Top, 120);
    EXPECT_EQ(game.sheepSpeed[0], 10);
    EXPECT_EQ(a.picture(), game.sheepPictures[2]);
    platform.script = {0.51f, 1.0f, 0.25f};
    game.sheepEntry();
    const Image& b = form.sheeps[1];
    EXPECT_EQ(b.Left, 120 + 6255);
    EXPECT_DOUBLE_EQ(b.Top, 0.95 * 7200 + 120);
    EXPECT_EQ(game.sheepSpeed[1], -5);
    EXPECT_EQ(b.picture(), game.sheepPictures[1]);
    EXPECT_EQ(b.Width, 480);
}

// With all 32 slots visible, sheepEntry returns before drawing any random number.
TEST_F(SheepTest, ThirtyTwoAtMost) {
    start(0);
    for (Image& s : form.sheeps) {
        s.Visible = true;
        s.Move(100, 100);
    }
    const int draws = platform.rndCalls;
    game.sheepEntry();
    EXPECT_EQ(platform.rndCalls, draws);
}

// The walker at 6370 moving 6 leaves the field and is hidden. The caught sheep's centre, 2401 +
// 240, is one twip inside her cover. Collecting it raises the count and the gauge from 19 to 20
// but awards nothing. The bomb and the gauge reset come only at the next graze.
TEST_F(SheepTest, WalksOutOrIsCollectedWithoutAnAwardUntilTheNextGraze) {
    start(0);
    Image& walker = form.sheeps[4];
    walker.Visible = true;
    walker.Move(6370, 100);
    game.sheepSpeed[4] = 6;
    Image& caught = form.sheeps[5];
    caught.Visible = true;
    caught.Move(2640 - 240 + 1, 5500);  // centre one twip inside her picture
    game.sheepSpeed[5] = 0;
    game.bombs = 3;
    game.grazePerBomb = 20;
    game.bombGauge = 19;
    const double barWidth = form.nowbombbar.Width;
    game.sheepLoop();
    EXPECT_FALSE(walker.Visible);
    EXPECT_FALSE(caught.Visible);
    EXPECT_EQ(game.sheepCount, 1);
    EXPECT_EQ(game.bombGauge, 20);
    EXPECT_EQ(game.bombs, 3);  // no award yet
    EXPECT_EQ(form.nowbombbar.Width, barWidth);
    bullet(1).Tag = 1;
    game.grazeTest(bullet(1));
    EXPECT_EQ(game.bombs, 4);
    EXPECT_EQ(game.bombGauge, 0);
}

TEST_F(SheepTest, IconsAndCounter) {
    start(0);
    game.lives = 2;
    game.bombs = 4;
    game.sheepCount = 7;
    game.sideIcons();
    game.sheepCounter();
    for (int k = 0; k <= 4; ++k) {
        EXPECT_EQ(form.i_life[k].Visible, k < 2) << k;
        EXPECT_EQ(form.i_bomb[k].Visible, k < 4) << k;
    }
    EXPECT_EQ(form.showsheep.Caption, "7");
}

// For the first row: 40 grazes give 20000, 3 sheep give 15000, one defeat gives 100000, and the
// remaining 3200 makes 138200. With no defeats the remainder is 3000 at difficulty 0 and 3900 at
// difficulty 3.
TEST_F(SheepTest, Score) {
    struct Case {
        int difficulty, grazes, sheep, defeats;
        long long score;
    };
    const Case cases[] = {
        {0, 40, 3, 1, 138200},
        {0, 0, 0, 0, 3000},
        {3, 0, 0, 0, 3900},
        // Far beyond 32 bits: the score must not wrap.
        {3, 2000000, 0, 30000, 2000000LL * 500 + 30000LL * 100000 + (390 + 30000LL * 26) * 10},
    };
    for (const Case& c : cases) {
        start(c.difficulty);
        game.grazeCount = c.grazes;
        game.sheepCount = c.sheep;
        for (int k = 0; k < c.defeats; ++k) {
            game.enemyStunned = false;
            // The stunned flag is cleared before each call, so every call is handled from an
            // unstunned enemy.
            game.enemyDefeated();
        }
        EXPECT_EQ(game.finalScore(), c.score);
    }
}

// These are the same grazes, sheep and single defeat as the first score row, so the game-over
// screen shows 138200.
TEST_F(SheepTest, TheGameEndsWithTheScoreOnTheGameOverScreen) {
    start(0);
    game.grazeCount = 40;
    game.sheepCount = 3;
    game.enemyDefeated();
    game.lives = 0;
    ticks(1);
    EXPECT_EQ(form.showscore.Caption, "138200");
    EXPECT_EQ(form.showsheep_final.Caption, "3");
    EXPECT_TRUE(form.gameoverbox.Visible);
}

}  // namespace
}  // namespace vorla::test
