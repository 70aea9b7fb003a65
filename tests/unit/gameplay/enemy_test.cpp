// The enemy: its moves and bounce, the burst, hit points, defeat and stun.
#include <vector>

#include "unit/gameplay/fixture.h"

namespace vorla::test {
namespace {

class EnemyTest : public GameTest {
protected:
    void SetUp() override { start(0); }
};

TEST_F(EnemyTest, MoveDrawsLengthSpeedsAndSometimesStands) {
    platform.script = {0.0f, 0.0f, 0.999f, 0.35f};
    game.enemyrndmove();
    EXPECT_EQ(game.enemyMoveTicks, 40);
    EXPECT_EQ(game.enemySpeedY, -20);
    EXPECT_EQ(game.enemySpeedX, 19);
    platform.script = {0.999f, 0.5f, 0.5f, 0.3499f};
    game.enemyrndmove();
    EXPECT_EQ(game.enemyMoveTicks, 119);
    EXPECT_EQ(game.enemySpeedX, 0);
    EXPECT_EQ(game.enemySpeedY, 0);

    int standing = 0;
    const int n = 20000;
    for (int k = 0; k < n; ++k) {
        game.enemyrndmove();
        ASSERT_GE(game.enemyMoveTicks, 40);
        ASSERT_LE(game.enemyMoveTicks, 119);
        if (game.enemySpeedX == 0 && game.enemySpeedY == 0) ++standing;
    }
    // 35 % by choice, plus the rare draw of 0 on both axes.
    EXPECT_NEAR(double(standing) / n, 0.35, 0.015);
}

TEST_F(EnemyTest, BouncesOffEachBound) {
    // Field 120, 135, 6255 x 7200: top must stay within 435..2445, the image within 120..6375.
    struct Case {
        const char* bound;
        double left, top;
        float draw;
        float wantX, wantY;  // speeds after the step
    };
    const Case cases[] = {
        {"top", 3000, 430, 0.0f, 5, 20},
        {"lower third", 3000, 2450, 0.999f, 5, -39},
        {"left", 115, 1000, 0.5f, 30, 5},
        {"right", 6375 - 765 + 5, 1000, 0.0f, -20, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bound);
        form.ploon.Move(c.left - 5, c.top - 5);
        game.enemySpeedX = 5;
        game.enemySpeedY = 5;
        game.enemyMoveTicks = 50;
        platform.script = {c.draw};
        game.enemyStep();
        EXPECT_EQ(game.enemySpeedX, c.wantX);
        EXPECT_EQ(game.enemySpeedY, c.wantY);
        EXPECT_EQ(game.enemyMoveTicks, 49);
    }
    // Right on the bounds nothing turns.
    form.ploon.Move(120 - 5, 435 - 5);
    game.enemySpeedX = 5;
    game.enemySpeedY = 5;
    game.enemyStep();
    EXPECT_EQ(game.enemySpeedX, 5);
    EXPECT_EQ(game.enemySpeedY, 5);
}

TEST_F(EnemyTest, BurstTimeline) {
    game.invincibleTicks = 1 << 30;  // the heroine must outlive the test
    auto frozenAt = [&](int tick) {
        ticks(tick - game.animTicks - 1);
        EXPECT_FALSE(game.bursting) << "before tick " << tick;
        ticks(1);
        return game.bursting;
    };
    EXPECT_TRUE(frozenAt(201));
    EXPECT_TRUE(form.ploonbomb.Visible);
    int frozen = 0;
    for (int i = 1; i <= game.bulletCount; ++i) {
        if (!bullet(i).Visible) continue;
        ++frozen;
        EXPECT_EQ(bullet(i).FillColor, 16777215u);
        EXPECT_EQ(game.bulletMotions[i].xspeed, 0);
        EXPECT_EQ(game.bulletMotions[i].yspeed, 0);
    }
    EXPECT_GT(frozen, 0);
    const int hiddenBefore = [&] {
        int n = 0;
        for (int i = 1; i <= game.bulletCount; ++i) n += !bullet(i).Visible;
        return n;
    }();
    ticks(100);  // through tick 301
    EXPECT_TRUE(game.bursting);
    int stillHidden = 0;
    for (int i = 1; i <= game.bulletCount; ++i) stillHidden += !bullet(i).Visible;
    EXPECT_EQ(stillHidden, hiddenBefore);  // nothing released during the burst
    form.playercover.Move(5000, 6000);  // no graze or hit may hide a bullet from here on
    form.player.Move(5160, 6360);
    Shape& last = bullet(game.bulletCount);
    last.Visible = false;  // hidden during the burst: it takes a fresh colour at the end
    last.FillColor = 16777215;
    game.bulletMotions[game.bulletCount] = danmaku{};  // stays put, inside the field
    ticks(1);  // tick 302
    EXPECT_FALSE(game.bursting);
    EXPECT_FALSE(form.ploonbomb.Visible);
    EXPECT_EQ(game.burstTicks, -1);
    EXPECT_NE(last.FillColor, 16777215u);
    // The flying ones scatter, and draw their speeds once more in the next
    // tick (burstTicks 0).
    std::vector<double> scatter(game.bulletCount + 1);
    std::vector<bool> flying(game.bulletCount + 1);
    for (int i = 1; i < game.bulletCount; ++i) {
        const danmaku& m = game.bulletMotions[i];
        scatter[i] = m.xspeed;
        flying[i] = bullet(i).Visible;
        if (!flying[i]) continue;
        EXPECT_GE(m.xspeed, -45);
        EXPECT_LT(m.xspeed, 45);
        EXPECT_GE(m.yspeed, -55);
        EXPECT_LT(m.yspeed, 35);
    }
    ticks(1);  // tick 303
    EXPECT_EQ(game.burstTicks, 0);
    int redrawn = 0;
    for (int i = 1; i < game.bulletCount; ++i)
        redrawn += flying[i] && bullet(i).Visible && game.bulletMotions[i].xspeed != scatter[i];
    EXPECT_GT(redrawn, 0);
    EXPECT_TRUE(frozenAt(504));
}

TEST_F(EnemyTest, DefeatGivesALifeBelowFourAndClearsTheField) {
    start(1);
    for (int lives : {3, 4}) {
        SCOPED_TRACE(lives);
        game.lives = lives;
        game.enemyStunned = false;
        placeBullet(5, 3000, 3000);
        game.enemyHP = -3;
        game.enemyDefeated();
        EXPECT_EQ(game.lives, 4);
        EXPECT_EQ(game.enemyHP, 0);
        EXPECT_TRUE(game.enemyStunned);
        EXPECT_EQ(form.ploon.picture(), game.enemyPictures[2]);
        EXPECT_FALSE(bullet(5).Visible);
    }
    EXPECT_EQ(game.enemiesDefeated, 2);
    EXPECT_EQ(game.enemyMaxHP, 374);  // 330, 352, 374 on Normal
    EXPECT_NEAR(game.sheepChance, 0.008 + 0.008, 1e-12);
}

TEST_F(EnemyTest, StunLastsMaxHpPlusOneTicksAndLosesTheSheep) {
    game.invincibleTicks = 1 << 30;
    game.enemyHP = 0;
    ticks(1);  // the tick of the defeat
    ASSERT_TRUE(game.enemyStunned);
    EXPECT_EQ(game.enemyMaxHP, 320);
    form.sheeps[3].Visible = true;
    form.sheeps[3].Move(200, 200);  // standing, far from the heroine
    game.sheepSpeed[3] = 0;
    int stun = 1;
    while (game.enemyStunned && stun < 1000) {
        ticks(1);
        ++stun;
    }
    EXPECT_EQ(stun, 321);
    EXPECT_EQ(game.enemyHP, 320);
    EXPECT_EQ(form.ploon.picture(), game.enemyPictures[1]);
    EXPECT_NEAR(game.sheepChance, 0.007, 1e-12);
    EXPECT_FALSE(form.sheeps[3].Visible);
}

TEST_F(EnemyTest, HitPointBarFollowsHitPoints) {
    game.enemyHP = 150;
    game.hpBar();
    EXPECT_EQ(form.nowhpbox.Left, form.totalhpbox.Left);
    EXPECT_DOUBLE_EQ(form.nowhpbox.Width, 5295.0 / 2);
    game.enemyHP = 0;
    ticks(1);  // the defeat: the bar keeps its width
    EXPECT_DOUBLE_EQ(form.nowhpbox.Width, 5295.0 / 2);
}

TEST_F(EnemyTest, MarkerFollowsTheEnemyAcross) {
    form.ploon.Move(1234, 900);
    const double top = form.Enemypoint.Top;
    ticks(1);
    EXPECT_EQ(form.Enemypoint.Left, 1234);
    EXPECT_EQ(form.Enemypoint.Top, top);
}

}  // namespace
}  // namespace vorla::test
