// The real platform: the SDL window, its event loop and the process services
// (clock, random numbers, message box, end, program directory). The loop
// raises the form's events through Handlers, so it knows nothing of the game.
#pragma once

#include <SDL.h>

#include <array>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "surface/form1.h"
#include "surface/platform.h"
#include "surface/sdl/drawing_choice.h"
#include "surface/sdl/frame_pacer.h"
#include "surface/sdl/fullscreen.h"
#include "surface/sdl/renderer.h"
#include "surface/sdl/timer_schedule.h"

namespace vorla {

// What the window raises: key events, the four timers and unload.
struct Handlers {
    std::function<void(int keyCode, int shift)> keyDown, keyUp;
    std::array<std::function<void()>, 4> timers;  // Timer1 .. Timer4
    std::function<void()> unload;
};

class SdlPlatform : public Platform {
public:
    // Chooses how to draw (see drawing_choice.h), then starts SDL video and
    // fonts. Throws std::runtime_error when it cannot, and when no display
    // can show a window unless SDL_VIDEODRIVER asked for a headless driver.
    SdlPlatform();
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Creates the window for the form, still hidden, and its renderer.
    void openWindow(Form1& form, Handlers handlers);

    // Shows the window and runs the events until the window is closed (the
    // unload handler runs, then ProgramEnd{0} is thrown) or End is called
    // (ProgramEnd{status}). Never returns normally.
    [[noreturn]] void run();

    // One turn of the loop when the browser drives it, once per animation
    // frame: the events waiting, every timer event that fell due since the last
    // turn (the play timer's 100 a second by elapsed time, a stall beyond the
    // catch-up limit dropped), then at most one frame drawn.
    void animationFrame();

    // Where the game's files live when it is not the program's own directory
    // (the browser keeps them in its storage, mounted at a folder of its own).
    void setAppPath(std::string dir) { appPath_ = std::move(dir); }

    // Until `ready` says so, the window shows only the form's background, not
    // the designed controls waiting for the first screen.
    void holdDesignUntil(std::function<bool()> ready) { designReady_ = std::move(ready); }

    // The width in pixels of text drawn on one line in font, as the window
    // draws it; before the window opens, the columns at half the font's size.
    int textWidth(const std::string& text, const Font& font);

    // Frames presented so far.
    long framesDrawn() const { return framesDrawn_; }

    // How the window draws, and why.
    Drawing drawing() const { return drawing_; }
    const std::string& drawingReason() const { return drawingReason_; }

    double Timer() override;
    float Rnd() override;
    void Randomize() override;
    void DoEvents() override;
    // Drawn in the game's window (see message_box.h), and on standard error.
    void MsgBox(const std::string& text) override;
    [[noreturn]] void End(int status) override;
    std::string AppPath() override;

    // False for SDL's headless drivers, where nothing can be shown.
    static bool hasDisplay();
    // True when SDL_VIDEODRIVER names the driver in use: a headless one was
    // asked for (the tests), not fallen back to for want of a display.
    static bool headlessDriverAsked();

    // Microseconds on the monotonic clock.
    static Micros now();

    // The window, for the parts that change it (window size, fullscreen).
    SDL_Window* window() const { return window_; }
    // Its fullscreen state, which F11 and Alt+Enter change too.
    FullscreenToggle& fullscreen() { return fullscreen_; }
    // Every event goes to the listeners first (gamepads, text input); one that
    // returns true asks for a redraw.
    void addEventListener(std::function<bool(const SDL_Event&)> listener) {
        listeners_.push_back(std::move(listener));
    }

private:
    // Handles everything waiting: events, due timers, a redraw when one is due.
    // True when an event was handled or a timer fired.
    bool pump();
    void handle(const SDL_Event& e);
    void redrawIfDue();
    void toggleFullscreen();
    // The next moment the loop must act, for the wait between events.
    Micros nextWake() const;

    Form1* form_ = nullptr;
    Handlers handlers_;
    TimerBank timers_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    Drawing drawing_ = Drawing::Software;
    std::string drawingReason_;
    FramePacer pacer_;
    long framesDrawn_ = 0;
    FullscreenToggle fullscreen_;
    std::function<bool()> designReady_;
    bool dirty_ = true;
    Micros lastFrame_ = 0;
    Micros frameCost_ = 0;  // smoothed time to draw and present one frame
    Micros frameGap_ = 8000;
    std::string title_;
    bool closing_ = false;
    bool shown_ = false;  // animationFrame has shown the window
    std::vector<std::function<bool(const SDL_Event&)>> listeners_;
    std::mt19937 rng_{5489u};
    std::string appPath_;
};

}  // namespace vorla
