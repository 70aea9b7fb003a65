// Spell cards: Tavi's circle and Pelora's big stars.
#include <vector>

#include "unit/gameplay/fixture.h"

namespace vorla::test {
namespace {

// Every spell test here plays character 1's circle card, from difficulty 0.
class SpellTest : public GameTest {
protected:
    void SetUp() override { start(0, 1); }
};

// The first step draws the circle as a 495 square, 255 + 240, from 2625, 5465 to 3120, 5960. The
// bullet at 2700 lies inside that square and is cleared; the one at 2500 lies outside and stays.
// The card starts at 50 ticks, so one step leaves 49.
TEST_F(SpellTest, TavisCircleGrowsFromHerAndClearsBullets) {
    game.bombRequested = true;
    placeBullet(3, 2700, 5500);  // inside the first square
    placeBullet(4, 2500, 5500);  // outside it
    game.spellStart();
    game.spellStep();
    const Shape& b = form.bomb;
    EXPECT_TRUE(b.Visible);
    EXPECT_EQ(b.Left, 2625);
    EXPECT_EQ(b.Top, 5465);
    EXPECT_EQ(b.Left + b.Width, 3120);
    EXPECT_EQ(b.Top + b.Height, 5960);
    EXPECT_FALSE(bullet(3).Visible);
    EXPECT_TRUE(bullet(4).Visible);
    EXPECT_EQ(game.bombTicks, 49);
}

// With the enemy's centre on her hitbox, every one of the 50 steps can hit, yet the total damage
// is 50, so each step deals at most one. The circle ends 255 + 240 * 50 wide and is hidden.
TEST_F(SpellTest, TavisCircleDealsAtMostFiftyAndEnds) {
    form.ploon.Move(2865 - 382, 5705 - 495);  // the enemy's centre on her hitbox
    game.bombRequested = true;
    game.spellStart();
    int steps = 0;
    while (game.bombTicks > 0) {
        game.spellStep();
        ++steps;
    }
    EXPECT_EQ(steps, 50);
    EXPECT_EQ(game.enemyHP, 250);
    EXPECT_FALSE(form.bomb.Visible);
    EXPECT_EQ(form.bomb.Width, 255 + 240 * 50);
}

// A second request ten steps into a card resets the ticks to 50 and the width to 255, instead of
// adding to what is left.
TEST_F(SpellTest, AGaugeCardDuringACardStartsItAfresh) {
    game.bombRequested = true;
    game.spellStart();
    for (int k = 0; k < 10; ++k) game.spellStep();
    game.bombRequested = true;
    game.spellStart();
    EXPECT_EQ(game.bombTicks, 50);
    EXPECT_EQ(form.bomb.Width, 255);
}

// Pelora's card runs for 191 ticks.
class PeloraSpellTest : public GameTest {
protected:
    void SetUp() override { start(0, 2); }
    // The launches of one card, as (bombTicks, star) pairs.
    std::vector<std::pair<int, int>> runCard() {
        std::vector<std::pair<int, int>> launches;
        game.bombRequested = true;
        game.spellStart();
        EXPECT_EQ(game.bombTicks, 191);
        while (game.bombTicks > 0) {
            std::array<bool, 21> before{};
            for (int i = 1; i <= 20; ++i) {
                before[i] = form.bigstar[i].Visible;
                // Stars are hidden before each step, so any star visible afterwards was launched
                // in that step.
                form.bigstar[i].Visible = false;  // so every launch shows
            }
            game.spellStep();
            for (int i = 1; i <= 20; ++i)
                if (form.bigstar[i].Visible) launches.push_back({game.bombTicks, i});
        }
        return launches;
    }
};

// Launches come at 190, 180 and so on down to 10 ticks left, using star 19 first and star 1 last.
TEST_F(PeloraSpellTest, NineteenStarsOneEveryTenTicks) {
    const auto launches = runCard();
    ASSERT_EQ(launches.size(), 19u);
    for (size_t k = 0; k < launches.size(); ++k) {
        EXPECT_EQ(launches[k].first, 190 - 10 * int(k));
        EXPECT_EQ(launches[k].second, 19 - int(k));
    }
}

// Speeds are drawn once per star and kept. A second card, with the hitbox moved, leaves both speed
// arrays unchanged. Star 20 is never launched and keeps a zero speed.
TEST_F(PeloraSpellTest, EachStarKeepsItsDirectionAcrossCards) {
    runCard();
    const auto sx = game.bigstarSpeedX, sy = game.bigstarSpeedY;
    for (int i = 1; i <= 19; ++i) {
        EXPECT_GE(sy[i], -170);
        EXPECT_LE(sy[i], -40);
        EXPECT_GE(sx[i], -100);
        EXPECT_LE(sx[i], 100);
    }
    EXPECT_EQ(sx[20], 0);  // never launched
    form.player.Move(1000, 4000);
    runCard();
    EXPECT_EQ(game.bigstarSpeedX, sx);
    EXPECT_EQ(game.bigstarSpeedY, sy);
}

// The hitbox here is at 2790, 5640, so the star starts 70 right of it and 750 above it. A draw of
// 0 gives the slowest upward speed, -40, and a draw of 0.5 gives no sideways speed.
TEST_F(PeloraSpellTest, StarStartsAboveTheHitboxWithItsDrawnSpeed) {
    platform.script = {0.5f, 0.0f, 0.5f};  // picture, then vertical, horizontal
    game.peloraspell(7);
    const Image& s = form.bigstar[7];
    EXPECT_TRUE(s.Visible);
    EXPECT_EQ(s.Left, 2790 + 70);
    EXPECT_EQ(s.Top, 5640 - 750);
    EXPECT_EQ(s.picture(), game.bigstarPictures[2]);
    EXPECT_EQ(game.bigstarSpeedY[7], -40);
    EXPECT_EQ(game.bigstarSpeedX[7], 0);
    // A drawn speed of 0 across and -40 up is long enough: no second draw.
    EXPECT_TRUE(platform.script.empty());
}

// The enemy covers the upper field. Nineteen stars dealing at most 20 each take 380 from 300 HP,
// which leaves -80. The 20 extra steps let the last stars finish.
TEST_F(PeloraSpellTest, StarsDealAtMostTwentyEachAndClearBullets) {
    form.ploon.Move(0, 0, 6255, 4800);  // an enemy no star can miss
    placeBullet(5, form.player.Left + 430, form.player.Top - 390);  // under the first star
    game.bombRequested = true;
    game.spellStart();
    while (game.bombTicks > 0) {
        game.bigStarStep();
        game.spellStep();
    }
    for (int k = 0; k < 20; ++k) game.bigStarStep();
    EXPECT_EQ(game.enemyHP, 300 - 380);
    EXPECT_FALSE(bullet(5).Visible);
}

// After the -60 step the star's top is at -40, so it leaves and is hidden. The bullet at 3360, 320
// is at the star's centre after that move, and it is still cleared.
TEST_F(PeloraSpellTest, AStarLeavingTheFieldStillClearsUnderIt) {
    Image& s = form.bigstar[1];
    s.Visible = true;
    s.Move(3000, 20, 720, 720);
    game.bigstarSpeedX[1] = 0;
    game.bigstarSpeedY[1] = -60;
    placeBullet(2, 3360, 320);
    game.bigStarStep();
    EXPECT_FALSE(s.Visible);
    EXPECT_FALSE(bullet(2).Visible);
}

}  // namespace
}  // namespace vorla::test
