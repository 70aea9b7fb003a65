// The Options screen: its keys entry by entry, editing the name, what reaches
// the window and the music, and what is written to settings.ini and NAME.txt.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>

#include "frontend/options_screen.h"
#include "gameplay/game.h"
#include "records/ranking.h"
#include "support/fakes.h"

namespace vorla {
namespace {

// Tests the Options screen by driving a Game on a fresh temporary folder, feeding keys through
// Form_KeyDown/Form_KeyUp and typed or composed text straight to the screen. Each check reads back
// the screen's selection, labels and message, the calls it made on a window that logs them as
// strings in order, the last media command, and what settings.ini and NAME.txt hold afterwards.
// OptionsWorld writes NAME.txt as "mira" with CR LF and hands the screen to the game before
// showing the options panel. Its destructor takes the screen back from the game. A table runs each
// key sequence in its own world, and further tests cover labels, reopening, settings applied at
// start-up, files that cannot be written, and how a name is encoded so start-up reads it back.
struct RecordingWindow : WindowControl {
    std::vector<std::string> calls;
    void setFullscreen(bool on) override { calls.push_back(on ? "fullscreen on" : "fullscreen off"); }
    void setWindowSize(WindowSize s) override { calls.push_back("size " + std::to_string(int(s))); }
    void startTextInput(double, double top, double, double) override {
        // 1200 + 600 * 3 is 3000, so every case that starts editing fails here if the rows or the
        // name's place among them move.
        EXPECT_EQ(top, 1200 + 600 * 3);  // the name's row, where the text shows
        calls.push_back("text on");
    }
    void stopTextInput() override { calls.push_back("text off"); }
};

// A game on the options screen, its folder a fresh directory with NAME.txt.
struct OptionsWorld {
    // Declared first because members are built in declaration order: settingsPath and namePath
    // below call dir.path(), and the folder is also destroyed last, after the screen.
    test::TempDir dir;
    Form1 form;
    test::FakePlatform platform;
    test::RecordingMedia media;
    // form, platform and media are declared above so they exist when the game is built from them.
    Game game{form, platform, media};
    RecordingWindow window;
    // Held by pointer so it can be made in the constructor body once window exists; it is
    // destroyed before window and game.
    std::unique_ptr<OptionsScreen> options;
    // Nothing creates this file; the table test expects it to stay empty when no setting changed.
    std::string settingsPath = dir.path() + "/settings.ini";
    std::string namePath = dir.path() + "/NAME.txt";

    OptionsWorld() {
        // Set before the game or the screen touches the folder, so both see the temporary
        // directory.
        platform.appPath = dir.path();
        test::writeFile(namePath, "mira\r\n");
        game.playerName = "mira";
        options = std::make_unique<OptionsScreen>(game, window, settingsPath);
        // Registered before showactivity; the reopening test below shows that showing the panel
        // resets the screen's selection and edit.
        game.optionsScreen = options.get();
        game.showactivity(form.optionbox);
    }
    // options is destroyed before game, so the game's pointer is cleared first rather than left
    // pointing at a destroyed screen.
    ~OptionsWorld() { game.optionsScreen = nullptr; }

