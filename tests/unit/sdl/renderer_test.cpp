// The renderer draws the model as the player must see it: panels over the
// play field, transparent magenta, pictures at natural size or stretched,
// shapes with their fill, border and back styles, labels wrapped and clipped
// within their rectangle, the logical picture scaled with its aspect kept.
#include <gtest/gtest.h>

#include "frontend/options_screen.h"
#include "gameplay/game.h"
#include "records/ledger.h"
#include "records/record_columns.h"
#include "support/fakes.h"
#include "surface/sdl/fonts.h"
#include "unit/records/record_rules.h"
#include "unit/sdl/render_fixture.h"

namespace vorla::test {
namespace {

constexpr Colour kRed = 255, kGreen = 65280, kBlue = 16711680, kYellow = 65535;

TEST_F(RenderTest, PanelsCoverFormControlsWhateverTheirOrder) {
    form.Panelbox.Move(6240, 120);
    form.Panelbox.Visible = true;
    form.Panelbox.BackColor = kYellow;
    // A bullet created at run time is in front of every form-level control,
    // and the first-letter label lies under the side panel by design.
    Shape& bullet = form.addShape("bullet");
    bullet.shape = Shape::Circle;
    bullet.FillStyle = 0;
    bullet.FillColor = kRed;
    place(bullet, 450, 100, 20, 20);  // inside the side panel (416..593)
    Shape& free = form.addShape("bullet2");
    free.shape = Shape::Circle;
    free.FillStyle = 0;
    free.FillColor = kRed;
    place(free, 100, 100, 20, 20);
    form.Label16.Visible = true;
    form.Panelbox.ZOrder(1);  // even sent behind everything, a panel still covers
    draw();
    EXPECT_EQ(pixel(460, 110), rgb(kYellow));
    EXPECT_EQ(pixel(110, 110), rgb(kRed));
    const int labelPixels = count(472, 248, 529, 313, [](std::uint32_t p) { return p != rgb(kYellow); });
    EXPECT_EQ(labelPixels, 0);
}

TEST_F(RenderTest, HiddenControlsAndContentsOfHiddenPanelsAreNotDrawn) {
    form.Mainbox.Move(0, 0);
    form.Mainbox.BackColor = kBlue;
    form.Label12.Caption.clear();
    form.Label12.BackStyle = 1;
    form.Label12.BackColor = kRed;
    place(form.Label12, 10, 10, 50, 50);
    draw();  // Mainbox itself is hidden
    EXPECT_EQ(pixel(30, 30), kFormBack);
    form.Mainbox.Visible = true;
    form.Label12.Visible = false;
    draw();
    EXPECT_EQ(pixel(30, 30), rgb(kBlue));
    form.Label12.Visible = true;
    draw();
    EXPECT_EQ(pixel(30, 30), rgb(kRed));
}

TEST_F(RenderTest, BeforeTheFirstScreenOnlyTheFormsBackgroundShows) {
    Form1 designed;  // every control where the design puts it, as at launch
    renderer->frame(designed, false);
    SDL_RenderPresent(sdl);
    EXPECT_EQ(count(0, 0, kLogicalWidth, kLogicalHeight, [](std::uint32_t p) { return p != kFormBack; }), 0);
    renderer->frame(designed);  // the design itself is far from blank
    SDL_RenderPresent(sdl);
    EXPECT_GT(count(0, 0, kLogicalWidth, kLogicalHeight, [](std::uint32_t p) { return p != kFormBack; }), 1000);
}

TEST_F(RenderTest, MagentaPixelsAreTransparent) {
    place(form.gamebox, 0, 0, 100, 100);
    form.gamebox.FillStyle = 0;
    form.gamebox.FillColor = kBlue;
    form.ploon.setPicture(picture(4, 4, [](int x, int) { return x < 2 ? 0xFF00FFu : 0x00FF00u; }));
    form.ploon.Move(10 * 15, 10 * 15);
    form.ploon.Visible = true;
    draw();
    EXPECT_EQ(pixel(10, 10), rgb(kBlue));
    EXPECT_EQ(pixel(11, 13), rgb(kBlue));
    EXPECT_EQ(pixel(12, 10), 0x00FF00u);
    // Nearly magenta is a colour like any other.
    form.ploon.setPicture(picture(4, 4, [](int, int) { return 0xFE00FFu; }));
    draw();
    EXPECT_EQ(pixel(10, 10), 0xFE00FFu);
}

TEST_F(RenderTest, ImagesAtNaturalSizeOrStretched) {
    const struct {
        bool stretch;
        std::uint32_t at15, at35;
    } cases[] = {{false, 0x00FF00u, kFormBack}, {true, 0x00FF00u, 0x00FF00u}};
    for (const auto& c : cases) {
        form.grass[1].Stretch = c.stretch;
        form.grass[1].setPicture(picture(10, 10, [](int, int) { return 0x00FF00u; }));
        place(form.grass[1], 10, 10, 40, 40);
        draw();
        EXPECT_EQ(pixel(15, 15), c.at15) << "stretch " << c.stretch;
        EXPECT_EQ(pixel(35, 35), c.at35) << "stretch " << c.stretch;
    }
}

TEST_F(RenderTest, PanelPictureAtNaturalSizeClippedByThePanel) {
    place(form.Mainbox, 20, 20, 50, 50);
    form.Mainbox.BackColor = kBlue;
    form.Mainbox.Picture = picture(100, 30, [](int, int) { return 0x00FF00u; });
    draw();
    EXPECT_EQ(pixel(25, 25), 0x00FF00u);
    EXPECT_EQ(pixel(25, 60), rgb(kBlue));   // below the picture: the back colour
    EXPECT_EQ(pixel(75, 25), kFormBack);    // the picture stops at the panel's edge
}

TEST_F(RenderTest, ShapeFillBorderAndBackStyles) {
    struct Case {
        const char* what;
        int shape, fillStyle, backStyle, borderStyle;
        std::uint32_t centre, edge, corner;
    };
    const std::uint32_t F = rgb(kRed), B = rgb(kBlue), K = rgb(kGreen), N = kFormBack;
    const Case cases[] = {
        {"solid circle", Shape::Circle, 0, 0, 1, F, K, N},
        {"circle without border", Shape::Circle, 0, 0, 0, F, F, N},
        {"transparent circle, opaque back", Shape::Circle, 1, 1, 1, B, K, N},
        {"transparent circle", Shape::Circle, 1, 0, 1, N, K, N},
        {"solid rectangle", Shape::Rectangle, 0, 0, 1, F, K, K},
        {"rectangle frame", Shape::Rectangle, 1, 0, 1, N, K, K},
        {"opaque rectangle", Shape::Rectangle, 1, 1, 0, B, B, B},
    };
    for (const Case& c : cases) {
        Shape& s = form.gamebox;
        s.shape = c.shape;
        s.FillStyle = c.fillStyle;
        s.FillColor = kRed;
        s.BackStyle = c.backStyle;
        s.BackColor = kBlue;
        s.BorderStyle = c.borderStyle;
        s.BorderColor = kGreen;
        place(s, 100, 100, 41, 41);
        draw();
        EXPECT_EQ(pixel(120, 120), c.centre) << c.what;
        EXPECT_EQ(pixel(100, 120), c.edge) << c.what;
        EXPECT_EQ(pixel(100, 100), c.corner) << c.what;
    }
}

TEST_F(RenderTest, CircleIsInscribedInTheSmallerSideAndCentred) {
    Shape& s = form.player;
    s.shape = Shape::Circle;
    s.FillStyle = 0;
    s.FillColor = kRed;
    s.BorderStyle = 0;
    place(s, 100, 100, 60, 20);  // a 20-pixel circle at 120..140
    draw();
    EXPECT_EQ(pixel(110, 110), kFormBack);
    EXPECT_EQ(pixel(121, 110), rgb(kRed));
    EXPECT_EQ(pixel(138, 110), rgb(kRed));
    EXPECT_EQ(pixel(142, 110), kFormBack);
}

bool ink(std::uint32_t p) { return p != RenderTest::kFormBack; }

TEST_F(RenderTest, LabelsWrapWithinTheirWidthAndAreClippedToTheirRectangle) {
    for (const char* caption : {"The sheep are restless tonight and Gelvi knows it well",
                                "本游戏纯属虚构，与现实中的任何人物、团体与羊只均无关系。"}) {
        Label& l = form.quittip;
        l.Caption = caption;
        l.font = Font{"SimSun", 12, true, false};
        l.ForeColor = kRed;
        place(l, 100, 100, 90, 200);
        draw();
        EXPECT_EQ(count(0, 0, 600, 492, ink) - count(100, 100, 190, 300, ink), 0) << caption;
        // Several lines: ink well below the first one.
        EXPECT_GT(count(100, 140, 190, 300, ink), 0) << caption;
        // A label too short for its text shows only what fits.
        place(l, 100, 100, 90, 18);
        draw();
        EXPECT_GT(count(100, 100, 190, 118, ink), 0) << caption;
        EXPECT_EQ(count(0, 118, 600, 492, ink), 0) << caption;
    }
}

// A caption of megabytes (a hostile ledger on the record screen) is drawn as
// far as the label reaches and no further; it used to be shaped whole.
TEST_F(RenderTest, HugeCaptionsAreDrawnAsFarAsTheyCanBeSeen) {
    std::string many;
    for (int i = 0; i < 200000; ++i) many += "3000 Alice Tavi Easy\r\n";
    for (const std::string& caption : {many, std::string(8 << 20, 'W')}) {
        Label& l = form.quittip;
        l.Caption = caption;
        l.font = Font{"SimSun", 12, true, false};
        l.ForeColor = kRed;
        place(l, 10, 10, 580, 470);
        draw();
        EXPECT_GT(count(10, 10, 590, 480, ink), 0);
        EXPECT_EQ(count(0, 0, 600, 492, ink) - count(10, 10, 590, 480, ink), 0);
    }
}

TEST_F(RenderTest, LabelBackgroundAndAlignment) {
    Label& l = form.showfps;
    l.Caption = "88";
    l.font = Font{"SimSun", 12, true, false};
    l.ForeColor = kBlue;
    place(l, 100, 100, 200, 20);
    auto inkColumns = [&](int& first, int& last) {
        first = 600, last = -1;
        for (int x = 100; x < 300; ++x)
            for (int y = 100; y < 120; ++y)
                if (pixel(x, y) != kFormBack && pixel(x, y) != rgb(kYellow)) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
    };
    int first, last;
    l.Alignment = 0;
    draw();
    inkColumns(first, last);
    EXPECT_LT(first, 104);
    l.Alignment = 1;
    draw();
    inkColumns(first, last);
    EXPECT_GT(last, 295);
    l.Alignment = 2;
    draw();
    inkColumns(first, last);
    EXPECT_NEAR((first + last) / 2.0, 200, 3);
    EXPECT_EQ(pixel(102, 118), kFormBack);
    l.BackStyle = 1;
    l.BackColor = kYellow;
    draw();
    EXPECT_EQ(pixel(102, 118), rgb(kYellow));
    EXPECT_EQ(pixel(299, 100), rgb(kYellow));
    EXPECT_EQ(pixel(300, 100), kFormBack);
}

TEST_F(RenderTest, LabelInkKeepsOffTheEdgesOfItsBox) {
    // The enemy's name sits on the field's left border; its first letter must
    // not be drawn on the border's column.
    struct Case {
        const char* caption;
        Font font;
        int alignment;
    };
    const Font designed = Form1().showenemyname.font;
    const Case cases[] = {
        {"Gelvi", designed, 0},
        {"Gelvi", designed, 1},
        {"Hard", Font{"SimSun", 12, true, true}, 0},
        {"Bomb:", Font{"SimSun", 10.5, true, false}, 0},
        {"100", Font{"SimSun", 12, true, false}, 1},
    };
    Label& l = form.showenemyname;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + (c.alignment ? " right" : " left"));
        l.Caption = c.caption;
        l.font = c.font;
        l.Alignment = c.alignment;
        place(l, 8, 16, 49, 30);
        draw();
        auto ink = [](std::uint32_t p) { return p != kFormBack; };
        EXPECT_EQ(count(8, 16, 9, 46, ink), 0);    // first column of the box
        EXPECT_EQ(count(56, 16, 57, 46, ink), 0);  // last column
        EXPECT_GT(count(9, 16, 56, 46, ink), 20);  // the text is there
    }
}

