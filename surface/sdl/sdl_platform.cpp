// The SDL window and event loop, and the process services beside them.
#include "surface/sdl/sdl_platform.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include <limits.h>
#include <unistd.h>

#include "frontend/language.h"
#include "surface/sdl/frame_signature.h"
#include "surface/sdl/fullscreen.h"
#include "surface/sdl/keymap.h"
#include "surface/sdl/message_box.h"
#include "surface/sdl/quiet_stderr.h"
#include "surface/text_encoding.h"

namespace vorla {

namespace {

// At most this often, even when every 10 ms tick changes the picture.
constexpr Micros kMinFrameGap = 8000;
// A slow frame (software scaling to a large fullscreen) spaces the frames out
// so drawing never takes more than about half the time: the ticks come first.
constexpr Micros kMaxFrameGap = 100000;
// Longest wait without looking at the clock again.
constexpr Micros kMaxWait = 250000;

// For a player who started the game over SSH or outside a desktop session:
// said in both languages at once, as there is no window to choose one in.
const char kNoDisplayMessage[] = "没有可以显示游戏窗口的桌面。请在桌面会话中启动游戏（需要 DISPLAY 或 WAYLAND_DISPLAY 指向一个显示）。";

}  // namespace

SdlPlatform::SdlPlatform() {
    // Before SDL starts: the driver is asked in a child process of its own.
    ProbedDriverFacts facts;
    drawing_ = chooseDrawing(std::getenv("VORLA_RENDERER"), std::getenv("SDL_RENDER_DRIVER"), facts, &drawingReason_);
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    int started;
    {
        // Each display SDL cannot reach adds a line of its own; the game's
        // message below says what it means.
        QuietStderr quiet;
        started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER);
    }
    // No video at all (a driver asked for by name that cannot start), or
    // only SDL's fallback that draws nowhere, where the game would run unseen
    // for ever: either way the player hears why at once. Only a caller that
    // asked for a headless driver (the tests) gets one.
    if (started != 0 || (!hasDisplay() && !headlessDriverAsked())) {
        std::string message = bothLanguages(kNoDisplayMessage);
        if (const char* display = std::getenv("DISPLAY"); display && *display)
            message += std::string(" (DISPLAY=") + display + " could not be opened.)";
        if (started != 0) message += std::string(" (SDL: ") + SDL_GetError() + ")";
        SDL_Quit();
        throw std::runtime_error(message);
    }
    if (TTF_Init() != 0) {
        SDL_Quit();
        throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    }
    Randomize();
}

SdlPlatform::~SdlPlatform() {
    renderer_.reset();  // its fonts and textures go before the renderer and TTF
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    TTF_Quit();
    SDL_Quit();
}

Micros SdlPlatform::now() {
    static const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 c = SDL_GetPerformanceCounter();
    return Micros(c / freq) * 1000000 + Micros((c % freq) * 1000000 / freq);
}

void SdlPlatform::openWindow(Form1& form, Handlers handlers) {
    form_ = &form;
    handlers_ = std::move(handlers);
    vorla::Timer* timers[4] = {&form.Timer1, &form.Timer2, &form.Timer3, &form.Timer4};
    // The play timer's events are counted: in play a frame waits for a tick.
    timers_.add(*timers[0], [this] {
        if (handlers_.timers[0]) handlers_.timers[0]();
        pacer_.ticked();
    });
    for (int i = 1; i < 4; ++i) timers_.add(*timers[i], handlers_.timers[size_t(i)]);

    title_ = form.Caption;
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kLogicalWidth,
                               kLogicalHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window_) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
    sdlRenderer_ = createRenderer(window_, drawing_);
    if (!sdlRenderer_) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    renderer_ = std::make_unique<Renderer>(sdlRenderer_);
    SDL_StopTextInput();  // keys only; no input method in the way
}

int SdlPlatform::textWidth(const std::string& text, const Font& font) {
    if (renderer_) return renderer_->textWidth(text, font);
    return int(displayColumns(text)) * fontPixels(font.size) / 2;
}

void SdlPlatform::run() {
    if (!window_) throw std::logic_error("SdlPlatform::run before openWindow");
    SDL_ShowWindow(window_);
    timers_.sync(now());
    dirty_ = true;
    for (;;) {
        pump();
        Micros wake = nextWake(), t = now();
        if (wake <= t) continue;
        Micros wait = std::min(wake - t, kMaxWait);
        SDL_Event e;
        // Round up: waking a little late keeps the schedule (it is fixed);
        // waking early would only spin.
        if (SDL_WaitEventTimeout(&e, int((wait + 999) / 1000))) handle(e);
    }
}

void SdlPlatform::animationFrame() {
    if (!window_) throw std::logic_error("SdlPlatform::animationFrame before openWindow");
    if (!shown_) {
        SDL_ShowWindow(window_);
        timers_.sync(now());
        dirty_ = true;
        shown_ = true;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    // The play timer may owe several ticks after a long frame.
    if (timers_.fireAllDue(&SdlPlatform::now) > 0) dirty_ = true;
    // The browser shows at most one picture per animation frame anyway: no
    // spacing of frames here, only the pacer's "is there anything new".
    lastFrame_ = 0;
    redrawIfDue();
}

bool SdlPlatform::pump() {
    SDL_Event e;
    bool any = false;
    while (SDL_PollEvent(&e)) {
        handle(e);
        any = true;
    }
    if (!form_) return any;
    if (timers_.fireDue(&SdlPlatform::now) > 0) {
        dirty_ = true;
        any = true;
    }
    // Handlers may have switched timers on; start their intervals now.
    timers_.sync(now());
    redrawIfDue();
    return any;
}

Micros SdlPlatform::nextWake() const {
    Micros wake = timers_.nextDue();
    if (dirty_ && renderer_) wake = std::min(wake, lastFrame_ + frameGap_);
    return wake;
}

void SdlPlatform::redrawIfDue() {
    if (!dirty_ || !renderer_ || !form_) return;
    if (now() - lastFrame_ < frameGap_) return;
    if (form_->Caption != title_) {
        title_ = form_->Caption;
        SDL_SetWindowTitle(window_, title_.c_str());
    }
    dirty_ = false;
    // Nothing to see while minimised; the restore event asks for a frame.
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return;
    const bool playing = form_->Timer1.Enabled;
    if (!pacer_.due(playing)) return;
    const bool design = !designReady_ || designReady_();
    // Any value will do for the blank picture, as long as it stays the same.
    const std::uint64_t signature = design ? frameSignature(*form_) : 0;
    if (!pacer_.wanted(signature, playing)) return;
    lastFrame_ = now();
    renderer_->frame(*form_, design);
    SDL_RenderPresent(sdlRenderer_);
    pacer_.drawn(signature);
    ++framesDrawn_;
    Micros cost = now() - lastFrame_;
    frameCost_ = (frameCost_ * 7 + cost) / 8;
    frameGap_ = std::clamp(2 * frameCost_, kMinFrameGap, kMaxFrameGap);
}

void SdlPlatform::handle(const SDL_Event& e) {
    for (auto& listener : listeners_)
        if (listener(e)) dirty_ = true;
    switch (e.type) {
        case SDL_QUIT:
            if (closing_) return;
            closing_ = true;
            if (handlers_.unload) handlers_.unload();
            throw ProgramEnd{0};
        case SDL_WINDOWEVENT:
            // Focus and the pointer coming and going change nothing on screen.
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_ENTER:
                case SDL_WINDOWEVENT_LEAVE:
                case SDL_WINDOWEVENT_TAKE_FOCUS:
                    return;
                default:
                    pacer_.invalidate();
                    if (renderer_) renderer_->invalidate();
                    dirty_ = true;
                    return;
            }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keysym& k = e.key.keysym;
            const bool alt = (k.mod & KMOD_ALT) != 0;
            // The window's own keys: they toggle fullscreen and go no further.
            if (k.sym == SDLK_F11 || (alt && (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER))) {
                if (e.type == SDL_KEYDOWN && !e.key.repeat) toggleFullscreen();
                return;
            }
            int code = virtualKey(k.sym);
            if (code == 0) return;
            auto& h = e.type == SDL_KEYDOWN ? handlers_.keyDown : handlers_.keyUp;
            dirty_ = true;
            if (h) h(code, shiftBits(k.mod));
            return;
        }
        default:
            return;
    }
}

void SdlPlatform::toggleFullscreen() {
    if (!window_) return;
    fullscreen_.toggle(window_);
    pacer_.invalidate();
    if (renderer_) renderer_->invalidate();
    dirty_ = true;
}

double SdlPlatform::Timer() {
    using namespace std::chrono;
    auto t = system_clock::now();
    std::time_t tt = system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&tt, &local);
    auto micros = duration_cast<microseconds>(t.time_since_epoch()).count() % 1000000;
    double secs = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + micros / 1e6;
    return double(float(secs));
}

float SdlPlatform::Rnd() {
    // 24 random bits: every value is exact in a float and strictly below 1.
    return float(rng_() >> 8) * (1.0f / 16777216.0f);
}

void SdlPlatform::Randomize() {
    auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    std::seed_seq seq{std::uint32_t(wall), std::uint32_t(wall >> 32), std::uint32_t(SDL_GetPerformanceCounter()),
                      std::uint32_t(::getpid())};
    rng_.seed(seq);
}

void SdlPlatform::DoEvents() {
    // A caller waiting in a loop on something outside (the ranking request)
    // should not spin a whole core: give up to a millisecond to the system.
    SDL_Event e;
    if (!pump() && SDL_WaitEventTimeout(&e, 1)) handle(e);
}

void SdlPlatform::MsgBox(const std::string& text) {
    // Standard error always has it, for a player who started from a terminal
    // and as the only way when there is no display at all.
    std::fprintf(stderr, "Vorla: %s\n", text.c_str());
    if (!window_ || !renderer_ || !form_ || !hasDisplay()) return;
    const bool design = !designReady_ || designReady_();
    if (showMessage(window_, sdlRenderer_, *renderer_, *form_, design, text) == MessageAnswer::Closed) {
        // Closing the window (or SIGTERM) while the box was up still closes
        // the game: the loop meets the request again as soon as it runs.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    pacer_.invalidate();
    if (renderer_) renderer_->invalidate();
    dirty_ = true;
}

bool SdlPlatform::headlessDriverAsked() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    return asked && driver && SDL_strcasecmp(asked, driver) == 0;
}

bool SdlPlatform::hasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

void SdlPlatform::End(int status) { throw ProgramEnd{status}; }

std::string SdlPlatform::AppPath() {
    if (!appPath_.empty()) return appPath_;
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, size_t(n));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace vorla
