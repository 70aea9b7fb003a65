// The window draws a frame only when the picture changes: a paused game or a
// screen at rest draws nothing, one change draws one frame, and play draws at
// most one frame per tick whatever keys arrive between the ticks.
#include <gtest/gtest.h>

#include <functional>

#include "surface/sdl/frame_pacer.h"
#include "surface/sdl/frame_signature.h"
#include "unit/gameplay/fixture.h"

namespace vorla::test {
namespace {

// The loop's side of drawing: after each event it offers a frame.
struct Window {
    FramePacer pacer;
    int frames = 0;
    void offer(const Form1& form) {
        std::uint64_t s = frameSignature(form);
        if (!pacer.wanted(s, form.Timer1.Enabled)) return;
        pacer.drawn(s);
        ++frames;
    }
};

class FramePacingTest : public GameTest {
protected:
    Window window;
    void tick() {
        game.Timer1_Timer();
        window.pacer.ticked();
        window.offer(form);
    }
    void key(int code, bool down) {
        if (down)
            game.Form_KeyDown(code, 0);
        else
            game.Form_KeyUp(code, 0);
        window.offer(form);
    }
};

TEST_F(FramePacingTest, PlayDrawsAtMostOneFramePerTick) {
    start(3, 1);  // Lunatic: the field is busy from the start
    window.offer(form);
    const int first = window.frames;
    for (int t = 0; t < 300; ++t) {
        key(vk::Shift, t % 2 == 0);  // shows and hides the hit point between ticks
        key(vk::Left, t % 3 == 0);
        tick();
    }
    EXPECT_LE(window.frames - first, 300);
    EXPECT_GE(window.frames - first, 250);  // and the moving field is shown
}

TEST_F(FramePacingTest, APausedGameDrawsNothingUntilSomethingChanges) {
    start(3, 1);
    for (int t = 0; t < 50; ++t) tick();
    key(vk::Escape, true);
    key(vk::Escape, false);
    tick();  // the tick that stops the play timer
    ASSERT_FALSE(form.Timer1.Enabled);
    ASSERT_TRUE(form.pause.Visible);
    window.offer(form);
    const int paused = window.frames;
    // The menu timer and the window's own wake-ups keep coming while paused.
    for (int i = 0; i < 100; ++i) {
        game.Timer3_Timer();
        window.offer(form);
    }
    EXPECT_EQ(window.frames, paused);
    // One visible change, one frame.
    form.quittip.Caption = "按下X键以退出 ";
    for (int i = 0; i < 10; ++i) window.offer(form);
    EXPECT_EQ(window.frames, paused + 1);
    // The window asking to be drawn again (exposed, resized) draws once more.
    window.pacer.invalidate();
    for (int i = 0; i < 10; ++i) window.offer(form);
    EXPECT_EQ(window.frames, paused + 2);
}

TEST(FrameSignature, ChangesExactlyWhenThePictureDoes) {
    struct Case {
        const char* what;
        std::function<void(Form1&)> change;
        bool shows;
    };
    auto other = std::make_shared<Picture>();
    const Case cases[] = {
        {"a caption", [](Form1& f) { f.showenemyname.Caption = "Gelvj"; }, true},
        {"a move by one pixel", [](Form1& f) { f.ploon.Left += 15; }, true},
        {"a move by less than a pixel", [](Form1& f) { f.ploon.Left += 4; }, false},
        {"a size", [](Form1& f) { f.nowhpbox.Width -= 15; }, true},
        {"hiding", [](Form1& f) { f.ploon.Visible = false; }, true},
        {"a colour", [](Form1& f) { f.nowhpbox.FillColor = 255; }, true},
        {"a picture", [other](Form1& f) { f.ploon.setPicture(other); }, true},
        {"a font", [](Form1& f) { f.showfps.font.bold = !f.showfps.font.bold; }, true},
        {"the order", [](Form1& f) { f.gamebox.ZOrder(0); }, true},
        {"a panel's contents", [](Form1& f) { f.showgraze.Caption = "1"; }, true},
        {"the window title", [](Form1& f) { f.Caption += "!"; }, true},
        {"a hidden control", [](Form1& f) { f.pause.Caption = "WAIT"; }, false},
        {"a timer", [](Form1& f) { f.Timer3.Interval = 40; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Form1 form;
        const std::uint64_t before = frameSignature(form);
        EXPECT_EQ(frameSignature(form), before);
        c.change(form);
        EXPECT_EQ(frameSignature(form) != before, c.shows);
    }
}

}  // namespace
}  // namespace vorla::test
