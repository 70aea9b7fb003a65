// Messages drawn in the window: the text wrapped inside a white box, the OK
// under it, and however long the text, the box and its OK on the picture.
#include <gtest/gtest.h>

#include <string>

#include "surface/sdl/message_box.h"
#include "unit/sdl/render_fixture.h"

namespace vorla::test {
namespace {

class MessageTest : public RenderTest {
protected:
    // Draws only the message into a frame, then presents it so the fixture can read the pixels
    // back from the surface.
    void show(const std::string& text) {
        renderer->frame(form, false, [&](SDL_Renderer* s) { drawMessage(s, renderer->texts(), text); });
        SDL_RenderPresent(sdl);
    }
    // Edges may touch: a rectangle counts as inside itself.
    static bool inside(const SDL_Rect& inner, const SDL_Rect& outer) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
               inner.y + inner.h <= outer.y + outer.h;
    }
};

TEST_F(MessageTest, TextAndOkSitInsideTheBoxOnThePicture) {
    const SDL_Rect picture{0, 0, kLogicalWidth, kLogicalHeight};
    struct Case {
        const char* what;
        int w, h;
    };
    // Includes text far larger than the picture and text of no size, so the layout has to keep the
    // box on the picture in both cases.
    for (const Case& c : {Case{"one short line", 120, 16}, Case{"a few lines", 400, 80}, Case{"far too long", 900, 5000},
                          Case{"nothing", 0, 0}}) {
        SCOPED_TRACE(c.what);
        const MessageLayout m = layoutMessage(c.w, c.h);
        EXPECT_TRUE(inside(m.box, picture));
        EXPECT_TRUE(inside(m.text, m.box));
        EXPECT_TRUE(inside(m.ok, m.box));
        // The OK starts at or below the text's bottom edge, so the two never overlap.
        EXPECT_GE(m.ok.y, m.text.y + m.text.h);
    }
}

TEST_F(MessageTest, ChineseTextIsWrappedIntoTheBox) {
    const std::string text =
        "现在的玩家名称为默认的gelvi,请使用记事本修改name.txt中的游戏名,支持中文,名称将用于在线排名,"
        "否则将无法启动游戏";
    show(text);
    // The lookup passes the wrap width the message is drawn with; finding the entry shows the
    // drawing wrapped at that width.
    const TextCache::Text* t = renderer->texts().get(text, messageFont(), 0, kMessageTextWidth, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_LE(t->w, kMessageTextWidth);
    EXPECT_GE(t->h, 2 * 16);  // wrapped onto several lines
    const MessageLayout m = layoutMessage(t->w, t->h);
    // A pixel counts as dark when its three channels sum below 200, which covers anti-aliased
    // glyph edges.
    auto dark = [](std::uint32_t p) { return (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF) < 200; };
    auto blue = [](std::uint32_t p) { return p == 0x3070C0; };
    EXPECT_GT(count(m.text.x, m.text.y, m.text.x + m.text.w, m.text.y + m.text.h, dark), 500);
    EXPECT_GT(count(m.ok.x, m.ok.y, m.ok.x + m.ok.w, m.ok.y + m.ok.h, blue), m.ok.w * m.ok.h / 2);
    EXPECT_EQ(count(0, 0, kLogicalWidth, m.box.y, dark), 0);  // nothing above the box
    // Two pixels in from the box's corner, clear of any edge, the fill is white.
    EXPECT_EQ(pixel(m.box.x + 2, m.box.y + 2), 0xFFFFFFu);
}

}  // namespace
}  // namespace vorla::test
