// Translation of SDL keys into virtual-key codes.
#include "surface/sdl/keymap.h"

#include "surface/platform.h"

namespace vorla {

// SDL letter keys are lowercase; they map to 'A'..'Z' whatever the Shift state. F1..F12 give
// 112..123, and keypad 1..9 give 97..105.
int virtualKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + (key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 97 + (key - SDLK_KP_1);
    switch (key) {
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return vk::Return;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return vk::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return vk::Control;
        case SDLK_LALT:
        case SDLK_RALT: return vk::Menu;
        case SDLK_PAUSE: return 19;
        case SDLK_CAPSLOCK: return 20;
        case SDLK_ESCAPE: return vk::Escape;
        case SDLK_SPACE: return vk::Space;
        case SDLK_PAGEUP: return 33;
        case SDLK_PAGEDOWN: return 34;
        case SDLK_END: return 35;
        case SDLK_HOME: return 36;
        case SDLK_LEFT: return vk::Left;
        case SDLK_UP: return vk::Up;
        case SDLK_RIGHT: return vk::Right;
        case SDLK_DOWN: return vk::Down;
        case SDLK_INSERT: return 45;
        case SDLK_DELETE: return 46;
        // SDLK_KP_0 follows SDLK_KP_9 in SDL's order, so it is mapped on its own; keypad 0..9 then
        // give the run 96..105.
        case SDLK_KP_0: return 96;
        default: return 0;
    }
}

// KMOD_SHIFT and the others cover both left and right keys. The bits combine, so Ctrl+Shift gives
// 3.
int shiftBits(Uint16 mod) {
    int bits = 0;
    if (mod & KMOD_SHIFT) bits |= keymod::Shift;
    if (mod & KMOD_CTRL) bits |= keymod::Ctrl;
    if (mod & KMOD_ALT) bits |= keymod::Alt;
    return bits;
}

}  // namespace vorla
