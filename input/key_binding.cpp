// Play-key bindings and their translation; see key_binding.h.
#include "input/key_binding.h"

#include <cctype>

#include "surface/platform.h"

namespace vorla {

namespace {

constexpr int kGameCodes[kPlayKeyCount] = {vk::Z, vk::X, vk::Shift, vk::Escape, vk::Left, vk::Right, vk::Up, vk::Down};
const char* const kSettingNames[kPlayKeyCount] = {"shoot", "spell", "slow", "pause", "left", "right", "up", "down"};

// Keys with a name of their own; letters, digits, F-keys and the keypad digits
// are named by rule below.
const struct {
    int code;
    const char* name;
} kNamed[] = {
    {8, "Backspace"}, {9, "Tab"},       {vk::Return, "Enter"}, {vk::Shift, "Shift"}, {vk::Control, "Ctrl"},
    {vk::Menu, "Alt"}, {19, "Pause"},   {20, "CapsLock"},      {vk::Escape, "Esc"},  {vk::Space, "Space"},
    {33, "PageUp"},   {34, "PageDown"}, {35, "End"},           {36, "Home"},         {vk::Left, "Left"},
    {vk::Up, "Up"},   {vk::Right, "Right"}, {vk::Down, "Down"}, {45, "Insert"},      {46, "Delete"},
};

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

int gameKeyCode(PlayKey k) { return kGameCodes[int(k)]; }
const char* playKeySetting(PlayKey k) { return kSettingNames[int(k)]; }

KeyBindings KeyBindings::defaults() {
    KeyBindings b;
    for (int i = 0; i < kPlayKeyCount; ++i) b.codes[size_t(i)] = kGameCodes[i];
    return b;
}

PlayKey KeyBindings::playKeyFor(int code) const {
    for (int i = 0; i < kPlayKeyCount; ++i)
        if (codes[size_t(i)] == code) return PlayKey(i);
    return PlayKey::kCount;
}

bool KeyBindings::usable() const {
    for (int i = 0; i < kPlayKeyCount; ++i) {
        if (keyName(codes[size_t(i)]).empty()) return false;
        for (int j = 0; j < i; ++j)
            if (codes[size_t(i)] == codes[size_t(j)]) return false;
    }
    return true;
}

std::string keyName(int code) {
    if (code >= 'A' && code <= 'Z') return std::string(1, char(code));
    if (code >= '0' && code <= '9') return std::string(1, char(code));
    if (code >= 112 && code <= 123) return "F" + std::to_string(code - 111);
    if (code >= 96 && code <= 105) return "Num" + std::to_string(code - 96);
    for (const auto& k : kNamed)
        if (k.code == code) return k.name;
    return {};
}

int keyCodeFromName(const std::string& name) {
    if (name.empty() || name.size() > 16) return 0;
    const std::string want = lower(name);
    // Every code a key can give is below 256: asking each is the simplest
    // way to keep the two directions the same.
    for (int code = 1; code < 256; ++code)
        if (const std::string n = keyName(code); !n.empty() && lower(n) == want) return code;
    return 0;
}

// Esc cancels the choice; F11 and Alt (with Enter) are the window's fullscreen keys.
bool bindableKey(int code) {
    return code != vk::Escape && code != vk::F11 && code != vk::Menu && !keyName(code).empty();
}

int KeyTranslator::translate(int keyCode) const {
    const PlayKey p = bindings_.playKeyFor(keyCode);
    if (p != PlayKey::kCount) return gameKeyCode(p);
    // A designed key whose play key now sits elsewhere does nothing in play.
    for (int code : kGameCodes)
        if (code == keyCode) return 0;
    return keyCode;
}

int KeyTranslator::shiftBits(int shift) const {
    // The game reads slow mode from the Shift bit of every key event; with
    // slow on another key, that bit follows the other key instead.
    if (bindings_.code(PlayKey::Slow) == vk::Shift) return shift;
    return (shift & ~keymod::Shift) | (slowHeld_ ? keymod::Shift : 0);
}

void KeyTranslator::key(bool down, int keyCode, int shift) {
    const bool isSlowKey = keyCode == bindings_.code(PlayKey::Slow);
    if (isSlowKey) slowHeld_ = down;
    const bool play = playing_ && playing_();
    int out;
    if (down) {
        out = play ? translate(keyCode) : keyCode;
        if (auto held = pressedAs_.find(keyCode); held != pressedAs_.end()) {
            // A held key's repeat keeps the meaning of its first press: held
            // from a menu into play (or out of it), it neither turns into
            // another key on the way nor loses the release its press owes.
            if (held->second != out) return;
        } else {
            pressedAs_[keyCode] = out;
        }
    } else {
        auto it = pressedAs_.find(keyCode);
        out = it != pressedAs_.end() ? it->second : play ? translate(keyCode) : keyCode;
        if (it != pressedAs_.end()) pressedAs_.erase(it);
    }
    if (out == 0) return;
    sink_(down, out, play ? shiftBits(shift) : shift);
}

}  // namespace vorla
