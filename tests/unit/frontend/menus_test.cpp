// The menu screens as a state machine: keys in, screen and selection out.
#include <gtest/gtest.h>

#include "frontend/language.h"
#include "frontend/manual.h"
#include "input/key_binding.h"
#include "gameplay/game.h"
#include "records/md5.h"
#include "support/fakes.h"
#include "support/game_rig.h"

namespace vorla {
namespace {

// A window and game as start-up leaves them, on the main menu.
struct MenuWorld {
    // Every case starts from a fresh world, so no selection or screen carries over.
    test::TempDir data;  // the record screen reads its own empty ledger here
    Form1 form;
    test::FakePlatform platform;
    test::RecordingMedia media;
    Game game{form, platform, media};

    MenuWorld() {
        // What start-up prepares, without the data files.
        platform.appPath = data.path();
        game.md5Engine = std::make_unique<md5>();
        // Slots 1 to 3 get blank 27x52 pictures, the heroine frame size; the boss slots get 51x66.
        for (int i = 1; i <= 3; ++i) {
            game.taviFrames[i] = test::pic(27, 52);
            game.peloraFrames[i] = test::pic(27, 52);
        }
        game.enemyPictures[1] = game.enemyPictures[2] = test::pic(51, 66);
        game.taviCharacter.name = "Tavi";
        game.taviCharacter.title = "Corvalen";
        game.taviCharacter.detail = taviDetail();
        // These colours are what the character name shows, checked later as ForeColor 255 for Tavi
        // and 65535 for Pelora.
        game.taviCharacter.setColor(255);
        game.peloraCharacter.name = "Pelora";
        game.peloraCharacter.title = "Fennrick";
        game.peloraCharacter.detail = peloraDetail();
        game.peloraCharacter.setColor(65535);
        // Placeholder pages, so a test can tell which page the manual body shows ("page3" after
        // three Downs).
        game.manualPages = {"page0", "page1", "page2", "page3", "page4"};
        game.buildPools();
        game.showactivity(form.Mainbox);
    }

