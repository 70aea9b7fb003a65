// The SDL platform headless (dummy video driver): the event loop raises the
// form's timers and keys, ends on End or on a close request after unload, and
// the process services behave (Rnd range, clock, program directory).
#include "surface/sdl/sdl_platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <unistd.h>

namespace vorla {
namespace {

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.Timer3.Enabled = form.Timer4.Enabled = false;
        for (int i = 0; i < 4; ++i)
            handlers.timers[size_t(i)] = [this, i] { fired.push_back(i + 1); };
        handlers.keyDown = [this](int k, int s) { keys.push_back({true, k, s}); };
        handlers.keyUp = [this](int k, int s) { keys.push_back({false, k, s}); };
        handlers.unload = [this] { ++unloads; };
    }
    struct Key {
        bool down;
        int code, shift;
        bool operator==(const Key& o) const { return down == o.down && code == o.code && shift == o.shift; }
    };
    static void push(Uint32 type, SDL_Keycode sym, Uint16 mod, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    }
    // Runs the loop until it ends; returns the status it ended with.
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
    std::vector<int> fired;
    std::vector<Key> keys;
    int unloads = 0;
};

TEST_F(PlatformTest, TimersFireInTheLoopAndEndStopsIt) {
    form.Timer1.Enabled = true;
    form.Timer3.Enabled = true;
    int ticks = 0;
    handlers.timers[0] = [&] {
        fired.push_back(1);
        if (++ticks == 20) platform.End(5);
    };
    platform.openWindow(form, handlers);
    EXPECT_EQ(runLoop(), 5);
    EXPECT_EQ(ticks, 20);
    // 20 ticks of 10 ms take 200 ms at least: Timer3 (50 ms) came in between.
    EXPECT_GE(std::count(fired.begin(), fired.end(), 3), 1);
    EXPECT_EQ(unloads, 0);
}

TEST_F(PlatformTest, KeysReachTheFormAndTheWindowKeysDoNot) {
    handlers.keyDown = [&](int k, int s) {
        keys.push_back({true, k, s});
        if (k == vk::Escape) platform.End(3);
    };
    platform.openWindow(form, handlers);
    push(SDL_KEYDOWN, SDLK_LEFT, KMOD_NONE);
    push(SDL_KEYDOWN, SDLK_LEFT, KMOD_NONE, true);  // auto-repeat is another press
    push(SDL_KEYUP, SDLK_LEFT, KMOD_NONE);
    push(SDL_KEYDOWN, SDLK_z, KMOD_LSHIFT | KMOD_LCTRL);
    push(SDL_KEYDOWN, SDLK_F11, KMOD_NONE);
    push(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    push(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE);
    EXPECT_EQ(runLoop(), 3);
    const std::vector<Key> want = {{true, vk::Left, 0}, {true, vk::Left, 0}, {false, vk::Left, 0},
                                   {true, vk::Z, 3},    {true, vk::Escape, 0}};
    EXPECT_EQ(keys, want);
}

TEST_F(PlatformTest, CloseRequestUnloadsThenEndsWithStatusZero) {
    form.Timer1.Enabled = true;
    handlers.timers[0] = [&] {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    };
    platform.openWindow(form, handlers);
    EXPECT_EQ(runLoop(), 0);
    EXPECT_EQ(unloads, 1);
}

TEST_F(PlatformTest, DoEventsInsideAHandlerRunsOtherTimersButNotItself) {
    form.Timer1.Enabled = true;
    form.Timer2.Enabled = true;
    form.Timer2.Interval = 10;
    int depth = 0;
    handlers.timers[0] = [&] {
        ++depth;
        fired.push_back(1);
        // Like the ranking wait: pump events from inside until Timer2 has
        // come twice (or a generous limit passes).
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::count(fired.begin(), fired.end(), 2) < 2 && std::chrono::steady_clock::now() < until)
            platform.DoEvents();
        --depth;
        platform.End(9);
    };
    handlers.timers[1] = [&] {
        fired.push_back(2);
        EXPECT_EQ(depth, 1);
    };
    platform.openWindow(form, handlers);
    EXPECT_EQ(runLoop(), 9);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 1), 1);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 2), 2);
}

TEST_F(PlatformTest, ProcessServices) {
    for (int i = 0; i < 100000; ++i) {
        float r = platform.Rnd();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
    // Roughly uniform: each tenth gets about a tenth of the draws.
    int buckets[10] = {};
    for (int i = 0; i < 100000; ++i) ++buckets[int(platform.Rnd() * 10)];
    for (int b : buckets) EXPECT_NEAR(b, 10000, 600);

    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    double expected = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    double clock = platform.Timer();
    // Tolerates a tick of the second between the two readings (and midnight).
    EXPECT_TRUE(std::abs(clock - expected) < 2 || std::abs(clock - expected) > 86398) << clock << " " << expected;

    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    std::string self(exe, size_t(n));
    EXPECT_EQ(platform.AppPath(), self.substr(0, self.rfind('/')));
    EXPECT_THROW(platform.End(4), ProgramEnd);
}

TEST_F(PlatformTest, MessageBoxWithoutADisplayGoesToStandardError) {
    // No display of any kind: the message must still reach the player.
    std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    std::string wayland = getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    platform.MsgBox("NAME.txt 的第一行是空的");
    std::string err = testing::internal::GetCapturedStderr();
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
    EXPECT_NE(err.find("NAME.txt 的第一行是空的"), std::string::npos) << err;
}

}  // namespace
}  // namespace vorla