    // "Left", "Z", "Enter", "Back", ... press and release a key; "text:…" is
    // typed text, "compose:…" an input method's composition.
    void step(const std::string& s) {
        // Built once for all steps; at() throws for an unknown name, so a misspelt step fails the
        // test instead of pressing nothing. "Back" is key code 8, backspace.
        static const std::map<std::string, int> keys = {
            {"Up", vk::Up},  {"Down", vk::Down}, {"Left", vk::Left},    {"Right", vk::Right}, {"Z", vk::Z},
            {"X", vk::X},    {"Esc", vk::Escape}, {"Enter", vk::Return}, {"Back", 8},         {"Shift", vk::Shift}};
        // rfind with position 0 is a starts-with test; substr(5) drops "text:" and substr(8) drops
        // "compose:". Text skips the key path.
        if (s.rfind("text:", 0) == 0) return options->textInput(s.substr(5));
        if (s.rfind("compose:", 0) == 0) return options->textEditing(s.substr(8));
        const int k = keys.at(s);
        // Each key is pressed and released with repeat 0, so no key stays held from one step into
        // the next.
        game.Form_KeyDown(k, 0);
        game.Form_KeyUp(k, 0);
    }
    void steps(const std::vector<std::string>& seq) {
        for (const auto& s : seq) step(s);
    }
};

using Calls = std::vector<std::string>;

// The player name start-up would read from the game folder dir.
std::string nameAtStartUp(const std::string& dir) {
    // A second game with its own form, platform and media, sharing only the folder, so the name
    // comes from NAME.txt alone and not from the world under test.
    Form1 form;
    test::FakePlatform platform;
    platform.appPath = dir;
    test::RecordingMedia media;
    Game next(form, platform, media);
    return next.readPlayerName();
}
// Entries run volume 0, fullscreen 1, size 2, name 3: three Downs reach the name and Z opens it.
const std::vector<std::string> kToName = {"Down", "Down", "Down", "Z"};  // editing the name
// Takes the list by value and appends to a copy of kToName, so each case starts with editing
// already open.
std::vector<std::string> editing(std::vector<std::string> more) {
    std::vector<std::string> all = kToName;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

TEST(OptionsKeysTest, EveryEntryEveryKey) {
    // NAME.txt as OptionsWorld writes it; every case that saves no name expects the file
    // unchanged.
    const std::string kMira = "mira\r\n";
    const struct {
        const char* what;
        std::vector<std::string> steps;
        // A fresh world starts at volume 10, windowed, 1× and entry 0, which the cases that change
        // nothing bear out.
        int volume;
        bool fullscreen;
        WindowSize size;
        int selected;
        bool editing;
        const char* screen;
        Calls window;        // calls on the window, in order
        std::string music;   // last media command ("" none)
        std::string name;    // player name afterwards
        std::string file;    // NAME.txt afterwards
        bool message;        // a message is on the screen
    } cases[] = {
        {"Left lowers the volume", {"Left"}, 9, false, WindowSize::Single, 0, false, "optionbox", {},
         "setaudio ploon volume to 900", "mira", kMira, false},
        {"volume stops at 0", {"Left", "Left", "Left", "Left", "Left", "Left", "Left", "Left", "Left", "Left", "Left"},
         0, false, WindowSize::Single, 0, false, "optionbox", {}, "setaudio ploon volume to 0", "mira", kMira, false},
        {"volume stops at 10", {"Right"}, 10, false, WindowSize::Single, 0, false, "optionbox", {}, "", "mira", kMira,
         false},
        {"Up on the first entry stays", {"Up"}, 10, false, WindowSize::Single, 0, false, "optionbox", {}, "", "mira",
         kMira, false},
        {"Down stops at the name", {"Down", "Down", "Down", "Down", "Down"}, 10, false, WindowSize::Single, 3, false,
         "optionbox", {}, "", "mira", kMira, false},
        {"Right turns fullscreen on", {"Down", "Right"}, 10, true, WindowSize::Single, 1, false, "optionbox",
         {"fullscreen on"}, "", "mira", kMira, false},
        {"Left and Z toggle it too", {"Down", "Left", "Z"}, 10, false, WindowSize::Single, 1, false, "optionbox",
         {"fullscreen on", "fullscreen off"}, "", "mira", kMira, false},
        {"window size up to fit and no further", {"Down", "Down", "Right", "Right", "Right", "Right"}, 10, false,
         WindowSize::Fit, 2, false, "optionbox", {"size 2", "size 3", "size 4"}, "", "mira", kMira, false},
        {"window size not below 1x", {"Down", "Down", "Left"}, 10, false, WindowSize::Single, 2, false, "optionbox", {},
         "", "mira", kMira, false},
        {"Left and Right on the name do nothing", {"Down", "Down", "Down", "Left", "Right"}, 10, false,
         WindowSize::Single, 3, false, "optionbox", {}, "", "mira", kMira, false},
        {"X goes back", {"Left", "X"}, 9, false, WindowSize::Single, 0, false, "Mainbox", {},
         "setaudio ploon volume to 900", "mira", kMira, false},
        {"Esc goes back", {"Down", "Esc"}, 10, false, WindowSize::Single, 1, false, "Mainbox", {}, "", "mira", kMira,
         false},
        {"Z on the name starts editing", kToName, 10, false, WindowSize::Single, 3, true, "optionbox", {"text on"}, "",
         "mira", kMira, false},
        {"Enter saves as GBK with CR LF", editing({"Back", "Back", "Back", "Back", "text:阿拉", "Enter"}), 10, false,
         WindowSize::Single, 3, false, "optionbox", {"text on", "text off"}, "", "阿拉", "\xB0\xA2\xC0\xAD\r\n",
         true},
        {"Esc cancels", editing({"text:x", "Esc"}), 10, false, WindowSize::Single, 3, false, "optionbox",
         {"text on", "text off"}, "", "mira", kMira, false},
        {"while editing X, Z and arrows stay on the screen", editing({"X", "Z", "Left", "Up", "Shift"}), 10, false,
         WindowSize::Single, 3, true, "optionbox", {"text on"}, "", "mira", kMira, false},
        {"an empty name is refused", editing({"Back", "Back", "Back", "Back", "Enter"}), 10, false,
         WindowSize::Single, 3, true, "optionbox", {"text on"}, "", "mira", kMira, true},
        {"spaces alone are refused", editing({"Back", "Back", "Back", "Back", "text:  ", "Enter"}), 10, false,
         WindowSize::Single, 3, true, "optionbox", {"text on"}, "", "mira", kMira, true},
        {"a zero-width space alone is refused", editing({"Back", "Back", "Back", "Back", "text:\xE2\x80\x8B", "Enter"}),
         10, false, WindowSize::Single, 3, true, "optionbox", {"text on"}, "", "mira", kMira, true},
        {"the default name is refused", editing({"Back", "Back", "Back", "Back", "text:gelvi", "Enter"}), 10, false,
         WindowSize::Single, 3, true, "optionbox", {"text on"}, "", "mira", kMira, true},
        {"a different case of the default is a name", editing({"Back", "Back", "Back", "Back", "text:Gelvi", "Enter"}),
         10, false, WindowSize::Single, 3, false, "optionbox", {"text on", "text off"}, "", "Gelvi", "Gelvi\r\n",
         true},
        {"Backspace takes a whole character", editing({"text:阿", "Back", "text:n", "Enter"}), 10, false,
         WindowSize::Single, 3, false, "optionbox", {"text on", "text off"}, "", "miran", "miran\r\n", true},
        {"Backspace leaves a composition to the input method", editing({"compose:a", "Back", "text:阿", "Enter"}), 10,
         false, WindowSize::Single, 3, false, "optionbox", {"text on", "text off"}, "", "mira阿",
         "mira\xB0\xA2\r\n", true},
        {"control characters never get in", editing({"text:a\tb\nc\x7f", "Enter"}), 10, false, WindowSize::Single, 3,
         false, "optionbox", {"text on", "text off"}, "", "miraabc", "miraabc\r\n", true},
        {"text GBK cannot hold is refused", editing({"text:\xF0\x9F\x98\x80", "Enter"}), 10, false,
         WindowSize::Single, 3, true, "optionbox", {"text on"}, "", "mira", kMira, true},
        {"C1 controls never get in", editing({"text:a\xC2\x85" "b\xC2\x9F", "Enter"}), 10, false, WindowSize::Single,
         3, false, "optionbox", {"text on", "text off"}, "", "miraab", "miraab\r\n", true},
        {"at most 32 characters, as start-up takes",
         editing({"text:abcdefghijklmnopqrstuvwxyz0123456789", "Enter"}), 10, false, WindowSize::Single, 3, false,
         "optionbox", {"text on", "text off"}, "", "miraabcdefghijklmnopqrstuvwxyz01",
         "miraabcdefghijklmnopqrstuvwxyz01\r\n", true},
        {"text outside editing is ignored", {"text:abc", "compose:x"}, 10, false, WindowSize::Single, 0, false,
         "optionbox", {}, "", "mira", kMira, false},
    };
    // A new world per case gives each its own folder, so no file, setting or window call carries
    // over.
    for (const auto& c : cases) {
        OptionsWorld w;
        w.steps(c.steps);
        const Settings& s = w.options->settings();
        EXPECT_EQ(s.musicVolume, c.volume) << c.what;
        EXPECT_EQ(s.fullscreen, c.fullscreen) << c.what;
        EXPECT_EQ(s.windowSize, c.size) << c.what;
        EXPECT_EQ(w.options->selected(), c.selected) << c.what;
        EXPECT_EQ(w.options->editing(), c.editing) << c.what;
        EXPECT_EQ(w.game.activeScreen, c.screen) << c.what;
        EXPECT_EQ(w.window.calls, c.window) << c.what;
        // An empty command list compares as "", the value used by cases that expect no music
        // command.
        EXPECT_EQ(w.media.commands.empty() ? "" : w.media.commands.back(), c.music) << c.what;
        EXPECT_EQ(w.game.playerName, c.name) << c.what;
        EXPECT_EQ(test::readFile(w.namePath), c.file) << c.what;
        // Only whether a message shows is compared; the caption is printed so a failure shows the
        // text.
        EXPECT_EQ(!w.options->message().Caption.empty(), c.message) << c.what << ": " << w.options->message().Caption;
        // A change is in settings.ini at once; no change, no file.
        const bool changed = c.volume != 10 || c.fullscreen || c.size != WindowSize::Single;
        // Whenever the file has content it is read back, so any write must hold the same three
        // values the screen shows.
        if (changed || !test::readFile(w.settingsPath).empty()) {
            const Settings back = loadSettings(w.settingsPath);
            EXPECT_EQ(back.musicVolume, s.musicVolume) << c.what;
            EXPECT_EQ(back.fullscreen, s.fullscreen) << c.what;
            EXPECT_EQ(back.windowSize, s.windowSize) << c.what;
        }
    }
}

TEST(OptionsScreenTest, LabelsShowTheValuesAndTheSelection) {
    OptionsWorld w;
    // An empty pad name makes the Gamepad value show the not-connected text checked below.
    w.options->setPadName("");
    // Ten filled squares and the number; after three Lefts it is seven filled and three empty,
    // then 7.
    EXPECT_EQ(w.options->value(OptionsScreen::Volume).Caption, "■■■■■■■■■■  10");
    EXPECT_EQ(w.options->value(OptionsScreen::Fullscreen).Caption, "关");
    EXPECT_EQ(w.options->value(OptionsScreen::Size).Caption, "1×");
    EXPECT_EQ(w.options->value(OptionsScreen::Name).Caption, "mira");
    EXPECT_EQ(w.options->value(OptionsScreen::Gamepad).Caption, "未连接");
    EXPECT_EQ(w.options->value(OptionsScreen::RankingServer).Caption, rankingHost());
    // 255 marks the selected entry's caption and 0 the others; the selection moves to Size below.
    EXPECT_EQ(w.options->caption(OptionsScreen::Volume).ForeColor, 255u);
    EXPECT_EQ(w.options->caption(OptionsScreen::Name).ForeColor, 0u);
    // Three Lefts take the volume 10 to 7, two Downs reach Size, and Right takes 1× to 2×.
    w.steps({"Left", "Left", "Left", "Down", "Down", "Right"});
    EXPECT_EQ(w.options->value(OptionsScreen::Volume).Caption, "■■■■■■■□□□  7");
    EXPECT_EQ(w.options->value(OptionsScreen::Size).Caption, "2×");
    EXPECT_EQ(w.options->caption(OptionsScreen::Volume).ForeColor, 0u);
    EXPECT_EQ(w.options->caption(OptionsScreen::Size).ForeColor, 255u);
    w.options->setPadName("Vorla Test Pad");
    EXPECT_EQ(w.options->value(OptionsScreen::Gamepad).Caption, "Vorla Test Pad");
    // Editing shows the text with a cursor and the composition in progress.
    w.steps({"Down", "Z", "text:阿"});
    w.options->textEditing("la");
    // The name, the committed text, the composition in progress, then "_" as the cursor.
    EXPECT_EQ(w.options->value(OptionsScreen::Name).Caption, "mira阿la_");
    // The labels live on the options panel.
    EXPECT_EQ(w.options->value(OptionsScreen::Name).parent, static_cast<Container*>(&w.form.optionbox));
}

TEST(OptionsScreenTest, ReopeningCancelsAnEditAndStartsAtTheTop) {
    OptionsWorld w;
    // The first edit ends with Esc; Z then reopens the name and q is left typed when the panel is
    // left.
    w.steps(editing({"text:zz", "Esc"}));
    w.steps({"Z", "text:q"});
    w.game.showactivity(w.form.Mainbox);
    w.game.showactivity(w.form.optionbox);
    EXPECT_FALSE(w.options->editing());
    EXPECT_EQ(w.options->selected(), 0);
    EXPECT_EQ(w.options->value(OptionsScreen::Name).Caption, "mira");
    // Leaving and reopening while editing also stops text input on the window.
    EXPECT_EQ(w.window.calls.back(), "text off");
}

TEST(OptionsScreenTest, StartUpSettingsTakeEffectWithoutBeingWritten) {
    OptionsWorld w;
    Settings s;
    s.musicVolume = 4;
    s.fullscreen = true;
    s.windowSize = WindowSize::Triple;
    s.rankingHost = "rank.example.org";
    w.options->apply(s);
    // Volume becomes 100 times the setting, here 400, and goes to two channels, where a key press
    // in the other tests sets only one.
    EXPECT_EQ(w.media.commands, (Calls{"setaudio cover volume to 400", "setaudio ploon volume to 400"}));
    // The size is set before fullscreen is turned on.
    EXPECT_EQ(w.window.calls, (Calls{"size 3", "fullscreen on"}));
    ::unsetenv("VORLA_RANKING_HOST");
    EXPECT_EQ(rankingHost(), "rank.example.org");
    EXPECT_EQ(w.options->value(OptionsScreen::RankingServer).Caption, "rank.example.org");
    // The host is process-wide, so it is reset for the tests that follow.
    useRankingHost("");
    EXPECT_EQ(test::readFile(w.settingsPath), "");
    // F11 is remembered like the option itself.
    w.options->fullscreenChanged(false);
    EXPECT_FALSE(loadSettings(w.settingsPath).fullscreen);
    EXPECT_EQ(loadSettings(w.settingsPath).windowSize, WindowSize::Triple);
}

TEST(OptionsScreenTest, AChangeThatCannotBeSavedStillTakesEffectAndSaysSo) {
    OptionsWorld w;
    const std::string ini = w.dir.write("settings.ini", "music_volume=10\n");
    // A read-only file makes the save after Left fail.
    ASSERT_EQ(::chmod(ini.c_str(), 0444), 0);
    w.step("Left");
    // The volume still changes even though it cannot be saved.
    EXPECT_EQ(w.media.commands.back(), "setaudio ploon volume to 900");
    EXPECT_NE(w.options->message().Caption.find("settings.ini"), std::string::npos);
    // The failed save leaves the old content in place.
    EXPECT_EQ(test::readFile(ini), "music_volume=10\n");
}

TEST(OptionsScreenTest, NameFileKeepsItsOtherLinesAndStartUpReadsTheName) {
    OptionsWorld w;
    // A UTF-8 BOM, the name on an LF line, and a second line that must survive.
    test::writeFile(w.namePath, "\xEF\xBB\xBFmira\nmy note\r\n");
    w.steps(editing({"Back", "Back", "Back", "Back", "text:中文名", "Enter"}));
    // Only the first line is replaced, in GBK with CR LF and without the BOM; the second line is
    // kept byte for byte.
    EXPECT_EQ(test::readFile(w.namePath), "\xD6\xD0\xCE\xC4\xC3\xFB\r\nmy note\r\n");
    // What start-up makes of the file is the name typed.
    EXPECT_EQ(nameAtStartUp(w.dir.path()), "中文名");
}

TEST(OptionsScreenTest, ANameWhoseGbkBytesReadAsUtf8IsWrittenAsUtf8) {
    // "脛" in GBK is C3 A2, which is also the UTF-8 of "â": start-up would read another name.
    OptionsWorld w;
    w.steps(editing({"Back", "Back", "Back", "Back", "text:脛", "Enter"}));
    // With the BOM in front, start-up reads the bytes as UTF-8 and gets the typed name back.
    EXPECT_EQ(test::readFile(w.namePath), "\xEF\xBB\xBF脛\r\n");
    EXPECT_EQ(nameAtStartUp(w.dir.path()), "脛");
}

TEST(OptionsScreenTest, ANameFileThatCannotBeReplacedStaysAsItIs) {
    const struct {
        const char* what;
        // Turns the NAME.txt path into something a save cannot replace.
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"read-only", [](const std::string& p) { ASSERT_EQ(::chmod(p.c_str(), 0444), 0); }},
        // Reading a pipe would wait for a writer forever.
        {"a named pipe",
         [](const std::string& p) {
             ::unlink(p.c_str());
             // The file is removed first because mkfifo and mkdir fail on a path that already
             // exists.
             ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
         }},
        {"a folder",
         [](const std::string& p) {
             ::unlink(p.c_str());
             ASSERT_EQ(::mkdir(p.c_str(), 0755), 0);
         }},
    };
    for (const auto& c : cases) {
        OptionsWorld w;
        c.make(w.namePath);
        w.steps(editing({"text:x", "Enter"}));
        // The edit stays open and the old name stays in use, so the typed text is not lost.
        EXPECT_TRUE(w.options->editing()) << c.what;
        EXPECT_EQ(w.game.playerName, "mira") << c.what;
        EXPECT_NE(w.options->message().Caption.find("NAME.txt"), std::string::npos) << c.what;
        struct stat st;
        ASSERT_EQ(::lstat(w.namePath.c_str(), &st), 0) << c.what;
        // Only a regular file is read back; a pipe or a folder is left untouched.
        if (S_ISREG(st.st_mode)) {
            EXPECT_EQ(test::readFile(w.namePath), "mira\r\n") << c.what;
        }
        // After the failed save, no NAME.txt.tmp may remain beside the name file.
        EXPECT_NE(::stat((w.namePath + ".tmp").c_str(), &st), 0) << c.what << ": no temporary file left";
    }
}

}  // namespace
}  // namespace vorla
