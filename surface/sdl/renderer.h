// Draws the window's control model with SDL. It only reads the model: every
// frame shows the controls exactly as the game left them. The drawing is done
// at the window's logical size (600 × 492 pixels, 15 twips a pixel): straight
// into a window of that size, otherwise into a frame texture, which is then
// scaled to the real window with the aspect ratio kept and black bars beside
// or above it.
#pragma once

#include <SDL.h>

#include <functional>

#include "surface/form1.h"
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
    // present. Without `design` only the form's background is drawn.
    void frame(const Form1& form, bool design = true);
    // The same, with `overlay` drawn over the model at logical size.
    void frame(const Form1& form, bool design, const std::function<void(SDL_Renderer*)>& overlay);

    // Draws the model at logical size into the current target: the form's own
    // controls back to front, then the panels back to front over them, each
    // with its contents. Without `design`, the background alone.
    void draw(const Form1& form, bool design = true);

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
};

}  // namespace vorla
