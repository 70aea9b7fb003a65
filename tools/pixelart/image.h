// A plain RGB raster and the file formats the art tool writes: 24-bit BMP for
// the game, PNG for contact sheets we look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pixelart {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

// The game draws pure magenta as see-through.
constexpr Rgb kTransparent{255, 0, 255};

struct Image {
    int width = 0, height = 0;
    std::vector<Rgb> px;

    Image() = default;
    Image(int w, int h, Rgb fill = kTransparent) : width(w), height(h), px(size_t(w) * h, fill) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Rgb& at(int x, int y) { return px[size_t(y) * width + x]; }
    const Rgb& at(int x, int y) const { return px[size_t(y) * width + x]; }
    void set(int x, int y, Rgb c) {
        if (inside(x, y)) at(x, y) = c;
    }
};

// Bottom-up uncompressed 24-bit BMP. A few zero bytes follow the pixels when the
// length would otherwise leave the tail of the file out of the game's digest.
std::string encodeBmp(const Image& img);

// Truecolour PNG with stored (uncompressed) deflate blocks: no zlib needed.
std::string encodePng(const Image& img);

Rgb mix(Rgb a, Rgb b, double t);  // a at t = 0, b at t = 1
Rgb hex(const std::string& rrggbb);  // "ff00ff"; throws on malformed text

}  // namespace pixelart