TEST_F(RenderTest, RecordColumnsLineUpUnderTheirHeadingsInTheFontWeDrawWith) {
    // Measured in the record list's own face and size: the text before each
    // field is as wide as the text before its heading.
    Fonts fonts;
    TTF_Font* f = fonts.get(Form1().scorelabel.font);
    ASSERT_NE(f, nullptr);
    auto width = [f](const std::string& s) {
        int w = 0, h = 0;
        TTF_SizeUTF8(f, s.c_str(), &w, &h);
        return w;
    };
    const std::string header = kRecordHeader;
    const std::string list = alignRecordColumns(header + "\r\n982400        玩家 one     Pelora        Lunatic       ");
    const std::string line = list.substr(list.find("\r\n") + 2);
    for (const char* heading : {"玩家名", "机体", "难度"}) {
        SCOPED_TRACE(heading);
        const std::string field = heading == std::string("玩家名") ? "玩家" : heading == std::string("机体") ? "Pelora" : "Lunatic";
        EXPECT_EQ(width(line.substr(0, line.find(field))), width(header.substr(0, header.find(heading))));
    }
}

TEST_F(RenderTest, TheRecordRulesHoldInTheFaceWeDrawWith) {
    // Every game of the rules' table, laid out by the record label's own
    // measure, as the game lays them out: the widest scores and names in the
    // scripts the faces draw at different widths stay under their headings
    // and on one line.
    const Label& label = Form1().scorelabel;
    auto width = [&](const std::string& s) { return renderer->textWidth(s, label.font); };
    for (const RecordGame& g : kRecordGames) {
        SCOPED_TRACE(g.what);
        std::string shownName;
        checkRecordRow(g, width, int(label.Width) / kTwipsPerPixel, shownName);
    }
}

