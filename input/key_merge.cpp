// Merging the keyboard and the pads into one stream of key events; see key_merge.h.
#include "input/key_merge.h"

#include "surface/platform.h"

namespace vorla {

int KeyMerge::shiftBits() const {
    // A pad's shoulder is a Shift key: it counts for every event, from the
    // keyboard or a pad, as long as it is held.
    int bits = keyboardShift_;
    auto it = holders_.find(vk::Shift);
    if (it != holders_.end())
        for (const Holder& h : it->second)
            if (h.first != kKeyboard) bits |= keymod::Shift;
    return bits;
}

bool KeyMerge::held(int keyCode) const {
    auto it = holders_.find(keyCode);
    return it != holders_.end() && !it->second.empty();
}

void KeyMerge::keyboard(bool down, int keyCode, int shift) {
    keyboardShift_ = shift;
    const Holder me{kKeyboard, 0};
    if (down) {
        holders_[keyCode].insert(me);
        sink_(true, keyCode, shiftBits());
    } else {
        // A release the keyboard never pressed (held before the window had the
        // focus) still goes through unless a pad holds the key.
        holders_[keyCode].insert(me);
        release(me, keyCode);
    }
}

void KeyMerge::pad(bool down, int device, int control, int keyCode) {
    const Holder me{device, control};
    std::set<Holder>& who = holders_[keyCode];
    if (down) {
        if (!who.insert(me).second) return;
        sink_(true, keyCode, shiftBits());
    } else if (who.count(me)) {
        release(me, keyCode);
    }
}

void KeyMerge::release(const Holder& h, int keyCode) {
    std::set<Holder>& who = holders_[keyCode];
    who.erase(h);
    if (who.empty()) sink_(false, keyCode, shiftBits());
}

void KeyMerge::padGone(int device) {
    // Shift last, so the other keys are released in the mode they were held in.
    std::vector<std::pair<Holder, int>> gone;
    for (const auto& [code, who] : holders_)
        for (const Holder& h : who)
            if (h.first == device && code != vk::Shift) gone.push_back({h, code});
    for (const Holder& h : holders_[vk::Shift])
        if (h.first == device) gone.push_back({h, vk::Shift});
    for (const auto& [h, code] : gone) release(h, code);
}

}  // namespace vorla
