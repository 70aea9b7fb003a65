// The heroine: movement and edge stops, volleys, her shots against the enemy,
// and the sprite frames.
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "unit/gameplay/fixture.h"

namespace vorla::test {
namespace {

// Every test here starts at difficulty 0 with character 1. The tests show her picture cover at
// Left 2640 and Top 5280, and a step of 40 per tick.
class PlayerTest : public GameTest {
protected:
    void SetUp() override { start(0, 1); }
    // Moves the picture cover to the given corner and shifts the hitbox by the same amount, so the
    // offset between them is kept. For example, moveHeroineTo(10, 3000) from Left 2640 gives dx =
    // -2630 for both controls.
    void moveHeroineTo(double left, double top) {
        const double dx = left - form.playercover.Left, dy = top - form.playercover.Top;
        form.playercover.Move(left, top);
        form.player.Move(form.player.Left + dx, form.player.Top + dy);
    }
};

// With Left and Right both held the two 40-twip amounts cancel and Left stays 2640. After Left is
// released, Right alone gives 2680 and Down gives 5320. The hitbox ends at 2840, 5680, so it sits
// 200 right of and 360 below her cover.
TEST_F(PlayerTest, OppositeArrowsCancelRightAndDownMoveFortyEach) {
    game.Form_KeyDown(vk::Left, 0);
    game.Form_KeyDown(vk::Right, 0);
    ticks(1);
    EXPECT_EQ(form.playercover.Left, 2640);
    game.Form_KeyUp(vk::Left, 0);
    game.Form_KeyDown(vk::Down, 0);
    ticks(1);
    EXPECT_EQ(form.playercover.Left, 2680);
    EXPECT_EQ(form.playercover.Top, 5320);
    EXPECT_EQ(form.player.Left, 2840);  // the hitbox moves with her
    EXPECT_EQ(form.player.Top, 5680);
}

// Shift halves the step: Tavi's 40 becomes 20 (2640 to 2660), and Pelora's 55 becomes 27.5. After
// Shift is released, the next Pelora step is the full 55 again.
TEST_F(PlayerTest, SlowModeHalvesTheStepPeloraStepsFiftyFive) {
    game.Form_KeyDown(vk::Shift, keymod::Shift);
    game.Form_KeyDown(vk::Right, keymod::Shift);
    ticks(1);
    EXPECT_EQ(form.playercover.Left, 2660);
    start(0, 2);
    game.Form_KeyDown(vk::Shift, keymod::Shift);
    game.Form_KeyDown(vk::Up, keymod::Shift);
    ticks(1);
    EXPECT_EQ(form.playercover.Top, 5280 - 27.5);
    game.Form_KeyUp(vk::Shift, 0);
    ticks(1);
    EXPECT_EQ(form.playercover.Top, 5280 - 27.5 - 55);
}

// From Left 10, one 40 step puts her at -30, past the edge. The edge stop then zeroes moveLeft and
// holds her there, even when the key repeats. Right brings her back by 40 to 10.
TEST_F(PlayerTest, EdgeStopLeavesHerOneStepBeyondAndKeepsHerThere) {
    moveHeroineTo(10, 3000);
    game.Form_KeyDown(vk::Left, 0);
    ticks(1);
    EXPECT_EQ(form.playercover.Left, -30);
    ticks(1);
    EXPECT_EQ(form.playercover.Left, -30);
    EXPECT_EQ(game.moveLeft, 0);
    game.Form_KeyDown(vk::Left, 0);  // the key repeats
    ticks(1);
    EXPECT_EQ(form.playercover.Left, -30);
    game.Form_KeyDown(vk::Right, 0);
    ticks(1);
    EXPECT_EQ(form.playercover.Left, 10);
}

// She starts 10 twips above 7200 - 780 and moves down in slow mode. Reaching the bottom stop
// clears only the movement: the slow shot mode, the 0.5 factor and the visible hitbox all stay.
TEST_F(PlayerTest, EdgeStopKeepsSlowMode) {
    moveHeroineTo(3000, 7200 - 780 - 10);
    game.Form_KeyDown(vk::Down, keymod::Shift);
    ticks(2);
    EXPECT_EQ(game.moveDown, 0);
    EXPECT_EQ(game.shotMode, "slow");
    EXPECT_EQ(game.speedFactor, 0.5f);
    EXPECT_TRUE(form.player.Visible);
}

// A slow volley takes the first two free shapes, 1 and 2. They are placed 300 apart at the same
// top and coloured 255, drawn as rectangles. One shotStep with yspeed -180 lifts each from 5330 to
// 5150, and the height of 160 is unchanged.
TEST_F(PlayerTest, SlowTaviVolleyIsTwoRedShotsBesideHer) {
    game.playershoot("slow");
    const Shape& a = *game.shotShapes[1];
    const Shape& b = *game.shotShapes[2];
    EXPECT_TRUE(a.Visible);
    EXPECT_TRUE(b.Visible);
    EXPECT_EQ(a.Left, 2692.5);
    EXPECT_EQ(b.Left, 2992.5);
    EXPECT_EQ(a.Top, 5330);
    EXPECT_EQ(b.Top, 5330);
    EXPECT_EQ(a.FillColor, 255u);
    EXPECT_EQ(a.shape, Shape::Rectangle);
    EXPECT_EQ(game.shotMotions[2].yspeed, -180);
    game.shotStep();
    EXPECT_EQ(a.Top, 5150);
    EXPECT_EQ(a.Height, 160);
}

TEST_F(PlayerTest, QuickTaviVolleyIsOneHomingShotTowardTheEnemy) {
    form.ploon.Move(2520, 720);
    game.playershoot("quick");
    const Shape& s = *game.shotShapes[1];
    EXPECT_EQ(s.FillColor, 16777215u);
    EXPECT_EQ(s.shape, Shape::Circle);
    EXPECT_EQ(s.Left, 2842.5);
    EXPECT_EQ(s.Top, 5330);
    EXPECT_FALSE(game.shotShapes[2]->Visible);
    game.shotStep();
    // Distance to the corner (322.5, 4610 away), direction to the centre (60, -4115).
    const danmaku& m = game.shotMotions[1];
    // Integer division here would differ from the game, so the distance is floored explicitly and
    // the rest stays in doubles.
    const double d = std::floor(std::hypot(322.5, 4610));
    EXPECT_DOUBLE_EQ(m.xspeed, 100 * 60 / d);
    EXPECT_DOUBLE_EQ(m.yspeed, 100 * -4115 / d);
    EXPECT_DOUBLE_EQ(s.Top, 5330 + 100 * -4115 / d);
}

// The shot's corner is 0.4 and 0.3 from the enemy's corner, so hypot gives 0.5 and the floor makes
// it 0. With a zero distance the step leaves the stored speeds as they were instead of dividing by
// it.
TEST_F(PlayerTest, HomingShotOnTheEnemysCornerKeepsItsSpeeds) {
    form.ploon.Move(6000, 6000);  // far away: no hit this step
    Shape& s = *game.shotShapes[1];
    s.shape = Shape::Circle;
    s.FillColor = 16777215;
    s.Visible = true;
    s.Move(6000.4, 6000.3, 120, 160);
    game.shotMotions[1] = danmaku{12, -34, 0};
    form.ploon.Move(6000, 6000);
    game.enemyStunned = true;  // it may touch the enemy: let it pass for the check
    game.shotStep();
    EXPECT_EQ(game.shotDistance, 0);
    EXPECT_EQ(game.shotMotions[1].xspeed, 12);
    EXPECT_EQ(game.shotMotions[1].yspeed, -34);
}

// Pelora's quick volley uses grass 1 and 2. They share a column 120 wide, one 150 above and one
// 150 below her top of 5280. Each rises by 100 per shotStep.
TEST_F(PlayerTest, QuickPeloraVolleyIsTwoGrassInOneColumn) {
    start(0, 2);
    game.playershoot("quick");
    const Image& a = form.grass[1];
    const Image& b = form.grass[2];
    EXPECT_TRUE(a.Visible);
    EXPECT_TRUE(b.Visible);
    EXPECT_EQ(a.Left, b.Left);
    EXPECT_EQ(b.Top - a.Top, 300);
    EXPECT_EQ(a.Width, 120);
    game.shotStep();
    EXPECT_EQ(a.Top, 5280 - 150 - 100);
    EXPECT_EQ(b.Top, 5280 + 150 - 100);
}

// The two scripted draws give the ends of the star's horizontal spread: 0 puts it 130 left of her
// cover and 0.99999 puts it 69 right. The star starts 250 above her and carries a Tag of -80.
TEST_F(PlayerTest, StarStartsWithinItsSpread) {
    start(0, 2);
    platform.script = {0.0f, 0.99999f};
    game.playershoot("slow");
    game.playershoot("slow");
    EXPECT_EQ(form.star[1].Left, 2640 - 130);
    EXPECT_EQ(form.star[2].Left, 2640 + 69);
    EXPECT_EQ(form.star[1].Top, 5280 - 250);
    EXPECT_EQ(form.star[1].Tag, -80);
}

// The pool has 64 shapes. An empty mode string fires nothing. With 63 taken, a slow pair can fill
// only shape 64. Once all are taken, a quick volley must leave every shape's position untouched.
TEST_F(PlayerTest, NothingFiresForAnUnknownModeOrWithThePoolInFlight) {
    game.playershoot("");
    for (int i = 1; i <= 64; ++i) ASSERT_FALSE(game.shotShapes[i]->Visible);
    for (int i = 1; i <= 63; ++i) game.shotShapes[i]->Visible = true;
    game.playershoot("slow");  // only the first of the pair finds a shape
    EXPECT_TRUE(game.shotShapes[64]->Visible);
    std::vector<std::pair<double, double>> before;
    for (int i = 1; i <= 64; ++i) before.emplace_back(game.shotShapes[i]->Left, game.shotShapes[i]->Top);
    game.playershoot("quick");  // none left: no shape is taken over or moved
    for (int i = 1; i <= 64; ++i) {
        EXPECT_TRUE(game.shotShapes[i]->Visible) << i;
        EXPECT_EQ(std::make_pair(double(game.shotShapes[i]->Left), double(game.shotShapes[i]->Top)), before[i - 1]) << i;
    }
}

// Each shot is placed at 2800, 1300, inside the enemy's 2520..3285 by 720..1710 box, so one
// shotStep hits. Starting from 300 HP, the hit takes away that kind's damage and hides the shot.
TEST_F(PlayerTest, NetDamagePerShotKind) {
    struct Case {
        const char* kind;
        int character;
        int damage;
    };
    const Case cases[] = {{"red", 1, 2}, {"white", 1, 1}, {"star", 2, 7}, {"grass", 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        start(0, c.character);
        form.ploon.Move(2520, 720);  // 765 x 990
        const std::string kind = c.kind;
        Control* shot = nullptr;
        if (kind == "red" || kind == "white") {
            Shape& s = *game.shotShapes[1];
            s.FillColor = kind == "red" ? 255 : 16777215;
            s.Visible = true;
            s.Move(2800, 1300, 120, 160);
            game.shotMotions[1] = danmaku{0, -180, 0};
            shot = &s;
        } else {
            Image& s = kind == "star" ? form.star[1] : form.grass[1];
            s.Visible = true;
            s.Move(2800, 1300);
            s.Tag = kind == "star" ? -80 : -100;
            shot = &s;
        }
        game.shotStep();
        EXPECT_EQ(game.enemyHP, 300 - c.damage);
        EXPECT_FALSE(shot->Visible);
    }
}

// While the enemy is stunned, a red shot passes through and stays visible. A white shot is removed
// but adds one HP, so 100 becomes 101, and its colour and homing speed stay set. The
// characterIndex switch lets the grass be checked in its own step, where it also passes without
// changing HP.
TEST_F(PlayerTest, ShotsPassAStunnedEnemyAWhiteShotFeedsIt) {
    form.ploon.Move(2520, 720);
    game.enemyStunned = true;
    game.enemyHP = 100;
    Shape& red = *game.shotShapes[1];
    red.Visible = true;
    red.Move(2800, 1300, 120, 160);
    game.shotMotions[1] = danmaku{0, -180, 0};
    Shape& white = *game.shotShapes[2];
    white.FillColor = 16777215;
    white.Visible = true;
    white.Move(2900, 1300, 120, 160);
    form.grass[1].Visible = true;
    form.grass[1].Move(2700, 1300);
    form.grass[1].Tag = -100;
    game.characterIndex = 1;
    game.shotStep();
    EXPECT_TRUE(red.Visible);
    EXPECT_FALSE(white.Visible);
    EXPECT_EQ(white.FillColor, 16777215u);  // keeps its kind and its speeds
    EXPECT_NE(game.shotMotions[2].xspeed, 0);
    EXPECT_EQ(game.enemyHP, 101);
    game.characterIndex = 2;
    game.shotStep();
    EXPECT_TRUE(form.grass[1].Visible);
    EXPECT_EQ(game.enemyHP, 101);
}

// Frames change every 15 ticks in the order 1, 2, 3, 2, 1, 3, 1, 2, 3, 2, 1, 2. Between those
// ticks the picture stays as it was. animTicks 0 counts as a multiple of 15 and shows frame 2.
TEST_F(PlayerTest, SpriteFramesOver180Ticks) {
    const PictureRef f1 = game.taviFrames[1], f2 = game.taviFrames[2], f3 = game.taviFrames[3];
    std::map<long, int> changes;
    auto frameOf = [&](const PictureRef& p) { return p == f1 ? 1 : p == f2 ? 2 : p == f3 ? 3 : 0; };
    // The cover's picture is cleared first, so the first frame set is recorded as a change.
    form.playercover.setPicture(nullptr);
    PictureRef last;
    for (long t = 1; t <= 180; ++t) {
        game.animTicks = t;
        game.spriteFrame();
        if (form.playercover.picture() != last) changes[t] = frameOf(form.playercover.picture());
        last = form.playercover.picture();
    }
    const std::map<long, int> expected = {{15, 1},  {30, 2},  {45, 3},  {60, 2},
                                          {75, 1},  {90, 3},  {105, 1}, {120, 2},
                                          {135, 3}, {150, 2}, {165, 1}, {180, 2}};
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(form.playercover.Width, 405);  // stretched: the frame does not resize her
    game.animTicks = 0;
    game.spriteFrame();
    EXPECT_EQ(form.playercover.picture(), f2);
}

// With Tavi in quick mode and Z held, the interval is 9 ticks, so 36 ticks reset shotTicks to 0
// four times. Releasing Z sets the interval to 99999999, which leaves no further volley within
// play.
TEST_F(PlayerTest, VolleysComeAtTheShotInterval) {
    game.Form_KeyUp(vk::Shift, 0);  // quick mode
    game.Form_KeyDown(vk::Z, 0);    // Tavi, quick: every 9 ticks
    game.shotTicks = 0;
    int volleys = 0;
    for (int k = 0; k < 36; ++k) {
        ticks(1);
        if (game.shotTicks == 0) ++volleys;
    }
    EXPECT_EQ(volleys, 4);
    game.Form_KeyUp(vk::Z, 0);
    EXPECT_EQ(game.shotInterval, 99999999);
}

}  // namespace
}  // namespace vorla::test