TEST_F(RenderTest, TheLongestPlayerNameFitsItsBoxOnTheOptionsScreen) {
    // A name of 32 characters, shown and being edited with its cursor, stays
    // on the one line its box shows.
    NoWindow window;
    FakePlatform platform;
    RecordingMedia media;
    Game game(form, platform, media);
    OptionsScreen options(game, window, "/nonexistent/settings.ini");
    Fonts fonts;
    std::string chinese;
    for (int i = 0; i < 32; ++i) chinese += "路";
    for (const std::string& name : {chinese, std::string(32, 'W'), "Pelora的" + std::string(24, 'm')}) {
        for (bool editing : {false, true}) {
            SCOPED_TRACE(name + (editing ? " (editing)" : ""));
            game.playerName = name;
            options.open();
            if (editing)
                for (int key : {vk::Down, vk::Down, vk::Down, vk::Z}) options.keyDown(key, 0);
            const Label& value = options.value(OptionsScreen::Name);
            ASSERT_EQ(value.Caption, editing ? name + "_" : name);
            TTF_Font* f = fonts.get(value.font);
            ASSERT_NE(f, nullptr);
            int w = 0, h = 0;
            TTF_SizeUTF8(f, value.Caption.c_str(), &w, &h);
            EXPECT_LE(w, int(value.Width / 15));
            EXPECT_LE(h, int(value.Height / 15));
            EXPECT_LE(value.Left + value.Width, form.optionbox.Width);
            if (editing) options.keyDown(vk::Escape, 0);
        }
    }
}

