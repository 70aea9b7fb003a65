// The bounds of a reachable start. Each comes from the rule that sets the
// value; tests pin the field and enemy sizes to the designed window and play
// many games to see every start they leave inside these bounds.
#include "replay/start_check.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace vorla {

namespace {

using namespace reach;

std::string num(double v) {
    std::ostringstream o;
    o.precision(17);
    o << v;
    return o.str();
}

bool whole(double v) { return std::floor(v) == v; }

std::optional<std::string> outside(const std::string& what, double v, double low, double high) {
    if (v >= low && v <= high) return std::nullopt;
    return what + " " + num(v) + " is outside " + num(low) + ".." + num(high);
}

}  // namespace

// The enemy. It only moves in its own step, by speeds that are whole numbers:
// a random move of -20..19 twips per tick on each axis, and a bounce of
// 20..39 back towards the middle set by the step that ends past a soft bound
// (top above 135 + 300, top below (135 + 7200) / 3 = 2445, left of 120, right
// edge past 120 + 6255). So the step that crosses a bound goes at most 39
// beyond it, and at most one fresh random move (at least 40 ticks apart) can
// take it 20 further before the bounce turns it: left 120 - 59 .. 6375 - 765
// + 58, top 435 - 59 .. 2445 + 58. A game's first tick always draws a fresh
// move, so a game quit at once could push it one more step each time; the
// game start therefore brings it back into this band (gamestart.cpp). It
// starts the run at (2520, 720), so its corner stays on whole twips.
static_assert(kEnemyLeftMin == 61 && kEnemyLeftMax == 5668 && kEnemyTopMin == 376 && kEnemyTopMax == 2503, "band");
static_assert(kEnemyLeftMin == kFieldLeft - 39 - 20, "left bound");
static_assert(kEnemyLeftMax == kFieldLeft + kFieldWidth - kEnemyWidth + 39 + 19, "right bound");
static_assert(kEnemyTopMin == kFieldTop + 300 - 39 - 20, "top bound");
static_assert(kEnemyTopMax == (kFieldTop + kFieldHeight) / 3 + 39 + 19, "bottom bound");

// A big star. Its speeds are drawn once, at its first launch, as whole
// numbers: down Int(Rnd * -130) - 40 = -170..-40, across Int(Rnd * -200) + 100
// = -100..100; before that both are 0. A flying one was launched with its
// corner at the hitbox centre's left and 750 above the hitbox top, and is
// hidden by the step that takes it off the field. Pelora's sprite stops at an
// edge it touches before moving, so her sprite top stays above -55 (one
// 55-twip step) and below 7200 - 780 + 55; her hitbox lies 150 right and 360
// below it, 140 wide. Launched: top -55 + 360 - 750 = -445 .. 6475 + 360 -
// 750 = 6085, left above 165 and below 6125; after any step the star is
// within the field, and only ever climbs. Her movement goes in steps of 27.5
// or 55 twips, so the corner stays on half twips.
static_assert(kStarTopMin == -55 + 360 - 750, "launch top");
static_assert(kStarTopMax == kFieldHeight - 780 + 55 + 360 - 750, "launch bottom");

// A shot shape's speeds are 0 and -180 for straight shots; any other value was
// computed by the homing step, 100 * (enemy centre - shot corner) / d with d
// the whole-twip distance between the two corners, at least 1 (it is skipped
// at 0). A coordinate differs from the enemy corner's by less than d + 1, and
// the centre lies 382.5 right and 495 below that corner, so |xspeed| < 100 *
// (d + 383.5) / d <= 38450 and |yspeed| < 100 * (d + 496) / d <= 49700.
static_assert(kShotSpeedXMax == 100 * (1 + kEnemyWidth / 2 + 1), "shot speed across");
static_assert(kShotSpeedYMax == 100 * (1 + kEnemyHeight / 2 + 1), "shot speed down");

