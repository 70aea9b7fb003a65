// A small JSON reader for what the ranking server answers. Everything it
// reads came over the network, so it is bounded: the text's size, the depth
// of nesting and the number of values, and it never throws.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorla {

struct JsonValue {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    std::string text;  // String: the decoded UTF-8; Number: the number as written
    std::vector<JsonValue> items;                              // Array
    std::vector<std::pair<std::string, JsonValue>> members;    // Object, in order

    // The member of an object with this key; nullptr when there is none or
    // this is not an object.
    const JsonValue* get(const std::string& key) const;
    // A whole number within [low, high] (written without fraction or
    // exponent); none otherwise. Exact for every 18-digit score.
    std::optional<long long> integer(long long low, long long high) const;
    // The text of a string; none for any other type.
    std::optional<std::string> string() const;
};

inline constexpr size_t kMaxJsonBytes = 256 * 1024;
inline constexpr int kMaxJsonDepth = 16;
inline constexpr size_t kMaxJsonValues = 20000;

// The value the whole text holds; none when it is not JSON or is out of bounds.
std::optional<JsonValue> parseJson(const std::string& text);

}  // namespace vorla
