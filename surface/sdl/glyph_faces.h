// Which face draws each character of a text. A character the text's own face
// lacks is drawn from the first face that has it (a player name in a script
// the Chinese faces do not cover), and the arrows, which the Ming and Kai
// faces draw edge to edge so that "→←" runs together into "—×—", come from
// Zen Hei, whose arrows stand apart. A text whose characters all come from
// its own face is drawn in one piece as before.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "surface/controls.h"
#include "surface/sdl/fonts.h"

namespace vorla {

// A stretch of text drawn from one face.
struct TextRun {
    TTF_Font* face;
    std::string text;
};

class GlyphFaces {
public:
    explicit GlyphFaces(Fonts& fonts) : fonts_(fonts) {}

    // The face that draws code point cp of a text in font; nullptr when no
    // font can be opened.
    TTF_Font* faceFor(Uint32 cp, const Font& font);
    // The line in runs of one face each.
    std::vector<TextRun> runs(const std::string& line, const Font& font);
    // True when every character of text comes from font's own face.
    bool allInOwnFace(const std::string& text, const Font& font);
    // Width in pixels of the line drawn so.
    int width(const std::string& line, const Font& font);
    // The lines drawn one under the other in colour fg, each aligned (0 left,
    // 1 right, 2 centre) within the widest; nullptr when nothing is drawn.
    SDL_Surface* render(const std::vector<std::string>& lines, const Font& font, SDL_Color fg, int alignment);

private:
    Fonts& fonts_;
};

// The faces tried, in order, for a character a text's own face lacks.
const std::vector<std::string>& fallbackFaces();

}  // namespace vorla
