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

}  // namespace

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

}  // namespace vorla
