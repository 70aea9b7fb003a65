// Fullscreen with or without a window manager; see fullscreen.h.
#include "surface/sdl/fullscreen.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace vorla {

bool windowIsManaged(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* d = info.info.x11.display;
    // A running window manager names its check window on the root window
    // (and on that window itself).
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool managed = false;
    if (XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        managed = type == XA_WINDOW && count == 1;
        XFree(data);
    }
    return managed;
#else
    (void)window;
    return true;
#endif
}

bool FullscreenToggle::active(SDL_Window* window) const {
    return byHand_ || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void FullscreenToggle::set(SDL_Window* window, bool on) {
    if (!window || on == active(window)) return;
    if (!on) {
        if (byHand_) {
            byHand_ = false;
            SDL_SetWindowSize(window, saved_.w, saved_.h);
            SDL_SetWindowPosition(window, saved_.x, saved_.y);
        } else {
            SDL_SetWindowFullscreen(window, 0);
        }
        return;
    }
    SDL_Rect screen;
    if (!windowIsManaged(window) && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) == 0) {
        SDL_GetWindowPosition(window, &saved_.x, &saved_.y);
        SDL_GetWindowSize(window, &saved_.w, &saved_.h);
        SDL_SetWindowPosition(window, screen.x, screen.y);
        SDL_SetWindowSize(window, screen.w, screen.h);
        byHand_ = true;
        return;
    }
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void FullscreenToggle::setWindowedSize(SDL_Window* window, int w, int h) {
    if (!byHand_) {
        // SDL keeps it for after fullscreen on its own.
        SDL_SetWindowSize(window, w, h);
        return;
    }
    // The window covers the screen: only where it goes back to changes,
    // centred where the old size was.
    saved_.x += (saved_.w - w) / 2;
    saved_.y += (saved_.h - h) / 2;
    saved_.w = w;
    saved_.h = h;
}

}  // namespace vorla