    // A full tap, down then up, so handlers on either event see the key.
    void press(int key, int shift = 0) {
        game.Form_KeyDown(key, shift);
        game.Form_KeyUp(key, shift);
    }
    void keys(const std::vector<int>& seq) {
        for (int k : seq) press(k);
    }
};

// Each test gets its own world, built again by the fixture constructor.
struct MenusTest : ::testing::Test, MenuWorld {};

// Repeats s n times; used to rebuild a star rating from its count.
std::string repeatText(const std::string& s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

// Each case runs its keys from the main menu and checks the screen and selection reached. On the
// main menu index 1 is skipped, so one Down from Start gives 2 and Exit sits at 5.
TEST(MenuMachineTest, ScreenMachine) {
    using namespace vk;
    const struct {
        const char* what;
        std::vector<int> keys;
        const char* screen;
        int menuIndex;
    } cases[] = {
        {"Up on Start changes nothing", {Up}, "Mainbox", 0},
        {"Down from Start skips Extra Start", {Down}, "Mainbox", 2},
        {"Up from Manual lands on Start", {Down, Up}, "Mainbox", 0},
        {"Down on Exit changes nothing", {Down, Down, Down, Down, Down}, "Mainbox", 5},
        {"Start opens rank select, selection stays", {Z}, "rankbox", 0},
        {"Manual resets the selection", {Down, Z}, "Manualbox", 0},
        {"Option", {Down, Down, Z}, "optionbox", 0},
        {"Record", {Down, Down, Down, Z}, "recordbox", 0},
        {"back from options", {Down, Down, Z, X}, "Mainbox", 0},
        {"back from records", {Down, Down, Down, Z, X}, "Mainbox", 0},
        {"rank select moves down", {Z, Down, Down}, "rankbox", 2},
        {"rank select stops at Lunatic", {Z, Down, Down, Down, Down}, "rankbox", 3},
        {"back from rank select resets to Easy", {Z, Down, X}, "Mainbox", 0},
        {"difficulty confirmed keeps its index", {Z, Down, Down, Z}, "characterbox", 2},
        {"back from character select", {Z, Down, Z, X}, "rankbox", 0},
        {"manual page down", {Down, Z, Down, Down, Down}, "Manualbox", 3},
        {"manual page stops at 4", {Down, Z, Down, Down, Down, Down, Down}, "Manualbox", 4},
        {"keys on options other than X do nothing", {Down, Down, Z, Z, Up, Down}, "optionbox", 0},
        {"a game starts from character select", {Z, Z, Z}, "Panelbox", 0},
    };
    // A fresh world per case keeps one case's keys from affecting the next.
    for (const auto& c : cases) {
        MenuWorld w;
        w.keys(c.keys);
        EXPECT_EQ(w.game.activeScreen, c.screen) << c.what;
        EXPECT_EQ(w.game.menuIndex, c.menuIndex) << c.what;
    }
}

// Esc goes back wherever X does: the same screen, selection and highlights.
TEST(MenuMachineTest, EscGoesBackLikeX) {
    using namespace vk;
    // Two worlds take the same keys, then one presses X and the other Escape. Screen, selection,
    // rank borders, manual colours and both captions must then match.
    const struct {
        const char* what;
        std::vector<int> keys;  // to the screen, with something selected on it
        const char* back;       // where X leads from there
    } cases[] = {
        {"rank select, Hard chosen", {Z, Down, Down}, "Mainbox"},
        {"character select, Pelora shown", {Z, Down, Z, Right}, "rankbox"},
        {"manual, page 3", {Down, Z, Down, Down, Down}, "Mainbox"},
        {"options", {Down, Down, Z}, "Mainbox"},
        {"records", {Down, Down, Down, Z}, "Mainbox"},
    };
    for (const auto& c : cases) {
        MenuWorld byX, byEsc;
        byX.keys(c.keys);
        byEsc.keys(c.keys);
        byX.press(X);
        byEsc.press(Escape);
        EXPECT_EQ(byEsc.game.activeScreen, c.back) << c.what;
        EXPECT_EQ(byEsc.game.activeScreen, byX.game.activeScreen) << c.what;
        EXPECT_EQ(byEsc.game.menuIndex, byX.game.menuIndex) << c.what;
        for (size_t i = 0; i < byX.form.rank_shapes.size(); ++i)
            EXPECT_EQ(byEsc.form.rank_shapes[i].BorderColor, byX.form.rank_shapes[i].BorderColor) << c.what;
        for (size_t i = 0; i < byX.form.manual_menu.size(); ++i)
            EXPECT_EQ(byEsc.form.manual_menu[i].ForeColor, byX.form.manual_menu[i].ForeColor) << c.what;
        EXPECT_EQ(byEsc.form.manual_body.Caption, byX.form.manual_body.Caption) << c.what;
        EXPECT_EQ(byEsc.form.scorelabel.Caption, byX.form.scorelabel.Caption) << c.what;
    }
    // The main menu has nowhere to go back to.
    MenuWorld w;
    w.keys({Down, Escape});
    EXPECT_EQ(w.game.activeScreen, "Mainbox");
    EXPECT_EQ(w.game.menuIndex, 2);
}

// The selected item shows 255, others 0, and the skipped index 1 is greyed. Leaving rank select
// puts its highlight back on the first shape.
TEST_F(MenusTest, HighlightColoursFollowTheSelection) {
    press(vk::Down);
    EXPECT_EQ(form.main_menu[0].ForeColor, 0u);
    EXPECT_EQ(form.main_menu[2].ForeColor, 255u);
    EXPECT_EQ(form.main_menu[1].ForeColor, syscolor::GrayText);
    press(vk::Up);
    press(vk::Z);  // rank select
    press(vk::Down);
    EXPECT_EQ(form.rank_shapes[0].BorderColor, 0u);
    EXPECT_EQ(form.rank_shapes[1].BorderColor, 255u);
    press(vk::X);
    EXPECT_EQ(form.rank_shapes[0].BorderColor, 255u);
    EXPECT_EQ(form.rank_shapes[1].BorderColor, 0u);
    EXPECT_EQ(form.main_menu[0].ForeColor, 255u);  // Start stays highlighted
}

// The current manual page entry shows 16711680; leaving clears it to 0, and reopening starts again
// at page 0.
TEST_F(MenusTest, ManualReopensOnPageZero) {
    keys({vk::Down, vk::Z, vk::Down, vk::Down, vk::Down});
    EXPECT_EQ(form.manual_body.Caption, "page3");
    EXPECT_EQ(form.manual_menu[3].ForeColor, 16711680u);
    press(vk::X);
    EXPECT_EQ(game.activeScreen, "Mainbox");
    EXPECT_EQ(form.manual_menu[3].ForeColor, 0u);
    keys({vk::Down, vk::Z});
    EXPECT_EQ(form.manual_body.Caption, "page0");
    EXPECT_EQ(form.manual_menu[0].ForeColor, 16711680u);
}

// Right and Left wrap between the two heroines and change name, colour, title and picture
// together.
TEST_F(MenusTest, CharacterSelectAlwaysOpensOnTavi) {
    keys({vk::Z, vk::Z});
    EXPECT_EQ(form.charactername.Caption, "Tavi");
    EXPECT_EQ(form.charactername.ForeColor, 255u);
    press(vk::Right);
    EXPECT_EQ(form.charactername.Caption, "Pelora");
    EXPECT_EQ(form.charactername.ForeColor, 65535u);
    EXPECT_EQ(form.charactertitle.Caption, "Fennrick");
    EXPECT_EQ(form.characterpic.picture(), game.peloraFrames[1]);
    press(vk::Right);
    EXPECT_EQ(form.charactername.Caption, "Tavi");
    press(vk::Left);
    EXPECT_EQ(form.charactername.Caption, "Pelora");
    // Back out with Pelora shown and come in again: Tavi, and she is who plays.
    press(vk::X);
    press(vk::Z);
    EXPECT_EQ(form.charactername.Caption, "Tavi");
    EXPECT_EQ(form.characterdetail.Caption, taviDetail());
    press(vk::Z);
    EXPECT_EQ(game.activeScreen, "Panelbox");
    EXPECT_EQ(game.characterIndex, 1);
    EXPECT_EQ(game.currentCharacter, &game.taviCharacter);
}

// Exit throws ProgramEnd instead of ending the process, so the test can catch it and read the
// status. Four Downs reach Exit because index 1 is skipped.
TEST_F(MenusTest, ExitStopsTheMusicAndEndsWithStatusZero) {
    keys({vk::Down, vk::Down, vk::Down, vk::Down});
    try {
        press(vk::Z);
        FAIL() << "Exit did not end the program";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
    }
    // The last media command must stop the cover music.
    ASSERT_FALSE(media.commands.empty());
    EXPECT_EQ(media.commands.back(), "stop cover");
}

// An empty activeScreen stands for the time before the splash ends; no key may move the screen or
// the selection.
TEST_F(MenusTest, KeysBeforeTheSplashEndsDoNothing) {
    game.activeScreen.clear();
    for (int key : {vk::Z, vk::X, vk::Down, vk::Escape}) press(key);
    EXPECT_EQ(game.activeScreen, "");
    EXPECT_EQ(game.menuIndex, 0);
}

// Splits on CRLF. There is always at least one line, and a trailing CRLF yields an empty last
// line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) lines.push_back(text.substr(at, end - at));
    lines.push_back(text.substr(at));
    return lines;
}

struct EnglishOff {
    ~EnglishOff() { setEnglishText(false); }
};

// Checks both languages: six lines each, with the same trait before each colon. Each of the first
// four ratings must be made only of stars, one to five.
TEST(RosterTest, BothHeroinesAreRatedOnTheSameTraits) {
    EnglishOff off;
    for (bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Chinese");
        setEnglishText(english);
        const std::vector<std::string> tavi = linesOf(taviDetail()), pelora = linesOf(peloraDetail());
        ASSERT_EQ(tavi.size(), 6u);
        ASSERT_EQ(pelora.size(), tavi.size());
        // Line by line the same trait, so the screen compares like with like;
        // the first four are rated with one to five stars.
        for (size_t i = 0; i < tavi.size(); ++i) {
            SCOPED_TRACE(tavi[i] + " / " + pelora[i]);
            const size_t colon = tavi[i].find(':');
            ASSERT_NE(colon, std::string::npos);
            EXPECT_EQ(pelora[i].substr(0, pelora[i].find(':')), tavi[i].substr(0, colon));
            if (i >= 4) continue;
            for (const std::string& line : {tavi[i], pelora[i]}) {
                const std::string rating = line.substr(line.find(':') + 1);
                const std::string star = "★";
                // "★" is three bytes in UTF-8, so a 9-byte rating counts 3. Rebuilding three stars
                // matches only if the rating held nothing else.
                const size_t stars = rating.size() / star.size();
                EXPECT_EQ(rating, repeatText(star, stars));
                EXPECT_GE(stars, 1u);
                EXPECT_LE(stars, 5u);
            }
        }
        EXPECT_NE(tavi[4], pelora[4]);  // their hitboxes differ
    }
}

TEST(RosterTest, TheHeroineWithTheSmallerHitboxIsTheOneSaidToHaveIt) {
    // The hitbox each heroine plays with, from a started game.
    double hitbox[2];
    for (int pelora = 0; pelora < 2; ++pelora) {
        MenuWorld w;
        w.keys({vk::Z, vk::Z});
        if (pelora) w.press(vk::Right);
        w.press(vk::Z);
        ASSERT_EQ(w.game.activeScreen, "Panelbox");
        hitbox[pelora] = w.form.player.Width;
    }
    ASSERT_NE(hitbox[0], hitbox[1]);
    const std::string small = "小", large = "大";
    const std::string taviHitbox = linesOf(taviDetail())[4], peloraHitbox = linesOf(peloraDetail())[4];
    const bool taviSmaller = hitbox[0] < hitbox[1];
    // Compares a byte suffix the length of one size word; both words are three bytes in UTF-8.
    EXPECT_EQ(taviHitbox.substr(taviHitbox.size() - small.size()), taviSmaller ? small : large);
    EXPECT_EQ(peloraHitbox.substr(peloraHitbox.size() - small.size()), taviSmaller ? large : small);
}

// In both languages each manual page is non-empty and unlike every other. Page 1 names the default
// Shoot, Spell and Slow keys (any letter case) and shows the arrows.
TEST(ManualTest, EveryEntryHasItsOwnPageAndTheControlsPageNamesThePlayKeys) {
    EnglishOff off;
    const KeyBindings keys = KeyBindings::defaults();
    for (bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Chinese");
        setEnglishText(english);
        const auto pages = manualPageTexts();
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_FALSE(pages[i].empty()) << i;
            for (size_t j = 0; j < i; ++j) EXPECT_NE(pages[i], pages[j]) << i << " and " << j;
        }
        // A new player learns the keys here: shooting, the spell card and
        // slowing down by the names the Options screen gives them, and the
        // arrows.
        auto lower = [](std::string s) {
            for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
            return s;
        };
        const std::string controls = lower(pages[1]);
        for (PlayKey k : {PlayKey::Shoot, PlayKey::Spell, PlayKey::Slow}) {
            const std::string name = keyName(keys.code(k));
            ASSERT_FALSE(name.empty());
            EXPECT_NE(controls.find(lower(name)), std::string::npos) << name << " in: " << pages[1];
        }
        EXPECT_NE(controls.find("↑↓→←"), std::string::npos) << pages[1];
    }
}

}  // namespace
}  // namespace vorla
