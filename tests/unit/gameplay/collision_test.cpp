// Contacts: the contact test, grazing and the gauge, the hit and its death
// window, running into the enemy, dying and the blink.
#include "unit/gameplay/fixture.h"

namespace vorla::test {
namespace {

// Each test starts an Easy game with Tavi (character 1). calmField sets bulletCount to 30, Easy's
// pool size, and hides bullets 1 to 30, so only the bullets a test places are in flight.
class CollisionTest : public GameTest {
protected:
    void SetUp() override { start(0); }
    // No bullet in flight; tests place their own.
    void calmField() {
        game.bulletCount = 30;
        for (int i = 1; i <= 30; ++i) bullet(i).Visible = false;
    }
};

// Rectangle b spans 1000..1400 across and 2000..2800 down. A centre lying exactly on any edge
// counts as outside, and one twip inside counts as inside, on all four sides.
TEST_F(CollisionTest, ContactIsTheCentreStrictlyInsideTheRectangle) {
    Shape a, b;
    b.Move(1000, 2000, 400, 800);
    struct Case {
        double cx, cy;
        bool inside;
    };
    const Case cases[] = {{1000, 2400, false}, {1001, 2400, true},  {1399, 2400, true},
                          {1400, 2400, false}, {1200, 2000, false}, {1200, 2001, true},
                          {1200, 2799, true},  {1200, 2800, false}};
    for (const Case& c : cases) {
        // The 220-square shape that bullets use is offset by 110 on each axis, so its centre lands
        // on (cx, cy).
        a.Move(c.cx - 110, c.cy - 110, 220, 220);
        EXPECT_EQ(game.collisionjudge(a, b), c.inside) << c.cx << ", " << c.cy;
    }
    a.Visible = false;  // visibility takes no part
    // Centre (1200, 2400) is the middle of b, which is a contact even though a is hidden.
    a.Move(1090, 2290, 220, 220);
    EXPECT_TRUE(game.collisionjudge(a, b));
}

// With a stunned enemy, hidden bullets drift instead of parking, so only bullet 1 is walked. Its
// centre on the picture's left edge gives no graze. Moving it one twip right gives one graze,
// which fills the gauge by one twentieth (Easy's grazePerBomb of 20): 1455 / 20 = 72.75 twips,
// drawn from the bar's left edge.
TEST_F(CollisionTest, GrazeOnThePicturesEdgeDoesNotCountOneTwipInsideDoes) {
    calmField();
    game.enemyStunned = true;
    const Image& c = form.playercover;  // 2640, 5280, 405 x 780
    placeBullet(1, c.Left, c.Top + 100);
    game.bulletWalk();
    EXPECT_EQ(game.grazeCount, 0);
    placeBullet(1, c.Left + 1, c.Top + 100);
    game.bulletWalk();
    EXPECT_EQ(game.grazeCount, 1);
    EXPECT_EQ(form.showgraze.Caption, "1");
    // Tag drops from 1 to 0 once the bullet has grazed.
    EXPECT_EQ(bullet(1).Tag, 0);
    EXPECT_EQ(game.bombGauge, 1);
    EXPECT_DOUBLE_EQ(form.nowbombbar.Width, 1455.0 / 20);
    EXPECT_EQ(form.nowbombbar.Left, form.bombbar.Left);
}

// Tag stays 0 through hiding, showing and moving back onto the picture. It only returns to 1 when
// the bullet leaves the field, here at Top -20, and only then can a second graze count.
TEST_F(CollisionTest, ABulletGrazesOnceUntilItLeavesTheField) {
    calmField();
    game.enemyStunned = true;
    const Image& c = form.playercover;
    Shape& b = placeBullet(1, c.Left + 10, c.Top + 10);
    game.bulletWalk();
    game.bulletWalk();
    EXPECT_EQ(game.grazeCount, 1);
    b.Visible = false;  // erased some other way: stays grazed
    b.Visible = true;
    b.Move(c.Left + 10 - 110, c.Top + 10 - 110);
    game.bulletWalk();
    EXPECT_EQ(game.grazeCount, 1);
    b.Move(100, -20);  // leaves the field
    game.bulletWalk();
    placeBullet(1, c.Left + 10, c.Top + 10);
    game.bulletWalk();
    EXPECT_EQ(game.grazeCount, 2);
}

// Each case starts at gauge 19 of 20, so one graze fills it. With 3 bombs, bombs rises to 4, the
// gauge resets to 0 and grazePerBomb grows to 21. With 4 bombs, the gauge resets and a free card
// is requested instead. If a card is already requested, nothing resets and the gauge holds at 20.
TEST_F(CollisionTest, FullGaugeGivesABombOrAFreeSpellCard) {
    struct Case {
        int bombs;
        bool requested;
        int wantBombs, wantGauge, wantPerBomb;
        bool wantRequest;
    };
    const Case cases[] = {
        {3, false, 4, 0, 21, false},
        {4, false, 4, 0, 21, true},
        {4, true, 4, 20, 20, true},  // a card is already asked for: keeps filling
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bombs);
        game.bombs = c.bombs;
        game.bombRequested = c.requested;
        game.grazePerBomb = 20;
        game.bombGauge = 19;
        Shape& b = bullet(1);
        // Tag 1 marks the bullet as not yet grazed, so grazeTest counts it.
        b.Tag = 1;
        game.grazeTest(b);
        EXPECT_EQ(game.bombs, c.wantBombs);
        EXPECT_EQ(game.bombGauge, c.wantGauge);
        EXPECT_EQ(game.grazePerBomb, c.wantPerBomb);
        EXPECT_EQ(game.bombRequested, c.wantRequest);
        EXPECT_DOUBLE_EQ(form.nowbombbar.Width, 1455.0);  // drawn full before the reset
    }
}

// The enemy is not stunned, because a stun prevents the death.
class DeathTest : public CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        calmField();
        game.enemyStunned = false;
        game.bulletCount = 0;  // no stream: only the bullets the test places
    }
    // bulletCount is raised to 1 only for this walk, so bullet 1 at the hitbox centre is found.
    // Afterwards no pool bullet moves or gets released.
    void hit() {
        game.bulletCount = 1;
        placeBullet(1, hitX(), hitY());
        game.bulletWalk();
        game.bulletCount = 0;
    }
    // Ticks from the tick of the hit to the death, counting neither.
    int ticksUntilDeath() {
        const int lives = game.lives;
        ticks(1);  // the tick that sees the hit
        int n = 0;
        while (game.lives == lives && n < 100) {
            ticks(1);
            ++n;
        }
        return n;
    }
};

