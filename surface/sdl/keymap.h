// SDL key events as the game expects them: virtual-key codes and the modifier
// bits 1 Shift, 2 Ctrl, 4 Alt.
#pragma once

#include <SDL.h>

namespace vorla {

// The virtual-key code of an SDL key, or 0 for keys the game has no code for.
int virtualKey(SDL_Keycode key);

// The modifier bits of an SDL modifier state.
int shiftBits(Uint16 mod);

}  // namespace vorla
