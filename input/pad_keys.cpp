// Pad buttons and axes to key presses; see pad_keys.h.
#include "input/pad_keys.h"

#include "surface/platform.h"

namespace vorla {

namespace {

// Holder numbers of a pad's controls: buttons by their own number, each
// direction of an axis after them, so the D-pad and the stick hold a key apart.
int axisControl(PadAxis a, int direction) { return 100 + 2 * int(a) + (direction > 0 ? 1 : 0); }

// The keys an axis stands for when pushed towards -1 and +1 (0: nothing).
std::pair<int, int> axisKeys(PadAxis a) {
    switch (a) {
        case PadAxis::LeftX: return {vk::Left, vk::Right};
        case PadAxis::LeftY: return {vk::Up, vk::Down};
        case PadAxis::LeftTrigger:
        case PadAxis::RightTrigger: return {0, vk::Shift};
        default: return {0, 0};
    }
}

}  // namespace

int PadKeys::keyFor(PadButton b) {
    switch (b) {
        case PadButton::DpadUp: return vk::Up;
        case PadButton::DpadDown: return vk::Down;
        case PadButton::DpadLeft: return vk::Left;
        case PadButton::DpadRight: return vk::Right;
        case PadButton::South: return vk::Z;
        case PadButton::East: return vk::X;
        case PadButton::LeftShoulder:
        case PadButton::RightShoulder: return vk::Shift;
        case PadButton::Start: return vk::Escape;
        default: return 0;
    }
}

void PadKeys::button(int device, PadButton b, bool down) {
    if (int code = keyFor(b)) keys_.pad(down, device, int(b), code);
}

void PadKeys::axis(int device, PadAxis a, int value) {
    const auto [negative, positive] = axisKeys(a);
    if (!negative && !positive) return;
    int& state = axisState_[{device, int(a)}];
    int next = state;
    if (value > kStickPushed) next = 1;
    else if (value < -kStickPushed) next = -1;
    else if (value >= -kStickDeadZone && value <= kStickDeadZone) next = 0;
    else if (state != 0 && (value > 0) != (state > 0)) next = 0;  // crossed over without a stop
    if (next == state) return;
    const int before = state;
    state = next;
    if (before == -1 && negative) keys_.pad(false, device, axisControl(a, -1), negative);
    if (before == 1 && positive) keys_.pad(false, device, axisControl(a, 1), positive);
    if (next == -1 && negative) keys_.pad(true, device, axisControl(a, -1), negative);
    if (next == 1 && positive) keys_.pad(true, device, axisControl(a, 1), positive);
}

void PadKeys::removed(int device) {
    for (auto it = axisState_.begin(); it != axisState_.end();)
        it = it->first.first == device ? axisState_.erase(it) : std::next(it);
    keys_.padGone(device);
}

}  // namespace vorla
