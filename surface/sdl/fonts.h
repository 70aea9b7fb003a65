// The fonts the window's design names, opened from the Debian font packages:
// a Ming face for SimSun, a Kai face for KaiTi, bold Kai for the calligraphic
// "display" face and DejaVu Sans for the window's default font.
#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>

#include "surface/controls.h"

namespace vorla {

// A font file and the face inside it.
struct FontFile {
    std::string path;
    long index = 0;
};

// The file for a face name of the design (or "WenQuanYi Zen Hei" and
// "DejaVu Sans", the faces characters fall back to), falling back to DejaVu Sans (and to
// any other installed face) when the preferred package is missing. Empty path
// when no usable font exists at all.
FontFile fontFileFor(const std::string& face);

// Font points at 96 dpi, as pixels.
int fontPixels(double points);

class Fonts {
public:
    Fonts() = default;
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The opened font with its size and style, or nullptr when none can be
    // opened (text is then not drawn; the reason goes to stderr once).
    TTF_Font* get(const Font& font);

private:
    using Key = std::tuple<std::string, int, int>;  // face, pixels, style
    std::map<Key, TTF_Font*> open_;
};

}  // namespace vorla
