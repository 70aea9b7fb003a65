// Draws the window's control model with SDL. It only reads the model: every
// frame shows the controls exactly as the game left them. The drawing is done
// at the window's logical size (600 × 492 pixels, 15 twips a pixel): straight
// into a window of that size, otherwise into a frame texture, which is then
// scaled to the real window with the aspect ratio kept and black bars beside
// or above it.
#pragma once

#include <SDL.h>

#include <functional>
#include <vector>

#include "surface/form1.h"
#include "surface/sdl/damage.h"
#include "surface/sdl/fonts.h"
#include "surface/sdl/text_cache.h"
#include "surface/sdl/textures.h"

namespace vorla {

constexpr int kLogicalWidth = 600;   // 9000 twips
constexpr int kLogicalHeight = 492;  // 7380 twips

// Twips to whole pixels.
int toPixels(double twips);

// Where the logical picture goes in an output of w × h pixels: as large as
// fits with the aspect ratio kept, centred.
SDL_Rect letterbox(int w, int h);

class Renderer {
public:
    explicit Renderer(SDL_Renderer* renderer);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    ~Renderer();

    // Draws one frame to the whole output, scaled and letterboxed. Does not
    // present. Without `design` only the form's background is drawn. Where
    // the picture drawn last is still there (a software renderer's window
    // or this renderer's own frame texture), only what changed since it is
    // drawn again.
    void frame(const Form1& form, bool design = true);
    // The same, with `overlay` drawn over the model at logical size.
    void frame(const Form1& form, bool design, const std::function<void(SDL_Renderer*)>& overlay);

    // Draws the model at logical size into the current target: the form's own
    // controls back to front, then the panels back to front over them, each
    // with its contents. Without `design`, the background alone.
    void draw(const Form1& form, bool design = true);
    // The same within `area` of the logical picture only.
    void draw(const Form1& form, bool design, const SDL_Rect& area);

    // The next frame draws everything: the output lost its picture (the
    // window was resized, exposed or drawn over).
    void invalidate() { lastValid_ = false; }
    // The part of the logical picture the last frame drew.
    const SDL_Rect& lastDrawn() const { return lastDrawn_; }

    TextCache& texts() { return texts_; }
    // The width in pixels of text drawn on one line in font.
    int textWidth(const std::string& text, const Font& font) { return texts_.width(text, font); }

private:
    void drawChildren(const Container& c, int ox, int oy, const SDL_Rect& clip, bool panels);
    void drawControl(const Control& c, int ox, int oy, const SDL_Rect& clip);
    void drawLabel(const Label& l, const SDL_Rect& r, const SDL_Rect& clip);
    void drawImage(const Image& img, const SDL_Rect& r);
    void drawShape(const Shape& s, const SDL_Rect& r);
    void drawPanel(const PictureBox& p, const SDL_Rect& r, const SDL_Rect& clip);
    void drawFrame(const Frame& f, const SDL_Rect& r, const SDL_Rect& clip);
    void setClip(const SDL_Rect& clip);
    void fill(const SDL_Rect& r, Colour c);

    SDL_Renderer* sdl_;
    Fonts fonts_;
    TextCache texts_;
    Textures textures_;
    SDL_Texture* frame_ = nullptr;  // the logical picture; null when targets are unsupported
    // Whether the output keeps its pixels from one frame to the next when
    // drawn straight into (true for SDL's software renderer, not for a GPU's
    // swapped buffers).
    bool outputKeeps_ = false;
    // The last frame: what it drew from, at what output size, and whether
    // the output still shows it.
    std::vector<DrawnControl> lastControls_;
    bool lastValid_ = false, lastDesign_ = false;
    int lastW_ = 0, lastH_ = 0;
    SDL_Rect lastDrawn_{0, 0, 0, 0};
};

}  // namespace vorla
