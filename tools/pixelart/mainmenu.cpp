// The main-menu backdrop: a pale evening sky over sheep country. It sits behind
// the title (top left), the menu entries (middle right) and, on the other
// screens, behind frames and text, so it is kept light and low in contrast and
// the places where text sits are left plain.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "drawn.h"

namespace pixelart {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Box {
    int x0, y0, x1, y1;
    bool contains(double x, double y, double margin = 0) const {
        return x >= x0 - margin && x <= x1 + margin && y >= y0 - margin && y <= y1 + margin;
    }
};
const Box kTitle{24, 16, 345, 81};
const Box kMenu{370, 288, 600, 405};  // the entries sway sideways across this

void blend(Image& img, int x, int y, Rgb c, double a) {
    if (!img.inside(x, y) || a <= 0) return;
    img.at(x, y) = mix(img.at(x, y), c, std::min(1.0, a));
}

// A disc with a soft (anti-aliased) rim.
void disc(Image& img, double cx, double cy, double r, Rgb c, double alpha = 1) {
    for (int y = int(cy - r - 1); y <= int(cy + r + 1); ++y)
        for (int x = int(cx - r - 1); x <= int(cx + r + 1); ++x) {
            double d = std::hypot(x - cx, y - cy);
            blend(img, x, y, c, alpha * std::clamp(r - d + 0.5, 0.0, 1.0));
        }
}

// A glow that fades from alpha at the centre to nothing at radius r.
void glow(Image& img, double cx, double cy, double r, Rgb c, double alpha) {
    for (int y = int(cy - r); y <= int(cy + r); ++y)
        for (int x = int(cx - r); x <= int(cx + r); ++x) {
            double t = 1 - std::hypot(x - cx, y - cy) / r;
            if (t > 0) blend(img, x, y, c, alpha * t * t);
        }
}

// Fills everything below the curve top(x) with colour(y), anti-aliased at the edge.
template <class Top, class Colour>
void land(Image& img, Top top, Colour colour) {
    for (int x = 0; x < img.width; ++x) {
        double t = top(x);
        for (int y = std::max(0, int(t) - 1); y < img.height; ++y)
            blend(img, x, y, colour(x, y), std::clamp(y - t + 0.5, 0.0, 1.0));
    }
}

// A small deterministic generator, so the picture is the same on every run.
struct Lcg {
    std::uint32_t s;
    double next() {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / 16777216.0;
    }
};

void cloud(Image& img, double cx, double cy, double w) {
    const Rgb white{255, 253, 250}, under{222, 226, 240};
    const double puffs[][3] = {{-0.38, 0.10, 0.20}, {-0.15, -0.12, 0.27}, {0.12, -0.05, 0.24},
                               {0.34, 0.10, 0.19},  {0.0, 0.14, 0.22}};
    for (const auto& p : puffs) disc(img, cx + p[0] * w, cy + p[1] * w + 3, p[2] * w, under, 0.85);
    for (const auto& p : puffs) disc(img, cx + p[0] * w - 1, cy + p[1] * w - 1, p[2] * w * 0.93, white, 0.9);
}

void twinkle(Image& img, int x, int y, Rgb c, int arm) {
    blend(img, x, y, c, 0.9);
    for (int k = 1; k <= arm; ++k) {
        double a = 0.75 * (1 - double(k) / (arm + 1));
        blend(img, x + k, y, c, a);
        blend(img, x - k, y, c, a);
        blend(img, x, y + k, c, a);
        blend(img, x, y - k, c, a);
    }
}

// A grazing sheep seen from the side, about 2.2 * s wide; dir 1 faces right.
void sheep(Image& img, double x, double y, double s, int dir) {
    const Rgb wool{252, 251, 246}, woolShade{214, 214, 210}, face{74, 66, 72}, leg{60, 54, 58};
    for (double lx : {-0.55, -0.25, 0.25, 0.55}) {
        int x0 = int(x + lx * s), y0 = int(y + 0.35 * s);
        for (int yy = y0; yy < y0 + int(0.55 * s); ++yy)
            for (int xx = x0; xx < x0 + std::max(2, int(0.14 * s)); ++xx) blend(img, xx, yy, leg, 1);
    }
    const double puffs[][3] = {{-0.55, 0.05, 0.42}, {-0.2, -0.15, 0.48}, {0.2, -0.12, 0.46},
                               {0.5, 0.08, 0.40},   {0.0, 0.18, 0.5}};
    for (const auto& p : puffs) disc(img, x + p[0] * s, y + p[1] * s + 1.5, p[2] * s + 1, woolShade);
    for (const auto& p : puffs) disc(img, x + p[0] * s - 0.5, y + p[1] * s - 0.5, p[2] * s, wool);
    double hx = x + dir * 0.95 * s, hy = y + 0.05 * s;
    disc(img, hx, hy, 0.3 * s, face);
    disc(img, hx + dir * 0.14 * s, hy + 0.12 * s, 0.22 * s, face);
    disc(img, hx - dir * 0.16 * s, hy - 0.18 * s, 0.12 * s, face);  // ear
    blend(img, int(hx + dir * 0.1 * s), int(hy - 0.08 * s), Rgb{245, 245, 245}, 1);  // eye
}

void flower(Image& img, int x, int y, Rgb petal) {
    const Rgb centre{255, 214, 90};
    blend(img, x - 1, y, petal, 0.9);
    blend(img, x + 1, y, petal, 0.9);
    blend(img, x, y - 1, petal, 0.9);
    blend(img, x, y + 1, petal, 0.9);
    blend(img, x, y, centre, 1);
    blend(img, x, y + 2, Rgb{92, 150, 80}, 0.7);
}

}  // namespace

