// The real event loop (headless) draws a frame only when the picture changes:
// timers that change nothing draw nothing, one change draws one frame, and
// play draws at most one frame per tick whatever keys come between the ticks.
#include <gtest/gtest.h>

#include "surface/sdl/sdl_platform.h"

namespace vorla {
namespace {

class PlatformFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.Timer1.Enabled = form.Timer2.Enabled = form.Timer3.Enabled = form.Timer4.Enabled = false;
        for (auto& t : handlers.timers) t = [] {};
        handlers.keyDown = handlers.keyUp = [](int, int) {};
    }
    int runLoop() {
        try {
            platform.run();
        } catch (const ProgramEnd& end) {
            return end.status;
        }
    }
    SdlPlatform platform;
    Form1 form;
    Handlers handlers;
};

TEST_F(PlatformFramesTest, ScreenAtRestDrawsNothingAndOneChangeDrawsOneFrame) {
    form.Timer3.Enabled = true;  // the menu timer keeps waking the loop
    int events = 0;
    long atRest = -1;
    handlers.timers[2] = [&] {
        ++events;
        if (events == 10) {
            atRest = platform.framesDrawn();
            form.showenemyname.Caption = "Gelvi!";
        }
        if (events == 20) platform.End(0);
    };
    platform.openWindow(form, handlers);
    ASSERT_EQ(runLoop(), 0);
    EXPECT_EQ(atRest, 1);  // the first picture, then nothing for nine events
    EXPECT_EQ(platform.framesDrawn(), 2);
}

TEST_F(PlatformFramesTest, PlayDrawsAtMostOneFramePerTick) {
    form.Timer1.Enabled = true;
    int ticks = 0;
    handlers.timers[0] = [&] {
        form.ploon.Left += 15;  // the field moves every tick
        // Keys between ticks that change what shows.
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_LSHIFT;
        SDL_PushEvent(&e);
        if (++ticks == 50) platform.End(0);
    };
    handlers.keyDown = [&](int, int) { form.player.Visible = !form.player.Visible; };
    platform.openWindow(form, handlers);
    ASSERT_EQ(runLoop(), 0);
    EXPECT_LE(platform.framesDrawn(), ticks + 1);
    EXPECT_GE(platform.framesDrawn(), 5);  // and the moving field is shown
}

}  // namespace
}  // namespace vorla
