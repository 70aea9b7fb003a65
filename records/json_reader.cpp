/*
 * Parses JSON text into a tree of JsonValue nodes and reads typed values back out of it. parseJson
 * checks the byte limit, then runs Reader, a recursive-descent parser that moves one cursor
 * through a reference to the input and fills the caller's JsonValue in place. Reader rejects input
 * nested deeper than kMaxJsonDepth or holding more than kMaxJsonValues values, and any text left
 * after the top value. Numbers keep their source text, and integer() converts and range-checks
 * them only when asked. Each accessor returns nullptr or nullopt when the node has a different
 * type, so callers can chain lookups and check once.
 */
#include "records/json_reader.h"

#include <cstdint>

namespace vorla {

// Members are searched in document order, so when an object repeats a key the first one wins.
const JsonValue* JsonValue::get(const std::string& key) const {
    if (type != Type::Object) return nullptr;
    for (const auto& m : members)
        if (m.first == key) return &m.second;
    return nullptr;
}

// Only plain integers pass: a fraction or exponent such as "1.0" or "1e3" fails the digit test.
// Eighteen digits at most keeps n below 10^18, so the loop cannot overflow long long. For example
// "-42" with low 0 yields nullopt.
std::optional<long long> JsonValue::integer(long long low, long long high) const {
    if (type != Type::Number) return std::nullopt;
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    long long n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    if (negative) n = -n;
    if (n < low || n > high) return std::nullopt;
    return n;
}

std::optional<std::string> JsonValue::string() const {
    if (type != Type::String) return std::nullopt;
    return text;
}

namespace {

class Reader {
public:
    explicit Reader(const std::string& s) : s_(s) {}

    // The whole text must be one value plus whitespace: "1 2" reads the 1 and then fails on the
    // leftover.
    bool document(JsonValue& out) {
        if (!value(out, 0)) return false;
        space();
        return at_ == s_.size();
    }

private:
    void space() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) ++at_;
    }
    // take skips whitespace first, while word matches at the cursor exactly, so a keyword must
    // start where value() left off.
    bool take(char c) {
        space();
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool word(const char* w) {
        const std::string t(w);
        if (s_.compare(at_, t.size(), t) != 0) return false;
        at_ += t.size();
        return true;
    }

    // values_ counts across the whole document, not per branch, so a wide flat array hits
    // kMaxJsonValues as surely as deep nesting hits kMaxJsonDepth. Either limit fails the whole
    // parse.
    bool value(JsonValue& v, int depth) {
        if (depth > kMaxJsonDepth || ++values_ > kMaxJsonValues) return false;
        space();
        if (at_ >= s_.size()) return false;
        const char c = s_[at_];
        if (c == '{') return object(v, depth);
        if (c == '[') return array(v, depth);
        if (c == '"') {
            v.type = JsonValue::Type::String;
            return string(v.text);
        }
        if (c == 't' || c == 'f') {
            v.type = JsonValue::Type::Bool;
            v.boolean = c == 't';
            return word(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            v.type = JsonValue::Type::Null;
            return word("null");
        }
        // Anything else goes to number(), which fails on a character that cannot start a number,
        // such as '+' or a letter.
        return number(v);
    }

    // Accepts an optional minus, digits, an optional fraction and an optional signed exponent,
    // each part needing at least one digit. For example "-1.5e+3" is taken whole and stored as
    // that text, while "1." and "-" fail.
    bool number(JsonValue& v) {
        const size_t start = at_;
        if (at_ < s_.size() && s_[at_] == '-') ++at_;
        auto digits = [this] {
            const size_t from = at_;
            while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
            return at_ > from;
        };
        if (!digits()) return false;
        if (at_ < s_.size() && s_[at_] == '.') {
            ++at_;
            if (!digits()) return false;
        }
        if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
            ++at_;
            if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
            if (!digits()) return false;
        }
        v.type = JsonValue::Type::Number;
        v.text = s_.substr(start, at_ - start);
        return true;
    }

    // Standard UTF-8 encoding: U+00E9 becomes the two bytes C3 A9. Callers pass at most U+10FFFF,
    // the largest value a surrogate pair can form.
    static void utf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    // Consumes exactly four characters and accepts hex digits in either case; fewer than four left
    // fails without reading past the end.
    bool hex4(std::uint32_t& cp) {
        if (at_ + 4 > s_.size()) return false;
        cp = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = s_[at_++];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) return false;
            cp = cp * 16 + std::uint32_t(d);
        }
        return true;
    }

    // Called with the cursor on the opening quote. Raw control characters below 0x20 fail, bytes
    // from 0x80 up are copied unchanged, and running out of input before the closing quote fails.
    bool string(std::string& out) {
        ++at_;  // the opening quote
        while (at_ < s_.size()) {
            const unsigned char c = static_cast<unsigned char>(s_[at_++]);
            if (c == '"') return true;
            if (c < 0x20) return false;
            if (c != '\\') {
                out += char(c);
                continue;
            }
            if (at_ >= s_.size()) return false;
            const char e = s_[at_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    std::uint32_t cp = 0;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xD800 && cp < 0xDC00) {
                        std::uint32_t low = 0;
                        if (!word("\\u") || !hex4(low) || low < 0xDC00 || low >= 0xE000) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp < 0xE000) {
                        return false;  // half a pair
                    }
                    utf8(out, cp);
                    break;
                }
                default: return false;
            }
        }
        return false;
    }

    // "[]" is handled before the loop. A trailing comma as in "[1,]" fails, because value() is
    // then asked to read a ']'.
    bool array(JsonValue& v, int depth) {
        ++at_;
        v.type = JsonValue::Type::Array;
        if (take(']')) return true;
        do {
            v.items.emplace_back();
            if (!value(v.items.back(), depth + 1)) return false;
        } while (take(','));
        return take(']');
    }

    // Keys must be strings and are kept in order, duplicates included; get() returns the first.
    bool object(JsonValue& v, int depth) {
        ++at_;
        v.type = JsonValue::Type::Object;
        if (take('}')) return true;
        do {
            space();
            if (at_ >= s_.size() || s_[at_] != '"') return false;
            std::string key;
            if (!string(key) || !take(':')) return false;
            v.members.emplace_back(std::move(key), JsonValue{});
            if (!value(v.members.back().second, depth + 1)) return false;
        } while (take(','));
        return take('}');
    }

    // Only a reference to the input is held, so a Reader must not outlive the text it reads; in
    // parseJson both live for the same full expression.
    const std::string& s_;
    size_t at_ = 0;
    size_t values_ = 0;
};

}  // namespace

// The size limit is checked before any parsing, so oversized input costs nothing to reject.
std::optional<JsonValue> parseJson(const std::string& text) {
    if (text.size() > kMaxJsonBytes) return std::nullopt;
    JsonValue v;
    if (!Reader(text).document(v)) return std::nullopt;
    return v;
}

}  // namespace vorla
