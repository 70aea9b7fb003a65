// The request log's escaping: whatever a client sends, one printable line.
#include <gtest/gtest.h>

#include "server/request_log.h"

namespace vorla::rank {
namespace {

TEST(RequestLog, OnlyPrintableUtf8Survives) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/api/scores?limit=5", "/api/scores?limit=5"},
        {"/player/小明", "/player/小明"},
        {"a\nb\rc\td", "a\\x0Ab\\x0Dc\\x09d"},
        {"next\xC2\x85line", "next\\xC2\\x85line"},          // C1 NEL
        {"\xE2\x80\xAEreversed", "\\xE2\\x80\\xAEreversed"},  // right-to-left override
        {"\xE2\x80\xA8sep", "\\xE2\\x80\\xA8sep"},            // line separator
        {"bad\xFF\xC3", "bad\\xFF\\xC3"},                     // invalid and truncated
        {"\xC0\xAF", "\\xC0\\xAF"},                           // overlong '/'
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                  // a surrogate
        {"back\\slash", "back\\x5Cslash"},                    // so an escape in the log is always ours
        {"\x7F", "\\x7F"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(printableUtf8(in), out) << out;
}

TEST(RequestLog, LineHasEveryFieldEvenWhenTheHeadNeverCame) {
    LogEntry e;
    e.unixSeconds = 1796000000;
    e.client = "203.0.113.9";
    e.status = 408;
    e.milliseconds = 10000.04;
    EXPECT_EQ(formatLogLine(e), "2026-11-30T00:53:20Z 203.0.113.9 - - 408 0 10000.0ms");
    e.method = "GET";
    e.target = "/\n2026 forged";
    e.status = 200;
    e.bytes = 3;
    EXPECT_EQ(formatLogLine(e), "2026-11-30T00:53:20Z 203.0.113.9 GET /\\x0A2026 forged 200 3 10000.0ms");
}

}  // namespace
}  // namespace vorla::rank
