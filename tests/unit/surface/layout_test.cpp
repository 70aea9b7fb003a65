// The designed window: what start-up and the screens rely on.
#include <gtest/gtest.h>

#include "surface/form1.h"
#include "surface/layout.h"

namespace vorla {
namespace {

TEST(LayoutTest, WindowTimersAndVisibleArea) {
    Form1 form;
    EXPECT_EQ(form.Caption, "Vorla预览版");
    const struct {
        Timer* timer;
        int interval;
        bool enabled;
    } timers[] = {{&form.Timer1, 10, false}, {&form.Timer2, 70, false}, {&form.Timer3, 50, true},
                  {&form.Timer4, 800, true}};
    for (const auto& t : timers) {
        EXPECT_EQ(t.timer->Interval, t.interval) << t.timer->name;
        EXPECT_EQ(t.timer->Enabled, t.enabled) << t.timer->name;
    }
    // Splash, records, manual and game over start wholly outside the visible
    // 9000 x 7380 area; the main menu almost wholly.
    for (PictureBox* p : {&form.Splashbox, &form.recordbox, &form.Manualbox, &form.gameoverbox})
        EXPECT_TRUE(p->Left >= 9000 || p->Top >= 7380) << p->name;
    EXPECT_GT(form.Mainbox.Left, 9000 - 300);
}

TEST(LayoutTest, ControlArraysFollowTheirFormulas) {
    Form1 form;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(form.main_menu[i].Left, 6960);
        EXPECT_EQ(form.main_menu[i].Top, 4440 + 240 * i);
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(form.manual_menu[i].Top, 1080 + 480 * i);
        EXPECT_EQ(form.i_bomb[i].Left, 840 + 360 * i);
        EXPECT_EQ(form.i_life[i].Top, 600);
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(form.rank_shapes[i].Top, 840 + 1680 * i);
        EXPECT_EQ(form.Rank_showdiff[i].Top, 960 + 1680 * i);
        EXPECT_EQ(form.rank_text[i].Top, 1560 + 1680 * i);
        EXPECT_EQ(form.rank_shapes[i].BorderColor, i == 0 ? 255u : 0u);
    }
    EXPECT_EQ(form.main_menu[0].ForeColor, 255u);
    EXPECT_EQ(form.main_menu[1].ForeColor, syscolor::GrayText);
    for (int i : {2, 7, 19, 25, 26, 28}) EXPECT_FALSE(form.sheeps[i].Visible) << i;
    EXPECT_TRUE(form.sheeps[0].Visible);
    EXPECT_TRUE(form.grass[0].Stretch);
    EXPECT_EQ(form.gamebox.Width, 6255);
    EXPECT_EQ(form.gamebox.Height, 7200);
    EXPECT_EQ(form.Enemypoint.Caption, "| ENEMY |");
}

TEST(LayoutTest, FrontToBackOrderFollowsTheDesign) {
    Form1 form;
    auto position = [](Container& c, Control& k) {
        for (size_t i = 0; i < c.children.size(); ++i)
            if (c.children[i] == &k) return int(i);
        return -1;
    };
    // Highest sheep in front; star, grass and bigstar keep member 0 first.
    EXPECT_LT(position(form, form.sheeps[31]), position(form, form.sheeps[0]));
    EXPECT_LT(position(form, form.star[0]), position(form, form.star[20]));
    EXPECT_LT(position(form, form.star[20]), position(form, form.star[1]));
    EXPECT_LT(position(form, form.bigstar[1]), position(form, form.bigstar[20]));
    EXPECT_LT(position(form.Mainbox, form.main_menu[5]), position(form.Mainbox, form.main_menu[0]));
    EXPECT_LT(position(form.Mainbox, form.main_menu[0]), position(form.Mainbox, form.main_menu[1]));
    EXPECT_EQ(form.characterdetail.parent, static_cast<Container*>(&form.Frame1));
    EXPECT_EQ(form.Label7[2].parent, static_cast<Container*>(&form.optionbox));
    // Run-time shapes come in front of every form-level control.
    Shape& w1 = form.addShape("w1");
    EXPECT_EQ(position(form, w1), 0);
    EXPECT_FALSE(w1.Visible);
    EXPECT_EQ(form.find("w1"), &w1);
}

TEST(LayoutTest, FontSpecs) {
    const struct {
        const char* text;
        const char* face;
        double size;
        bool bold, italic;
    } cases[] = {
        {"SimSun 21.75 b i", "SimSun", 21.75, true, true},
        {"KaiTi 48 b", "KaiTi", 48, true, false},
        {"SimSun 9 i", "SimSun", 9, false, true},
        {"", "", 9, false, false},
    };
    for (const auto& c : cases) {
        Font f = layout::parseFont(c.text);
        EXPECT_EQ(f.face, c.face);
        EXPECT_EQ(f.size, c.size);
        EXPECT_EQ(f.bold, c.bold);
        EXPECT_EQ(f.italic, c.italic);
    }
}

}  // namespace
}  // namespace vorla