TEST_F(DeathTest, WindowIsTwelveTicksForTaviEightForPelora) {
    for (int character : {1, 2}) {
        SCOPED_TRACE(character);
        start(0, character);
        game.bulletCount = 1;
        bullet(1).Visible = true;
        bullet(1).Move(hitX() - 110, hitY() - 110, 220, 220);
        game.bulletMotions[1] = danmaku{};
        // The walk of the next tick finds it on the hitbox.
        const int lives = game.lives;
        // The hit turns the hitbox red (255) and hides the bullet. After the death the hitbox goes
        // back to white and Timer2 starts the blink.
        ticks(1);
        game.bulletCount = 0;
        ASSERT_TRUE(game.hitPending);
        EXPECT_TRUE(form.player.Visible);
        EXPECT_EQ(form.player.FillColor, 255u);
        EXPECT_FALSE(bullet(1).Visible);
        int n = 0;
        while (game.lives == lives && n < 100) {
            ticks(1);
            ++n;
        }
        // The window is 12 ticks for Tavi and 8 for Pelora. The tick that sees the hit uses one of
        // them, leaving 11 and 7.
        EXPECT_EQ(n, character == 1 ? 11 : 7);
        EXPECT_FALSE(game.hitPending);
        EXPECT_EQ(game.invincibleTicks, character == 1 ? 60 : 50);
        EXPECT_TRUE(form.Timer2.Enabled);
        EXPECT_EQ(form.player.FillColor, 16777215u);
    }
}

// The first hit's window is down to 6 when the second hit sets it back to 12, so the full 11 ticks
// follow again.
TEST_F(DeathTest, ASecondHitRestartsTheWindow) {
    hit();
    ticks(1);  // hitWindow 12 -> 11
    ticks(5);
    hit();
    EXPECT_EQ(game.hitWindow, 12);
    EXPECT_EQ(ticksUntilDeath(), 11);
}

TEST_F(DeathTest, NoDeathWhileInvulnerableOrWhileTheEnemyIsStunned) {
    game.invincibleTicks = 20;
    hit();
    ticks(12);
    EXPECT_EQ(game.lives, 3);
    EXPECT_FALSE(game.hitPending);
    EXPECT_EQ(form.player.FillColor, 255u);  // stays red when the death does nothing

    game.invincibleTicks = 0;
    game.enemyStunned = true;
    // One hit point out of 1000 keeps the enemy stunned for longer than the 12-tick window.
    game.enemyHP = 1;  // keeps the stun going through the window
    game.enemyMaxHP = 1000;
    hit();
    ticks(12);
    EXPECT_EQ(game.lives, 3);
}

