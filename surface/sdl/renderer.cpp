// Drawing the control model; see renderer.h.
#include "surface/sdl/renderer.h"

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r;
    if (!SDL_IntersectRect(&a, &b, &r)) r = {a.x, a.y, 0, 0};
    return r;
}

std::uint32_t argb(Colour c) {
    Colour v = resolveColour(c);
    return 0xFF000000u | (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF);
}

}  // namespace

int toPixels(double twips) { return int(std::lround(twips / kTwipsPerPixel)); }

SDL_Rect letterbox(int w, int h) {
    double scale = std::min(double(w) / kLogicalWidth, double(h) / kLogicalHeight);
    int lw = int(std::lround(kLogicalWidth * scale)), lh = int(std::lround(kLogicalHeight * scale));
    return {(w - lw) / 2, (h - lh) / 2, lw, lh};
}

Renderer::Renderer(SDL_Renderer* renderer) : sdl_(renderer), texts_(renderer, fonts_), textures_(renderer) {
    frame_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kLogicalWidth,
                               kLogicalHeight);
    // Without render targets SDL does the scaling itself, draw call by draw call.
    if (!frame_) SDL_RenderSetLogicalSize(sdl_, kLogicalWidth, kLogicalHeight);
    SDL_RendererInfo info;
    outputKeeps_ = SDL_GetRendererInfo(sdl_, &info) == 0 && info.name && SDL_strcmp(info.name, "software") == 0;
}

Renderer::~Renderer() {
    if (frame_) SDL_DestroyTexture(frame_);
}

void Renderer::frame(const Form1& form, bool design) { frame(form, design, nullptr); }

