// Picture and ellipse textures; see textures.h.
#include "surface/sdl/textures.h"

#include <vector>

namespace vorla {

Textures::~Textures() {
    // An entry's texture is null when creating it failed, so each one is checked before it is
    // destroyed.
    for (auto& [p, e] : pictures_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    for (auto& [k, t] : ellipses_)
        if (t) SDL_DestroyTexture(t);
}

SDL_Texture* Textures::picture(const PictureRef& pic) {
    if (!pic || pic->width <= 0 || pic->height <= 0) return nullptr;
    // Looked up by the picture's address; the entry's keep reference stops that address from being
    // freed and reused by another picture.
    auto it = pictures_.find(pic.get());
    if (it != pictures_.end()) return it->second.texture;

    std::vector<std::uint32_t> argb(size_t(pic->width) * pic->height);
    bool anyKey = false;
    for (size_t i = 0; i < argb.size(); ++i) {
        std::uint8_t r = pic->rgb[i * 3], g = pic->rgb[i * 3 + 1], b = pic->rgb[i * 3 + 2];
        bool key = r == kKeyR && g == kKeyG && b == kKeyB;
        anyKey = anyKey || key;
        // A key pixel becomes fully transparent 0; any other pixel is opaque, so (10, 20, 30)
        // becomes 0xFF0A141E.
        argb[i] = key ? 0u : 0xFF000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
    }
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pic->width, pic->height);
    if (t) {
        SDL_UpdateTexture(t, nullptr, argb.data(), pic->width * 4);
        // A picture without transparent pixels (the menu backdrop) is a plain copy.
        SDL_SetTextureBlendMode(t, anyKey ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    }
    // Stored even when t is null, so a texture that failed is not tried again and picture keeps
    // returning null.
    pictures_[pic.get()] = {pic, t};
    return t;
}

SDL_Texture* Textures::ellipse(int w, int h, std::uint32_t fill, std::uint32_t border) {
    if (w <= 0 || h <= 0) return nullptr;
    auto key = std::make_tuple(w, h, fill, border);
    auto it = ellipses_.find(key);
    if (it != ellipses_.end()) return it->second;

    // A pixel belongs to the ellipse when its centre lies inside; it is on the
    // ring when a neighbour's centre lies outside. Aliased, like the design's
    // own shapes.
    const double a = w / 2.0, b = h / 2.0;
    auto inside = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        // Coordinates are scaled so that the ellipse is the unit circle: with w = 4, a = 2, so
        // column 0 has its centre at 0.5 and dx = -0.75.
        double dx = (x + 0.5 - a) / a, dy = (y + 0.5 - b) / b;
        return dx * dx + dy * dy <= 1.0;
    };
    std::vector<std::uint32_t> px(size_t(w) * h, 0u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!inside(x, y)) continue;
            // A neighbour outside the box counts as outside, so pixels touching the box's edge are
            // on the ring.
            bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            // A border with alpha 0 leaves the ring in fill; pixels outside the ellipse stay 0,
            // which is transparent.
            std::uint32_t c = edge && (border >> 24) ? border : fill;
            px[size_t(y) * w + x] = c;
        }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t) {
        SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    ellipses_[key] = t;
    return t;
}

}  // namespace vorla