Image drawMainMenu() {
    Image img(820, 660);

    // Sky: a clear blue overhead fading to a warm cream at the horizon.
    const Rgb zenith{158, 196, 236}, middle{206, 222, 240}, horizon{252, 238, 222};
    for (int y = 0; y < img.height; ++y) {
        double t = std::min(1.0, y / 340.0);
        Rgb c = t < 0.55 ? mix(zenith, middle, t / 0.55) : mix(middle, horizon, (t - 0.55) / 0.45);
        for (int x = 0; x < img.width; ++x) img.at(x, y) = mix(c, Rgb{255, 255, 255}, 0.04 * x / 820.0);
    }

    // The moon rising on the right, its halo soft enough not to compete with text.
    glow(img, 520, 110, 150, Rgb{255, 250, 226}, 0.55);
    disc(img, 520, 110, 40, Rgb{255, 248, 214});
    disc(img, 508, 100, 9, Rgb{246, 236, 198}, 0.7);
    disc(img, 535, 122, 6, Rgb{246, 236, 198}, 0.7);
    disc(img, 526, 94, 4, Rgb{246, 236, 198}, 0.6);

    // First stars, kept away from the title.
    Lcg rnd{20261212u};
    for (int k = 0; k < 70; ++k) {
        double x = rnd.next() * 820, y = rnd.next() * 230, big = rnd.next();
        if (kTitle.contains(x, y, 14) || std::hypot(x - 520, y - 110) < 70) continue;
        twinkle(img, int(x), int(y), Rgb{255, 255, 255}, big > 0.85 ? 3 : big > 0.5 ? 1 : 0);
    }

    cloud(img, 130, 150, 150);
    cloud(img, 330, 205, 95);
    cloud(img, 690, 70, 130);
    cloud(img, 760, 230, 90);

    // Distant hills, hazy with the evening air.
    land(img, [](int x) { return 292 + 14 * std::sin(x / 95.0) + 9 * std::sin(x / 37.0 + 1.3); },
         [](int, int y) { return mix(Rgb{198, 218, 210}, Rgb{184, 212, 196}, std::min(1.0, (y - 280) / 80.0)); });
    // The near pasture.
    land(img, [](int x) { return 352 + 22 * std::sin(x / 140.0 + 0.6) + 8 * std::sin(x / 53.0); },
         [](int, int y) {
             return mix(Rgb{206, 234, 178}, Rgb{170, 214, 148}, std::min(1.0, (y - 330) / 330.0));
         });
    // A path winding down through the pasture.
    for (int y = 380; y < img.height; ++y) {
        double t = (y - 380) / 280.0;
        double cx = 250 + 60 * std::sin(t * 3.0) + t * 40, half = 4 + t * 34;
        for (int x = int(cx - half - 1); x <= int(cx + half + 1); ++x)
            blend(img, x, y, Rgb{236, 224, 196}, 0.75 * std::clamp(half - std::abs(x - cx) + 0.5, 0.0, 1.0));
    }

    // Flowers scattered over the grass, sparser where the menu sits.
    Lcg petals{77u};
    const Rgb colours[] = {{255, 255, 255}, {255, 196, 214}, {255, 236, 140}, {214, 196, 255}};
    for (int k = 0; k < 260; ++k) {
        double x = petals.next() * 820, y = 380 + petals.next() * 280;
        int c = int(petals.next() * 4);
        if (kMenu.contains(x, y, 10)) continue;
        flower(img, int(x), int(y), colours[c]);
    }

    // A lone tree on the left slope, clear of the manual's page list above it.
    for (int y = 318; y < 376; ++y)
        for (int x = 52; x < 58; ++x) blend(img, x, y, Rgb{138, 104, 84}, 1);
    const double crown[][3] = {{55, 300, 22}, {38, 314, 16}, {72, 312, 17}, {55, 318, 18}};
    for (const auto& p : crown) disc(img, p[0] + 1.5, p[1] + 2, p[2], Rgb{118, 168, 112});
    for (const auto& p : crown) disc(img, p[0] - 0.5, p[1] - 0.5, p[2] - 1.5, Rgb{142, 194, 128});
    disc(img, 48, 294, 7, Rgb{170, 214, 150}, 0.8);

    // The flock: the heroines' reason to be out here.
    sheep(img, 92, 420, 13, 1);
    sheep(img, 150, 446, 11, 1);
    sheep(img, 372, 470, 12, -1);
    sheep(img, 690, 420, 14, -1);
    sheep(img, 740, 560, 18, -1);
    sheep(img, 120, 600, 19, 1);
    sheep(img, 560, 620, 16, 1);
    // Soft light behind the title and the menu entries, so their text stands
    // out from the sky and the hills.
    auto halo = [&](const Box& b, double alpha) {
        double cx = (b.x0 + b.x1) / 2.0, cy = (b.y0 + b.y1) / 2.0;
        double rx = (b.x1 - b.x0) / 2.0 + 30, ry = (b.y1 - b.y0) / 2.0 + 24;
        for (int y = int(cy - ry); y <= int(cy + ry); ++y)
            for (int x = int(cx - rx); x <= int(cx + rx); ++x) {
                double d = std::hypot((x - cx) / rx, (y - cy) / ry);
                if (d < 1) blend(img, x, y, Rgb{255, 255, 252}, alpha * std::min(1.0, (1 - d) * 2.2));
            }
    };
    halo(kTitle, 0.45);
    halo(kMenu, 0.5);
    return img;
}

}  // namespace pixelart
