// Which start states a real run of the game can leave behind. A replay's start
// is whatever its file says; the verifier plays it only when every value lies
// where the game's own rules can put it, so a file cannot buy its score with
// an enemy parked out of reach or a gauge no game ever held.
#pragma once

#include <optional>
#include <string>

#include "gameplay/enemy_band.h"
#include "replay/format.h"

namespace vorla {

// The bounds, each worked out from the rule that produces the value (the
// derivations are beside the numbers in start_check.cpp).
namespace reach {
// The play field and the enemy picture, as designed.
inline constexpr double kFieldLeft = 120, kFieldTop = 135, kFieldWidth = 6255, kFieldHeight = 7200;
inline constexpr double kEnemyWidth = 765, kEnemyHeight = 990;
// The enemy's top-left corner.
inline constexpr double kEnemyLeftMin = enemyband::kLeftMin, kEnemyLeftMax = enemyband::kLeftMax;
inline constexpr double kEnemyTopMin = enemyband::kTopMin, kEnemyTopMax = enemyband::kTopMax;
// A flying big star's top-left corner.
inline constexpr double kStarLeftMin = 0, kStarLeftMax = kFieldWidth;
inline constexpr double kStarTopMin = -445, kStarTopMax = 6085;
// A big star's drawn speeds.
inline constexpr double kStarSpeedXMin = -100, kStarSpeedXMax = 100;
inline constexpr double kStarSpeedYMin = -170, kStarSpeedYMax = -40;
// A shot shape's speeds.
inline constexpr double kShotSpeedXMax = 38450, kShotSpeedYMax = 49700;
// A shot of the volley fired in the tick that ended the last game.
inline constexpr double kShotLeftMin = -185, kShotLeftMax = 6257.5;
inline constexpr double kShotTopMin = -305, kShotTopMax = 6625;
// A sheep that entered in that tick.
inline constexpr double kSheepWidth = 480, kSheepTopMin = 120, kSheepTopMax = 120 + 0.95 * kFieldHeight;
inline constexpr double kSheepSpeedMax = 20;
// Volley counters and the sprite count.
inline constexpr long long kShotTicksMax = 99999998;
inline constexpr long long kAnimTicksMax = 100LL * 36525 * 24 * 3600;  // a century of ticks
}  // namespace reach

// Empty when a real run can start a game this way; otherwise a one-line
// reason naming the value and its range.
std::optional<std::string> unreachableStart(const ReplayStart& start);

}  // namespace vorla
