// Drawing a text from several faces; see glyph_faces.h.
#include "surface/sdl/glyph_faces.h"

#include <algorithm>

#include "surface/text_encoding.h"

namespace vorla {

namespace {

// The code point at s[i], moving i past it.
Uint32 next(const std::string& s, size_t& i) {
    // Reads the lead byte, asks utf8SequenceLength for the sequence length n, and masks the lead
    // byte with 0x7F >> n to keep its payload bits. For "→" (E2 86 92), n is 3 and the mask is
    // 0x0F, giving 0x2; then 0x86 and 0x92 add six bits each, giving 0x2192.
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = utf8SequenceLength(c);
    Uint32 cp = n == 1 ? c : c & (0x7F >> n);
    // A sequence cut short by the end of s yields only the bits read; i still moves n bytes, which
    // may take it past the end and so ends the callers' loops.
    for (size_t k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    return cp;
}

bool isArrow(Uint32 cp) { return cp >= 0x2190 && cp <= 0x21FF; }

// Puts the ink of s into out at (x, y). The runs share one colour, so where
// they overlap (a tall glyph of one line reaching into the next) the stronger
// ink wins and nothing already drawn is wiped by a run's empty pixels.
void stamp(SDL_Surface* s, SDL_Surface* out, int x, int y) {
    // Pixels are read as Uint32 with alpha in the top byte, so only ARGB8888 runs are stamped;
    // render creates out in that format too.
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_LockSurface(s) != 0) return;
    if (SDL_LockSurface(out) == 0) {
        // Starting at max(0, -y) skips rows of a run placed above out, which happens when a run's
        // face has a larger ascent than the text's own face on the first line.
        for (int sy = std::max(0, -y); sy < s->h && y + sy < out->h; ++sy) {
            auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + sy * s->pitch);
            auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + (y + sy) * out->pitch);
            for (int sx = std::max(0, -x); sx < s->w && x + sx < out->w; ++sx)
                if ((from[sx] >> 24) > (to[x + sx] >> 24)) to[x + sx] = from[sx];
        }
        SDL_UnlockSurface(out);
    }
    SDL_UnlockSurface(s);
}

// Only fonts whose file path contains "/arphic/" get the arrow substitution in faceFor.
bool arphic(const Font& font) { return fontFileFor(font.face).path.find("/arphic/") != std::string::npos; }

}  // namespace

const std::vector<std::string>& fallbackFaces() {
    // The order decides: the first face here that has the glyph draws it.
    static const std::vector<std::string> faces{"SimSun", "KaiTi", "WenQuanYi Zen Hei", "DejaVu Sans"};
    return faces;
}

// Characters below 0x20 stay in the own face with no search. Otherwise the order is: an arrow
// under an arphic face goes to Zen Hei, then the own face, then each fallback in turn, and last
// the own face anyway.
TTF_Font* GlyphFaces::faceFor(Uint32 cp, const Font& font) {
    TTF_Font* own = fonts_.get(font);
    if (cp < 0x20) return own;
    // Same size, bold and italic, only the face swapped; nullptr when that font does not open or
    // lacks the glyph.
    auto from = [&](const std::string& face) -> TTF_Font* {
        Font other = font;
        other.face = face;
        TTF_Font* f = fonts_.get(other);
        return f && TTF_GlyphIsProvided32(f, cp) ? f : nullptr;
    };
    if (isArrow(cp) && arphic(font))
        if (TTF_Font* f = from("WenQuanYi Zen Hei")) return f;
    if (own && TTF_GlyphIsProvided32(own, cp)) return own;
    for (const std::string& face : fallbackFaces())
        if (TTF_Font* f = from(face)) return f;
    return own;  // nobody has it: the face's own box
}

// Consecutive characters from the same face merge into one run, and their bytes are copied
// unchanged from start to i.
std::vector<TextRun> GlyphFaces::runs(const std::string& line, const Font& font) {
    std::vector<TextRun> out;
    for (size_t i = 0; i < line.size();) {
        const size_t start = i;
        TTF_Font* f = faceFor(next(line, i), font);
        // With no face at all the character is dropped; i has already moved past it, so the loop
        // still advances.
        if (!f) continue;
        if (out.empty() || out.back().face != f) out.push_back({f, std::string()});
        out.back().text.append(line, start, i - start);
    }
    return out;
}

bool GlyphFaces::allInOwnFace(const std::string& text, const Font& font) {
    TTF_Font* own = fonts_.get(font);
    for (size_t i = 0; i < text.size();)
        if (faceFor(next(text, i), font) != own) return false;
    return true;
}

// Sums the runs' measured widths; a run that fails to measure adds 0.
int GlyphFaces::width(const std::string& line, const Font& font) {
    int total = 0;
    for (const TextRun& r : runs(line, font)) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(r.face, r.text.c_str(), &w, &h) == 0) total += w;
    }
    return total;
}

SDL_Surface* GlyphFaces::render(const std::vector<std::string>& lines, const Font& font, SDL_Color fg,
                                int alignment) {
    TTF_Font* own = fonts_.get(font);
    if (!own || lines.empty()) return nullptr;
    // Line height and baseline come from the own face for every line, whatever faces the runs use.
    const int skip = TTF_FontLineSkip(own), ascent = TTF_FontAscent(own);
    std::vector<int> widths;
    for (const std::string& l : lines) widths.push_back(width(l, font));
    // With every line empty the surface still gets width 1.
    const int w = std::max(1, *std::max_element(widths.begin(), widths.end()));
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, skip * int(lines.size()), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    for (size_t n = 0; n < lines.size(); ++n) {
        int x = alignment == 1 ? w - widths[n] : alignment == 2 ? (w - widths[n]) / 2 : 0;
        // Every run sits on the line's baseline, whatever its face's ascent.
        const int baseline = int(n) * skip + ascent;
        for (const TextRun& r : runs(lines[n], font)) {
            SDL_Surface* s = TTF_RenderUTF8_Blended(r.face, r.text.c_str(), fg);
            if (!s) continue;
            // If the own ascent is 12 and the run's face ascent is 14, the run's top lands 2
            // pixels above its line; on the first line that is y = -2, which stamp clips.
            stamp(s, out, x, baseline - TTF_FontAscent(r.face));
            x += s->w;
            SDL_FreeSurface(s);
        }
    }
    // The caller owns the returned surface and frees it.
    return out;
}

}  // namespace vorla
