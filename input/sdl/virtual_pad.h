// For window tests only: a virtual game controller (SDL's virtual joystick)
// that a test plays by writing lines to a FIFO, so gamepad play is tested
// through SDL's own controller layer without a real pad. The game makes one
// only when VORLA_TEST_PAD names the FIFO. Commands, one per line:
//     attach | detach | button <a|b|start|dpright|leftshoulder|...> <1|0>
//     axis <leftx|lefty|righttrigger|...> <-32768..32767>
#pragma once

#include <SDL.h>

#include <string>

namespace vorla {

// Plugs in a virtual pad with every game-controller button and axis and opens
// it; null (SDL says why) when it cannot.
SDL_Joystick* attachVirtualPad(const char* name);

class VirtualPad {
public:
    // Starts reading commands from the FIFO at path on a thread of its own.
    explicit VirtualPad(const std::string& fifo);

    // Applies a command that has arrived (on the loop's thread); true if it was one.
    bool handle(const SDL_Event& e);

private:
    void run(const std::string& command);

    Uint32 eventType_ = 0;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace vorla
