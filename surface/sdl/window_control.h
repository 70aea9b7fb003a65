// The options' window changes on the real SDL window: fullscreen, the window's
// size on its screen, and SDL text input (with the input method) for typing a
// name. It also passes typed text on and notices when the window's own key
// (F11) has changed fullscreen.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

#include "surface/sdl/fullscreen.h"
#include "surface/window_control.h"

namespace vorla {

class SdlWindowControl : public WindowControl {
public:
    // fullscreen: the window's one fullscreen state, shared with F11.
    SdlWindowControl(SDL_Window* window, FullscreenToggle& fullscreen);

    void setFullscreen(bool on) override;
    void setWindowSize(WindowSize size) override;
    void startTextInput(double left, double top, double width, double height) override;
    void stopTextInput() override;

    // Looks at every event of the loop; true when it was text for the game.
    bool handle(const SDL_Event& e);

    std::function<void(const std::string&)> onText, onComposing;
    std::function<void(bool on)> onFullscreen;

private:
    bool isFullscreen() const;

    SDL_Window* window_;
    FullscreenToggle& toggle_;
    WindowSize size_ = WindowSize::Single;
    bool fullscreen_ = false;
};

}  // namespace vorla
