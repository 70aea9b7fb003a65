// A small reader for the only picture format the game ships: 24-bit BMP.
#include "surface/picture.h"

#include <cstdint>
#include <optional>

#include "surface/data_file.h"

namespace vorla {

namespace {

// These are little-endian reads; the caller must have checked that at + 3 lies inside b. The
// 54-byte minimum does this for every header offset used here.
std::uint32_t le32(const std::string& b, size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
std::uint16_t le16(const std::string& b, size_t at) {
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

}  // namespace

PictureRef decodeBmp(const std::string& b, const std::string& source) {
    auto fail = [&](const std::string& why) -> PictureRef {
        throw PictureError("Picture " + source + ": " + why);
    };
    // 54 bytes are the 14-byte file header plus a 40-byte info header, enough for every field read
    // below.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return fail("not a BMP file");
    std::uint32_t dataOffset = le32(b, 10);
    std::uint32_t headerSize = le32(b, 14);
    // Headers of 40 bytes or more keep width, height, bit count and compression at the offsets
    // read here.
    if (headerSize < 40) return fail("unsupported BMP header");
    std::int32_t w = std::int32_t(le32(b, 18));
    std::int32_t h = std::int32_t(le32(b, 22));
    std::uint16_t bpp = le16(b, 28);
    std::uint32_t compression = le32(b, 30);
    if (bpp != 24 || compression != 0) return fail("only uncompressed 24-bit BMP is supported");
    // Negated as 64 bits: a height of INT_MIN has no 32-bit opposite.
    const bool topDown = h < 0;
    const std::int64_t height = topDown ? -std::int64_t(h) : h;
    if (w <= 0 || height <= 0) return fail("bad picture size");
    if (w > kMaxPictureSide || height > kMaxPictureSide)
        return fail("picture too large (" + std::to_string(w) + " x " + std::to_string(height) + ")");
    h = std::int32_t(height);
    // Each row is padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
    // The offset is checked first so that the subtraction cannot wrap.
    if (dataOffset > b.size() || b.size() - dataOffset < stride * size_t(h)) return fail("file is truncated");

    auto pic = std::make_shared<Picture>();
    pic->width = w;
    pic->height = h;
    pic->source = source;
    pic->rgb.resize(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        // Bottom-up files store the last row first, so output row y reads file row h - 1 - y.
        size_t row = dataOffset + stride * size_t(topDown ? y : h - 1 - y);
        for (int x = 0; x < w; ++x) {
            size_t src = row + size_t(x) * 3, dst = (size_t(y) * w + x) * 3;
            // BMP pixels are stored as blue, green, red; they are kept here as red, green, blue.
            pic->rgb[dst] = std::uint8_t(b[src + 2]);
            pic->rgb[dst + 1] = std::uint8_t(b[src + 1]);
            pic->rgb[dst + 2] = std::uint8_t(b[src]);
        }
    }
    return pic;
}

PictureRef LoadPicture(const std::string& path) {
    // Header, the largest allowed pixel rows, and room for a colour table.
    constexpr size_t kMaxBytes = size_t(kMaxPictureSide) * (kMaxPictureSide * 3 + 3) + 65536;
    // kMaxBytes allows w × 3 + 3 bytes per row, never less than the padded stride: 6147 against
    // the real 6144 for a 2048-wide picture.
    const std::optional<std::string> bytes = readDataFile(path, kMaxBytes);
    if (!bytes) throw PictureError("Picture " + path + ": file not found, not a regular file, too large or not readable");
    return decodeBmp(*bytes, path);
}

}  // namespace vorla
