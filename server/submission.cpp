// Parsing and checking the ranking GET.
#include "server/submission.h"

#include "frontend/player_name.h"
#include "records/ledger.h"
#include "records/md5.h"
#include "surface/text_encoding.h"

namespace vorla::rank {

namespace {

// True only for a non-empty run of ASCII digits, so a sign, a space or an empty string fails.
bool allDigits(const std::string& s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return !s.empty();
}

// Control characters have no place in a name or a date, and would let a
// client forge lines in the request log.
bool hasControl(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

}  // namespace

// Upper and lower case both count, so %4a and %4A decode alike.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> percentDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // An escape needs two more characters: "%4" (size 2) at i=0 gives 2 >= 2 and is refused,
        // while "%4a" passes.
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // Two hex digits make one byte, e.g. "4a" gives 4*16+10 = 74. The byte can be anything,
        // NUL or a control character included, so later checks look at the decoded text.
        out += char(hi * 16 + lo);
        i += 2;
    }
    return out;
}

std::optional<std::map<std::string, std::string>> parseQuery(const std::string& target) {
    std::map<std::string, std::string> query;
    // With no '?' the result is an empty map rather than a failure, and checkSubmission then
    // reports the first missing key.
    const size_t mark = target.find('?');
    if (mark == std::string::npos) return query;
    std::string rest = target.substr(mark + 1);
    if (const size_t hash = rest.find('#'); hash != std::string::npos) rest.resize(hash);
    size_t start = 0;
    // The <= lets the pair after the last '&' be read. Empty pairs, from "a=1&&b=2" or a trailing
    // '&', are skipped.
    while (start <= rest.size()) {
        size_t end = rest.find('&', start);
        if (end == std::string::npos) end = rest.size();
        const std::string pair = rest.substr(start, end - start);
        if (!pair.empty()) {
            // A pair without '=' gets an empty value, so "?x" yields x with "".
            const size_t eq = pair.find('=');
            auto key = percentDecode(pair.substr(0, eq));
            auto value = percentDecode(eq == std::string::npos ? "" : pair.substr(eq + 1));
            if (!key || !value) return std::nullopt;
            if (!query.emplace(*key, *value).second) return std::nullopt;
        }
        start = end + 1;
    }
    return query;
}

std::optional<std::string> nameToUtf8(const std::string& bytes) {
    // Bytes that already form valid UTF-8 are kept as they are, even if they were meant as GBK.
    if (isValidUtf8(bytes)) return bytes;
    return gbkToUtf8(bytes);
}

size_t utf8Length(const std::string& text) {
    size_t n = 0;
    // Steps by each lead byte's sequence length, so the count is right only for valid UTF-8, such
    // as what nameToUtf8 returns.
    for (size_t i = 0; i < text.size(); i += utf8SequenceLength(static_cast<unsigned char>(text[i]))) ++n;
    return n;
}

bool isDifficulty(const std::string& t) { return t == "Easy" || t == "Normal" || t == "Hard" || t == "Lunatic"; }
bool isCharacter(const std::string& t) { return t == "Tavi" || t == "Pelora"; }

std::string saltFor(const std::string& scoreText) {
    md5 engine;  // one per call: the digest object keeps state while it works
    // The key is appended after the score digits, so the salt covers the score text and nothing
    // else.
    return engine.Md5_String_Calc(scoreText + kSigningKey);
}

Verdict checkSubmission(const std::string& target) {
    Verdict v;
    const auto parsed = parseQuery(target);
    if (!parsed) {
        v.reason = "malformed query";
        return v;
    }
    const auto& q = *parsed;
    // Keys are checked in this order, and the first absent one names the failure.
    static const char* const kKeys[] = {"game", "mode", "name", "score", "time",
                                        "salt", "difficulty", "character", "sheep"};
    for (const char* key : kKeys) {
        if (!q.count(key)) {
            v.reason = std::string("missing ") + key;
            return v;
        }
    }
    // Rejections made through this keep the default status 400.
    auto bad = [&v](const char* reason) {
        v.reason = reason;
        return v;
    };
    if (q.at("game") != "vorla") return bad("unknown game");
    if (q.at("mode") != "get") return bad("unknown mode");

    const std::string& score = q.at("score");
    // Eighteen digits stay below the long long maximum, so the stoll calls at the end cannot
    // overflow. Leading zeros pass: "007" stores 7, while scoreText keeps "007" for the salt.
    if (!allDigits(score) || score.size() > kMaxScoreDigits) return bad("score must be 1-18 digits");
    const std::string& sheep = q.at("sheep");
    if (!allDigits(sheep) || sheep.size() > kMaxScoreDigits) return bad("sheep must be a whole number");
    if (!isDifficulty(q.at("difficulty"))) return bad("unknown difficulty");
    if (!isCharacter(q.at("character"))) return bad("unknown character");

    const auto name = nameToUtf8(q.at("name"));
    if (!name) return bad("name is neither UTF-8 nor GBK");
    // Counts code points after conversion, not bytes: a 32-character CJK name can take 96 bytes.
    const size_t length = utf8Length(*name);
    if (length < 1 || length > kMaxNameCharacters) return bad("name must be 1-32 characters");
    if (hasControl(*name)) return bad("name holds control characters");
    // The game refuses the same names, so no player is turned away here for
    // a name it took.
    if (!isReadableName(*name)) return bad("name shows nothing, starts invisible or reorders text");

    const std::string& time = q.at("time");
    // Time is limited in bytes rather than characters, and unlike the name it is never converted
    // from GBK.
    if (time.empty() || time.size() > kMaxTimeBytes || !isValidUtf8(time) || hasControl(time))
        return bad("malformed time");

    const std::string& salt = q.at("salt");
    // A salt of the wrong length is malformed (400). Only a 32-character salt that does not match
    // gets 403.
    if (salt.size() != 32) return bad("malformed salt");
    if (salt != saltFor(score)) {
        v.status = 403;
        v.reason = "wrong salt";
        return v;
    }

    v.status = 200;
    v.reason = "OK";
    v.submission.name = *name;
    v.submission.scoreText = score;
    v.submission.score = std::stoll(score);
    v.submission.time = time;
    v.submission.difficulty = q.at("difficulty");
    v.submission.character = q.at("character");
    v.submission.sheep = std::stoll(sheep);
    return v;
}

}  // namespace vorla::rank
