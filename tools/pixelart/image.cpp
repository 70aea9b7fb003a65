// BMP and PNG encoders for the art tool.
#include "image.h"

#include <array>
#include <cmath>
#include <stdexcept>

namespace pixelart {

namespace {

// Little-endian, as BMP fields are; put32be is the big-endian form that PNG uses.
void put16(std::string& s, unsigned v) {
    s += char(v & 255);
    s += char((v >> 8) & 255);
}
void put32(std::string& s, std::uint32_t v) {
    for (int b = 0; b < 4; ++b) s += char((v >> (8 * b)) & 255);
}
void put32be(std::string& s, std::uint32_t v) {
    for (int b = 3; b >= 0; --b) s += char((v >> (8 * b)) & 255);
}

// Standard CRC-32 over data from index from to the end; the table is built once, on the first
// call.
std::uint32_t crc32(const std::string& data, size_t from) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < data.size(); ++i) c = table[(c ^ std::uint8_t(data[i])) & 255] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void chunk(std::string& png, const char* type, const std::string& body) {
    put32be(png, std::uint32_t(body.size()));
    // The CRC starts at the type, so it covers the type and body but not the length field.
    size_t start = png.size();
    png += type;
    png += body;
    put32be(png, crc32(png, start));
}

}  // namespace

std::string encodeBmp(const Image& img) {
    // BMP rows pad to a multiple of 4 bytes: width 27 gives 81 bytes and a stride of 84.
    const size_t stride = (size_t(img.width) * 3 + 3) & ~size_t(3);
    const size_t pixels = stride * size_t(img.height);
    size_t total = 54 + pixels;
    // The game's file digest leaves out a last whole 64-byte piece, and the
    // bytes past 56 of a last partial one; keep every picture clear of both.
    size_t tail = 0;
    // The padding leaves the length at remainder 1 mod 64. For star (35x35): stride 108, pixels
    // 3780, total 3834, and 3834 % 64 = 58 > 56, so tail is 7 and the total becomes 3841. For tavi
    // (27x52) the total is 4422, remainder 6, so there is no tail.
    if (total >= 64 && (total % 64 == 0 || total % 64 > 56)) tail = 64 - total % 64 + 1;
    total += tail;

    std::string s;
    s += "BM";
    // The file size field includes the tail.
    put32(s, std::uint32_t(total));
    put32(s, 0);
    put32(s, 54);
    // 40-byte info header; a positive height means rows are stored bottom-up, which is why the
    // loop starts at height - 1.
    put32(s, 40);
    put32(s, std::uint32_t(img.width));
    put32(s, std::uint32_t(img.height));
    put16(s, 1);
    put16(s, 24);
    put32(s, 0);
    put32(s, std::uint32_t(pixels));
    put32(s, 3780);  // 96 dpi
    put32(s, 3780);
    put32(s, 0);
    put32(s, 0);
    // Each row is written blue, green, red, then zero-padded to stride.
    for (int y = img.height - 1; y >= 0; --y) {
        size_t rowStart = s.size();
        for (int x = 0; x < img.width; ++x) {
            const Rgb& c = img.at(x, y);
            s += char(c.b);
            s += char(c.g);
            s += char(c.r);
        }
        s.append(stride - (s.size() - rowStart), '\0');
    }
    // The tail follows the pixel data; the image-size field above leaves it out.
    s.append(tail, '\0');
    return s;
}

std::string encodePng(const Image& img) {
    std::string raw;
    raw.reserve(size_t(img.height) * (size_t(img.width) * 3 + 1));
    for (int y = 0; y < img.height; ++y) {
        // Each PNG scanline is a filter byte followed by RGB triples.
        raw += '\0';  // filter: none
        for (int x = 0; x < img.width; ++x) {
            const Rgb& c = img.at(x, y);
            raw += char(c.r);
            raw += char(c.g);
            raw += char(c.b);
        }
    }
    std::string z;
    z += char(0x78);
    z += char(0x01);
    size_t at = 0;
    // Stored deflate blocks of at most 65535 bytes. Each has a header byte with only the
    // final-block bit, then LEN and its one's complement, both little-endian, then the raw bytes.
    // The do-while lets a 0x0 image still emit one final empty block.
    do {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        bool last = at + n == raw.size();
        z += char(last ? 1 : 0);
        put16(z, unsigned(n));
        put16(z, unsigned(~n & 0xFFFF));
        z.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    // Adler-32 of the uncompressed data, big-endian, closes the zlib stream.
    std::uint32_t a = 1, b = 0;
    for (unsigned char ch : raw) {
        a = (a + ch) % 65521;
        b = (b + a) % 65521;
    }
    put32be(z, (b << 16) | a);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    put32be(ihdr, std::uint32_t(img.width));
    put32be(ihdr, std::uint32_t(img.height));
    ihdr += char(8);  // bit depth
    ihdr += char(2);  // truecolour
    // Compression, filter and interlace methods are all 0.
    ihdr += std::string(3, '\0');
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", "");
    return png;
}

Rgb mix(Rgb a, Rgb b, double t) {
    // Each channel is interpolated and rounded half away from zero: 0 to 255 at t = 0.5 gives 128.
    auto m = [t](int x, int y) { return std::uint8_t(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

Rgb hex(const std::string& s) {
    if (s.size() != 6 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw std::runtime_error("bad colour '" + s + "'");
    // "ff00ff" parses to 0xFF00FF, and each cast keeps the low byte of its shift: r 255, g 0, b
    // 255.
    auto v = std::stoul(s, nullptr, 16);
    return {std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}

}  // namespace pixelart
