// The designed window: what start-up and the screens rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "surface/form1.h"
#include "surface/layout.h"

namespace vorla {
namespace {

// Every container of the window with the controls in it, the window first.
std::vector<Container*> containers(Form1& form) {
    std::vector<Container*> all = {&form};
    for (size_t i = 0; i < all.size(); ++i)
        for (Control* c : all[i]->children)
            if (auto* inner = dynamic_cast<Container*>(c)) all.push_back(inner);
    return all;
}

// A container's designed size: the window's client area, or the control's own.
std::pair<double, double> sizeOf(Form1& form, Container* c) {
    if (c == &form) return {form.ScaleWidth, form.ScaleHeight};
    const auto* k = dynamic_cast<Control*>(c);
    return {k->Width, k->Height};
}

TEST(LayoutTest, EveryControlIsPlacedOnceWithinItsContainer) {
    Form1 form;
    std::map<Control*, int> placed;
    for (Container* c : containers(form))
        for (Control* k : c->children) {
            ++placed[k];
            EXPECT_EQ(k->parent, c) << k->name << " " << k->index;
        }
    const std::vector<Control*> all = form.controls();
    EXPECT_EQ(placed.size(), all.size()) << "a control is placed that the window does not know";
    std::set<Control*> screens;
    for (PictureBox* p : form.screens()) screens.insert(p);
    for (Control* k : all) {
        SCOPED_TRACE(k->name + " " + std::to_string(k->index));
        EXPECT_EQ(placed[k], 1) << "placed in no container, or in more than one";
        EXPECT_GT(k->Width, 0);
        EXPECT_GT(k->Height, 0);
        // The screens are moved into view when shown (tested with the screens).
        if (!k->parent || screens.count(k)) continue;
        // A label's box may be wider than its caption and an image that is
        // not stretched takes its picture's size, so a designed box may run a
        // little past its panel; none may sit where its panel cannot show it.
        const auto [width, height] = sizeOf(form, k->parent);
        EXPECT_GE(k->Left, 0);
        EXPECT_GE(k->Top, 0);
        EXPECT_GE(std::min(k->Left + k->Width, width) - k->Left, k->Width / 2) << "mostly right of its panel";
        EXPECT_GE(std::min(k->Top + k->Height, height) - k->Top, k->Height / 2) << "mostly below its panel";
    }
}

TEST(LayoutTest, EntriesLieInTheOrderTheKeysMoveThrough) {
    Form1 form;
    // Down moves to the next entry, so each lies below the one before it;
    // the lives and cards are counted off from the left.
    auto inOrder = [](auto& entries, double Control::*along, const char* what) {
        for (size_t i = 1; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].parent, entries[0].parent) << what << " " << i;
            EXPECT_GT(entries[i].*along, entries[i - 1].*along) << what << " " << i;
        }
    };
    inOrder(form.main_menu, &Control::Top, "main menu");
    inOrder(form.manual_menu, &Control::Top, "manual");
    inOrder(form.rank_shapes, &Control::Top, "difficulty frames");
    inOrder(form.i_life, &Control::Left, "lives");
    inOrder(form.i_bomb, &Control::Left, "cards");
    // The frames do not overlap, and each holds its difficulty's name and
    // words: a highlighted frame shows which difficulty is chosen.
    for (size_t i = 0; i < form.rank_shapes.size(); ++i) {
        const Shape& frame = form.rank_shapes[i];
        if (i > 0) {
            EXPECT_GE(frame.Top, form.rank_shapes[i - 1].Top + form.rank_shapes[i - 1].Height) << i;
        }
        for (const Label* l : {&form.Rank_showdiff[i], &form.rank_text[i]}) {
            EXPECT_GE(l->Left, frame.Left) << l->name << " " << i;
            EXPECT_GE(l->Top, frame.Top) << l->name << " " << i;
            EXPECT_LE(l->Left + l->Width, frame.Left + frame.Width) << l->name << " " << i;
            EXPECT_LE(l->Top + l->Height, frame.Top + frame.Height) << l->name << " " << i;
        }
    }
}

TEST(LayoutTest, TimersAsTheWindowOpens) {
    Form1 form;
    // The play timer runs at 100 Hz, the speed every move of the game was
    // made for; it and the heroine's blink wait for a game, while the
    // splash's hand-over and the menu's sway run from the start.
    EXPECT_EQ(form.Timer1.Interval, 10);
    EXPECT_FALSE(form.Timer1.Enabled);
    EXPECT_FALSE(form.Timer2.Enabled);
    EXPECT_TRUE(form.Timer3.Enabled);
    EXPECT_TRUE(form.Timer4.Enabled);
    for (const Timer* t : {&form.Timer2, &form.Timer3, &form.Timer4}) EXPECT_GT(t->Interval, 0) << t->name;
    EXPECT_NE(form.Caption.find("Vorla"), std::string::npos);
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
