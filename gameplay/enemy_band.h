// Where the enemy's own movement keeps its top-left corner: its soft bounds
// (top 135 + 300, top (135 + 7200) / 3, left 120, right edge 120 + 6255),
// plus the 39-twip bounce step that crosses one and one fresh random step of
// at most 20 before the bounce turns it back.
#pragma once

namespace vorla::enemyband {

inline constexpr double kLeftMin = 120 - 39 - 20;               // 61
inline constexpr double kLeftMax = 120 + 6255 - 765 + 39 + 19;  // 5668
inline constexpr double kTopMin = 135 + 300 - 39 - 20;          // 376
inline constexpr double kTopMax = (135 + 7200) / 3 + 39 + 19;   // 2503

}  // namespace vorla::enemyband