TEST_F(DeathTest, AHitLateInTheInvulnerabilityKillsWhenTheWindowEnds) {
    // Protection is looked at only when the window runs out, not at the hit.
    struct Case {
        int invincible;  // left after the countdown of the tick of the hit
        bool dies;
    };
    // invincibleTicks starts one higher because the hit's own tick counts it down. After 11 more
    // ticks, a value of 5 or 11 has run out and the heroine dies. A value of 12 still has 1 left,
    // so she survives.
    const Case cases[] = {{5, true}, {11, true}, {12, false}, {30, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.invincible);
        start(0);
        game.enemyStunned = false;
        game.invincibleTicks = c.invincible + 1;
        game.bulletCount = 1;
        placeBullet(1, hitX(), hitY());
        ticks(1);
        game.bulletCount = 0;
        ASSERT_TRUE(game.hitPending);
        ticks(11);
        EXPECT_FALSE(game.hitPending);
        EXPECT_EQ(game.lives, c.dies ? 2 : 3);
    }
}

TEST_F(DeathTest, BodyContactKillsAtOnce) {
    // The enemy is placed 300 up and left of the hitbox centre. die() puts the heroine back at her
    // start and makes her invulnerable, so the second contact takes no life.
    form.player.Move(1000, 3000);
    form.playercover.Move(775, 2575);
    form.ploon.Move(hitX() - 300, hitY() - 300);
    game.bodyContact();
    EXPECT_EQ(game.lives, 2);
    EXPECT_EQ(form.player.Left, 2800);  // put back at the start
    form.ploon.Move(hitX() - 300, hitY() - 300);
    game.bodyContact();
    EXPECT_EQ(game.lives, 2);  // invulnerable now
}

TEST_F(DeathTest, DieTakesALifeGivesABombAndClearsTheField) {
    start(0, 2);
    game.bulletCount = 30;
    placeBullet(7, 3000, 3000);
    form.player.Move(100, 100);
    form.playercover.Move(0, 0);
    // A death adds one bomb: 3 becomes 4, and 4 stays 4. Two deaths take lives from 3 to 1 and put
    // Pelora back at 2790.
    for (int bombs : {3, 4}) {
        game.bombs = bombs;
        game.invincibleTicks = 0;
        game.die();
        EXPECT_EQ(game.bombs, 4);
    }
    EXPECT_EQ(game.lives, 1);
    EXPECT_EQ(form.player.Left, 2790);
    EXPECT_EQ(form.player.Width, 140);
    EXPECT_EQ(form.playercover.Left, 2640);
    EXPECT_EQ(form.playercover.Top, 5280);
    EXPECT_FALSE(bullet(7).Visible);
}

TEST_F(DeathTest, BlinkIsSixToggles) {
    game.die();
    ASSERT_TRUE(form.Timer2.Enabled);
    const bool start = form.playercover.Visible;
    int toggles = 0;
    bool last = start;
    while (form.Timer2.Enabled && toggles < 20) {
        game.Timer2_Timer();
        if (form.playercover.Visible != last) ++toggles;
        last = form.playercover.Visible;
    }
    // An even number of toggles leaves the cover's visibility where it started.
    EXPECT_EQ(toggles, 6);
    EXPECT_EQ(form.playercover.Visible, start);
    EXPECT_EQ(game.blinkTicks, 0);
}

// die() on the last life leaves Timer1 running. The next tick ends the game, shows the game-over
// screen and switches the music.
TEST_F(DeathTest, LastLifeEndsTheGameInTheNextTick) {
    game.lives = 1;
    game.die();
    EXPECT_EQ(game.lives, 0);
    EXPECT_TRUE(form.Timer1.Enabled);
    game.grazeCount = 2;
    ticks(1);
    EXPECT_FALSE(form.Timer1.Enabled);
    EXPECT_EQ(game.activeScreen, "gameoverbox");
    EXPECT_EQ(form.showscore.Caption, "4000");  // 2 x 500 + 300 x 10
    EXPECT_EQ(form.showsheep_final.Caption, "0");
    EXPECT_EQ(media.commands.back(), "play cover repeat");
    // animTicks moving from 0 to 1 shows the tick carried on after the game ended.
    EXPECT_EQ(game.animTicks, 1);  // the rest of the tick still ran
}

}  // namespace
}  // namespace vorla::test
