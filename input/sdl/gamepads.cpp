// Gamepads through SDL's game-controller layer; see gamepads.h.
#include "input/sdl/gamepads.h"

#include <sys/stat.h>

namespace vorla {

// PadKeys::keyFor maps Other, and any of these buttons it has no key for, to 0, so those buttons
// never reach KeyMerge.
PadButton padButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::South;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::East;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::West;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::North;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
        default: return PadButton::Other;
    }
}

// PadKeys gives the right stick and Other no keys, so their motion ends in PadKeys::axis without
// any effect.
PadAxis padAxis(Uint8 a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::RightTrigger;
        default: return PadAxis::Other;
    }
}

Gamepads::Gamepads(PadKeys& keys, const std::string& mappingsFile) : keys_(keys) {
    // SDL reads the extra mappings when its joystick layer starts, before it
    // announces the pads already plugged in; if that layer is up already they
    // can only be added now.
    struct stat st;
    // An empty path skips stat, and a path that is missing or a directory leaves the hint unset.
    const bool haveFile = !mappingsFile.empty() && ::stat(mappingsFile.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    // Read before InitSubSystem, because starting the game-controller layer also starts the
    // joystick layer, after which this would always be true.
    const bool joysticksUp = SDL_WasInit(SDL_INIT_JOYSTICK) != 0;
    if (haveFile) SDL_SetHint(SDL_HINT_GAMECONTROLLERCONFIG_FILE, mappingsFile.c_str());
    // South is Z on every pad: buttons by their place, not by their printed letter.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        SDL_Log("Gamepads are off: %s", SDL_GetError());
        return;
    }
    started_ = true;
    // When the joystick layer started just now, the hint above has already loaded the file, so it
    // is added by hand only in the other case.
    if (haveFile && joysticksUp && SDL_GameControllerAddMappingsFromFile(mappingsFile.c_str()) < 0)
        SDL_Log("%s: %s", mappingsFile.c_str(), SDL_GetError());
}

// Every open pad is closed before the layer is shut down, and the layer is shut down only when
// this constructor started it.
Gamepads::~Gamepads() {
    for (const auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The first pad is the one with the lowest instance ID in map order. Three pads, the first named
// "Foo", give "Foo +2"; a pad without a name shows as "Gamepad".
std::string Gamepads::name() const {
    if (pads_.empty()) return "";
    const char* n = SDL_GameControllerName(pads_.begin()->second);
    std::string text = n && *n ? n : "Gamepad";
    if (pads_.size() > 1) text += " +" + std::to_string(pads_.size() - 1);
    return text;
}

// The event gives a device index, not an instance ID; the ID comes from the opened joystick and is
// the key of pads_ and the device number passed to PadKeys.
void Gamepads::added(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (!pads_.emplace(id, pad).second) {
        SDL_GameControllerClose(pad);  // announced twice: SDL counted a second opening
        return;
    }
    if (onChange) onChange(name());
}

// PadKeys hears of the removal before the pad is closed, so every key it held gets its release
// event. IDs that were never opened are ignored.
void Gamepads::removed(SDL_JoystickID id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    keys_.removed(id);
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
    if (onChange) onChange(name());
}

// Button and axis events of a pad not in pads_ return false and reach no handler. Device events
// always return true, even when added() or removed() ignores them.
bool Gamepads::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: added(e.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: removed(e.cdevice.which); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (!pads_.count(e.cbutton.which)) return false;
            keys_.button(e.cbutton.which, padButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (!pads_.count(e.caxis.which)) return false;
            keys_.axis(e.caxis.which, padAxis(e.caxis.axis), e.caxis.value);
            return true;
        default: return false;
    }
}

}  // namespace vorla
