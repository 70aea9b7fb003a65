// The fullscreen toggle (F11, Alt+Enter). A window manager makes a window
// fullscreen when asked; on an X display without one nobody does, yet SDL
// then takes the window for screen-sized and scales the picture for a screen
// the window does not cover, so only a corner of it shows. There the game
// moves and sizes the window over the whole screen itself, and puts it back.
#pragma once

#include <SDL.h>

namespace vorla {

// True when something manages the window's placement: a window manager on
// X11, and any display server that is not X11.
bool windowIsManaged(SDL_Window* window);

// The one fullscreen state of the window, whoever changes it: F11 and
// Alt+Enter, the options screen and settings.ini at start all go through
// the same object, so each sees what the others did.
class FullscreenToggle {
public:
    // Switches between the window and the whole screen.
    void toggle(SDL_Window* window) { set(window, !active(window)); }
    // The whole screen when on, the window as it was before when off.
    void set(SDL_Window* window, bool on);
    bool active(SDL_Window* window) const;
    // The window's size for when it is a window again; at once when it is one.
    void setWindowedSize(SDL_Window* window, int w, int h);

private:
    bool byHand_ = false;  // fullscreen by moving and sizing the window ourselves
    SDL_Rect saved_{};     // the window's place before that
};

}  // namespace vorla
