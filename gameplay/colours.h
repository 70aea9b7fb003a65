// The plain colours the game paints its bullets, shots and heroine with, as
// 0x00BBGGRR values. A shot's colour is also its kind (red straight, white
// homing), so they are compared as well as drawn.
#pragma once

#include "surface/controls.h"

namespace vorla::colour {

constexpr Colour Red = 0x0000FF;
constexpr Colour Blue = 0xFF0000;
constexpr Colour Green = 0x00FF00;
constexpr Colour Yellow = 0x00FFFF;
constexpr Colour Orange = 0x0088FF;
constexpr Colour White = 0xFFFFFF;

}  // namespace vorla::colour