TEST_F(RenderTest, EveryDesignFaceDrawsChineseText) {
    for (const char* face : {"SimSun", "KaiTi", "display", ""}) {
        form.quittip.Caption = "劫羊账本";
        form.quittip.font = Font{face, 15, false, false};
        place(form.quittip, 10, 10, 200, 40);
        draw();
        EXPECT_GT(count(10, 10, 210, 50, ink), 100) << "face '" << face << "'";
    }
}

TEST_F(RenderTest, FrameShowsItsCaptionAndContents) {
    place(form.characterbox, 0, 0, 600, 492);
    form.characterbox.BackColor = kYellow;
    place(form.Frame1, 20, 40, 300, 300);
    form.Frame1.BackColor = kYellow;
    form.characterdetail.BackStyle = 1;
    form.characterdetail.BackColor = kRed;
    place(form.characterdetail, 10, 30, 50, 50);  // relative to the frame
    draw();
    EXPECT_GT(count(25, 40, 120, 56, [](std::uint32_t p) { return p != rgb(kYellow); }), 20);
    EXPECT_EQ(pixel(35, 75), rgb(kRed));
    form.Frame1.Visible = false;
    draw();
    EXPECT_EQ(pixel(35, 75), rgb(kYellow));
}

TEST_F(RenderTest, WiderTargetKeepsTheAspectRatio) {
    const struct {
        int w, h;
        int barX;  // a point in the black bar, or -1
        int inX, inY;
    } cases[] = {{1200, 492, 100, 600, 200}, {600, 984, -1, 300, 500}, {1200, 984, -1, 1199, 983}};
    for (const auto& c : cases) {
        open(c.w, c.h);
        place(form.Mainbox, 0, 0, 600, 492);
        form.Mainbox.BackColor = kRed;
        draw();
        if (c.barX >= 0) {
            EXPECT_EQ(pixel(c.barX, c.h / 2), 0u) << c.w << "x" << c.h;
        }
        EXPECT_EQ(pixel(c.inX, c.inY), rgb(kRed)) << c.w << "x" << c.h;
    }
    // Tall target: bars above and below.
    open(600, 984);
    place(form.Mainbox, 0, 0, 600, 492);
    form.Mainbox.BackColor = kRed;
    draw();
    EXPECT_EQ(pixel(300, 100), 0u);
}