void Renderer::frame(const Form1& form, bool design, const std::function<void(SDL_Renderer*)>& overlay) {
    int w = kLogicalWidth, h = kLogicalHeight;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    const SDL_Rect whole{0, 0, kLogicalWidth, kLogicalHeight};
    // At the logical size the picture goes straight to the output: no copy.
    const bool straight = !frame_ || (w == kLogicalWidth && h == kLogicalHeight);
    std::vector<DrawnControl> controls = design ? drawnControls(form) : std::vector<DrawnControl>{};
    SDL_Rect area = whole;
    // A picture kept from the last frame needs only what changed since.
    const bool kept = lastValid_ && design == lastDesign_ && w == lastW_ && h == lastH_ && !overlay &&
                      (!straight || (frame_ && outputKeeps_));
    if (kept) area = damagedArea(lastControls_, controls);
    lastControls_ = std::move(controls);
    lastDesign_ = design;
    lastW_ = w;
    lastH_ = h;
    // The overlay is not part of the model: the next frame draws over it all.
    lastValid_ = !overlay;
    lastDrawn_ = area;
    if (straight) {
        if (!frame_) {
            // SDL scales each draw call here; the bars beside the picture are cleared.
            SDL_RenderSetClipRect(sdl_, nullptr);
            SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
            SDL_RenderClear(sdl_);
        }
        if (area.w > 0 && area.h > 0) draw(form, design, area);
        if (overlay) overlay(sdl_);
        return;
    }
    SDL_SetRenderTarget(sdl_, frame_);
    if (area.w > 0 && area.h > 0) draw(form, design, area);
    if (overlay) overlay(sdl_);
    SDL_SetRenderTarget(sdl_, nullptr);
    SDL_Rect dst = letterbox(w, h);
    // Whole multiples stay crisp; other sizes are smoothed so text stays even.
    bool whole_ = dst.w % kLogicalWidth == 0 && dst.h % kLogicalHeight == 0;
    SDL_SetTextureScaleMode(frame_, whole_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    SDL_RenderCopy(sdl_, frame_, nullptr, &dst);
}

void Renderer::setClip(const SDL_Rect& clip) { SDL_RenderSetClipRect(sdl_, &clip); }

void Renderer::fill(const SDL_Rect& r, Colour c) {
    Colour v = resolveColour(c);
    SDL_SetRenderDrawColor(sdl_, v & 0xFF, v >> 8 & 0xFF, v >> 16 & 0xFF, 255);
    SDL_RenderFillRect(sdl_, &r);
}

void Renderer::draw(const Form1& form, bool design) { draw(form, design, {0, 0, kLogicalWidth, kLogicalHeight}); }

void Renderer::draw(const Form1& form, bool design, const SDL_Rect& area) {
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    const SDL_Rect client = intersect({0, 0, kLogicalWidth, kLogicalHeight}, area);
    setClip(client);
    fill(client, syscolor::ButtonFace);
    if (!design) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    // Panels are opaque screens: whatever order things were created or moved
    // in, no form-level control shows through one.
    drawChildren(form, 0, 0, client, false);
    drawChildren(form, 0, 0, client, true);
    SDL_RenderSetClipRect(sdl_, nullptr);
    texts_.endFrame();
}

void Renderer::drawChildren(const Container& c, int ox, int oy, const SDL_Rect& clip, bool panels) {
    for (auto it = c.children.rbegin(); it != c.children.rend(); ++it) {
        const Control& child = **it;
        if (!child.Visible) continue;
        if ((child.kind == ControlKind::PictureBox) != panels) continue;
        drawControl(child, ox, oy, clip);
    }
}

void Renderer::drawControl(const Control& c, int ox, int oy, const SDL_Rect& clip) {
    SDL_Rect r{ox + toPixels(c.Left), oy + toPixels(c.Top), toPixels(c.Width), toPixels(c.Height)};
    switch (c.kind) {
        case ControlKind::Label: drawLabel(static_cast<const Label&>(c), r, clip); break;
        case ControlKind::Image: drawImage(static_cast<const Image&>(c), r); break;
        case ControlKind::Shape: drawShape(static_cast<const Shape&>(c), r); break;
        case ControlKind::PictureBox: drawPanel(static_cast<const PictureBox&>(c), r, clip); break;
        case ControlKind::Frame: drawFrame(static_cast<const Frame&>(c), r, clip); break;
    }
}

void Renderer::drawLabel(const Label& l, const SDL_Rect& r, const SDL_Rect& clip) {
    SDL_Rect inner = intersect(r, clip);
    if (inner.w <= 0 || inner.h <= 0) return;
    setClip(inner);
    if (l.BackStyle == 1) fill(r, l.BackColor);
    const TextCache::Text* t = texts_.get(l.Caption, l.font, l.ForeColor, r.w, l.Alignment);
    if (t) {
        int x = r.x;
        if (l.Alignment == 1) x = r.x + r.w - t->w;
        if (l.Alignment == 2) x = r.x + (r.w - t->w) / 2;
        // The ink keeps off the box's outer columns: a glyph whose stroke lands
        // there merges with a line drawn along the box (the field's border runs
        // down the left edge of the enemy's name) and looks cut.
        if (t->inkRight >= 0) {
            if (l.Alignment == 0 && x + t->inkLeft <= r.x) x = r.x + 1 - t->inkLeft;
            if (l.Alignment == 1 && x + t->inkRight >= r.x + r.w - 1) x = r.x + r.w - 2 - t->inkRight;
        }
        SDL_Rect dst{x, r.y, t->w, t->h};
        SDL_RenderCopy(sdl_, t->texture, nullptr, &dst);
    }
    setClip(clip);
}

void Renderer::drawImage(const Image& img, const SDL_Rect& r) {
    PictureRef pic = img.picture();
    SDL_Texture* t = textures_.picture(pic);
    if (!t) return;
    SDL_Rect dst = img.Stretch ? r : SDL_Rect{r.x, r.y, pic->width, pic->height};
    SDL_RenderCopy(sdl_, t, nullptr, &dst);
}

void Renderer::drawShape(const Shape& s, const SDL_Rect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    // The inside shows the fill when it is solid, else the back colour when
    // the back style is opaque, else what lies behind.
    std::uint32_t inside = 0;
    if (s.FillStyle == 0)
        inside = argb(s.FillColor);
    else if (s.BackStyle == 1)
        inside = argb(s.BackColor);
    std::uint32_t border = s.BorderStyle != 0 ? argb(s.BorderColor) : 0;

    SDL_Rect box = r;
    if (s.shape == Shape::Square || s.shape == Shape::Circle) {
        int side = std::min(r.w, r.h);
        box = {r.x + (r.w - side) / 2, r.y + (r.h - side) / 2, side, side};
    }
    if (s.shape == Shape::Oval || s.shape == Shape::Circle) {
        if (!inside && !border) return;
        if (SDL_Texture* t = textures_.ellipse(box.w, box.h, inside, border)) SDL_RenderCopy(sdl_, t, nullptr, &box);
        return;
    }
    if (inside) {
        SDL_SetRenderDrawColor(sdl_, inside >> 16 & 0xFF, inside >> 8 & 0xFF, inside & 0xFF, 255);
        SDL_RenderFillRect(sdl_, &box);
    }
    if (border) {
        SDL_SetRenderDrawColor(sdl_, border >> 16 & 0xFF, border >> 8 & 0xFF, border & 0xFF, 255);
        SDL_RenderDrawRect(sdl_, &box);
    }
}

void Renderer::drawPanel(const PictureBox& p, const SDL_Rect& r, const SDL_Rect& clip) {
    SDL_Rect inner = intersect(r, clip);
    if (inner.w <= 0 || inner.h <= 0) return;
    setClip(inner);
    fill(r, p.BackColor);
    if (SDL_Texture* t = textures_.picture(p.Picture)) {
        SDL_Rect dst{r.x, r.y, p.Picture->width, p.Picture->height};
        SDL_RenderCopy(sdl_, t, nullptr, &dst);
    }
    drawChildren(p, r.x, r.y, inner, false);
    drawChildren(p, r.x, r.y, inner, true);
    setClip(clip);
}

void Renderer::drawFrame(const Frame& f, const SDL_Rect& r, const SDL_Rect& clip) {
    SDL_Rect inner = intersect(r, clip);
    if (inner.w <= 0 || inner.h <= 0) return;
    setClip(inner);
    fill(r, f.BackColor);
    const TextCache::Text* t = texts_.get(f.Caption, f.font, f.ForeColor, std::max(1, r.w - 16), 0);
    // An etched group line running through the middle of the caption.
    int lineY = r.y + (t ? t->h / 2 : 0);
    SDL_Rect dark{r.x, lineY, r.w - 1, r.y + r.h - lineY - 1};
    SDL_Rect light{r.x + 1, lineY + 1, r.w - 1, r.y + r.h - lineY - 1};
    SDL_SetRenderDrawColor(sdl_, 255, 255, 255, 255);
    SDL_RenderDrawRect(sdl_, &light);
    SDL_SetRenderDrawColor(sdl_, 160, 160, 160, 255);
    SDL_RenderDrawRect(sdl_, &dark);
    if (t) {
        SDL_Rect dst{r.x + 8, r.y, t->w, t->h};
        SDL_Rect gap{dst.x - 2, dst.y, dst.w + 4, dst.h};
        fill(gap, f.BackColor);
        SDL_RenderCopy(sdl_, t->texture, nullptr, &dst);
    }
    drawChildren(f, r.x, r.y, inner, false);
    drawChildren(f, r.x, r.y, inner, true);
    setClip(clip);
}

}  // namespace vorla
