// The Options screen's second page: the effects' volume, the running score,
// the language and the play keys, and what of them settings.ini keeps.
#include <gtest/gtest.h>

#include <memory>

#include "frontend/language.h"
#include "frontend/options_screen.h"
#include "gameplay/game.h"
#include "support/fakes.h"

namespace vorla {
namespace {
using test::NoWindow;

// A game on the Options screen in a folder of its own; a second one on the
// same folder is the game started again.
struct World {
    explicit World(const std::string& dir) {
        platform.appPath = dir;
        game.playerName = "mira";
        options = std::make_unique<OptionsScreen>(game, window, dir + "/settings.ini");
        options->onChange = [this](const Settings& s) { told.push_back(s); };
        game.optionsScreen = options.get();
        options->apply(loadSettings(dir + "/settings.ini"));
        game.showactivity(form.optionbox);
    }
    ~World() {
        game.optionsScreen = nullptr;
        setEnglishText(false);
    }
    void down(int k) { game.Form_KeyDown(k, 0); }
    void up(int k) { game.Form_KeyUp(k, 0); }
    void press(int k) {
        down(k);
        up(k);
    }
    void press(std::initializer_list<int> ks) {
        for (int k : ks) press(k);
    }
    // From the first page's first entry to entry e of the second page.
    void toMore(int e) {
        press({vk::Down, vk::Down, vk::Down, vk::Down});
        for (int i = 0; i < e; ++i) press(vk::Down);
    }

