// Rendered captions as textures, made once per (caption, font, colour, wrap
// width, alignment) and kept while they are in use. Captions that change every
// tick (the graze and sheep counters) push old entries out.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <unordered_map>

#include "surface/controls.h"
#include "surface/sdl/fonts.h"
#include "surface/sdl/glyph_faces.h"

namespace vorla {

class TextCache {
public:
    struct Text {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        int inkLeft = 0, inkRight = -1;  // first and last columns with any ink
        std::uint64_t lastUsed = 0;
    };

    TextCache(SDL_Renderer* renderer, Fonts& fonts, size_t capacity = 400);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The caption wrapped within wrapWidth pixels, its lines aligned (0 left,
    // 1 right, 2 centre) inside the texture. nullptr for empty captions or when
    // no font is available.
    const Text* get(const std::string& caption, const Font& font, Colour colour, int wrapWidth,
                    int alignment);

    // The width in pixels of text drawn on one line in font.
    int width(const std::string& text, const Font& font);

    // Called once per frame: drops what the last frames did not use when the
    // cache has grown past its capacity.
    void endFrame();

    size_t size() const { return entries_.size(); }

private:
    // The opened font a caption in font is drawn with.
    TTF_Font* faceFor(const std::string& caption, const Font& font);
    Text make(const std::string& caption, const Font& font, Colour colour, int wrapWidth, int alignment);
    // The texture of a rendered caption, which it frees.
    Text finish(Text text, SDL_Surface* rendered);

    SDL_Renderer* renderer_;
    Fonts& fonts_;
    GlyphFaces glyphs_{fonts_};
    size_t capacity_;
    std::uint64_t frame_ = 1;
    std::unordered_map<std::string, Text> entries_;
};

}  // namespace vorla
