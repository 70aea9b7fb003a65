// Caption textures; see text_cache.h.
#include "surface/sdl/text_cache.h"

#include <algorithm>

#include "surface/sdl/text_wrap.h"
#include "surface/text_encoding.h"

namespace vorla {

namespace {

bool providesAll(TTF_Font* f, const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        const size_t n = utf8SequenceLength(c);
        Uint32 cp = n == 1 ? c : c & (0x7F >> n);
        for (size_t k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x20 && !TTF_GlyphIsProvided32(f, cp)) return false;
    }
    return true;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, Fonts& fonts, size_t capacity)
    : renderer_(renderer), fonts_(fonts), capacity_(capacity) {}

TextCache::~TextCache() {
    for (auto& [key, text] : entries_)
        if (text.texture) SDL_DestroyTexture(text.texture);
}

const TextCache::Text* TextCache::get(const std::string& fullCaption, const Font& font, Colour colour,
                                      int wrapWidth, int alignment) {
    if (fullCaption.empty()) return nullptr;
    const std::string caption = clipCaption(fullCaption);
    std::string key = caption;
    key += '\0';
    key += font.face + '\0' + std::to_string(font.size) + (font.bold ? "b" : "") + (font.italic ? "i" : "") +
           '\0' + std::to_string(colour) + '\0' + std::to_string(wrapWidth) + '\0' + std::to_string(alignment);
    auto it = entries_.find(key);
    if (it == entries_.end()) it = entries_.emplace(key, make(caption, font, colour, wrapWidth, alignment)).first;
    it->second.lastUsed = frame_;
    return it->second.texture ? &it->second : nullptr;
}

void TextCache::endFrame() {
    if (entries_.size() > capacity_) {
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->second.lastUsed < frame_) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }
    ++frame_;
}

TTF_Font* TextCache::faceFor(const std::string& caption, const Font& font) {
    TTF_Font* f = fonts_.get(font);
    // Should the window's default face lack Chinese (the Ming face missing),
    // such captions take the Ming face at the same size rather than boxes.
    if (f && font.face.empty() && !providesAll(f, caption)) {
        Font ming = font;
        ming.face = "SimSun";
        if (TTF_Font* m = fonts_.get(ming)) f = m;
    }
    return f;
}

int TextCache::width(const std::string& text, const Font& font) {
    if (!glyphs_.allInOwnFace(text, font)) return glyphs_.width(text, font);
    TTF_Font* f = faceFor(text, font);
    int w = 0, h = 0;
    if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

namespace {

// The first and last columns of a rendered text that hold any ink, from its
// alpha; -1 for the last when there is none.
void inkColumns(SDL_Surface* s, int& left, int& right) {
    left = s->w;
    right = -1;
    if (s->format->BytesPerPixel != 4 || SDL_LockSurface(s) != 0) {
        left = 0;
        right = s->w - 1;
        return;
    }
    const Uint32 amask = s->format->Amask;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if (row[x] & amask) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    }
    SDL_UnlockSurface(s);
    if (right < 0) left = 0;
}

}  // namespace

TextCache::Text TextCache::make(const std::string& caption, const Font& font, Colour colour, int wrapWidth,
                                int alignment) {
    Text text;
    TTF_Font* f = faceFor(caption, font);
    if (!f) return text;
    // Characters from other faces than the caption's own: drawn run by run.
    const bool mixed = !glyphs_.allInOwnFace(caption, font);
    // Lines are measured upright: the slant of italic text hangs over the
    // end of the line without pushing the last character to the next one.
    TTF_Font* upright = f;
    if (font.italic) {
        Font plain = font;
        plain.italic = false;
        if (f != fonts_.get(font)) plain.face = "SimSun";
        if (TTF_Font* p = fonts_.get(plain)) upright = p;
    }
    Font uprightFont = font;
    uprightFont.italic = false;
    auto measure = [&](const std::string& s) {
        if (mixed) return glyphs_.width(s, uprightFont);
        int w = 0, h = 0;
        TTF_SizeUTF8(upright, s.c_str(), &w, &h);
        return w;
    };
    std::vector<std::string> lines = wrapText(caption, wrapWidth < 1 ? 1 : wrapWidth, measure);
    if (lines.size() > kMaxCaptionLines) lines.resize(kMaxCaptionLines);
    std::string joined;
    for (const std::string& line : lines) {
        if (!joined.empty()) joined += '\n';
        joined += line.empty() ? " " : line;  // keeps empty lines their height
    }
    // A line of nothing but spaces or an all-empty caption renders as nothing.
    if (joined.find_first_not_of(" \n") == std::string::npos) return text;
    const Colour c = resolveColour(colour);
    SDL_Color fg{Uint8(c & 0xFF), Uint8((c >> 8) & 0xFF), Uint8((c >> 16) & 0xFF), 255};
    if (mixed) return finish(text, glyphs_.render(lines, font, fg, alignment));

    TTF_SetFontWrappedAlign(f, alignment == 1 ? TTF_WRAPPED_ALIGN_RIGHT
                               : alignment == 2 ? TTF_WRAPPED_ALIGN_CENTER
                                                : TTF_WRAPPED_ALIGN_LEFT);
    // wrapLength 0: break only at the newlines placed above.
    return finish(text, TTF_RenderUTF8_Blended_Wrapped(f, joined.c_str(), fg, 0));
}

TextCache::Text TextCache::finish(Text text, SDL_Surface* s) {
    if (!s) return text;
    text.texture = SDL_CreateTextureFromSurface(renderer_, s);
    text.w = s->w;
    text.h = s->h;
    inkColumns(s, text.inkLeft, text.inkRight);
    SDL_FreeSurface(s);
    if (text.texture) SDL_SetTextureBlendMode(text.texture, SDL_BLENDMODE_BLEND);
    return text;
}

}  // namespace vorla
