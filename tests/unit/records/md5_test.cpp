// The game's digest: the worked values, a cross-check against libcrypto for every
// length the two must agree on, and the quirks rebuilt from libcrypto's own
// block transform where they must not.
#define OPENSSL_SUPPRESS_DEPRECATED  // MD5_Transform is the only way to feed a raw block
#include "records/ledger.h"
#include "records/md5.h"

#include <gtest/gtest.h>
#include <openssl/md5.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "support/fakes.h"

namespace fs = std::filesystem;
using vorla::md5;
using vorla::test::TempDir;

namespace {

std::string hex(const unsigned char* bytes, size_t n) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t k = 0; k < n; ++k) {
        out += digits[bytes[k] >> 4];
        out += digits[bytes[k] & 15];
    }
    return out;
}

std::string libraryMd5(const std::string& bytes) {
    unsigned char out[MD5_DIGEST_LENGTH];
    MD5(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out);
    return hex(out, sizeof out);
}

// What our final padding does for n mod 64 >= 56 (n >= 64 past 56): the last
// block holds the first 56 bytes of the unfinished piece and then the length,
// with no 0x80 byte. Built from libcrypto's transform, independently of ours.
std::string quirkMd5(const std::string& bytes) {
    MD5_CTX ctx;
    MD5_Init(&ctx);
    size_t whole = bytes.size() / 64 * 64;
    for (size_t at = 0; at < whole; at += 64)
        MD5_Transform(&ctx, reinterpret_cast<const unsigned char*>(bytes.data() + at));
    unsigned char block[64] = {};
    std::copy_n(bytes.data() + whole, 56, block);
    std::uint32_t bits = std::uint32_t(bytes.size() * 8);
    for (int b = 0; b < 4; ++b) block[56 + b] = std::uint8_t(bits >> (8 * b));
    MD5_Transform(&ctx, block);
    unsigned char out[16];
    std::uint32_t regs[4] = {ctx.A, ctx.B, ctx.C, ctx.D};
    for (int r = 0; r < 4; ++r)
        for (int b = 0; b < 4; ++b) out[4 * r + b] = std::uint8_t(regs[r] >> (8 * b));
    return hex(out, sizeof out);
}

// Printable ASCII that varies from byte to byte, so that a misplaced byte shows.
std::string sampleText(size_t n) {
    std::string s;
    for (size_t k = 0; k < n; ++k) s += char(32 + (k * 37 + 11) % 95);
    return s;
}

}  // namespace

TEST(Md5, WorkedDigestsOfTexts) {
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {std::string(55, 'a'), "EF1772B6DFF9A122358552954AD0DF65"},  // the RFC's value
        {std::string(56, 'a'), "959729528C4D3149AAED8B0ACA8859BB"},  // no padding block
        {std::string(57, 'a'), "652B906D60AF96844EBD21B674F35E93"},  // the RFC's value
        {std::string(121, 'a'), "5F2AA09B083787F31CFC627C7902789C"}, // tail overwritten
    };
    md5 engine;
    for (const auto& c : cases) EXPECT_EQ(engine.Md5_String_Calc(c.text), c.digest) << c.text.size();
}

TEST(Md5, WorkedDigestsOfFiles) {
    TempDir dir;
    std::string hundred;
    for (int k = 0; k < 100; ++k) hundred += char(k);
    const struct {
        std::string path;
        const char* digest;
    } cases[] = {
        {dir.write("64.bin", std::string(64, 'x')), "D41D8CD98F00B204E9800998ECF8427E"},
        {dir.write("64b.bin", sampleText(64)), "D41D8CD98F00B204E9800998ECF8427E"},
        {dir.write("100.bin", hundred), "7ACEDD1A84A4CFCB6E7A16003242945E"},
        {dir.write("empty.bin", ""), "D41D8CD98F00B204E9800998ECF8427E"},
        {dir.path() + "/missing.bin", ""},
        {dir.path(), ""},  // a directory opens on Linux but is no file
    };
    md5 engine;
    for (const auto& c : cases) EXPECT_EQ(engine.Md5_File_Calc(c.path), c.digest) << c.path;
}

TEST(Md5, RegistersAfterInitAsSignedDecimal) {
    md5 engine;
    engine.Md5_String_Calc("abc");  // leave other values behind first
    engine.MD5Init();
    EXPECT_EQ(engine.RegisterA(), "1732584193");
    EXPECT_EQ(engine.RegisterB(), "-271733879");
    EXPECT_EQ(engine.RegisterC(), "-1732584194");
    EXPECT_EQ(engine.RegisterD(), "271733878");
    EXPECT_EQ(engine.GetValues(), "0123456789ABCDEFFEDCBA9876543210");
}

