/*
 * Formats and writes the request log. utf8At decodes one UTF-8 sequence, hidden picks the code
 * points to escape, printableUtf8 combines them across a whole text, formatLogLine assembles one
 * line, and writeLogLine prints it under a lock shared by all threads.
 */
#include "server/request_log.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace vorla::rank {

namespace {

// Length of the valid UTF-8 sequence at `i` (overlong forms, surrogates and
// values past U+10FFFF are not valid), 0 when there is none; `cp` its value.
size_t utf8At(const std::string& s, size_t i, unsigned& cp) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned c = b(i);
    size_t n = 0;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    // Lead bytes C0 and C1 are left out because they could only begin overlong two-byte forms, and
    // F5 and above because they would pass U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07;
    else return 0;
    // A sequence cut off by the end of the text counts as invalid.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // For example, E0 80 80 decodes to 0, below 0x800, so it is overlong and rejected; ED A0 80
    // decodes to 0xD800, a surrogate, and is rejected too.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

bool hidden(unsigned cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == '\\' || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
           (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

std::string printableUtf8(const std::string& text, bool escapeSpace) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned cp = 0;
        size_t n = utf8At(text, i, cp);
        // A hidden character is escaped across its whole sequence: U+200E (E2 80 8E) becomes
        // \xE2\x80\x8E. For an invalid byte n becomes 1, so only that byte is escaped and decoding
        // resumes at the next one.
        const bool escape = n == 0 || hidden(cp) || (escapeSpace && cp == ' ');
        if (n == 0) n = 1;
        for (size_t k = 0; k < n; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if (escape) {
                out += "\\x";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            } else {
                out += char(c);
            }
        }
        i += n;
    }
    return out;
}

std::string formatLogLine(const LogEntry& e) {
    const std::time_t t = static_cast<std::time_t>(e.unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &tm);
    // An empty value is printed as "-", so the field still shows on the line.
    auto field = [](const std::string& s) { return s.empty() ? std::string("-") : printableUtf8(s); };
    char tail[64];
    // A negative duration is printed as 0.0ms.
    std::snprintf(tail, sizeof tail, " %d %zu %.1fms", e.status, e.bytes, e.milliseconds < 0 ? 0.0 : e.milliseconds);
    // A raw first line has its spaces escaped too, so it stays one field; an empty target still
    // prints "-".
    const std::string target = e.rawTarget ? printableUtf8(e.target, true) : field(e.target);
    return std::string(when) + " " + field(e.client) + " " + field(e.method) + " " + (target.empty() ? "-" : target) +
           tail;
}

void writeLogLine(const LogEntry& entry) {
    // The mutex is static, so it is shared by every call. The line is built before the lock is
    // taken, keeping formatting outside it, and the flush makes each line appear at once.
    static std::mutex mutex;
    const std::string line = formatLogLine(entry) + "\n";
    std::lock_guard<std::mutex> lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace vorla::rank
