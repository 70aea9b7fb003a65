/* The converter of the browser build: UTF-8 <-> GBK, exactly as the desktop's
 * C library converts (its table is generated from that library by
 * gbk_table.py). The browser's C library decodes GBK but cannot encode it: a
 * name, a ledger line or a ranking digest would come out as asterisks there.
 * Linked into the game only; it stands in for the C library's iconv. */
#include <errno.h>
#include <iconv.h>
#include <stdlib.h>
#include <strings.h>

#include "gbk_table.h"

enum { UTF8 = 1, GBK = 2 };

struct converter {
    int to, from;
};

static int charset(const char* name) {
    if (!strcasecmp(name, "UTF-8") || !strcasecmp(name, "UTF8")) return UTF8;
    if (!strcasecmp(name, "GBK") || !strcasecmp(name, "CP936")) return GBK;
    return 0;
}

iconv_t iconv_open(const char* to, const char* from) {
    struct converter* c;
    int t = charset(to), f = charset(from);
    if (!t || !f) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    c = malloc(sizeof *c);
    if (!c) {
        errno = ENOMEM;
        return (iconv_t)-1;
    }
    c->to = t;
    c->from = f;
    return (iconv_t)c;
}

int iconv_close(iconv_t cd) {
    free(cd);
    return 0;
}

/* One character from s (n bytes left): 0 with *cp and *used, or EILSEQ, or
 * EINVAL when the input ends inside a character. */
static int decode_gbk(const unsigned char* s, size_t n, unsigned* cp, size_t* used) {
    unsigned u;
    if (s[0] < 0x80) {
        *cp = s[0];
        *used = 1;
        return 0;
    }
    if (s[0] >= 0x81 && s[0] <= 0xFE) {
        if (n < 2) return EINVAL;
        if (s[1] >= 0x40 && s[1] <= 0xFE) {
            u = kGbkDouble[(s[0] - 0x81) * 191 + (s[1] - 0x40)];
            if (u) {
                *cp = u;
                *used = 2;
                return 0;
            }
        }
    }
    u = kGbkSingle[s[0] - 0x80];
    if (!u) return EILSEQ;
    *cp = u;
    *used = 1;
    return 0;
}

static int decode_utf8(const unsigned char* s, size_t n, unsigned* cp, size_t* used) {
    unsigned c = s[0], u;
    size_t extra, k;
    if (c < 0x80) {
        *cp = c;
        *used = 1;
        return 0;
    }
    if (c >= 0xC2 && c <= 0xDF) extra = 1;
    else if ((c & 0xF0) == 0xE0) extra = 2;
    else if (c >= 0xF0 && c <= 0xF4) extra = 3;
    else return EILSEQ;
    u = c & (0x7F >> extra);
    for (k = 1; k <= extra; ++k) {
        if (k >= n) return EINVAL;
        if ((s[k] & 0xC0) != 0x80) return EILSEQ;
        u = (u << 6) | (s[k] & 0x3F);
    }
    if ((extra == 2 && (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF))) || (extra == 3 && (u < 0x10000 || u > 0x10FFFF)))
        return EILSEQ;
    *cp = u;
    *used = extra + 1;
    return 0;
}

static size_t encode_gbk(unsigned cp, unsigned char* out) {
    unsigned lo = 0, hi = kGbkReverseCount;
    if (cp < 0x80) {
        out[0] = (unsigned char)cp;
        return 1;
    }
    if (cp > 0xFFFF) return 0;
    while (lo < hi) {
        unsigned mid = (lo + hi) / 2;
        if (kGbkReverseFrom[mid] < cp) lo = mid + 1;
        else hi = mid;
    }
    if (lo == kGbkReverseCount || kGbkReverseFrom[lo] != cp) return 0;
    if (kGbkReverseTo[lo] < 0x100) {
        out[0] = (unsigned char)kGbkReverseTo[lo];
        return 1;
    }
    out[0] = (unsigned char)(kGbkReverseTo[lo] >> 8);
    out[1] = (unsigned char)(kGbkReverseTo[lo] & 0xFF);
    return 2;
}

static size_t encode_utf8(unsigned cp, unsigned char* out) {
    if (cp < 0x80) {
        out[0] = (unsigned char)cp;
        return 1;
    }
    if (cp < 0x800) {
        out[0] = (unsigned char)(0xC0 | (cp >> 6));
        out[1] = (unsigned char)(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = (unsigned char)(0xE0 | (cp >> 12));
        out[1] = (unsigned char)(0x80 | ((cp >> 6) & 0x3F));
        out[2] = (unsigned char)(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = (unsigned char)(0xF0 | (cp >> 18));
    out[1] = (unsigned char)(0x80 | ((cp >> 12) & 0x3F));
    out[2] = (unsigned char)(0x80 | ((cp >> 6) & 0x3F));
    out[3] = (unsigned char)(0x80 | (cp & 0x3F));
    return 4;
}

size_t iconv(iconv_t cd, char** restrict in, size_t* restrict inleft, char** restrict out, size_t* restrict outleft) {
    const struct converter* c = (const struct converter*)cd;
    /* Both charsets are stateless: a reset or a flush has nothing to do. */
    if (!in || !*in) return 0;
    while (*inleft > 0) {
        unsigned cp;
        size_t used, made;
        unsigned char buf[4];
        const unsigned char* s = (const unsigned char*)*in;
        int e = c->from == GBK ? decode_gbk(s, *inleft, &cp, &used) : decode_utf8(s, *inleft, &cp, &used);
        if (e) {
            errno = e;
            return (size_t)-1;
        }
        made = c->to == GBK ? encode_gbk(cp, buf) : encode_utf8(cp, buf);
        if (!made) {
            errno = EILSEQ;
            return (size_t)-1;
        }
        if (made > *outleft) {
            errno = E2BIG;
            return (size_t)-1;
        }
        for (size_t k = 0; k < made; ++k) (*out)[k] = (char)buf[k];
        *out += made;
        *outleft -= made;
        *in += used;
        *inleft -= used;
    }
    return 0;
}
