// A gamepad as the keyboard the game knows: the D-pad and the left stick are
// the arrows, the south face button Z, the east one X, any shoulder or trigger
// Shift, Start Esc. Pure logic over the pad's buttons and axes; the SDL side
// (input/sdl/gamepads.h) only names them.
#pragma once

#include <map>
#include <utility>

#include "input/key_merge.h"

namespace vorla {

enum class PadButton {
    South, East, West, North, Back, Guide, Start, LeftStick, RightStick,
    LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight, Other
};
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Other };

// Axis values run from -32768 to 32767 (triggers 0 to 32767). Inside the dead
// zone a stick counts as centred; it counts as pushed only beyond kStickPushed,
// and in between it keeps what it was, so a stick resting near the edge does
// not chatter.
constexpr int kStickDeadZone = 8000;
constexpr int kStickPushed = 12000;

class PadKeys {
public:
    explicit PadKeys(KeyMerge& keys) : keys_(keys) {}

    void button(int device, PadButton b, bool down);
    void axis(int device, PadAxis a, int value);
    // The pad was unplugged: whatever it held is let go.
    void removed(int device);

    // The key a button stands for, 0 for none.
    static int keyFor(PadButton b);

private:
    KeyMerge& keys_;
    std::map<std::pair<int, int>, int> axisState_;  // (device, axis) -> -1, 0 or 1
};

}  // namespace vorla
