// Pictures drawn by code rather than by grid: the stars (exact geometry reads
// better than hand-placed pixels) and the large main-menu backdrop.
#pragma once

#include "image.h"

namespace pixelart {

struct StarColours {
    Rgb light, body, shade, outline, core;
};

// A bevelled five-pointed star, point up, filling a size x size picture.
Image drawStar(int size, double outerRadius, double innerRatio, const StarColours& c);

// The 820 x 660 backdrop of the main menu and of the rank, manual and option screens.
Image drawMainMenu();

}  // namespace pixelart
