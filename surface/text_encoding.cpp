// GBK <-> UTF-8 through glibc's iconv (no locale needed).
#include "surface/text_encoding.h"

#include <iconv.h>

#include <cerrno>

namespace vorla {

namespace {

std::optional<std::string> convert(const char* to, const char* from, const std::string& in) {
    iconv_t cd = ::iconv_open(to, from);
    if (cd == iconv_t(-1)) return std::nullopt;
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    size_t rc = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    bool ok = rc != size_t(-1) && srcLeft == 0;
    if (ok) ok = ::iconv(cd, nullptr, nullptr, &dst, &dstLeft) != size_t(-1);
    ::iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(out.size() - dstLeft);
    return out;
}

// Converts as much as it can; at a character it cannot take it writes "?" and
// moves past that character, whose length in bytes skip() tells.
std::string convertLossy(const char* to, const char* from, const std::string& in,
                         size_t (*skip)(const std::string&, size_t)) {
    iconv_t cd = ::iconv_open(to, from);
    if (cd == iconv_t(-1)) return std::string(in.size(), '?');
    std::string out;
    char buf[4096];
    size_t at = 0;
    while (at < in.size()) {
        char* src = const_cast<char*>(in.data()) + at;
        size_t srcLeft = in.size() - at;
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        const size_t rc = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        const int why = errno;
        out.append(buf, sizeof buf - dstLeft);
        at = in.size() - srcLeft;
        if (rc != size_t(-1) || why == E2BIG) continue;
        // EILSEQ or EINVAL (cut off at the end): one "?" for the character.
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        out += '?';
        at += skip(in, at);
    }
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    ::iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf, sizeof buf - dstLeft);
    ::iconv_close(cd);
    return out;
}

// A well-formed GBK double-byte code is taken as one character even when the
// converter has no mapping for it; anything else is one byte.
size_t gbkCharLength(const std::string& s, size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x81 || lead > 0xFE || i + 1 >= s.size()) return 1;
    const auto trail = static_cast<unsigned char>(s[i + 1]);
    return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
}

// A whole UTF-8 sequence when its continuation bytes are there, else one byte.
size_t utf8CharLength(const std::string& s, size_t i) {
    const size_t n = utf8SequenceLength(static_cast<unsigned char>(s[i]));
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

}  // namespace

std::string gbkToUtf8Lossy(const std::string& gbk) { return convertLossy("UTF-8", "GBK", gbk, gbkCharLength); }

std::string utf8ToGbkLossy(const std::string& utf8) { return convertLossy("GBK", "UTF-8", utf8, utf8CharLength); }

bool isValidUtf8(const std::string& s) {
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        int extra;
        if (c < 0x80)
            extra = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            extra = 1;
        else if ((c & 0xF0) == 0xE0)
            extra = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3;
        else
            return false;
        if (n - i <= size_t(extra)) return false;
        unsigned cp = c & (0x7F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const unsigned char d = s[i + k];
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // No overlong forms, no surrogates, nothing past U+10FFFF.
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += size_t(extra) + 1;
    }
    return true;
}

std::optional<std::string> gbkToUtf8(const std::string& gbk) { return convert("UTF-8", "GBK", gbk); }

std::optional<std::string> utf8ToGbk(const std::string& utf8) { return convert("GBK", "UTF-8", utf8); }

std::optional<std::string> decodePlayerText(const std::string& bytes) {
    static const std::string kBom = "\xEF\xBB\xBF";
    if (bytes.compare(0, kBom.size(), kBom) == 0) {
        std::string rest = bytes.substr(kBom.size());
        if (isValidUtf8(rest)) return rest;
        return std::nullopt;
    }
    if (isValidUtf8(bytes)) return bytes;
    return gbkToUtf8(bytes);
}

size_t displayColumns(const std::string& utf8) {
    size_t n = 0;
    for (size_t i = 0; i < utf8.size();) {
        const size_t len = utf8SequenceLength(static_cast<unsigned char>(utf8[i]));
        n += len == 1 ? 1 : 2;
        i += len;
    }
    return n;
}

}  // namespace vorla
