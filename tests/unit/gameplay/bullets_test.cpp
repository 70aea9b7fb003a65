// The bullet walk: release of the lowest free bullet, where and how fast it
// leaves, moving, and leaving the field.
#include <cmath>

#include "unit/gameplay/fixture.h"

namespace vorla::test {
namespace {

class BulletTest : public GameTest {
protected:
    void SetUp() override {
        start(0);
        // Keep the heroine well away from anything the walk does.
        form.playercover.Move(5000, 6000);
        form.player.Move(5160, 6360);
    }
};

TEST_F(BulletTest, ReleasesTheLowestHiddenBulletOncePerAllowance) {
    placeBullet(1, 3000, 3000, 0, 30);
    placeBullet(3, 3000, 3000, 0, 30);
    game.fireReady = true;
    game.bulletWalk();
    EXPECT_TRUE(bullet(2).Visible);
    EXPECT_FALSE(bullet(4).Visible);
    EXPECT_FALSE(game.fireReady);
    for (int i = 4; i <= 30; ++i) ASSERT_FALSE(bullet(i).Visible) << i;
}

TEST_F(BulletTest, AllowancesWaitWhileEveryBulletFlies) {
    for (int i = 1; i <= 30; ++i) placeBullet(i, 3000, 3000);
    game.fireReady = true;
    game.bulletWalk();
    EXPECT_TRUE(game.fireReady);
    bullet(17).Visible = false;
    game.bulletWalk();
    EXPECT_TRUE(bullet(17).Visible);
    EXPECT_FALSE(game.fireReady);
}

TEST_F(BulletTest, ReleaseClockGivesOneAllowancePerInterval) {
    game.fireTicks = 0;
    game.fireReady = false;
    for (int k = 1; k <= 4; ++k) game.releaseClock();
    EXPECT_FALSE(game.fireReady);
    game.releaseClock();  // fifth tick on Easy
    EXPECT_TRUE(game.fireReady);
    EXPECT_EQ(game.fireTicks, 0);
}

TEST_F(BulletTest, ParksAroundTheEnemyWithSpeedsThatNeverCrawl) {
    form.ploon.Move(2520, 720, 765, 990);  // centre 2902.5, 1215
    // Corner draws, then a speed pair too slow on both axes (redrawn), then a kept one.
    platform.script = {0.0f, 0.999999f, 0.5f, 0.5f, 1.0f / 8, 0.99f};
    game.parkBullet(1);
    EXPECT_DOUBLE_EQ(bullet(1).Left, 2902.5 - 375);
    EXPECT_NEAR(bullet(1).Top, 1215 + 425, 0.01);
    EXPECT_EQ(bullet(1).Width, 220);
    EXPECT_DOUBLE_EQ(game.bulletMotions[1].xspeed, -35);
    EXPECT_NEAR(game.bulletMotions[1].yspeed, 0.99 * 70 - 12, 1e-4);

    // Over many draws: x in [-45, 35), y in [-12, 58), never both under 25.
    for (int k = 0; k < 2000; ++k) {
        game.parkBullet(2);
        const danmaku& m = game.bulletMotions[2];
        ASSERT_GE(m.xspeed, -45);
        ASSERT_LT(m.xspeed, 35);
        ASSERT_GE(m.yspeed, -12);
        ASSERT_LT(m.yspeed, 58);
        ASSERT_TRUE(std::fabs(m.xspeed) >= 25 || std::fabs(m.yspeed) >= 25);
        ASSERT_GE(bullet(2).Left, 2902.5 - 375);
        ASSERT_LT(bullet(2).Left, 2902.5 + 425);
    }
}

TEST_F(BulletTest, LeftZeroStaysMinusOneLeavesFresh) {
    game.enemyStunned = true;  // no parking: only these two bullets matter
    Shape& in = placeBullet(1, 110 + 10, 3000, -10, 0);   // ends at Left 0
    Shape& out = placeBullet(2, 110 + 9, 3000, -10, 0);   // ends at Left -1
    in.Tag = 0;
    out.Tag = 0;
    out.FillColor = 16777215;
    platform.script = {0.5f};  // the new colour: green
    game.bulletWalk();
    EXPECT_EQ(in.Left, 0);
    EXPECT_TRUE(in.Visible);
    EXPECT_EQ(in.Tag, 0);
    EXPECT_EQ(out.Left, -1);
    EXPECT_FALSE(out.Visible);
    EXPECT_EQ(out.Tag, 1);
    EXPECT_EQ(out.FillColor, 65280u);
}

TEST_F(BulletTest, WhileStunnedHiddenBulletsDriftOutInsteadOfParking) {
    Shape& b = bullet(1);
    b.Visible = false;
    b.Tag = 0;
    b.Move(3000, 100, 220, 220);
    game.bulletMotions[1].yspeed = -60;
    game.bulletMotions[1].xspeed = 0;
    game.enemyStunned = true;
    game.fireReady = true;
    game.bulletWalk();
    EXPECT_EQ(b.Top, 40);
    EXPECT_FALSE(b.Visible);
    EXPECT_TRUE(game.fireReady);
    game.bulletWalk();
    EXPECT_EQ(b.Tag, 1);  // it left the field
}

TEST_F(BulletTest, MembersAboveBulletCountNeverMove) {
    Shape& b = bullet(31);
    b.Move(100, 100);
    game.bulletMotions[31].xspeed = 50;
    game.fireReady = true;
    ticks(5);
    EXPECT_EQ(b.Left, 100);
    EXPECT_FALSE(b.Visible);
}

}  // namespace
}  // namespace vorla::test