// What flies at a game start besides the big stars. The game-over flow hides
// every shot and sheep, but the tick that ran it goes on: its volley step may
// fire one volley and its sheep step may let one sheep in and walk it once.
// The volley leaves from the sprite, whose corner stays within (-55, -55) ..
// (6255 - 405 + 55, 7200 - 780 + 55) as above: Tavi's shots at 202.5 (and
// 202.5 +- 150) right of it and 50 below, Pelora's star 130 left of it plus
// 0..199 and 250 above, her grass 202.5 right and 150 above and below. So
// left -55 - 130 .. 5905 + 352.5, top -55 - 250 .. 6475 + 150, on half twips.
// A sheep enters with its left edge at -480 (its width) or 6375 (the field's
// right edge), its top 120 + Rnd * 0.95 * 7200, walking at under 20 twips a
// tick towards the field, and has made exactly one step.
static_assert(kShotLeftMin == -55 - 130 && kShotLeftMax == kFieldWidth - 405 + 55 + 202.5 + 150, "volley across");
static_assert(kShotTopMin == -55 - 250 && kShotTopMax == kFieldHeight - 780 + 55 + 150, "volley down");

namespace {

std::optional<std::string> outsideVolley(const std::string& name, double left, double top) {
    if (auto why = outside(name + "left", left, kShotLeftMin, kShotLeftMax)) return why;
    if (auto why = outside(name + "top", top, kShotTopMin, kShotTopMax)) return why;
    if (!whole(2 * left) || !whole(2 * top)) return name + "position is not on half twips";
    return std::nullopt;
}

std::optional<std::string> inFlight(const CarriedState& c) {
    int tavi = 0, stars = 0, grass = 0;
    for (int i = 0; i < kCarriedShots; ++i) {
        if (!c.shots[i].flying) continue;
        ++tavi;
        if (auto why = outsideVolley("shot " + std::to_string(i + 1) + "'s ", c.shots[i].left, c.shots[i].top))
            return why;
    }
    for (int i = 0; i < kCarriedPeloraStars; ++i) {
        if (!c.peloraStars[i].flying) continue;
        ++stars;
        if (auto why = outsideVolley("star " + std::to_string(i + 1) + "'s ", c.peloraStars[i].left, c.peloraStars[i].top))
            return why;
    }
    for (int i = 0; i < kCarriedGrass; ++i) {
        if (!c.grass[i].flying) continue;
        ++grass;
        if (auto why = outsideVolley("grass " + std::to_string(i + 1) + "'s ", c.grass[i].left, c.grass[i].top))
            return why;
    }
    if (tavi > 2 || stars > 1 || grass > 2 || (tavi > 0) + (stars > 0) + (grass > 0) > 1)
        return "more shots fly than one volley fires (" + std::to_string(tavi) + " shapes, " + std::to_string(stars) +
               " stars, " + std::to_string(grass) + " grass)";
    int sheep = 0;
    for (int i = 0; i < kCarriedSheep; ++i) {
        const CarriedSheep& s = c.sheep[i];
        if (!s.flying) continue;
        const std::string name = "sheep " + std::to_string(i) + "'s ";
        if (++sheep > 1) return "more than one sheep entered after the last game ended";
        // Rnd stays below 1, so the top stays below its bound.
        if (!(s.top >= kSheepTopMin && s.top < kSheepTopMax))
            return name + "top " + num(s.top) + " is outside " + num(kSheepTopMin) + ".." + num(kSheepTopMax) + " (excluded)";
        const bool fromLeft = s.speed >= 0 && s.speed < kSheepSpeedMax && s.left == s.speed + -kSheepWidth;
        const bool fromRight = s.speed <= 0 && s.speed > -kSheepSpeedMax && s.left == s.speed + (kFieldLeft + kFieldWidth);
        if (!fromLeft && !fromRight)
            return name + "position " + num(s.left) + " and speed " + num(s.speed) + " are not one step from an edge";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> unreachableStart(const ReplayStart& s) {
    if (auto why = outside("the enemy's left", s.enemyLeft, kEnemyLeftMin, kEnemyLeftMax)) return why;
    if (auto why = outside("the enemy's top", s.enemyTop, kEnemyTopMin, kEnemyTopMax)) return why;
    if (!whole(s.enemyLeft) || !whole(s.enemyTop))
        return "the enemy's position " + num(s.enemyLeft) + ", " + num(s.enemyTop) + " is not on whole twips";
    // 0 before the first game over of the run, then the 1 every game over leaves.
    if (s.bombGauge != 0 && s.bombGauge != 1) return "the bomb gauge " + std::to_string(s.bombGauge) + " is not 0 or 1";

    const CarriedState& c = s.carried;
    if (c.shotMode != CarriedState::NoMode && c.shotMode != CarriedState::Quick && c.shotMode != CarriedState::Slow)
        return "the shot mode " + std::to_string(c.shotMode) + " is none of none, quick, slow";
    // Z down sets the heroine's interval for the mode (Tavi 9 quick, 11 slow;
    // Pelora 14 quick, 12 slow); Z up sets "never".
    const long long iv = c.shotInterval;
    if (iv != 9 && iv != 11 && iv != 12 && iv != 14 && iv != kNoShotInterval)
        return "the shot interval " + std::to_string(iv) + " is none of 9, 11, 12, 14, " + std::to_string(kNoShotInterval);
    // Counted up every tick and set back to 0 once it reaches the interval.
    if (c.shotTicks < 0 || c.shotTicks > kShotTicksMax)
        return "the shot count " + std::to_string(c.shotTicks) + " is outside 0.." + std::to_string(kShotTicksMax);
    if (c.animTicks < 0 || c.animTicks > kAnimTicksMax)
        return "the sprite count " + std::to_string(c.animTicks) + " is outside 0.." + std::to_string(kAnimTicksMax);
    // Both count every tick of the run from 0; only the shot count goes back.
    if (c.shotTicks > c.animTicks)
        return "the shot count " + std::to_string(c.shotTicks) + " is above the run's ticks " + std::to_string(c.animTicks);
    // Every key of play sets the mode; before the first, nothing has been fired.
    if (c.shotMode == CarriedState::NoMode) {
        if (iv != kNoShotInterval) return "a shot interval is set before any key of play";
        for (const CarriedShot& shot : c.shots)
            if (!(shot == CarriedShot{})) return "a shot has flown before any key of play";
        if (std::any_of(c.peloraStars.begin(), c.peloraStars.end(), [](const CarriedFlyer& f) { return f.flying; }) ||
            std::any_of(c.grass.begin(), c.grass.end(), [](const CarriedFlyer& f) { return f.flying; }))
            return "a shot flies before any key of play";
    }

    for (int i = 0; i < kCarriedShots; ++i) {
        const CarriedShot& shot = c.shots[i];
        const std::string name = "shot " + std::to_string(i + 1) + "'s ";
        if (auto why = outside(name + "sideways speed", shot.xspeed, -kShotSpeedXMax, kShotSpeedXMax)) return why;
        if (auto why = outside(name + "vertical speed", shot.yspeed, -kShotSpeedYMax, kShotSpeedYMax)) return why;
    }

    for (int i = 0; i < kCarriedStars; ++i) {
        const CarriedStar& star = c.stars[i];
        const std::string name = "big star " + std::to_string(i + 1) + "'s ";
        const bool drawn = star.speedX != 0 || star.speedY != 0;
        if (drawn) {
            if (auto why = outside(name + "speed across", star.speedX, kStarSpeedXMin, kStarSpeedXMax)) return why;
            if (auto why = outside(name + "speed down", star.speedY, kStarSpeedYMin, kStarSpeedYMax)) return why;
            if (!whole(star.speedX) || !whole(star.speedY)) return name + "speeds are not whole twips";
        }
        if (!star.flying) continue;
        if (!drawn) return name + "flies without ever having been launched";
        if (auto why = outside(name + "left", star.left, kStarLeftMin, kStarLeftMax)) return why;
        if (auto why = outside(name + "top", star.top, kStarTopMin, kStarTopMax)) return why;
        if (!whole(2 * star.left) || !whole(2 * star.top)) return name + "position is not on half twips";
    }
    return inFlight(c);
}

}  // namespace vorla
