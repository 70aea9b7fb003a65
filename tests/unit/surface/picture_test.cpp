// The BMP reader against damaged and hostile pictures, and special files in a
// picture's place.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>

#include "support/fakes.h"
#include "surface/picture.h"

namespace vorla {
namespace {

// put32 stores v least significant byte first, as BMP fields are; put32(b, 10, 54) writes 0x36
// 0x00 0x00 0x00.
void put32(std::string& b, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

// A 24-bit BMP header for w x h (h negative: top-down) followed by `pixels` bytes.
std::string bmp(std::int32_t w, std::int32_t h, size_t pixels) {
    // 54 bytes: the 14-byte file header and the 40-byte info header; pixel data starts at offset
    // 10's value, with width at 18, height at 22, planes at 26 and bits per pixel at 28.
    std::string b(54, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 10, 54);
    put32(b, 14, 40);
    put32(b, 18, std::uint32_t(w));
    put32(b, 22, std::uint32_t(h));
    b[26] = 1;
    b[28] = 24;
    // Pixel bytes are all 0x7F. For 2 x 2, each 6-byte row pads to 8, so 16 bytes are exactly
    // enough; 4 x 4 needs four 12-byte rows, 48, so 47 is one short.
    return b + std::string(pixels, '\x7F');
}

// fromHex turns each pair of hex digits into one byte; a trailing odd digit is ignored.
std::string fromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

TEST(PictureTest, DecodesOrRefusesEveryShape) {
    const struct {
        const char* what;
        std::string bytes;
        bool decodes;
    } cases[] = {
        {"2 x 2 bottom-up", bmp(2, 2, 16), true},
        {"2 x 2 top-down", bmp(2, -2, 16), true},
        {"the largest side allowed", bmp(kMaxPictureSide, 1, size_t(kMaxPictureSide) * 3), true},
        {"a height of INT_MIN",
         fromHex("424d00000000000000000000000028000000010000000000008000001800000000000000000000000000000000000000000000"
                 "000000"),
         false},
        {"a width of INT_MIN", bmp(INT_MIN, 1, 16), false},
        {"zero height", bmp(2, 0, 16), false},
        {"wider than the game could show", bmp(kMaxPictureSide + 1, 1, size_t(kMaxPictureSide + 1) * 3 + 3), false},
        {"16384 x 16384 (declared only)", bmp(16384, 16384, 0), false},
        {"pixel rows cut short", bmp(4, 4, 47), false},
        {"not a BMP", std::string(60, 'x'), false},
        {"shorter than a header", "BM", false},
    };
    // A decodable picture must come back non-null; every other one must throw PictureError, not
    // return null.
    for (const auto& c : cases) {
        if (c.decodes) {
            EXPECT_NE(decodeBmp(c.bytes, "t.bmp"), nullptr) << c.what;
        } else {
            EXPECT_THROW(decodeBmp(c.bytes, "t.bmp"), PictureError) << c.what;
        }
    }
}

// LoadPicture follows a symlink to a regular file, but a pipe, a folder, a device and a missing
// path must each throw PictureError.
TEST(PictureTest, OnlyARegularFileIsRead) {
    test::TempDir dir;
    const std::string good = dir.write("good.bmp", bmp(2, 2, 16));
    EXPECT_EQ(LoadPicture(good)->width, 2);
    std::filesystem::create_symlink(good, dir.path() + "/link.bmp");
    EXPECT_EQ(LoadPicture(dir.path() + "/link.bmp")->width, 2);  // a link to a file is that file

    ASSERT_EQ(::mkfifo((dir.path() + "/pipe.bmp").c_str(), 0644), 0);
    std::filesystem::create_directory(dir.path() + "/folder.bmp");
    for (const std::string& path : {dir.path() + "/pipe.bmp", dir.path() + "/folder.bmp", std::string("/dev/zero"),
                                    dir.path() + "/missing.bmp"}) {
        try {
            LoadPicture(path);
            ADD_FAILURE() << path << " was read";
        } catch (const PictureError& e) {
            // The message must contain the path it failed on.
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace vorla
