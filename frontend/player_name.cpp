/*
 * Checks player names held as UTF-8, walking each string one sequence at a time by the length its
 * lead byte gives. nameCharacters and hasControlCharacter look only at lead bytes and the byte
 * after, while isReadableName first turns the text into code points and then judges those. The
 * options screen uses them on each typed character and on the name before saving.
 */
#include "frontend/player_name.h"

#include <vector>

#include "surface/text_encoding.h"

namespace vorla {

std::size_t nameCharacters(const std::string& utf8) {
    std::size_t n = 0;
    // Counts sequences, not bytes: "李a" is three bytes but two characters.
    for (std::size_t i = 0; i < utf8.size(); i += utf8SequenceLength(static_cast<unsigned char>(utf8[i]))) ++n;
    return n;
}

bool hasControlCharacter(const std::string& utf8) {
    for (std::size_t i = 0; i < utf8.size(); i += utf8SequenceLength(static_cast<unsigned char>(utf8[i]))) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20 || c == 0x7F) return true;
        // A 0xC2 lead followed by a byte below 0xA0 encodes U+0080 to U+009F, the C1 controls.
        if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) return true;
    }
    return false;
}

namespace {

// The code points of valid UTF-8.
std::vector<char32_t> codePoints(const std::string& utf8) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t n = utf8SequenceLength(lead);
        // The mask keeps the lead's payload bits: for n = 2, 0x7F >> 2 = 0x1F keeps five bits; for
        // n = 3, 0x0F keeps four.
        char32_t cp = n == 1 ? lead : lead & (0x7F >> n);
        // The bound stops at the string's end when the last sequence is cut short.
        for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

bool reordering(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

// Draws nothing at all: format controls, fillers, joiners, variation selectors.
bool invisible(char32_t c) {
    return c == 0x00AD || c == 0x034F || c == 0x061C || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 ||
           (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) || reordering(c) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF ||
           c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8) || (c >= 0x1D173 && c <= 0x1D17A) ||
           (c >= 0xE0000 && c <= 0xE0FFF);
}

bool space(char32_t c) {
    return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

bool isReadableName(const std::string& utf8) {
    const std::vector<char32_t> cps = codePoints(utf8);
    if (cps.empty() || invisible(cps.front())) return false;
    bool visible = false;
    for (char32_t c : cps) {
        // A direction override anywhere rejects the whole name, not only at its start.
        if (reordering(c)) return false;
        visible = visible || (!invisible(c) && !space(c));
    }
    // True only if some code point is neither invisible nor a space, so a name of just U+3000 is
    // refused.
    return visible;
}

}  // namespace vorla
