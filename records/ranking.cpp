// Building the ranking request.
#include "records/ranking.h"

#include <cstdlib>

#include "records/ledger.h"
#include "records/md5.h"

namespace vorla {

namespace {
// The host lives in a function-local static, so it is built on first use whatever order statics
// start in; an empty host means none was configured.
std::string& configuredHost() {
    static std::string host;
    return host;
}
}  // namespace

void useRankingHost(const std::string& host) { configuredHost() = host; }

std::string rankingHost() {
    const char* host = std::getenv("VORLA_RANKING_HOST");
    // A variable that is set but empty counts as unset, so the configured host or the built-in one
    // still applies.
    if (host && *host) return host;
    return configuredHost().empty() ? kRankingHost : configuredHost();
}

std::string percentEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // Only the unreserved characters pass as they are; a space and each byte of a multibyte
        // UTF-8 character become %XX.
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            // The high nibble comes first, then the low one, in uppercase: a space (0x20) gives
            // "%20" and the byte 0xE4 gives "%E4".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string rankingUrl(md5& engine, const std::string& host, const RankingEntry& e) {
    // The salt is the MD5 text of the raw score caption joined to the signing key, taken before
    // any encoding; it goes into the URL without percent-encoding.
    const std::string salt = engine.Md5_String_Calc(e.score + kSigningKey);
    return "http://" + host + "/index.php?game=vorla&mode=get&name=" + percentEncode(e.playerName) +
           "&score=" + percentEncode(e.score) + "&time=" + percentEncode(e.time) + "&salt=" + salt +
           "&difficulty=" + percentEncode(e.difficulty) + "&character=" + percentEncode(e.character) +
           "&sheep=" + std::to_string(e.sheep);
}

}  // namespace vorla
