// Bevelled stars: each arm is split along its axis into a lit and a shaded half,
// with a bright core and a one-pixel outline; nothing is blended into the
// transparent colour, so the edges stay clean when the game keys magenta out.
#include <cmath>
#include <vector>

#include "drawn.h"

namespace pixelart {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Pt {
    double x, y;
};

bool insidePolygon(const std::vector<Pt>& poly, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        if ((poly[i].y > y) != (poly[j].y > y) &&
            x < (poly[j].x - poly[i].x) * (y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    }
    return in;
}

}  // namespace

Image drawStar(int size, double outer, double innerRatio, const StarColours& c) {
    const double cx = (size - 1) / 2.0, cy = (size - 1) / 2.0 + size * 0.03;
    std::vector<Pt> poly;
    for (int k = 0; k < 10; ++k) {
        double r = (k % 2 == 0) ? outer : outer * innerRatio;
        double a = -kPi / 2 + k * kPi / 5;
        poly.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    // Coverage by 4 x 4 samples; a pixel belongs to the star from half covered.
    std::vector<char> mask(size_t(size) * size, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += insidePolygon(poly, x - 0.375 + sx * 0.25, y - 0.375 + sy * 0.25);
            mask[size_t(y) * size + x] = hits >= 8;
        }
    auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < size && y < size && mask[size_t(y) * size + x]; };

    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            if (!in(x, y)) continue;
            if (!in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1)) {
                img.at(x, y) = c.outline;
                continue;
            }
            double dx = x - cx, dy = y - cy;
            double angle = std::atan2(dy, dx) + kPi / 2;  // 0 at the top point
            double arm = angle / (2 * kPi / 5);
            double within = arm - std::floor(arm + 0.5);  // -0.5 .. 0.5 around an arm's axis
            bool lit = within < 0;
            // Light from the upper left: the lit half of the lower arms is dimmer.
            double facing = std::cos(angle - kPi * 1.75 + (lit ? 0 : kPi));
            Rgb base = lit ? mix(c.body, c.light, 0.55 + 0.35 * facing) : mix(c.body, c.shade, 0.45 - 0.3 * facing);
            double rr = std::sqrt(dx * dx + dy * dy) / outer;
            if (rr < 0.22) base = mix(c.core, base, rr / 0.22 * 0.6);
            img.at(x, y) = base;
        }
    // A small glint on the upper-left arm.
    int gx = int(std::lround(cx - outer * 0.38)), gy = int(std::lround(cy - outer * 0.12));
    if (in(gx, gy)) img.at(gx, gy) = c.core;
    if (size >= 40 && in(gx + 1, gy - 1)) img.at(gx + 1, gy - 1) = c.core;
    return img;
}

}  // namespace pixelart
