// Line breaking for labels; see text_wrap.h.
#include "surface/sdl/text_wrap.h"

#include <cstdint>

#include "surface/text_encoding.h"

namespace vorla {

namespace {

// Length in bytes of the UTF-8 sequence starting at s[i], and its code point.
size_t decode(const std::string& s, size_t i, char32_t& cp) {
    // Returns at least 1, so callers always move forward; continuation bytes are not checked, only
    // masked into the code point.
    unsigned char c = s[i];
    size_t n = utf8SequenceLength(c);
    // A sequence that its lead byte claims but the string cuts short is read as one byte, so the
    // loop below never reads past the end.
    if (i + n > s.size()) n = 1;
    // For a multi-byte lead the mask keeps only its payload bits: with n = 3 it is 0x7F >> 3 =
    // 0x0F.
    cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return n;
}

// A code point in these ranges becomes a token of its own, so a line may break between any two of
// them.
bool isWide(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || cp >= 0x20000;
}

// Punctuation that must stay on the line of the character before it.
bool isClosing(char32_t cp) {
    switch (cp) {
        case U'，': case U'。': case U'、': case U'！': case U'？': case U'：': case U'；':
        case U'）': case U'」': case U'』': case U'》': case U'〉': case U'】': case U'…':
        case U'”': case U'’': case U'～':
        case U',': case U'.': case U'!': case U'?': case U':': case U';': case U')':
            return true;
        default:
            return false;
    }
}

enum class Kind { Space, Word, Wide };

struct Token {
    Kind kind;
    std::string text;
};

// One paragraph (no newlines) into spaces, Latin words and single wide
// characters, closing punctuation glued to what precedes it.
std::vector<Token> tokenize(const std::string& p) {
    std::vector<Token> out;
    for (size_t i = 0; i < p.size();) {
        char32_t cp;
        size_t n = decode(p, i, cp);
        std::string ch = p.substr(i, n);
        i += n;
        Kind k = cp == U' ' || cp == U'\t' ? Kind::Space : isWide(cp) ? Kind::Wide : Kind::Word;
        // Closing punctuation joins the token before it, even a wide character, so "好，" stays one
        // token; after a space it starts a token of its own.
        if (!out.empty() && k != Kind::Space && isClosing(cp) && out.back().kind != Kind::Space) {
            out.back().text += ch;
        } else if (!out.empty() && k == out.back().kind && k != Kind::Wide) {
            out.back().text += ch;
        } else {
            out.push_back({k, ch});
        }
    }
    return out;
}

void wrapParagraph(const std::string& p, int width, const MeasureText& measure,
                   std::vector<std::string>& lines) {
    // Spaces wait in spaces until the next word arrives, so a break falling on them drops them:
    // "ab cd" too wide for one line gives "ab" and "cd".
    std::string line, spaces;
    for (const Token& t : tokenize(p)) {
        if (t.kind == Kind::Space) {
            spaces += t.text;
            continue;
        }
        std::string candidate = line + spaces + t.text;
        // The first token of a line is always taken, however wide, so every line gets at least one
        // token.
        if (line.empty() || measure(candidate) <= width) {
            line = std::move(candidate);
        } else {
            lines.push_back(line);
            line = t.text;
        }
        spaces.clear();
    }
    // Always pushed, so an empty paragraph still yields one empty line, and trailing spaces never
    // reach a line.
    lines.push_back(line);
}

}  // namespace

std::string clipCaption(const std::string& utf8) {
    std::string out;
    size_t start = 0;
    // Lines after the kMaxCaptionLines-th are dropped along with their newlines.
    for (size_t lines = 0; lines < kMaxCaptionLines && start <= utf8.size(); ++lines) {
        size_t nl = utf8.find('\n', start);
        const size_t end = nl == std::string::npos ? utf8.size() : nl;
        size_t cut = end;
        if (cut - start > kMaxCaptionLineBytes) {
            // From here the cut may only move back toward start, never forward.
            cut = start + kMaxCaptionLineBytes;
            // Never split a character: step back over continuation bytes.
            while (cut > start && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
        }
        if (lines > 0) out += '\n';
        out.append(utf8, start, cut - start);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

std::vector<std::string> wrapText(const std::string& utf8, int width, const MeasureText& measure) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = utf8.find('\n', start);
        std::string p = utf8.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // Removes the CR of a CR LF pair; a lone CR elsewhere stays in the text.
        if (!p.empty() && p.back() == '\r') p.pop_back();
        wrapParagraph(p, width, measure, lines);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace vorla
