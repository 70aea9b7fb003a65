// The SDL side of gamepad play: SDL's game-controller layer with hot-plugging,
// extra mappings from gamecontrollerdb.txt, and the pads' buttons and axes
// handed to PadKeys by name.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <string>

#include "input/pad_keys.h"

namespace vorla {

class Gamepads {
public:
    // Starts the game-controller layer; mappingsFile (the gamecontrollerdb.txt
    // beside the game) is read when it exists. Without the layer there are
    // simply no pads.
    Gamepads(PadKeys& keys, const std::string& mappingsFile);
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Looks at every event of the loop; true when it was a pad's.
    bool handle(const SDL_Event& e);

    // The first connected pad's name ("" when none; "+1" and so on for more).
    std::string name() const;
    // Called with name() whenever a pad comes or goes.
    std::function<void(const std::string&)> onChange;

private:
    void added(int deviceIndex);
    void removed(SDL_JoystickID id);

    PadKeys& keys_;
    bool started_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

// SDL's names for buttons and axes, as the pad logic knows them.
PadButton padButton(Uint8 sdlButton);
PadAxis padAxis(Uint8 sdlAxis);

}  // namespace vorla
