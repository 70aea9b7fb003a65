// The shipped pictures as the game loads them: the sizes the controls are
// designed for, clean transparency, and the looks the players rely on (the
// heroines' colours, frames that lean, sheep facing the way they walk).
#include <gtest/gtest.h>

#include <string>

#include "surface/paths.h"
#include "surface/picture.h"

namespace {

using vorla::PictureRef;

PictureRef load(const std::string& name) {
    return vorla::LoadPicture(vorla::resolvePath(VORLA_SOURCE_DIR, "\\data\\picture\\" + name + ".bmp"));
}

struct Rgb {
    int r, g, b;
};
Rgb pixel(const PictureRef& p, int x, int y) {
    size_t at = (size_t(y) * size_t(p->width) + size_t(x)) * 3;
    return {p->rgb[at], p->rgb[at + 1], p->rgb[at + 2]};
}
bool magenta(Rgb c) { return c.r == 255 && c.g == 0 && c.b == 255; }

TEST(Pictures, HaveTheirDesignedSizesAndCleanTransparency) {
    const struct {
        const char* name;
        int w, h;
    } pictures[] = {
        {"tavil", 27, 52},          {"tavi", 27, 52},          {"tavir", 27, 52},
        {"peloral", 27, 52},        {"pelora", 27, 52},        {"pelorar", 27, 52},
        {"sheepl", 32, 22},         {"sheepr", 32, 22},        {"gelvi", 51, 66},
        {"gelvi_in_shock", 51, 66}, {"bigstar_yellow", 48, 48}, {"bigstar_red", 48, 48},
        {"bigstar_green", 48, 48},  {"bomb", 27, 27},          {"life", 25, 27},
        {"star", 35, 35},           {"grass", 15, 27},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        PictureRef pic = load(p.name);
        ASSERT_EQ(pic->width, p.w);
        ASSERT_EQ(pic->height, p.h);
        // Sprites stand on transparent corners, and no colour sits next to
        // magenta without being it (which would show as a pink fringe).
        EXPECT_TRUE(magenta(pixel(pic, 0, 0)));
        EXPECT_TRUE(magenta(pixel(pic, p.w - 1, p.h - 1)));
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                Rgb c = pixel(pic, x, y);
                bool nearMagenta = c.r > 200 && c.b > 200 && c.g < 60;
                EXPECT_TRUE(!nearMagenta || magenta(c)) << x << "," << y;
            }
    }
}

TEST(Pictures, MenuBackdropIsOpaque) {
    PictureRef menu = load("mainmenu");
    ASSERT_EQ(menu->width, 820);
    ASSERT_EQ(menu->height, 660);
    for (int y = 0; y < menu->height; ++y)
        for (int x = 0; x < menu->width; ++x) ASSERT_FALSE(magenta(pixel(menu, x, y))) << x << "," << y;
}

// Sums the visible pixels' colour, to tell the heroines apart by their hue.
Rgb meanColour(const PictureRef& p) {
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = 0; y < p->height; ++y)
        for (int x = 0; x < p->width; ++x) {
            Rgb c = pixel(p, x, y);
            if (magenta(c)) continue;
            r += c.r, g += c.g, b += c.b, ++n;
        }
    return {int(r / n), int(g / n), int(b / n)};
}

TEST(Pictures, HeroinesWearTheirNameColours) {
    for (const char* name : {"tavil", "tavi", "tavir"}) {
        Rgb c = meanColour(load(name));
        EXPECT_GT(c.r, c.g + 40) << name << ": Tavi is red";
    }
    for (const char* name : {"peloral", "pelora", "pelorar"}) {
        Rgb c = meanColour(load(name));
        EXPECT_GT(c.g, c.b + 40) << name << ": Pelora is yellow";
        EXPECT_GT(c.r, c.b + 40) << name << ": Pelora is yellow";
    }
}

// Where the top rows' visible pixels sit on average, left to right.
double headCentre(const PictureRef& p) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < p->height / 3; ++y)
        for (int x = 0; x < p->width; ++x)
            if (!magenta(pixel(p, x, y))) sum += x, ++n;
    return sum / n;
}

TEST(Pictures, SideFramesLeanTheirWay) {
    for (const std::string who : {"tavi", "pelora"}) {
        SCOPED_TRACE(who);
        double upright = headCentre(load(who));
        EXPECT_LT(headCentre(load(who + "l")), upright - 1);
        EXPECT_GT(headCentre(load(who + "r")), upright + 1);
    }
}

TEST(Pictures, SheepFaceTheWayTheyWalk) {
    // The face is the darkest part of a sheep; it is on the side it walks to.
    auto darkSide = [](const PictureRef& p) {
        long left = 0, right = 0;
        for (int y = 0; y < 15; ++y)  // above the legs
            for (int x = 0; x < p->width; ++x) {
                Rgb c = pixel(p, x, y);
                if (magenta(c) || c.r + c.g + c.b > 300) continue;
                (x < p->width / 2 ? left : right) += 1;
            }
        return right - left;
    };
    EXPECT_LT(darkSide(load("sheepl")), 0);
    EXPECT_GT(darkSide(load("sheepr")), 0);
}

TEST(Pictures, StunnedBossLooksDifferentAroundTheFace) {
    PictureRef normal = load("gelvi"), dazed = load("gelvi_in_shock");
    int changed = 0;
    for (int y = 15; y < 40; ++y)
        for (int x = 0; x < 51; ++x) {
            Rgb a = pixel(normal, x, y), b = pixel(dazed, x, y);
            changed += a.r != b.r || a.g != b.g || a.b != b.b;
        }
    EXPECT_GT(changed, 60);
}

}  // namespace
