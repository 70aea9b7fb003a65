// English texts drawn in their boxes: every caption the language changes,
// measured with the game's own fonts and line breaking, fits its label as
// well as its Chinese form does (a Chinese caption that already runs over its
// box is the design's, and the English one may go as far but no further).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "frontend/language.h"
#include "frontend/manual.h"
#include "frontend/options_screen.h"
#include "gameplay/game.h"
#include "records/ledger.h"
#include "records/ranking.h"
#include "support/fakes.h"
#include "surface/layout.h"
#include "surface/sdl/text_cache.h"
#include "unit/sdl/render_fixture.h"

namespace vorla::test {
namespace {

int px(double twips) { return int(twips / kTwipsPerPixel + 0.5); }

class LanguageFitTest : public RenderTest {
protected:
    void TearDown() override {
        texts.reset();
        fonts.reset();  // closed while SDL_ttf is still up, before its TTF_Quit
        setEnglishText(false);
        RenderTest::TearDown();
    }
    // The drawn size of a caption in a label's font, broken to its width.
    std::pair<int, int> drawn(const std::string& caption, const Font& font, double widthTwips) {
        if (!texts) texts = std::make_unique<TextCache>(sdl, *fonts, 4000);
        const TextCache::Text* t = texts->get(caption, font, 0, std::max(1, px(widthTwips)), 0);
        return t ? std::make_pair(t->w, t->h) : std::make_pair(0, 0);
    }
    // English fits the box, or at least goes no further than the Chinese.
    void expectFits(const std::string& chinese, const std::string& english, const Font& font, double w, double h,
                    const std::string& where) {
        const auto [cw, ch] = drawn(chinese, font, w);
        const auto [ew, eh] = drawn(english, font, w);
        const int slack = 2;
        EXPECT_LE(ew, std::max(px(w), cw) + slack) << where << ": \"" << english << "\" is too wide (" << ew << " px, box " << px(w) << ", Chinese " << cw << ")";
        EXPECT_LE(eh, std::max(px(h), ch) + slack) << where << ": \"" << english << "\" takes too many lines (" << eh << " px, box " << px(h) << ", Chinese " << ch << ")";
        ++checked;
    }
    std::unique_ptr<Fonts> fonts = std::make_unique<Fonts>();
    std::unique_ptr<TextCache> texts;
    int checked = 0;
};

TEST_F(LanguageFitTest, EveryDesignedCaptionFitsItsBox) {
    using RowsOf = std::vector<layout::Row> (*)();
    for (RowsOf rows : {layout::panelRows, layout::formRows, layout::sidePanelRows, layout::splashRows,
                        layout::recordRows, layout::manualRows, layout::gameoverRows, layout::optionRows,
                        layout::rankRows, layout::characterRows, layout::frameRows, layout::mainMenuRows}) {
        for (const layout::Row& r : rows()) {
            setEnglishText(true);
            const std::string english = tr(r.caption);
            setEnglishText(false);
            if (english == r.caption) continue;
            const Font font = layout::parseFont(r.font);
            // A frame's caption sits on its border, inset on both sides.
            const bool frame = std::string(r.name) == "Frame1";
            expectFits(r.caption, english, font, frame ? r.width - 16 * 15 : r.width, frame ? 375 : r.height, r.name);
        }
    }
    // Texts the game puts into designed labels as it goes.
    const Form1& f = form;
    for (const char* upload : {kUploadSending, kUploadSlow, kUploadDone, kUploadFailed, "回放结束"}) {
        setEnglishText(true);
        const std::string english = tr(upload);
        setEnglishText(false);
        expectFits(upload, english, f.uploadtip.font, f.uploadtip.Width, f.uploadtip.Height, "uploadtip");
    }
    std::array<std::string, 5> pages[2];
    std::string details[2][2];
    for (int english = 0; english < 2; ++english) {
        setEnglishText(english == 1);
        pages[english] = manualPageTexts();
        details[english][0] = taviDetail();
        details[english][1] = peloraDetail();
    }
    setEnglishText(false);
    for (int i = 0; i < 5; ++i)
        expectFits(pages[0][i], pages[1][i], f.manual_body.font, f.manual_body.Width, f.manual_body.Height,
                   "manual page " + std::to_string(i));
    for (int i = 0; i < 2; ++i)
        expectFits(details[0][i], details[1][i], f.characterdetail.font, f.characterdetail.Width,
                   f.characterdetail.Height, "heroine " + std::to_string(i));
    // The record screen's heading stays one line.
    setEnglishText(true);
    const std::string heading = tr(kRecordHeader);
    setEnglishText(false);
    expectFits(kRecordHeader, heading, f.scorelabel.font, f.scorelabel.Width, 375, "record heading");
    EXPECT_GT(checked, 30);
}

TEST_F(LanguageFitTest, TheManualAndTheHeroinesFitTheirBoxesInEitherLanguage) {
    // The longest texts the game shows: nothing of them may be cut off at
    // the bottom or right of their box, in either language.
    const Form1& f = form;
    for (bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Chinese");
        setEnglishText(english);
        const auto pages = manualPageTexts();
        const std::string details[2] = {taviDetail(), peloraDetail()};
        setEnglishText(false);
        // A label is clipped to its box: its ink, placed as the renderer
        // places it, stays inside.
        auto fits = [&](const std::string& text, const Label& box, const std::string& where) {
            if (!texts) texts = std::make_unique<TextCache>(sdl, *fonts, 4000);
            const TextCache::Text* t = texts->get(text, box.font, 0, px(box.Width), 0);
            ASSERT_NE(t, nullptr) << where;
            ASSERT_GE(t->inkRight, 0) << where;
            const int x = t->inkLeft <= 0 ? 1 - t->inkLeft : 0;
            EXPECT_LT(x + t->inkRight, px(box.Width)) << where;
            EXPECT_LE(t->h, px(box.Height)) << where;
        };
        for (size_t i = 0; i < pages.size(); ++i) fits(pages[i], f.manual_body, "manual page " + std::to_string(i));
        for (int i = 0; i < 2; ++i) fits(details[i], f.characterdetail, "heroine " + std::to_string(i));
    }
}

TEST_F(LanguageFitTest, TheOptionsScreenFits) {
    test::TempDir dir;
    test::FakePlatform platform;
    platform.appPath = dir.path();
    test::RecordingMedia media;
    Game game(form, platform, media);
    game.playerName = "mira";
    NoWindow window;
    OptionsScreen options(game, window, dir.path() + "/settings.ini");
    game.optionsScreen = &options;
    Settings s;
    s.keys.codes = {vk::Shift, vk::Control, vk::Space, 'P', vk::Left, vk::Right, vk::Up, vk::Down};
    s.windowSize = WindowSize::Fit;

    // Every label of the screen and the panel, by page, in each language.
    auto snapshot = [&](bool english) {
        s.english = english;
        options.apply(s);
        std::map<const Label*, std::string> shown;
        for (int page = 0; page < 2; ++page) {
            game.showactivity(form.optionbox);
            if (page == 1)
                for (int i = 0; i < 4; ++i) game.Form_KeyDown(vk::Down, 0);
            for (Control* c : form.optionbox.children)
                if (auto* l = dynamic_cast<Label*>(c); l && l->Visible) shown[l] += l->Caption + "\n";
        }
        return shown;
    };
    const auto chinese = snapshot(false);
    const auto english = snapshot(true);
    for (const auto& [label, text] : english) {
        if (text == chinese.at(label)) continue;
        // Each page's caption on its own: a label shows one at a time.
        auto lines = [](const std::string& t) {
            std::vector<std::string> v;
            for (size_t at = 0, nl; (nl = t.find('\n', at)) != std::string::npos; at = nl + 1) v.push_back(t.substr(at, nl - at));
            if (v.empty()) v.push_back(t);
            return v;
        };
        const auto zh = lines(chinese.at(label)), en = lines(text);
        for (size_t i = 0; i < en.size() && i < zh.size(); ++i)
            expectFits(zh[i], en[i], label->font, label->Width, label->Height, zh[i]);
    }
    // Messages the screen may show, with the longest reason it can give.
    const Label& message = options.message();
    for (const char* m : {"设置只在本次有效，无法保存到settings.ini：{}", "无法保存NAME.txt：{}", "{}已用于“{}”，请换一个",
                          "名称里有无法保存的字符，请换一个", "不能使用默认名称gelvi，请换一个",
                          "无法保存NAME.txt：它不是可读的普通文件", "请按下新的按键，Esc取消"}) {
        setEnglishText(false);
        const std::string zh = trf(m, {trf("无法写入（{}）", {"Read-only file system"}), tr("低速")});
        setEnglishText(true);
        const std::string en = trf(m, {trf("无法写入（{}）", {"Read-only file system"}), tr("低速")});
        expectFits(zh, en, message.font, message.Width, message.Height, m);
    }
    game.optionsScreen = nullptr;
    EXPECT_GT(checked, 20);
}

}  // namespace
}  // namespace vorla::test
