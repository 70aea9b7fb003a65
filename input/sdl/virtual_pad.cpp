// The test-only virtual pad; see virtual_pad.h.
#include "input/sdl/virtual_pad.h"

#include <fstream>
#include <sstream>
#include <thread>

namespace vorla {

SDL_Joystick* attachVirtualPad(const char* name) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    return index >= 0 ? SDL_JoystickOpen(index) : nullptr;
}

VirtualPad::VirtualPad(const std::string& fifo) {
    eventType_ = SDL_RegisterEvents(1);
    if (eventType_ == Uint32(-1)) return;
    // Each line becomes an event, so the commands run on the loop's thread in
    // order and wake it at once. The reader lives as long as the program.
    const Uint32 type = eventType_;
    std::thread([fifo, type] {
        for (;;) {
            std::ifstream in(fifo);  // waits for a writer
            if (!in) return;
            std::string line;
            while (std::getline(in, line)) {
                SDL_Event e{};
                e.type = type;
                e.user.data1 = new std::string(line);
                if (SDL_PushEvent(&e) != 1) delete static_cast<std::string*>(e.user.data1);
            }
        }
    }).detach();
}

bool VirtualPad::handle(const SDL_Event& e) {
    if (eventType_ == 0 || e.type != eventType_) return false;
    std::string* command = static_cast<std::string*>(e.user.data1);
    run(*command);
    delete command;
    return true;
}

void VirtualPad::run(const std::string& command) {
    std::istringstream in(command);
    std::string verb, what;
    int value = 0;
    in >> verb >> what >> value;
    if (verb == "attach" && !joystick_) {
        joystick_ = attachVirtualPad("Vorla Test Pad");
        if (!joystick_) SDL_Log("virtual pad: %s", SDL_GetError());
    } else if (verb == "detach" && joystick_) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    } else if (verb == "button" && joystick_) {
        SDL_JoystickSetVirtualButton(joystick_, SDL_GameControllerGetButtonFromString(what.c_str()), Uint8(value));
    } else if (verb == "axis" && joystick_) {
        SDL_JoystickSetVirtualAxis(joystick_, SDL_GameControllerGetAxisFromString(what.c_str()), Sint16(value));
    }
    // Turn the new state into events now: a press and its release read in
    // one go would otherwise cancel out before SDL looks at the pad.
    SDL_JoystickUpdate();
}

}  // namespace vorla
