// How the window draws follows the driver: a real GPU keeps the accelerated
// renderer, a software rasterizer or no OpenGL at all draws in memory, and
// VORLA_RENDERER (or an explicit SDL_RENDER_DRIVER) overrides the driver.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "surface/sdl/drawing_choice.h"

namespace vorla {
namespace {

// Answers glRenderer with the string given at construction, or nullopt to act as a driver without
// OpenGL, and counts every call in asked so each case can tell whether chooseDrawing consulted the
// driver at all.
class ScriptedFacts : public DriverFacts {
public:
    explicit ScriptedFacts(std::optional<std::string> gl) : gl_(std::move(gl)) {}
    std::optional<std::string> glRenderer() override {
        ++asked;
        return gl_;
    }
    int asked = 0;

private:
    std::optional<std::string> gl_;
};

struct Case {
    const char* what;
    // A null pointer means the variable is unset; the "another GPU" case shows an empty value is
    // treated the same, since the driver is still asked.
    const char* forced;     // VORLA_RENDERER
    const char* sdlDriver;  // SDL_RENDER_DRIVER
    std::optional<std::string> gl;
    Drawing expected;
    // True when chooseDrawing must call glRenderer; a recognised override decides without it.
    bool asksDriver;
};

TEST(DrawingChoice, FollowsTheDriverUnlessForced) {
    const Case cases[] = {
        {"a GPU", nullptr, nullptr, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", Drawing::Accelerated,
         true},
        {"another GPU", "", nullptr, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", Drawing::Accelerated, true},
        {"llvmpipe", nullptr, nullptr, "llvmpipe (LLVM 15.0.6, 256 bits)", Drawing::Software, true},
        {"softpipe", nullptr, nullptr, "softpipe", Drawing::Software, true},
        {"classic swrast", nullptr, nullptr, "Mesa X11 (Software Rasterizer)", Drawing::Software, true},
        {"no OpenGL", nullptr, nullptr, std::nullopt, Drawing::Software, true},
        {"forced software on a GPU", "software", nullptr, "NVIDIA GeForce GTX 1060/PCIe/SSE2", Drawing::Software, false},
        {"forced accelerated on llvmpipe", "accelerated", nullptr, "llvmpipe (LLVM 15.0.6, 256 bits)",
         Drawing::Accelerated, false},
        {"forced, any case", "SOFTWARE", nullptr, "NVIDIA GeForce GTX 1060/PCIe/SSE2", Drawing::Software, false},
        {"an unknown forced value decides by the driver", "fast", nullptr, "llvmpipe (LLVM 15.0.6, 256 bits)",
         Drawing::Software, true},
        {"SDL_RENDER_DRIVER=software", nullptr, "software", "NVIDIA GeForce GTX 1060/PCIe/SSE2", Drawing::Software,
         false},
        {"SDL_RENDER_DRIVER=opengl", nullptr, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", Drawing::Accelerated,
         false},
        {"VORLA_RENDERER wins over SDL_RENDER_DRIVER", "software", "opengl", std::nullopt, Drawing::Software, false},
    };
    // Fresh facts per case, so asked counts only this case's call.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedFacts facts(c.gl);
        std::string why;
        // Whatever the outcome, a reason must be written to why.
        EXPECT_EQ(chooseDrawing(c.forced, c.sdlDriver, facts, &why), c.expected);
        // Overrides "software" and "accelerated" match in any case and skip the probe; an
        // unrecognised value such as "fast" falls back to the driver, so llvmpipe still gives
        // Software.
        EXPECT_EQ(facts.asked > 0, c.asksDriver);
        EXPECT_FALSE(why.empty());
    }
}

TEST(DrawingChoice, TheSoftwareRendererDrawsIntoTheWindowsOwnFrameBuffer) {
    // The video subsystem must be up before a window exists; it is shut down at the end in reverse
    // order of creation.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* w = SDL_CreateWindow("t", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    SDL_Renderer* r = createRenderer(w, Drawing::Software);
    ASSERT_NE(r, nullptr) << SDL_GetError();
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(r, &info), 0);
    EXPECT_STREQ(info.name, "software");
    // No texture-backed presentation behind it.
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), "0");
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// ProbedDriverFacts queries the real driver, so under the dummy video driver it must report no
// OpenGL.
TEST(DrawingChoice, WithoutADisplayTheProbeFindsNoOpenGL) {
    // The unit tests run on SDL's dummy video driver, which has no OpenGL.
    ProbedDriverFacts facts;
    EXPECT_EQ(facts.glRenderer(), std::nullopt);
}

}  // namespace
}  // namespace vorla
