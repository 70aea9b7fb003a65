// Quick retry: Z on the game-over screen, once the result has been sent,
// starts a new game on the same difficulty with the same heroine. Only a
// fresh press counts: a player who dies holding the shot key keeps it down
// through the game-over wait, and the keyboard's repeats of that key must not
// throw them straight into the next game.
#pragma once

#include "surface/platform.h"

namespace vorla {

class ZPress {
public:
    // Notes a Z key event, wherever it arrives (the game-over wait included).
    // True for a key-down that is a new press rather than a repeat.
    bool note(int key, bool down) {
        if (key != vk::Z) return false;
        const bool fresh = down && !held_;
        held_ = down;
        return fresh;
    }
    bool held() const { return held_; }

private:
    bool held_ = false;
};

}  // namespace vorla
