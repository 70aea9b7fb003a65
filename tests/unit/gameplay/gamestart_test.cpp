// Game start: the values drawn from the difficulty, the pool reset, where the
// heroine starts, and what a new game keeps from the last one.
#include <algorithm>

#include "unit/gameplay/fixture.h"

namespace vorla::test {
namespace {

using GameStartTest = GameTest;

const Colour kBulletColours[] = {255, 16711680, 65280, 65535, 35071};

TEST_F(GameStartTest, DifficultyTable) {
    struct Row {
        int difficulty, bullets, interval, hp, gauge;
        double sheep;
        const char* name;
    };
    const Row rows[] = {{0, 30, 5, 300, 20, 0.007, "Easy"},
                        {1, 40, 4, 330, 21, 0.008, "Normal"},
                        {2, 50, 3, 360, 22, 0.009, "Hard"},
                        {3, 60, 2, 390, 23, 0.010, "Lunatic"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        form.Rank_showdiff[r.difficulty].ForeColor = 1000 + r.difficulty;
        start(r.difficulty);
        EXPECT_EQ(game.bulletCount, r.bullets);
        EXPECT_EQ(game.fireInterval, r.interval);
        EXPECT_EQ(game.enemyHP, r.hp);
        EXPECT_EQ(game.enemyMaxHP, r.hp);
        EXPECT_EQ(game.grazePerBomb, r.gauge);
        EXPECT_NEAR(game.sheepChance, r.sheep, 1e-12);
        EXPECT_EQ(form.showdifficult.Caption, r.name);
        EXPECT_EQ(form.showdifficult.ForeColor, Colour(1000 + r.difficulty));
        EXPECT_EQ(game.lives, 3);
        EXPECT_EQ(game.bombs, 3);
    }
}

TEST_F(GameStartTest, ResetsAllOfThePoolEvenAboveBulletCount) {
    // Leave the pool as a game might: some flying, grazed, frozen white.
    for (int i : {1, 30, 31, 500, 1024}) {
        bullet(i).Visible = true;
        bullet(i).Tag = 0;
        bullet(i).FillColor = 16777215;
        bullet(i).shape = Shape::Rectangle;
        bullet(i).BorderColor = 0;
        bullet(i).BackStyle = 0;
    }
    start(0);
    for (int i = 1; i <= 1024; ++i) {
        const Shape& s = bullet(i);
        SCOPED_TRACE(i);
        ASSERT_FALSE(s.Visible);
        ASSERT_EQ(s.shape, Shape::Circle);
        ASSERT_EQ(s.BackStyle, 1);
        ASSERT_EQ(s.FillStyle, 0);
        ASSERT_EQ(s.BorderColor, 255u);
        ASSERT_EQ(s.Tag, 1);
        ASSERT_NE(std::find(std::begin(kBulletColours), std::end(kBulletColours), s.FillColor),
                  std::end(kBulletColours));
    }
}

TEST_F(GameStartTest, PoolsAreNamedAndShapedAsStartUpMakesThem) {
    ASSERT_EQ(form.find("w1"), game.bulletShapes[1]);
    ASSERT_EQ(form.find("w1024"), game.bulletShapes[1024]);
    ASSERT_EQ(form.find("p64"), game.shotShapes[64]);
    const Shape& p = *game.shotShapes[1];
    EXPECT_FALSE(p.Visible);
    EXPECT_EQ(p.shape, Shape::Rectangle);
    EXPECT_EQ(p.Width, 120);
    EXPECT_EQ(p.Height, 280);
    EXPECT_EQ(p.FillColor, 255u);
    // Made last, the shots lie in front of the bullets.
    EXPECT_EQ(form.children.front(), game.shotShapes[64]);
}

TEST_F(GameStartTest, RandomColourCoversTheFiveColours) {
    platform.script = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.9999f};
    const Colour expected[] = {255, 16711680, 65280, 65535, 35071, 35071};
    for (Colour c : expected) EXPECT_EQ(game.randomBulletColour(), c);
}

TEST_F(GameStartTest, HeroinesStartAtTheirOwnHitbox) {
    start(0, 1);
    EXPECT_EQ(form.player.Left, 2800);
    EXPECT_EQ(form.player.Width, 130);
    start(0, 2);
    EXPECT_EQ(form.player.Left, 2790);
    EXPECT_EQ(form.player.Top, 5640);
    EXPECT_EQ(form.player.Width, 140);
    EXPECT_EQ(form.player.Height, 140);
    EXPECT_EQ(form.playercover.Left, 2640);
    EXPECT_EQ(form.playercover.Top, 5280);
    EXPECT_EQ(form.playercover.Width, 405);
    EXPECT_EQ(form.playercover.Height, 780);
}

TEST_F(GameStartTest, ShowsThePlayScreenStartsTheMusicAndTheTimer) {
    form.quittip.Visible = true;
    form.Enemypoint.Visible = false;
    start(1);
    EXPECT_EQ(game.activeScreen, "Panelbox");
    EXPECT_TRUE(form.Panelbox.Visible);
    EXPECT_FALSE(form.quittip.Visible);
    EXPECT_TRUE(form.Enemypoint.Visible);
    EXPECT_TRUE(form.Timer1.Enabled);
    ASSERT_EQ(media.commands.size(), 2u);
    EXPECT_EQ(media.commands[0], "stop cover");
    EXPECT_EQ(media.commands[1], "play ploon");
    EXPECT_EQ(game.fpsStart, float(platform.clock));
}

TEST_F(GameStartTest, KeepsTheGaugeAndTheEnemysPlaceFromTheLastGame) {
    start(0);
    EXPECT_EQ(game.bombGauge, 0);  // the first game after start-up
    form.ploon.Move(1000, 1500);
    game.lives = 0;
    game.Timer1_Timer();  // the game ends
    ASSERT_FALSE(form.Timer1.Enabled);
    const double left = form.ploon.Left, top = form.ploon.Top;
    start(0);
    EXPECT_EQ(game.bombGauge, 1);
    EXPECT_EQ(form.ploon.Left, left);
    EXPECT_EQ(form.ploon.Top, top);
}

TEST_F(GameStartTest, TheEnemyStartsWhereItWasButInsideItsBand) {
    struct Case {
        double left, top, wantLeft, wantTop;
    };
    const Case cases[] = {{2000, 1500, 2000, 1500},  // anywhere inside: kept
                          {61, 376, 61, 376},        // the band's corner
                          {41, 356, 61, 376},        // one first-tick step beyond it
                          {5700, 2600, 5668, 2503},
                          {9.9e6, -9.9e6, 5668, 376}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << ", " << c.top);
        form.ploon.Move(c.left, c.top);
        start(0);
        EXPECT_EQ(form.ploon.Left, c.wantLeft);
        EXPECT_EQ(form.ploon.Top, c.wantTop);
    }
}

TEST_F(GameStartTest, ResetsTheGameButKeepsWhatCarriesOver) {
    start(0);
    // Leave a game behind as it may end: mid-burst, stunned, mid-card, moving.
    game.invincibleTicks = 40;
    game.burstTicks = 150;
    game.bursting = true;
    game.enemyStunned = true;
    game.bombTicks = 20;
    game.sheepCount = 6;
    game.blinkTicks = 3;
    game.moveLeft = game.moveRight = game.moveUp = game.moveDown = 40;
    game.enemyMoveTicks = 70;
    game.grazeCount = 90;
    game.enemiesDefeated = 2;
    game.speedFactor = 0.5f;
    game.fireTicks = 3;
    game.lives = 1;
    game.bombs = 0;
    // What a new game inherits.
    game.shotMode = "slow";
    game.shotInterval = 11;
    game.shotTicks = 77;
    game.enemySpeedX = 7;
    game.enemySpeedY = -9;
    game.fireReady = true;
    game.bombRequested = true;
    game.sheepSide = 0.25f;
    game.fpsTicks = 9;
    game.animTicks = 555;
    game.pauseRequested = true;
    game.bombGauge = 5;

    start(1);
    EXPECT_EQ(game.invincibleTicks, 0);
    EXPECT_EQ(game.burstTicks, 0);
    EXPECT_FALSE(game.bursting);
    EXPECT_FALSE(game.enemyStunned);
    EXPECT_EQ(game.bombTicks, 0);
    EXPECT_EQ(game.sheepCount, 0);
    EXPECT_EQ(game.blinkTicks, 0);
    EXPECT_EQ(game.moveLeft + game.moveRight + game.moveUp + game.moveDown, 0);
    EXPECT_EQ(game.enemyMoveTicks, 0);
    EXPECT_EQ(game.grazeCount, 0);
    EXPECT_EQ(game.enemiesDefeated, 0);
    EXPECT_EQ(game.speedFactor, 1.0f);
    EXPECT_EQ(game.fireTicks, 0);
    EXPECT_EQ(game.lives, 3);
    EXPECT_EQ(game.bombs, 3);

    // What the last game left of its shooting, its release allowance and its
    // sprite count carries on; a pending card or pause and the frame-rate
    // count do not.
    EXPECT_EQ(game.shotMode, "slow");
    EXPECT_EQ(game.shotInterval, 11);
    EXPECT_EQ(game.shotTicks, 77);
    EXPECT_TRUE(game.fireReady);
    EXPECT_EQ(game.animTicks, 555);
    EXPECT_FALSE(game.bombRequested);
    EXPECT_EQ(game.fpsTicks, 0);
    EXPECT_FALSE(game.pauseRequested);
    EXPECT_EQ(game.bombGauge, 5);
    EXPECT_TRUE(form.player.Visible);  // the hitbox shows the slow mode it starts in
}

TEST_F(GameStartTest, BigStarsFlyOnAndShotShapesKeepTheirKindAndDrift) {
    start(1, 2);
    // Pelora's card left stars flying with their lines drawn.
    for (int i = 1; i <= 5; ++i) {
        form.bigstar[i].Visible = true;
        form.bigstar[i].Move(1000 + 100 * i, 3000, 720, 720);
        game.bigstarSpeedX[i] = 60;
        game.bigstarSpeedY[i] = -90;
    }
    game.bigstarSpeedX[9] = -100;  // flown before, landed since
    game.bigstarSpeedY[9] = -40;
    // A shape last flown as a homing shot that vanished on the stunned enemy.
    Shape& s = *game.shotShapes[7];
    s.shape = Shape::Circle;
    s.FillColor = 16777215;
    s.BorderColor = 0;
    game.shotMotions[7] = {33, -12, 0};
    game.endGame();
    start(1, 1);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(form.bigstar[i].Visible);
        EXPECT_EQ(form.bigstar[i].Left, 1000 + 100 * i);
        EXPECT_EQ(game.bigstarSpeedX[i], 60);
        EXPECT_EQ(game.bigstarSpeedY[i], -90);
    }
    EXPECT_EQ(game.bigstarSpeedX[9], -100);
    EXPECT_EQ(game.bigstarSpeedY[9], -40);
    EXPECT_EQ(s.FillColor, 16777215u);
    EXPECT_EQ(s.shape, int(Shape::Circle));
    EXPECT_EQ(game.shotMotions[7].xspeed, 33);
    EXPECT_EQ(game.shotMotions[7].yspeed, -12);
    // They fly on in the new game's first tick, for Tavi as well.
    ticks(1);
    EXPECT_EQ(form.bigstar[1].Left, 1160);
    EXPECT_EQ(form.bigstar[1].Top, 2910);
}

