// A headless drawing target for renderer tests: the software renderer on a
// memory surface, a window model with every designed control hidden so each
// test places only what it looks at, and pixel read-back.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "surface/form1.h"
#include "surface/sdl/renderer.h"

namespace vorla::test {

class RenderTest : public ::testing::Test {
public:
    static constexpr Colour kFormBack = 0xF0F0F0;  // the window's own background, as 0xRRGGBB

protected:
    void SetUp() override { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); open(kLogicalWidth, kLogicalHeight); }
    void TearDown() override {
        close();
        TTF_Quit();
    }

    void open(int w, int h) {
        close();
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
        renderer = std::make_unique<Renderer>(sdl);
        hideAll(form);
    }
    static void hideAll(Container& c) {
        for (Control* child : c.children) {
            child->Visible = false;
            if (auto* inner = dynamic_cast<Container*>(child)) hideAll(*inner);
        }
    }
    void close() {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        sdl = nullptr;
        surface = nullptr;
    }

    void draw() {
        renderer->frame(form);
        SDL_RenderPresent(sdl);
    }

    // The pixel at (x, y) of the target as 0xRRGGBB.
    std::uint32_t pixel(int x, int y) const {
        auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    }

    // Counts pixels in [x0, x1) × [y0, y1) that satisfy pred.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(std::uint32_t)>& pred) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pred(pixel(x, y)) ? 1 : 0;
        return n;
    }

    // A picture of w × h pixels coloured by f(x, y) -> 0xRRGGBB.
    static PictureRef picture(int w, int h, const std::function<std::uint32_t(int, int)>& f) {
        auto p = std::make_shared<Picture>();
        p->width = w;
        p->height = h;
        p->rgb.resize(size_t(w) * h * 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint32_t c = f(x, y);
                size_t i = (size_t(y) * w + x) * 3;
                p->rgb[i] = c >> 16 & 0xFF;
                p->rgb[i + 1] = c >> 8 & 0xFF;
                p->rgb[i + 2] = c & 0xFF;
            }
        return p;
    }

    // Places a control at pixel coordinates.
    static void place(Control& c, int x, int y, int w, int h) {
        c.Move(x * kTwipsPerPixel, y * kTwipsPerPixel, w * kTwipsPerPixel, h * kTwipsPerPixel);
        c.Visible = true;
    }

    Form1 form;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;
};

// 0x00BBGGRR model colours as the 0xRRGGBB the target holds.
constexpr std::uint32_t rgb(Colour bgr) { return (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF); }

}  // namespace vorla::test
