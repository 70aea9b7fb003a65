// How the window draws: with SDL's accelerated renderer on a real GPU, or with
// its software renderer presenting through the window's own frame buffer when
// the only OpenGL is a software rasterizer or there is none. A software
// rasterizer behind the "accelerated" renderer costs far more than drawing in
// memory and handing the pixels to the display, in CPU and in memory alike.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

namespace vorla {

enum class Drawing { Accelerated, Software };

// What the machine's OpenGL driver says about itself.
class DriverFacts {
public:
    virtual ~DriverFacts() = default;
    // The driver's GL_RENDERER text, or nothing when no OpenGL context can be made.
    virtual std::optional<std::string> glRenderer() = 0;
};

// Asks the real driver, in a short-lived child process so that the game itself
// never loads a software rasterizer it will not use. Call before SDL starts.
class ProbedDriverFacts : public DriverFacts {
public:
    std::optional<std::string> glRenderer() override;
};

// True for the renderer names of CPU-only OpenGL (Mesa's llvmpipe, softpipe,
// swrast and the like).
bool isSoftwareRasterizer(const std::string& glRenderer);

// The choice. `forced` is VORLA_RENDERER ("software" or "accelerated"; empty
// or null decides from the driver); `sdlDriver` is SDL_RENDER_DRIVER, which
// when set names the renderer already and is followed. An unknown forced value
// is reported on standard error and ignored. `why` receives a short reason.
Drawing chooseDrawing(const char* forced, const char* sdlDriver, DriverFacts& facts, std::string* why = nullptr);

// Creates the renderer for the choice; an accelerated renderer that cannot be
// made falls back to the software one. Null when neither can be made.
SDL_Renderer* createRenderer(SDL_Window* window, Drawing drawing);

}  // namespace vorla
