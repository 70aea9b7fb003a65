// What the game's ranking GET carries, and the checks a submission must pass
// before it is stored. Pure: no sockets, no database, so it can be fuzzed.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace vorla::rank {

struct Submission {
    std::string name;        // UTF-8, 1-32 characters
    long long score = 0;     // 1-18 digits, so it always fits
    std::string scoreText;   // the digits as sent (the salt signs these)
    std::string time;        // the client's own date and time, as sent
    std::string difficulty;  // "Easy" .. "Lunatic"
    std::string character;   // "Tavi" or "Pelora"
    long long sheep = 0;
};

// The query of a request target ("/index.php?a=1&b=2"), each key and value
// percent-decoded. Empty optional when the query is malformed: a bad escape or
// a key given twice (which value would count is anyone's guess).
std::optional<std::map<std::string, std::string>> parseQuery(const std::string& target);

// The value of a hexadecimal digit, -1 for any other character.
int hexDigit(char c);

// %XX escapes decoded; '+' stays '+' (the game escapes a space as %20, and a
// client that escapes nothing sends '+' for a plus). Empty optional for a
// truncated or non-hexadecimal escape.
std::optional<std::string> percentDecode(const std::string& text);

// A name as it arrived: UTF-8 when it is valid UTF-8, else GBK converted to
// UTF-8 (clients that send the raw bytes of a GBK name). Empty optional when it
// is neither.
std::optional<std::string> nameToUtf8(const std::string& bytes);

// Counts characters (code points) of valid UTF-8.
size_t utf8Length(const std::string& text);

inline constexpr size_t kMaxNameCharacters = 32;
inline constexpr size_t kMaxTimeBytes = 64;
inline constexpr size_t kMaxScoreDigits = 18;

struct Verdict {
    int status = 400;    // 200 when acceptable, 400 malformed, 403 wrong salt
    std::string reason;  // short text for the answer body and the log
    Submission submission;
};

// Checks a ranking GET's target exactly as the game sends it.
Verdict checkSubmission(const std::string& target);

// The salt the game sends for a score caption: its digest with the signing key.
std::string saltFor(const std::string& scoreText);

bool isDifficulty(const std::string& text);
bool isCharacter(const std::string& text);

}  // namespace vorla::rank
