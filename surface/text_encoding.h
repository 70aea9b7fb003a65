// Text files of the game are GBK with CR LF; inside the program text is UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace vorla {

bool isValidUtf8(const std::string& s);
// Empty optional when the bytes are not valid in the source encoding.
std::optional<std::string> gbkToUtf8(const std::string& gbk);
std::optional<std::string> utf8ToGbk(const std::string& utf8);
// Conversions that never fail: every character the target cannot hold, and
// every byte sequence that is not a character of the source, becomes one "?".
// A GBK double-byte code the converter rejects (a user-defined one such as
// AA A1) is one "?", not two.
std::string gbkToUtf8Lossy(const std::string& gbk);
std::string utf8ToGbkLossy(const std::string& utf8);
// Text a player may have saved from any editor: UTF-8 (with or without a
// byte-order mark) when it is valid UTF-8, GBK otherwise.
std::optional<std::string> decodePlayerText(const std::string& bytes);

// How many bytes the UTF-8 sequence led by byte c claims, judged by the lead
// byte alone; 1 for a byte that cannot lead one, so a walk always moves on.
constexpr size_t utf8SequenceLength(unsigned char c) {
    return c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
}

// Display columns of a UTF-8 text: one for ASCII, two for anything else (what
// GBK holds outside ASCII is double-byte, and the fonts draw it full-width).
size_t displayColumns(const std::string& utf8);

}  // namespace vorla
