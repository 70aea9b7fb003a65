// The window sizes the options offer, on screens large and small.
#include <gtest/gtest.h>

#include "surface/window_control.h"

namespace vorla {
namespace {

TEST(WindowSizeTest, MultiplesAndFit) {
    const PixelSize designed{600, 492};
    const struct {
        WindowSize size;
        PixelSize avail;
        int width, height;
    } cases[] = {
        {WindowSize::Single, {1920, 1040}, 600, 492},
        {WindowSize::Double, {1920, 1040}, 1200, 984},
        {WindowSize::Triple, {1920, 1040}, 1268, 1040},  // too big: fits instead
        {WindowSize::Fit, {1920, 1040}, 1268, 1040},
        {WindowSize::Fit, {1000, 2000}, 1000, 820},        // a tall screen limits the width
        {WindowSize::Triple, {3840, 2100}, 1800, 1476},
        {WindowSize::Fit, {500, 400}, 600, 492},           // never below the designed size
        {WindowSize::Double, {500, 400}, 600, 492},
    };
    for (const auto& c : cases) {
        const PixelSize p = windowPixels(c.size, designed, c.avail);
        EXPECT_EQ(p.width, c.width) << int(c.size) << " on " << c.avail.width << "x" << c.avail.height;
        EXPECT_EQ(p.height, c.height) << int(c.size) << " on " << c.avail.width << "x" << c.avail.height;
    }
}

}  // namespace
}  // namespace vorla
