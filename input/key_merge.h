// Keyboard and gamepads feed the same key handlers. Each physical control that
// means a key (the keyboard, a pad's D-pad left, its stick pushed left, ...) is
// a holder of that key; a press always goes through, a release only when no
// other holder still holds the key, so letting go of the pad's Right while the
// keyboard's Right is down keeps the heroine moving.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace vorla {

class KeyMerge {
public:
    // What the game's handlers receive: a virtual-key code and modifier bits.
    using Sink = std::function<void(bool down, int keyCode, int shift)>;

    explicit KeyMerge(Sink sink) : sink_(std::move(sink)) {}

    // A keyboard event; shift holds the keyboard's own modifier bits. Repeats
    // of a held key pass through as the keyboard sends them.
    void keyboard(bool down, int keyCode, int shift);

    // A pad control (device, control) presses or lets go of keyCode. A
    // repeated press or a release of a key it does not hold is ignored.
    void pad(bool down, int device, int control, int keyCode);

    // A pad went away: everything it held is let go.
    void padGone(int device);

    // Whether anything holds keyCode.
    bool held(int keyCode) const;

private:
    static constexpr int kKeyboard = -1;
    using Holder = std::pair<int, int>;  // device (kKeyboard for the keyboard), control
    int shiftBits() const;
    void release(const Holder& h, int keyCode);

    Sink sink_;
    std::map<int, std::set<Holder>> holders_;  // key code -> who holds it
    int keyboardShift_ = 0;                    // modifiers of the last keyboard event
};

}  // namespace vorla
