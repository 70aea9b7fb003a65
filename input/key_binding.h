// The player's own keys for play. The game itself only knows its designed
// keys (Z shoots, X spends a card, Shift slows, Esc pauses, the arrows move);
// a binding says which key of the keyboard stands for each of them, and the
// translator turns the keyboard's keys into the game's before anything else
// (the replay recorder included) sees them. So a replay holds the game's own
// keys and plays back the same whatever keys its player had bound.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>

namespace vorla {

enum class PlayKey { Shoot, Spell, Slow, Pause, Left, Right, Up, Down, kCount };
constexpr int kPlayKeyCount = int(PlayKey::kCount);

// The game's own key code of each play key (what the game logic reads).
int gameKeyCode(PlayKey k);
// The name of a play key in settings.ini ("shoot" for key_shoot=...).
const char* playKeySetting(PlayKey k);

struct KeyBindings {
    // The keyboard's key code (as the window delivers it) of each play key.
    std::array<int, kPlayKeyCount> codes{};
    static KeyBindings defaults();
    int code(PlayKey k) const { return codes[size_t(k)]; }
    // The play key bound to a keyboard code, or kCount for none.
    PlayKey playKeyFor(int code) const;
    // No keyboard key stands for two play keys, and every one is a key.
    bool usable() const;
    bool operator==(const KeyBindings& o) const { return codes == o.codes; }
    bool operator!=(const KeyBindings& o) const { return codes != o.codes; }
};

// A key's name as settings.ini and the Options screen show it ("Z", "Shift",
// "Left", "F5", "Space"); empty for a code no key of ours gives.
std::string keyName(int code);
// The key code of a name keyName gives (letter case does not matter); 0 for none.
int keyCodeFromName(const std::string& name);
// Esc cancels choosing a key, so it cannot be chosen; F11 belongs to the window.
bool bindableKey(int code);

// Turns keyboard events into the game's own keys while a game is played.
// Elsewhere (menus, the Options screen, watching a replay) keys pass as they
// are, so the menus keep their designed keys. A key is released as the code
// it was pressed as, even when the screen changed in between.
class KeyTranslator {
public:
    using Sink = std::function<void(bool down, int keyCode, int shift)>;
    KeyTranslator(Sink sink, std::function<bool()> playing) : sink_(std::move(sink)), playing_(std::move(playing)) {}

    void setBindings(const KeyBindings& b) { bindings_ = b; }
    const KeyBindings& bindings() const { return bindings_; }

    // A keyboard event: its key code and modifier bits.
    void key(bool down, int keyCode, int shift);

private:
    int translate(int keyCode) const;  // 0: dropped
    int shiftBits(int shift) const;

    Sink sink_;
    std::function<bool()> playing_;
    KeyBindings bindings_ = KeyBindings::defaults();
    std::map<int, int> pressedAs_;  // keyboard code -> code it went to the game as
    bool slowHeld_ = false;
};

}  // namespace vorla
