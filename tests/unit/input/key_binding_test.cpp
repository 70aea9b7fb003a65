// The player's own play keys: their names, how keyboard keys become the
// game's, how settings.ini keeps them, and that a game played on other keys
// leaves a replay that verifies like any other.
#include <gtest/gtest.h>

#include "frontend/settings.h"
#include "input/key_binding.h"
#include "replay/format.h"
#include "replay/verifier.h"
#include "support/replay_rig.h"

namespace vorla::test {
namespace {

// Shoot J, spell K, slow C, pause P, and WASD.
KeyBindings wasd() {
    KeyBindings b;
    b.codes = {'J', 'K', 'C', 'P', 'A', 'D', 'W', 'S'};
    return b;
}

TEST(KeyNamesTest, EveryNamedKeyReadsBackAndOthersHaveNoName) {
    int named = 0;
    for (int code = 0; code < 256; ++code) {
        const std::string name = keyName(code);
        if (name.empty()) continue;
        ++named;
        EXPECT_EQ(keyCodeFromName(name), code) << name;
    }
    EXPECT_GT(named, 60);  // letters, digits, F-keys, keypad and the named ones
    EXPECT_EQ(keyCodeFromName("shift"), vk::Shift);
    EXPECT_EQ(keyCodeFromName("f11"), vk::F11);
    for (const char* junk : {"", "Hyper", "ZZ", "F13", "\xE4\xB8\x8A", "0123456789abcdefg"})
        EXPECT_EQ(keyCodeFromName(junk), 0) << junk;
    EXPECT_FALSE(bindableKey(vk::Escape));  // it cancels the choice
    EXPECT_FALSE(bindableKey(vk::F11));     // the window's fullscreen key
    EXPECT_FALSE(bindableKey(vk::Menu));    // Alt: with Enter, fullscreen too
    EXPECT_FALSE(bindableKey(0));
    EXPECT_TRUE(bindableKey(vk::Shift));
}

struct Sent {
    bool down;
    int key, shift;
    bool operator==(const Sent& o) const { return down == o.down && key == o.key && shift == o.shift; }
};
std::ostream& operator<<(std::ostream& os, const Sent& s) {
    return os << (s.down ? "down " : "up ") << s.key << " shift " << s.shift;
}

TEST(KeyTranslatorTest, InPlayTheBoundKeysBecomeTheGamesAndTheDesignedOnesRest) {
    std::vector<Sent> sent;
    bool playing = true;
    KeyTranslator t([&](bool d, int k, int s) { sent.push_back({d, k, s}); }, [&] { return playing; });
    t.setBindings(wasd());
    const int S = keymod::Shift;
    const struct {
        const char* what;
        bool play;
        bool down;
        int key, shift;
        std::vector<Sent> want;
    } cases[] = {
        {"J shoots", true, true, 'J', 0, {{true, vk::Z, 0}}},
        {"Z no longer does", true, true, vk::Z, 0, {}},
        {"nor its release", true, false, vk::Z, 0, {}},
        {"the arrows rest too", true, true, vk::Left, 0, {}},
        {"A moves left", true, true, 'A', 0, {{true, vk::Left, 0}}},
        {"C is the slow key", true, true, 'C', 0, {{true, vk::Shift, S}}},
        {"and slows every key while held", true, true, 'W', 0, {{true, vk::Up, S}}},
        {"the real Shift is not the slow key", true, true, vk::Shift, S, {}},
        {"nor its bit", true, false, 'W', S, {{false, vk::Up, S}}},
        {"C let go", true, false, 'C', S, {{false, vk::Shift, 0}}},
        {"Ctrl's bit stays", true, true, 'D', keymod::Ctrl | S, {{true, vk::Right, keymod::Ctrl}}},
        {"other keys pass", true, true, 'Q', 0, {{true, 'Q', 0}}},
        {"P pauses", true, true, 'P', 0, {{true, vk::Escape, 0}}},
        {"K spends a card", true, true, 'K', 0, {{true, vk::X, 0}}},
        {"J pressed in play", true, true, 'J', 0, {{true, vk::Z, 0}}},
        {"is let go as Z in the menu", false, false, 'J', 0, {{false, vk::Z, 0}}},
        {"menus keep the designed keys", false, true, vk::Z, 0, {{true, vk::Z, 0}}},
        {"and bound keys are themselves", false, true, 'J', S, {{true, 'J', S}}},
        {"a key pressed in the menu", false, true, vk::Down, 0, {{true, vk::Down, 0}}},
        {"is let go as itself in play", true, false, vk::Down, 0, {{false, vk::Down, 0}}},
        // A key held across the change of screen repeats its key-down: the
        // repeats keep the first press's meaning or are dropped, and the
        // release the press owes still comes.
        {"Z pressed in the menu", false, true, vk::Z, 0, {{true, vk::Z, 0}}},
        {"held into play: its repeat is not a shot", true, true, vk::Z, 0, {}},
        {"and its release comes as Z", true, false, vk::Z, 0, {{false, vk::Z, 0}}},
        {"K held in play spends a card", true, true, 'K', 0, {{true, vk::X, 0}}},
        {"held into the menu: its repeat is dropped", false, true, 'K', 0, {}},
        {"let go as X", false, false, 'K', 0, {{false, vk::X, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        playing = c.play;
        sent.clear();
        t.key(c.down, c.key, c.shift);
        EXPECT_EQ(sent, c.want);
    }
}

TEST(KeyTranslatorTest, TheDesignedKeysPassUntouched) {
    std::vector<Sent> sent;
    KeyTranslator t([&](bool d, int k, int s) { sent.push_back({d, k, s}); }, [] { return true; });
    for (int key : {vk::Z, vk::X, vk::Shift, vk::Escape, vk::Left, vk::Up, int('Q')}) {
        sent.clear();
        t.key(true, key, keymod::Shift);
        t.key(false, key, 0);
        EXPECT_EQ(sent, (std::vector<Sent>{{true, key, keymod::Shift}, {false, key, 0}})) << key;
    }
}

TEST(KeySettingsTest, BindingsAreWrittenByNameAndReadBack) {
    Settings s;
    s.keys = wasd();
    const std::string text = formatSettings(s);
    EXPECT_NE(text.find("key_shoot=J\n"), std::string::npos) << text;
    EXPECT_NE(text.find("key_slow=C\n"), std::string::npos) << text;
    EXPECT_EQ(parseSettings(text).keys, wasd());
    EXPECT_NE(formatSettings(Settings{}).find("key_pause=Esc\nkey_left=Left\n"), std::string::npos);

    const struct {
        const char* text;
        KeyBindings want;
    } cases[] = {
        {"key_shoot=j\nkey_spell=SPACE\n", [] {
             KeyBindings b = KeyBindings::defaults();
             b.codes[0] = 'J';
             b.codes[1] = vk::Space;
             return b;
         }()},
        // An unknown name keeps that key's default; two play keys on one key keep all defaults.
        {"key_shoot=Hyper\n", KeyBindings::defaults()},
        {"key_shoot=X\n", KeyBindings::defaults()},
        {"key_up=W\nkey_down=w\n", KeyBindings::defaults()},
        {"key_shoot=\xff\xfe\n", KeyBindings::defaults()},
        // The window's own keys are no play key, from the file either.
        {"key_shoot=F11\n", KeyBindings::defaults()},
        {"key_spell=Esc\n", KeyBindings::defaults()},
    };
    for (const auto& c : cases) EXPECT_EQ(parseSettings(c.text).keys, c.want) << c.text;
}

// A game played on WASD, J, K, C and P through the translator, as the window
// delivers keys, ending from the pause with the spell key.
TEST(KeyBindingReplayTest, AGamePlayedOnOtherKeysVerifiesAndHoldsTheGamesOwnKeys) {
    TempDir dir;
    RecordingRig rig(dir.path());
    KeyTranslator keys([&](bool d, int k, int s) { d ? rig.replays.keyDown(k, s) : rig.replays.keyUp(k, s); },
                       [&] { return rig.game.activeScreen == "Panelbox"; });
    keys.setBindings(wasd());
    auto press = [&](int k) { keys.key(true, k, 0); };
    auto release = [&](int k) { keys.key(false, k, 0); };
    rig.start(1, 1);
    press('J');
    int shots = 0;
    long n = 0;
    for (; n < 3000 && rig.game.activeScreen == "Panelbox"; ++n) {
        if (n % 200 == 0) press(n % 400 ? 'A' : 'D');
        if (n % 200 == 100) release(n % 400 > 200 ? 'A' : 'D');
        if (n % 500 == 250) press('C');
        if (n % 500 == 400) release('C');
        if (n == 1200) press('K');
        rig.frame(n);
        for (int i = 1; i <= 64; ++i) shots += rig.game.shotShapes[size_t(i)]->Visible ? 1 : 0;
    }
    if (rig.game.activeScreen == "Panelbox") {
        press('P');
        rig.frame(n++);
        press('K');  // the spell key quits a paused game
    }
    ASSERT_EQ(rig.game.activeScreen, "gameoverbox");
    EXPECT_GT(shots, 0);

    const std::string bytes = readFile(rig.replays.recorder().lastWrittenPath());
    const auto replay = parseReplay(bytes);
    ASSERT_TRUE(replay);
    std::set<int> recorded;
    for (const ReplayEvent& e : replay->events)
        if (e.kind == ReplayEvent::KeyDown || e.kind == ReplayEvent::KeyUp) recorded.insert(e.key);
    for (int bound : {'J', 'K', 'C', 'P', 'A', 'D'}) EXPECT_EQ(recorded.count(bound), 0u) << char(bound);
    for (int own : {vk::Z, vk::X, vk::Shift, vk::Left, vk::Right}) EXPECT_EQ(recorded.count(own), 1u) << own;

    const VerifyResult v = verifyReplay(bytes);
    EXPECT_EQ(v.status, VerifyResult::Status::Reproduced) << v.json();
    EXPECT_EQ(v.score, replay->score);
}

}  // namespace
}  // namespace vorla::test