TEST_F(GameStartTest, TheSidePanelStartsWithTheNewGamesFigures) {
    start(0);
    game.Form_KeyDown(vk::Z, 0);
    for (int i = 0; i < 150; ++i) {
        platform.clock += 0.01;
        game.Timer1_Timer();
    }
    // The last game grazed a lot and left half a second of ticks uncounted.
    game.grazeCount = 37;
    form.showgraze.Caption = "37";
    form.nowbombbar.Width = 1200;
    ASSERT_GT(game.fpsTicks, 40);
    game.endGame();

    start(3);
    EXPECT_EQ(form.showgraze.Caption, "0");
    // The gauge a game over leaves (1) out of this game's 23.
    EXPECT_DOUBLE_EQ(form.nowbombbar.Width, 1 * form.bombbar.Width / 23);
    EXPECT_EQ(form.nowbombbar.Left, form.bombbar.Left);
    // The first second counts only this game's hundred-odd ticks (the clock
    // is kept in single precision, so the second ends within a tick or two).
    form.showfps.Caption = "unset";
    for (int i = 0; i < 200 && form.showfps.Caption == "unset"; ++i) {
        platform.clock += 0.01;
        game.Timer1_Timer();
    }
    const int shown = std::stoi(form.showfps.Caption);
    EXPECT_GE(shown, 98);
    EXPECT_LE(shown, 102);
}

TEST_F(GameStartTest, AGameThatEndedOnAPendingDeathLeavesTheHitboxWhite) {
    start(0);
    // A bullet hit the hitbox: red, blinking from an earlier death.
    placeBullet(1, hitX(), hitY());
    game.Timer2_Timer();
    form.Timer2.Enabled = true;
    ticks(1);
    ASSERT_EQ(form.player.FillColor, 255u);
    ASSERT_TRUE(game.hitPending);
    game.lives = 0;
    ticks(1);
    ASSERT_EQ(game.activeScreen, "gameoverbox");
    start(0);
    EXPECT_EQ(form.player.FillColor, 16777215u);
    EXPECT_FALSE(form.Timer2.Enabled);
    EXPECT_TRUE(form.playercover.Visible);
}

TEST_F(GameStartTest, APendingDeathDoesNotCarryIntoTheNextGame) {
    start(0);
    game.hitPending = true;
    game.hitWindow = 2;
    game.endGame();
    start(0);
    EXPECT_FALSE(game.hitPending);
    EXPECT_EQ(game.hitWindow, 0);
    ticks(15);
    EXPECT_EQ(game.lives, 3);
}

}  // namespace
}  // namespace vorla::test
