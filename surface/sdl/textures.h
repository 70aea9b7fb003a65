// Textures made from the model's pictures and shapes, kept for reuse: one per
// picture (pure magenta made transparent) and one per ellipse look, so a field
// full of round bullets costs one copy each.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <tuple>

#include "surface/controls.h"

namespace vorla {

// The transparent colour of every picture.
constexpr std::uint8_t kKeyR = 255, kKeyG = 0, kKeyB = 255;

class Textures {
public:
    explicit Textures(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~Textures();
    Textures(const Textures&) = delete;
    Textures& operator=(const Textures&) = delete;

    // The picture as a texture with magenta pixels transparent; nullptr when
    // the picture is empty or the texture cannot be made.
    SDL_Texture* picture(const PictureRef& pic);

    // An ellipse filling a w × h box: interior in fill, a one-pixel ring in
    // border; colours are 0xAARRGGBB, alpha 0 for none.
    SDL_Texture* ellipse(int w, int h, std::uint32_t fill, std::uint32_t border);

private:
    struct PictureEntry {
        PictureRef keep;  // holds the picture so its address is not reused
        SDL_Texture* texture;
    };
    SDL_Renderer* renderer_;
    std::map<const Picture*, PictureEntry> pictures_;
    std::map<std::tuple<int, int, std::uint32_t, std::uint32_t>, SDL_Texture*> ellipses_;
};

}  // namespace vorla
