// Time to draw one frame with the software renderer into an offscreen
// surface: the main menu, and a busy play field (60 bullets, 64 shots and 32
// sheep in view, the side panel shown). Pictures are generated at their
// designed sizes so the figure does not depend on the shipped data.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "surface/form1.h"
#include "surface/sdl/renderer.h"

namespace vorla {
namespace {

// Fills a w by h RGB buffer from an mt19937 seeded with `seed`, so each picture comes out the same
// on every run; roughly one pixel in four is the magenta key (255, 0, 255), the rest random
// colours.
PictureRef makePicture(int w, int h, std::uint32_t seed) {
    auto p = std::make_shared<Picture>();
    p->width = w;
    p->height = h;
    // The product is taken in size_t so large pictures cannot overflow int.
    p->rgb.resize(size_t(w) * h * 3);
    std::mt19937 rng(seed);
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        // A sprite on a magenta key, as the shipped pictures are.
        bool key = (rng() % 4) == 0;
        p->rgb[i * 3] = key ? 255 : std::uint8_t(rng());
        p->rgb[i * 3 + 1] = key ? 0 : std::uint8_t(rng());
        p->rgb[i * 3 + 2] = key ? 255 : std::uint8_t(rng());
    }
    return p;
}

// Owns an offscreen ARGB surface drawn by a software renderer and a Form1 dressed with generated
// pictures, 1024 circle bullets and 64 shots; mainMenu or playField arranges the form, then frame
// draws it.
class Scene {
public:
    Scene() {
        TTF_Init();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kLogicalWidth, kLogicalHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        renderer_ = std::make_unique<Renderer>(sdl_);

        form.Mainbox.Picture = makePicture(820, 660, 1);
        // The four full-screen boxes share one picture, as they are the same size.
        form.rankbox.Picture = form.Manualbox.Picture = form.optionbox.Picture = form.Mainbox.Picture;
        PictureRef sheep = makePicture(32, 22, 2);
        for (Image& s : form.sheeps) s.setPicture(sheep);
        for (Image& i : form.i_bomb) i.setPicture(makePicture(27, 27, 3));
        for (Image& i : form.i_life) i.setPicture(makePicture(25, 27, 4));
        form.ploon.setPicture(makePicture(51, 66, 5));
        form.playercover.setPicture(makePicture(27, 52, 6));
        for (Image& s : form.bigstar) s.Visible = false;
        // Far more bullets are made than playField shows (60), so the renderer also walks hidden
        // shapes, as in play.
        for (int i = 1; i <= 1024; ++i) {
            Shape& s = form.addShape("w" + std::to_string(i));
            s.shape = Shape::Circle;
            s.BackStyle = 1;
            s.FillStyle = 0;
            s.BorderColor = 255;
            bullets.push_back(&s);
        }
        for (int i = 1; i <= 64; ++i) {
            Shape& s = form.addShape("p" + std::to_string(i));
            s.Move(0, 0, 120, 280);
            s.BackStyle = 1;
            s.FillStyle = 0;
            s.FillColor = s.BorderColor = 255;
            shots.push_back(&s);
        }
    }
    // The Renderer is released before the SDL renderer it was built on, and TTF_Quit comes last,
    // after everything that may hold fonts.
    ~Scene() {
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
        TTF_Quit();
    }

    // Hides every screen, then moves and shows only the one asked for.
    void show(PictureBox& panel, double left, double top) {
        for (PictureBox* p : form.screens()) p->Visible = false;
        panel.Move(left, top);
        panel.Visible = true;
    }

    void mainMenu() {
        show(form.Mainbox, 0, 0);
        for (Shape* s : bullets) s->Visible = false;
        for (Shape* s : shots) s->Visible = false;
        for (Image& s : form.sheeps) s.Visible = false;
    }

    // Seed 9 gives the same layout on every run: bullet sizes 120 to 285 (120 + 15 × 11) and
    // positions within 0..5999 by 0..6999.
    void playField() {
        show(form.Panelbox, 6240, 120);
        std::mt19937 rng(9);
        const Colour colours[5] = {255, 16711680, 65280, 65535, 35071};
        for (size_t i = 0; i < bullets.size(); ++i) {
            Shape& s = *bullets[i];
            // Only the first 60 bullets are visible; the other 964 stay hidden.
            s.Visible = i < 60;
            double size = 120 + 15 * double(rng() % 12);
            s.Move(double(rng() % 6000), double(rng() % 7000), size, size);
            s.FillColor = colours[rng() % 5];
        }
        for (Shape* s : shots) {
            s->Visible = true;
            s->Move(double(rng() % 6000), double(rng() % 7000));
        }
        for (Image& s : form.sheeps) {
            s.Visible = true;
            s.Move(double(rng() % 5800), double(rng() % 6800));
        }
        form.showgraze.Caption = "0";
    }

    // One timed frame: the whole form drawn, then presented to the surface.
    void frame() {
        renderer_->draw(form);
        SDL_RenderPresent(sdl_);
    }

    Form1 form;
    std::vector<Shape*> bullets, shots;

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

void BM_RenderMainMenu(benchmark::State& state) {
    Scene scene;
    scene.mainMenu();
    scene.frame();  // fonts and textures made once, as in the game
    for (auto _ : state) scene.frame();
}
BENCHMARK(BM_RenderMainMenu)->Unit(benchmark::kMillisecond);

// Measures the busy field; the first frame outside the loop makes fonts and textures, so the loop
// times only steady drawing.
void BM_RenderPlayField(benchmark::State& state) {
    Scene scene;
    scene.playField();
    scene.frame();
    long tick = 0;
    for (auto _ : state) {
        // The counters change every tick, as they do in play.
        scene.form.showgraze.Caption = std::to_string(++tick);
        scene.frame();
    }
}
BENCHMARK(BM_RenderPlayField)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorla
