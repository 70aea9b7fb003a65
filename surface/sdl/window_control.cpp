// Fullscreen, window size and text input on the SDL window; see window_control.h.
#include "surface/sdl/window_control.h"

#include <algorithm>

#include "surface/sdl/renderer.h"

namespace vorla {

SdlWindowControl::SdlWindowControl(SDL_Window* window, FullscreenToggle& fullscreen)
    : window_(window), toggle_(fullscreen), fullscreen_(isFullscreen()) {}

bool SdlWindowControl::isFullscreen() const { return window_ && toggle_.active(window_); }

void SdlWindowControl::setFullscreen(bool on) {
    if (!window_) return;
    toggle_.set(window_, on);
    fullscreen_ = isFullscreen();
    // Back in a window, it takes the size the options name.
    if (!on) setWindowSize(size_);
}

void SdlWindowControl::setWindowSize(WindowSize size) {
    size_ = size;
    if (!window_) return;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_Rect usable{0, 0, kLogicalWidth, kLogicalHeight};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) SDL_GetDisplayBounds(display, &usable);
    // The frame a window manager draws comes off the room (none without one).
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    const PixelSize avail{usable.w - left - right, usable.h - top - bottom};
    const PixelSize want = windowPixels(size, {kLogicalWidth, kLogicalHeight}, avail);
    // In fullscreen this is the size to come back to.
    if (!isFullscreen() && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED)) SDL_RestoreWindow(window_);
    toggle_.setWindowedSize(window_, want.width, want.height);
    if (!isFullscreen())
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

void SdlWindowControl::startTextInput(double left, double top, double width, double height) {
    if (window_) {
        // From the designed window to the letterboxed picture in the real one.
        int w = kLogicalWidth, h = kLogicalHeight;
        SDL_GetWindowSize(window_, &w, &h);
        const SDL_Rect box = letterbox(w, h);
        const double scale = double(box.w) / kLogicalWidth;
        SDL_Rect r{box.x + int(toPixels(left) * scale), box.y + int(toPixels(top) * scale),
                   int(toPixels(width) * scale), int(toPixels(height) * scale)};
        SDL_SetTextInputRect(&r);
    }
    SDL_StartTextInput();
}

void SdlWindowControl::stopTextInput() { SDL_StopTextInput(); }

bool SdlWindowControl::handle(const SDL_Event& e) {
    // F11 and Alt+Enter toggle fullscreen in the loop itself; the options
    // learn of it here, on whatever event comes next.
    const bool full = isFullscreen();
    const bool changed = full != fullscreen_;
    if (changed) {
        fullscreen_ = full;
        if (onFullscreen) onFullscreen(full);
    }
    if (e.type == SDL_TEXTINPUT) {
        if (onText) onText(e.text.text);
        return true;
    }
    if (e.type == SDL_TEXTEDITING) {
        if (onComposing) onComposing(e.edit.text);
        return true;
    }
    return changed;
}

}  // namespace vorla