TEST_F(RenderTest, ChangingCaptionsDoNotGrowTheTextCacheWithoutBound) {
    place(form.showfps, 10, 10, 100, 20);
    for (int i = 0; i < 2000; ++i) {
        form.showfps.Caption = std::to_string(i);
        draw();
    }
    EXPECT_LE(renderer->texts().size(), 401u);
}

TEST_F(RenderTest, AFrameRedrawsOnlyWhatChangedAndMatchesAWholeRedraw) {
    // Two menu entries far apart, one of them swaying, and a picture under
    // them; a marker painted on the output away from the entry that moved
    // must survive the next frame, and the picture must equal one drawn whole.
    form.main_menu[0].Caption = "Start";
    form.main_menu[5].Caption = "Exit";
    form.main_menu[0].ForeColor = kRed;
    form.quittip.Caption = "按下X键以退出";
    place(form.Mainbox, 0, 0, kLogicalWidth, kLogicalHeight - 40);
    place(form.main_menu[0], 360, 294, 190, 22);
    place(form.main_menu[5], 460, 440, 60, 20);
    place(form.quittip, 16, 460, 120, 20);
    draw();
    ASSERT_GT(count(360, 294, 550, 316, ink), 20);
    const SDL_Rect marker{5, 5, 3, 3};
    // Painted past the renderer: the surface's clip is whatever it left.
    auto paintMarker = [&] {
        SDL_SetClipRect(surface, nullptr);
        SDL_FillRect(surface, &marker, 0xFF123456);
    };
    paintMarker();
    auto snapshot = [this] {
        std::vector<std::uint32_t> px;
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x) px.push_back(pixel(x, y));
        return px;
    };
    for (int step : {3, -5, 40}) {
        SCOPED_TRACE(step);
        place(form.main_menu[0], 360 + step, 294, 190, 22);
        draw();
        const SDL_Rect drawn = renderer->lastDrawn();
        EXPECT_LT(drawn.w * drawn.h, kLogicalWidth * kLogicalHeight / 4) << drawn.x << "," << drawn.y << " " << drawn.w << "x" << drawn.h;
        EXPECT_EQ(pixel(6, 6), 0x123456u) << "the whole picture was drawn again " << drawn.x << "," << drawn.y << " " << drawn.w << "x" << drawn.h;
        const auto partial = snapshot();
        renderer->invalidate();
        draw();
        EXPECT_EQ(renderer->lastDrawn().w * renderer->lastDrawn().h, kLogicalWidth * kLogicalHeight);
        const auto whole = snapshot();
        int differ = 0;
        for (size_t i = 0; i < whole.size(); ++i) differ += partial[i] != whole[i] ? 1 : 0;
        EXPECT_EQ(differ, 9) << "only the marker may differ from a whole redraw";
        paintMarker();
    }
    // A control hidden, shown or raised over another is drawn too.
    form.quittip.Visible = false;
    draw();
    EXPECT_EQ(count(16, 460, 136, 480, ink), 0);
    form.quittip.Visible = true;
    draw();
    EXPECT_GT(count(16, 460, 136, 480, ink), 20);
    // Nothing changed: nothing drawn.
    draw();
    EXPECT_EQ(renderer->lastDrawn().w * renderer->lastDrawn().h, 0);
}

}  // namespace
}  // namespace vorla::test
