// The menu screens as a state machine: keys in, screen and selection out.
#include <gtest/gtest.h>

#include "frontend/manual.h"
#include "gameplay/game.h"
#include "support/fakes.h"
#include "support/game_rig.h"

namespace vorla {
namespace {

// A window and game as start-up leaves them, on the main menu.
struct MenuWorld {
    Form1 form;
    test::FakePlatform platform;
    test::RecordingMedia media;
    Game game{form, platform, media};

    MenuWorld() {
        // What start-up prepares, without the data files.
        for (int i = 1; i <= 3; ++i) {
            game.taviFrames[i] = test::pic(27, 52);
            game.peloraFrames[i] = test::pic(27, 52);
        }
        game.enemyPictures[1] = game.enemyPictures[2] = test::pic(51, 66);
        game.taviCharacter.name = "Tavi";
        game.taviCharacter.title = "Corvalen";
        game.taviCharacter.detail = taviDetail();
        game.taviCharacter.setColor(255);
        game.peloraCharacter.name = "Pelora";
        game.peloraCharacter.title = "Fennrick";
        game.peloraCharacter.detail = peloraDetail();
        game.peloraCharacter.setColor(65535);
        game.manualPages = {"page0", "page1", "page2", "page3", "page4"};
        game.buildPools();
        game.showactivity(form.Mainbox);
    }

    void press(int key, int shift = 0) {
        game.Form_KeyDown(key, shift);
        game.Form_KeyUp(key, shift);
    }
    void keys(const std::vector<int>& seq) {
        for (int k : seq) press(k);
    }
};

struct MenusTest : ::testing::Test, MenuWorld {};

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

TEST_F(MenusTest, ExitStopsTheMusicAndEndsWithStatusZero) {
    keys({vk::Down, vk::Down, vk::Down, vk::Down});
    try {
        press(vk::Z);
        FAIL() << "Exit did not end the program";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
    }
    ASSERT_FALSE(media.commands.empty());
    EXPECT_EQ(media.commands.back(), "stop cover");
}

TEST_F(MenusTest, KeysBeforeTheSplashEndsDoNothing) {
    game.activeScreen.clear();
    for (int key : {vk::Z, vk::X, vk::Down, vk::Escape}) press(key);
    EXPECT_EQ(game.activeScreen, "");
    EXPECT_EQ(game.menuIndex, 0);
}

TEST(RosterTest, DetailTextsAndColour) {
    EXPECT_EQ(taviDetail(),
              "     射击速度:★★★★\r\n  高速移动速度:★★★\r\n  低速移动速度:★★★\r\n      弹幕伤害:★★\r\n"
              "        判定点:小\r\n符卡:逐渐播散至全屏并消弹的红色封魔阵");
    EXPECT_EQ(peloraDetail(),
              "     射击速度:★★\r\n  高速移动速度:★★★★\r\n  低速移动速度:★★\r\n      弹幕伤害:★★★★★\r\n"
              "        判定点:大\r\n符卡:朝前方一定角度发射的数颗超大星星");
    Character c;
    c.setColor(65535);
    EXPECT_EQ(c.color(), "65535");
    for (const std::string& p : c.pic) EXPECT_TRUE(p.empty());
}

TEST(ManualTest, PageTextsAsThePlayerReadsThem) {
    const auto pages = manualPageTexts();
    // The colons differ from line to line on purpose.
    EXPECT_EQ(pages[1],
              "操作方式\r\n游戏内\r\n↑↓→←：操控自机\r\nZ:射击\r\nX:释放符卡\r\nSHIFT\r\n减速移动\r\n\r\n"
              "游戏外：\r\n↑↓切换选择\r\nZ：确定\r\nX:退出或取消");
    EXPECT_EQ(pages[2],
              "在游戏中你需要操控自机躲避弹幕同时抢劫羊只（收集羊道具），残机为0则游戏告终。"
              "你可以通过使用弹幕和符卡来击败Gelvi，这会使她眩晕一段时间同时出现大量羊只。"
              "每次被弹死亡后都会增加一个符卡，符卡可以用于消除敌人弹幕以自保同时造成一定伤害。");
    EXPECT_EQ(pages[3],
              "·Gelvi的生命和自机符卡的收集难度会随游戏进行递增\r\n·击败Gelvi可以刷出大量羊只并获得奖残\r\n"
              "·在被弹的短时间内可以按下X键触发决死结界来免去一死\r\n·死亡后有一段无敌时间");
    for (int i : {0, 4}) EXPECT_FALSE(pages[size_t(i)].empty()) << i;
}

}  // namespace
}  // namespace vorla
