// SDL keys reach the game as virtual-key codes with modifier bits.
#include "surface/sdl/keymap.h"

#include <gtest/gtest.h>

#include "surface/platform.h"

namespace vorla {
namespace {

// Letters and digits map to their uppercase ASCII codes, left and right Shift, Ctrl and Alt share
// one code each, keypad Enter equals Return, and keys with no mapping give 0.
TEST(KeyMap, VirtualKeyCodes) {
    const struct {
        SDL_Keycode sdl;
        int vk;
    } cases[] = {
        {SDLK_LEFT, vk::Left}, {SDLK_UP, vk::Up},       {SDLK_RIGHT, vk::Right}, {SDLK_DOWN, vk::Down},
        {SDLK_ESCAPE, 27},     {SDLK_z, vk::Z},         {SDLK_x, vk::X},         {SDLK_a, 'A'},
        {SDLK_0, '0'},         {SDLK_9, '9'},           {SDLK_LSHIFT, 16},       {SDLK_RSHIFT, 16},
        {SDLK_LCTRL, 17},      {SDLK_RCTRL, 17},        {SDLK_LALT, 18},         {SDLK_RALT, 18},
        {SDLK_F11, 122},       {SDLK_F1, 112},          {SDLK_RETURN, 13},       {SDLK_SPACE, 32},
        {SDLK_KP_ENTER, 13},   {SDLK_UNKNOWN, 0},       {SDLK_MUTE, 0},
    };
    // The key's SDL name labels a failing case.
    for (const auto& c : cases) EXPECT_EQ(virtualKey(c.sdl), c.vk) << SDL_GetKeyName(c.sdl);
}

// Shift gives bit 1, Ctrl bit 2 and Alt bit 4 from either side, OR-ed together: Left Shift, Left
// Ctrl and Right Alt give 1+2+4 = 7.
TEST(KeyMap, ModifierBits) {
    EXPECT_EQ(shiftBits(KMOD_NONE), 0);
    EXPECT_EQ(shiftBits(KMOD_LSHIFT), 1);
    EXPECT_EQ(shiftBits(KMOD_RSHIFT), 1);
    EXPECT_EQ(shiftBits(KMOD_RCTRL), 2);
    EXPECT_EQ(shiftBits(KMOD_LALT), 4);
    EXPECT_EQ(shiftBits(KMOD_LSHIFT | KMOD_LCTRL | KMOD_RALT), 7);
    EXPECT_EQ(shiftBits(KMOD_NUM | KMOD_CAPS), 0);  // lock keys are not modifiers
}

}  // namespace
}  // namespace vorla
