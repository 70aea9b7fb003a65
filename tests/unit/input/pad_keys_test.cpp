// The pad and the keyboard as one stream of key events: which presses and
// releases reach the game's handlers, with which modifier bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "input/key_merge.h"
#include "input/pad_keys.h"
#include "surface/platform.h"

namespace vorla {
namespace {

// Everything the handlers received, as "down 39 0" / "up 39 1".
struct Stream {
    std::vector<std::string> events;
    KeyMerge merge{[this](bool down, int code, int shift) {
        events.push_back(std::string(down ? "down " : "up ") + std::to_string(code) + " " + std::to_string(shift));
    }};
    PadKeys pad{merge};
};

using Events = std::vector<std::string>;
constexpr int kPad = 7, kOtherPad = 9;

TEST(PadKeysTest, ButtonsStandForTheGameKeys) {
    const struct {
        PadButton button;
        int key;
    } cases[] = {
        {PadButton::DpadUp, vk::Up},       {PadButton::DpadDown, vk::Down},
        {PadButton::DpadLeft, vk::Left},   {PadButton::DpadRight, vk::Right},
        {PadButton::South, vk::Z},         {PadButton::East, vk::X},
        {PadButton::LeftShoulder, vk::Shift}, {PadButton::RightShoulder, vk::Shift},
        {PadButton::Start, vk::Escape},    {PadButton::West, 0},
        {PadButton::North, 0},             {PadButton::Back, 0},
        {PadButton::Guide, 0},
    };
    for (const auto& c : cases) {
        Stream s;
        s.pad.button(kPad, c.button, true);
        s.pad.button(kPad, c.button, false);
        const std::string k = std::to_string(c.key);
        const int shift = c.key == vk::Shift ? 1 : 0;
        if (c.key)
            EXPECT_EQ(s.events, (Events{"down " + k + " " + std::to_string(shift), "up " + k + " 0"})) << int(c.button);
        else
            EXPECT_TRUE(s.events.empty()) << int(c.button);
    }
}

TEST(PadKeysTest, StickAndTriggersWithDeadZone) {
    const std::string L = std::to_string(vk::Left), R = std::to_string(vk::Right), U = std::to_string(vk::Up),
                      D = std::to_string(vk::Down), S = std::to_string(vk::Shift);
    const struct {
        const char* what;
        PadAxis axis;
        std::vector<int> values;
        Events want;
    } cases[] = {
        {"inside the dead zone nothing", PadAxis::LeftX, {5000, -7000, 8000}, {}},
        {"between dead zone and push: still nothing", PadAxis::LeftX, {11000, -11000}, {}},
        {"pushed right and back", PadAxis::LeftX, {20000, 32767, 0}, {"down " + R + " 0", "up " + R + " 0"}},
        {"resting near the edge does not chatter", PadAxis::LeftX, {13000, 11000, 13000, 9000}, {"down " + R + " 0"}},
        {"released inside the dead zone", PadAxis::LeftX, {-32768, -7999}, {"down " + L + " 0", "up " + L + " 0"}},
        {"flicked across", PadAxis::LeftX, {-32768, 32767}, {"down " + L + " 0", "up " + L + " 0", "down " + R + " 0"}},
        {"up and down on Y", PadAxis::LeftY, {-20000, 0, 20000}, {"down " + U + " 0", "up " + U + " 0", "down " + D + " 0"}},
        {"trigger is Shift", PadAxis::RightTrigger, {30000, 0}, {"down " + S + " 1", "up " + S + " 0"}},
        {"right stick does nothing", PadAxis::RightX, {32767, -32768}, {}},
    };
    for (const auto& c : cases) {
        Stream s;
        for (int v : c.values) s.pad.axis(kPad, c.axis, v);
        EXPECT_EQ(s.events, c.want) << c.what;
    }
}

TEST(PadKeysTest, AKeyHeldTwiceIsReleasedWhenBothLetGo) {
    const std::string R = std::to_string(vk::Right);
    // keyboard first, pad lets go first
    Stream s;
    s.merge.keyboard(true, vk::Right, 0);
    s.pad.button(kPad, PadButton::DpadRight, true);
    s.pad.button(kPad, PadButton::DpadRight, false);
    EXPECT_TRUE(s.merge.held(vk::Right));
    s.merge.keyboard(false, vk::Right, 0);
    EXPECT_EQ(s.events, (Events{"down " + R + " 0", "down " + R + " 0", "up " + R + " 0"}));
    // pad first, keyboard lets go first; the D-pad and the stick on one pad too
    Stream t;
    t.pad.button(kPad, PadButton::DpadRight, true);
    t.pad.axis(kPad, PadAxis::LeftX, 32767);
    t.merge.keyboard(true, vk::Right, 0);
    t.merge.keyboard(false, vk::Right, 0);
    t.pad.button(kPad, PadButton::DpadRight, false);
    EXPECT_EQ(t.events.size(), 3u);  // three presses, no release yet
    t.pad.axis(kPad, PadAxis::LeftX, 0);
    EXPECT_EQ(t.events.back(), "up " + R + " 0");
    // two pads
    Stream u;
    u.pad.button(kPad, PadButton::South, true);
    u.pad.button(kOtherPad, PadButton::South, true);
    u.pad.button(kPad, PadButton::South, false);
    EXPECT_EQ(u.events.size(), 2u);
    u.pad.button(kOtherPad, PadButton::South, false);
    EXPECT_EQ(u.events.back(), "up " + std::to_string(vk::Z) + " 0");
}

TEST(PadKeysTest, ShoulderIsShiftForEveryEvent) {
    const std::string Z = std::to_string(vk::Z), S = std::to_string(vk::Shift), R = std::to_string(vk::Right);
    Stream s;
    s.pad.button(kPad, PadButton::LeftShoulder, true);
    s.merge.keyboard(true, vk::Z, 0);  // keyboard Z while the pad holds Shift: slow
    s.merge.keyboard(false, vk::Z, 0);
    s.merge.keyboard(true, vk::Shift, 1);
    s.pad.button(kPad, PadButton::LeftShoulder, false);  // keyboard still holds Shift: no release
    s.pad.button(kPad, PadButton::DpadRight, true);
    s.merge.keyboard(false, vk::Shift, 0);
    s.merge.keyboard(true, vk::Z, 2);  // Ctrl alone from the keyboard
    EXPECT_EQ(s.events, (Events{"down " + S + " 1", "down " + Z + " 1", "up " + Z + " 1", "down " + S + " 1",
                                "down " + R + " 1", "up " + S + " 0", "down " + Z + " 2"}));
}

TEST(PadKeysTest, UnpluggingLetsGoOfEverythingItHeld) {
    const std::string S = std::to_string(vk::Shift), R = std::to_string(vk::Right), U = std::to_string(vk::Up),
                      Z = std::to_string(vk::Z);
    Stream s;
    s.pad.button(kPad, PadButton::RightShoulder, true);
    s.pad.axis(kPad, PadAxis::LeftX, 32767);
    s.pad.button(kPad, PadButton::South, true);
    s.merge.keyboard(true, vk::Up, 1);
    s.pad.button(kPad, PadButton::DpadUp, true);
    s.events.clear();
    s.pad.removed(kPad);
    // Up stays held by the keyboard; Shift goes last, after the keys it modified.
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_EQ(s.events[2], "up " + S + " 1");  // the keyboard's own Shift is still down
    EXPECT_NE(std::find(s.events.begin(), s.events.end(), "up " + R + " 1"), s.events.end());
    EXPECT_NE(std::find(s.events.begin(), s.events.end(), "up " + Z + " 1"), s.events.end());
    EXPECT_TRUE(s.merge.held(vk::Up));
    // Plugged in again, the stick starts from the centre.
    s.events.clear();
    s.pad.axis(kPad, PadAxis::LeftX, 32767);
    EXPECT_EQ(s.events, (Events{"down " + R + " 1"}));
}

TEST(PadKeysTest, StrayReleasesAndRepeats) {
    Stream s;
    s.pad.button(kPad, PadButton::South, false);  // never pressed: nothing
    s.pad.button(kPad, PadButton::South, true);
    s.pad.button(kPad, PadButton::South, true);  // a pad does not repeat
    EXPECT_EQ(s.events.size(), 1u);
    s.merge.keyboard(false, vk::X, 0);  // a key held before the window had the focus
    EXPECT_EQ(s.events.back(), "up " + std::to_string(vk::X) + " 0");
    s.merge.keyboard(true, vk::Down, 0);
    s.merge.keyboard(true, vk::Down, 0);  // the keyboard's own repeat goes through
    EXPECT_EQ(s.events.size(), 4u);
}

}  // namespace
}  // namespace vorla
