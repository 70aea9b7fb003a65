// SDL's game-controller layer with a virtual pad (no hardware, dummy video):
// plugging in, buttons and the stick as key events, unplugging.
#include "input/sdl/gamepads.h"
#include "input/sdl/virtual_pad.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fakes.h"
#include "surface/platform.h"

namespace vorla {
namespace {

class GamepadsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override {
        if (stick) SDL_JoystickClose(stick);
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        SDL_Quit();
    }
    // Everything waiting goes through the pads, as the loop would send it.
    void pump(Gamepads& pads) {
        SDL_Delay(5);
        SDL_Event e;
        while (SDL_PollEvent(&e)) pads.handle(e);
    }
    void attach() {
        stick = attachVirtualPad("Bench Pad");
        ASSERT_NE(stick, nullptr) << SDL_GetError();
    }

    std::vector<std::string> events;
    KeyMerge merge{[this](bool down, int code, int shift) {
        events.push_back(std::string(down ? "down " : "up ") + std::to_string(code) + " " + std::to_string(shift));
    }};
    PadKeys keys{merge};
    SDL_Joystick* stick = nullptr;
};

TEST_F(GamepadsTest, PlugPlayAndUnplug) {
    Gamepads pads(keys, "");
    std::vector<std::string> names;
    pads.onChange = [&](const std::string& n) { names.push_back(n); };
    EXPECT_EQ(pads.name(), "");
    attach();
    pump(pads);
    EXPECT_EQ(pads.name(), "Bench Pad");
    ASSERT_EQ(names, (std::vector<std::string>{"Bench Pad"}));

    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
    pump(pads);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
    pump(pads);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
    pump(pads);
    const std::string Z = std::to_string(vk::Z), S = std::to_string(vk::Shift), R = std::to_string(vk::Right),
                      E = std::to_string(vk::Escape);
    // The order inside one pump follows SDL's; what matters is each key's story.
    auto has = [&](const std::string& ev) { return std::find(events.begin(), events.end(), ev) != events.end(); };
    EXPECT_TRUE(has("down " + S + " 1"));
    EXPECT_TRUE(has("down " + R + " 1"));
    EXPECT_TRUE(has("up " + Z + " 1"));
    EXPECT_EQ(events.back(), "down " + E + " 1");

    // Unplugged with Shift, Right and Start held: all three are let go.
    events.clear();
    SDL_JoystickClose(stick);
    stick = nullptr;
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
        if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    pump(pads);
    EXPECT_TRUE(has("up " + R + " 1"));
    EXPECT_TRUE(has("up " + E + " 1"));
    EXPECT_EQ(events.back(), "up " + S + " 0");
    EXPECT_EQ(pads.name(), "");
    EXPECT_EQ(names.back(), "");
}

TEST_F(GamepadsTest, MappingsFileBesideTheGameIsRead) {
    // SDL keeps virtual pads to their own mapping, so this looks the mapping
    // up by the identity of a pad that is not plugged in. Whether SDL's
    // joystick layer was up before or not, the file is read.
    const char kGuid[] = "030000005e0400008e02000010010000";
    test::TempDir dir;
    const std::string db =
        dir.write("gamecontrollerdb.txt", std::string("# community mappings\n") + kGuid +
                                              ",Vorla Bench Pad,a:b1,b:b0,start:b7,leftx:a0,lefty:a1,platform:Linux,\n");
    for (bool joysticksUp : {false, true}) {
        if (joysticksUp) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
        }
        {
            Gamepads pads(keys, db);
            char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(kGuid));
            ASSERT_NE(mapping, nullptr) << "joystick layer up before: " << joysticksUp;
            EXPECT_NE(std::string(mapping).find("Vorla Bench Pad"), std::string::npos);
            SDL_free(mapping);
        }
        if (joysticksUp) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        SDL_Quit();
        SDL_Init(SDL_INIT_VIDEO);
    }
    // Only a regular file is read: a pipe would block the start for ever and
    // a folder is no mappings. Either is nothing to read, as a missing file.
    ASSERT_EQ(::mkfifo((dir.path() + "/pipe.txt").c_str(), 0644), 0);
    std::filesystem::create_directory(dir.path() + "/folder.txt");
    for (const char* odd : {"pipe.txt", "folder.txt"}) {
        Gamepads odd_pads(keys, dir.path() + "/" + odd);
        char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(kGuid));
        EXPECT_TRUE(!mapping || std::string(mapping).find("Vorla Bench Pad") == std::string::npos) << odd;
        SDL_free(mapping);
    }
    SDL_Quit();
    SDL_Init(SDL_INIT_VIDEO);
    // No file: nothing to read, and still pads.
    Gamepads pads(keys, dir.path() + "/missing.txt");
    attach();
    pump(pads);
    EXPECT_EQ(pads.name(), "Bench Pad");
}

TEST(GamepadNamesTest, SdlButtonsAndAxesByPlace) {
    EXPECT_EQ(padButton(SDL_CONTROLLER_BUTTON_A), PadButton::South);
    EXPECT_EQ(padButton(SDL_CONTROLLER_BUTTON_B), PadButton::East);
    EXPECT_EQ(padButton(SDL_CONTROLLER_BUTTON_START), PadButton::Start);
    EXPECT_EQ(padButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT), PadButton::DpadLeft);
    EXPECT_EQ(padButton(SDL_CONTROLLER_BUTTON_MISC1), PadButton::Other);
    EXPECT_EQ(padAxis(SDL_CONTROLLER_AXIS_LEFTY), PadAxis::LeftY);
    EXPECT_EQ(padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), PadAxis::RightTrigger);
}

}  // namespace
}  // namespace vorla
