// The browser build's GBK converter against this machine's C library, whose
// converter the desktop game uses: a name, a ledger line or a ranking digest
// must come out byte for byte the same in both builds.
#include <gtest/gtest.h>

#include <errno.h>
#include <iconv.h>

#include <string>

extern "C" {
// The browser build's converter, declared with C linkage and with the same signatures as the C
// library's iconv_open, iconv and iconv_close, so that run can drive either set through one
// template.
iconv_t web_iconv_open(const char* to, const char* from);
size_t web_iconv(iconv_t cd, char** in, size_t* inleft, char** out, size_t* outleft);
int web_iconv_close(iconv_t cd);
}

namespace {

// Holds the outcome of one conversion call; operator== compares the bytes produced, the errno and
// the input consumed, so the two converters must agree even on where and why they stop.
struct Result {
    std::string out;
    int error = 0;  // errno of a failed conversion, else 0
    size_t consumed = 0;
    bool operator==(const Result& o) const { return out == o.out && error == o.error && consumed == o.consumed; }
};

// Makes a single conversion call into a buffer of room bytes and does not resume it, so a
// converter that stops part way is compared at exactly that stopping point.
template <class Open, class Conv, class Close>
Result run(Open open, Conv conv, Close close, const char* to, const char* from, const std::string& in,
           size_t room = 64) {
    iconv_t cd = open(to, from);
    // An EXPECT rather than an ASSERT, since gtest's ASSERT macros can only be used in functions
    // that return void.
    EXPECT_NE(cd, iconv_t(-1));
    Result r;
    std::string buf(room, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = buf.data();
    size_t dstLeft = buf.size();
    // Cleared so that a stale errno can never be recorded; error is only read when the call
    // returns -1.
    errno = 0;
    if (conv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) r.error = errno;
    // The bytes written are the room minus what is left: with room 64 and 60 left, out holds 4
    // bytes.
    r.out = buf.substr(0, buf.size() - dstLeft);
    r.consumed = in.size() - srcLeft;
    close(cd);
    return r;
}

Result glibc(const char* to, const char* from, const std::string& in, size_t room = 64) {
    return run(iconv_open, iconv, iconv_close, to, from, in, room);
}
Result web(const char* to, const char* from, const std::string& in, size_t room = 64) {
    return run(web_iconv_open, web_iconv, web_iconv_close, to, from, in, room);
}

// Covers only code points below 0x10000, which is all the caller passes. For example, U+00E9 gives
// 0xC0|0x03 = C3 and 0x80|0x29 = A9.
std::string utf8(unsigned cp) {
    std::string s;
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
    return s;
}

TEST(WebGbk, DecodesEveryCodeAsTheDesktopDoes) {
    // Every single byte, lone lead bytes included, must decode or fail the same way in both.
    for (int b = 0; b < 0x100; ++b) {
        const std::string one(1, char(b));
        ASSERT_EQ(web("UTF-8", "GBK", one), glibc("UTF-8", "GBK", one)) << "byte " << b;
    }
    // Every trail byte is tried after each lead, even ones GBK does not use, so that the errors
    // are compared as well as the characters.
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x00; trail <= 0xFF; ++trail) {
            const std::string two{char(lead), char(trail)};
            ASSERT_EQ(web("UTF-8", "GBK", two), glibc("UTF-8", "GBK", two)) << lead << "," << trail;
        }
}

TEST(WebGbk, EncodesEveryCharacterAsTheDesktopDoes) {
    for (unsigned cp = 0; cp < 0x10000; ++cp) {
        // Surrogate code points have no valid UTF-8 form; one encoded surrogate is tried among the
        // stop cases instead.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const std::string s = utf8(cp);
        ASSERT_EQ(web("GBK", "UTF-8", s), glibc("GBK", "UTF-8", s)) << "U+" << std::hex << cp;
    }
}

TEST(WebGbk, StopsWhereTheDesktopStops) {
    const struct {
        const char* to;
        const char* from;
        std::string in;
        size_t room;
    } cases[] = {
        {"GBK", "UTF-8", "ab\xE9\x99", 64},               // cut off inside a character
        {"GBK", "UTF-8", "ab\xC0\xAF", 64},               // overlong
        {"GBK", "UTF-8", "ab\xED\xA0\x80", 64},           // a surrogate
        {"GBK", "UTF-8", "ab\xF0\x9F\x98\x80", 64},       // beyond GBK
        {"GBK", "UTF-8", "陈小羊的账本", 5},               // output full: stops before a whole character
        {"UTF-8", "GBK", "ab\xB3", 64},                   // lead byte at the end
        {"UTF-8", "GBK", "\xB3\xC2\xB3\xC2\xB3\xC2", 7},  // output full
    };
    // In the room-5 case each Chinese character takes two GBK bytes, so two fit in 4 bytes and
    // both converters must stop with one byte unused.
    for (const auto& c : cases)
        EXPECT_EQ(web(c.to, c.from, c.in, c.room), glibc(c.to, c.from, c.in, c.room)) << c.in;
    // The browser converter is expected to refuse this pair outright.
    EXPECT_EQ(web_iconv_open("UTF-16", "GBK"), iconv_t(-1));
}

}  // namespace