    Form1 form;
    test::FakePlatform platform;
    test::RecordingMedia media;
    Game game{form, platform, media};
    NoWindow window;
    std::unique_ptr<OptionsScreen> options;
    std::vector<Settings> told;
};

TEST(OptionsMoreTest, DownPastTheNameTurnsThePageAndUpTurnsItBack) {
    test::TempDir dir;
    World w(dir.path());
    w.press({vk::Down, vk::Down, vk::Down});
    EXPECT_EQ(w.options->page(), 0);
    w.press(vk::Down);
    EXPECT_EQ(w.options->page(), 1);
    EXPECT_TRUE(w.options->moreCaption(OptionsScreen::EffectVolume).Visible);
    EXPECT_FALSE(w.options->caption(OptionsScreen::Volume).Visible);
    EXPECT_EQ(w.options->moreValue(OptionsScreen::FirstKey).Caption, "Z");
    EXPECT_EQ(w.options->moreValue(OptionsScreen::FirstKey + 4).Caption, "←");
    for (int i = 0; i < 20; ++i) w.press(vk::Down);
    EXPECT_EQ(w.options->moreSelected(), OptionsScreen::DefaultKeys);
    for (int i = 0; i < OptionsScreen::kMore; ++i) w.press(vk::Up);
    EXPECT_EQ(w.options->page(), 0);
    EXPECT_EQ(w.options->selected(), OptionsScreen::Name);
    EXPECT_TRUE(w.options->caption(OptionsScreen::Volume).Visible);
    // X goes back to the main menu from the second page too, and Options opens on the first.
    w.toMore(OptionsScreen::ShowScore);
    w.press(vk::X);
    EXPECT_EQ(w.game.activeScreen, "Mainbox");
    w.game.showactivity(w.form.optionbox);
    EXPECT_EQ(w.options->page(), 0);
}

TEST(OptionsMoreTest, VolumeScoreAndLanguageChangeAtOnceAndAreKept) {
    test::TempDir dir;
    {
        World w(dir.path());
        EXPECT_EQ(w.told.size(), 1u);  // apply tells the settings read at start
        EXPECT_FALSE(w.told.back().showScore);
        EXPECT_FALSE(w.told.back().english);
        w.toMore(OptionsScreen::EffectVolume);
        w.press({vk::Left, vk::Left});
        EXPECT_EQ(w.told.back().effectVolume, 4);
        for (int i = 0; i < 8; ++i) w.press(vk::Left);
        EXPECT_EQ(w.options->settings().effectVolume, 0);
        w.press(vk::Down);
        w.press(vk::Z);
        EXPECT_TRUE(w.told.back().showScore);
        w.press(vk::Down);
        w.press(vk::Right);
        EXPECT_TRUE(englishText());
        EXPECT_EQ(w.options->moreValue(OptionsScreen::Language).Caption, "English");
        EXPECT_EQ(w.options->moreCaption(OptionsScreen::ShowScore).Caption, "Show score");
        EXPECT_EQ(w.options->caption(OptionsScreen::Volume).Caption, "Music volume");
        EXPECT_EQ(w.form.Label9.Caption, "Beaten!");
        EXPECT_EQ(w.form.Caption, "Vorla Preview");
        w.press(vk::Right);
        EXPECT_FALSE(englishText());
        EXPECT_EQ(w.form.Label9.Caption, "满身疮痍!");
        EXPECT_EQ(w.options->moreValue(OptionsScreen::Language).Caption, "中文");
        w.press(vk::Left);
    }
    const std::string ini = test::readFile(dir.path() + "/settings.ini");
    EXPECT_NE(ini.find("effect_volume=0\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("show_score=1\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("language=en\n"), std::string::npos) << ini;
    World again(dir.path());
    EXPECT_TRUE(englishText());
    EXPECT_EQ(again.form.Label14.Caption, "Esc: back!");
    EXPECT_EQ(again.told.back().effectVolume, 0);
    EXPECT_TRUE(again.told.back().showScore);
}

TEST(OptionsMoreTest, AKeyIsChosenByPressingItAndKeptAcrossARestart) {
    test::TempDir dir;
    {
        World w(dir.path());
        w.toMore(OptionsScreen::FirstKey);  // shoot
        w.down(vk::Z);
        EXPECT_TRUE(w.options->choosingKey());
        w.down(vk::Z);  // the key repeating while held is not the choice
        EXPECT_TRUE(w.options->choosingKey());
        w.up(vk::Z);
        w.press('J');
        EXPECT_FALSE(w.options->choosingKey());
        EXPECT_EQ(w.told.back().keys.code(PlayKey::Shoot), 'J');
        EXPECT_EQ(w.options->moreValue(OptionsScreen::FirstKey).Caption, "J");

        w.press(vk::Down);  // the spell card: J is taken, Esc cancels
        w.press(vk::Z);
        w.press('J');
        EXPECT_TRUE(w.options->choosingKey());
        EXPECT_NE(w.options->message().Caption.find("射击"), std::string::npos) << w.options->message().Caption;
        w.press(vk::F11);
        EXPECT_TRUE(w.options->choosingKey());
        w.press(vk::Escape);
        EXPECT_FALSE(w.options->choosingKey());
        EXPECT_EQ(w.game.activeScreen, "optionbox");  // Esc cancelled the choice, not the screen
        EXPECT_EQ(w.options->settings().keys.code(PlayKey::Spell), vk::X);

        w.press(vk::Down);  // slow on Ctrl; X, now free of nothing, may go elsewhere
        w.press(vk::Z);
        w.press(vk::Control);
        w.press({vk::Down, vk::Down});  // left
        w.press(vk::Z);
        w.press(vk::Shift);  // free since slow moved
        EXPECT_EQ(w.options->settings().keys.code(PlayKey::Left), vk::Shift);
    }
    World again(dir.path());
    EXPECT_EQ(again.form.quittip.Caption, "按下X键以退出");  // the spell card stayed on X
    KeyBindings want = KeyBindings::defaults();
    want.codes = {'J', vk::X, vk::Control, vk::Escape, vk::Shift, vk::Right, vk::Up, vk::Down};
    EXPECT_EQ(again.told.back().keys, want);
    EXPECT_EQ(again.options->moreValue(OptionsScreen::FirstKey + 2).Caption, "Ctrl");

    again.toMore(OptionsScreen::FirstKey + 1);  // the spell card on K: the pause's tip follows
    again.press(vk::Z);
    again.press('K');
    EXPECT_EQ(again.form.quittip.Caption, "按下K键以退出");
    again.press({vk::Up, vk::Up, vk::Right});  // and its English form
    EXPECT_EQ(again.form.quittip.Caption, "K: quit");
    again.press({vk::Right});

    again.toMore(OptionsScreen::DefaultKeys);
    again.press(vk::Z);
    EXPECT_EQ(again.told.back().keys, KeyBindings::defaults());
    EXPECT_EQ(loadSettings(dir.path() + "/settings.ini").keys, KeyBindings::defaults());
}

}  // namespace
}  // namespace vorla