TEST(Md5, LongLeftRotateWrapsTheCount) {
    EXPECT_EQ(md5::LongLeftRotate(0x80000001u, 1), 0x00000003u);
    EXPECT_EQ(md5::LongLeftRotate(0x12345678u, 0), 0x12345678u);
    EXPECT_EQ(md5::LongLeftRotate(0x12345678u, 32), 0x12345678u);
    EXPECT_EQ(md5::LongLeftRotate(0x12345678u, 36), 0x23456781u);
    EXPECT_EQ(md5::LongLeftRotate(0x12345678u, 28), 0x81234567u);
}

// Every length from 0 to 300: the RFC's digest where the padding agrees with it,
// the quirk (rebuilt from libcrypto's transform) where it does not.
TEST(Md5, TextsAgreeWithLibcryptoWhereTheyMust) {
    md5 engine;
    int agreeing = 0, departing = 0;
    for (size_t n = 0; n <= 300; ++n) {
        std::string text = sampleText(n);
        size_t i = n % 64;
        bool rfc = i <= 55 || (n < 64 && i >= 57);
        std::string ours = engine.Md5_String_Calc(text);
        if (rfc) {
            EXPECT_EQ(ours, libraryMd5(text)) << "length " << n;
            ++agreeing;
        } else {
            EXPECT_EQ(ours, quirkMd5(text)) << "length " << n;
            EXPECT_NE(ours, libraryMd5(text)) << "length " << n;
            ++departing;
        }
    }
    EXPECT_EQ(agreeing + departing, 301);
    EXPECT_GT(departing, 0);
}

// A file digests as its first N bytes: all of it, except that a last whole
// 64-byte piece is dropped.
TEST(Md5, FilesDigestLikeTheirKeptBytes) {
    TempDir dir;
    md5 engine, reference;
    for (size_t n = 0; n <= 300; ++n) {
        std::string bytes = sampleText(n);
        std::string path = dir.write("f" + std::to_string(n), bytes);
        size_t kept = (n > 0 && n % 64 == 0) ? n - 64 : n;
        EXPECT_EQ(engine.Md5_File_Calc(path), reference.Md5_String_Calc(bytes.substr(0, kept)))
            << "length " << n;
    }
}

TEST(Md5, UpdateInPiecesEqualsOneUpdate) {
    std::string text = sampleText(240);  // 240 mod 64 = 48: the RFC padding
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    md5 engine;
    for (int cut : {0, 1, 55, 63, 64, 65, 128, 200}) {
        engine.MD5Init();
        engine.MD5Update(cut, bytes);
        engine.MD5Update(240 - cut, bytes + cut);
        engine.MD5Final();
        EXPECT_EQ(engine.GetValues(), libraryMd5(text)) << "cut " << cut;
    }
}

// From 256 MiB on the 32-bit length field overflows; such files give the empty
// text instead of a wrong digest (a sparse file costs no disk).
TEST(Md5, FilesTooLongToDigestGiveTheEmptyText) {
    TempDir dir;
    const std::string path = dir.write("huge.bin", "");
    fs::resize_file(path, std::uintmax_t(300) << 20);
    EXPECT_EQ(md5().Md5_File_Calc(path), "");
}

// Texts are digested as the ledger writes them: in GBK, with "?" for every
// character GBK cannot hold.
TEST(Md5, NonAsciiTextIsDigestedAsTheLedgerWritesIt) {
    const struct {
        const char* what;
        std::string text, digested;
    } cases[] = {
        {"a Chinese character", "\xE4\xB8\xAD", "\xD6\xD0"},                        // 中
        {"a character GBK lacks", "\xF0\x9F\x90\x91", "?"},                           // 🐑
        {"one of several", "\xE4\xB8\xAD\xF0\x9F\x90\x91x", "\xD6\xD0?x"},           // 中🐑x
        {"a byte that is not UTF-8", "a\xFF", "a?"},
    };
    md5 engine;
    for (const auto& c : cases) {
        EXPECT_EQ(engine.Md5_String_Calc(c.text), libraryMd5(c.digested)) << c.what;
        // The ledger's name field holds the very bytes that were digested.
        const std::string line = ledgerLine(engine, "1", c.text, "Tavi", "Easy");
        EXPECT_EQ(line.substr(14, c.digested.size() + 1), c.digested + " ") << c.what;
    }
}
