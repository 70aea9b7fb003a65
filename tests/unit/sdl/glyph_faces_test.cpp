// Every text the game shows is drawn from faces that have its characters:
// each character from the text's own face where it has it, else from a face
// that does; and the arrows of the manual and the options stand apart instead
// of running together the way the Ming face draws them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/character.h"
#include "frontend/manual.h"
#include "frontend/options_screen.h"
#include "gameplay/game.h"
#include "records/integrity.h"
#include "records/ledger.h"
#include "support/fakes.h"
#include "surface/sdl/glyph_faces.h"
#include "surface/sdl/message_box.h"
#include "surface/text_encoding.h"
#include "unit/sdl/render_fixture.h"

namespace vorla::test {
namespace {

struct Shown {
    std::string text;
    Font font;
};

void collect(const Container& c, std::vector<Shown>& out) {
    for (const Control* child : c.children) {
        if (const auto* l = dynamic_cast<const Label*>(child); l && !l->Caption.empty()) out.push_back({l->Caption, l->font});
        if (const auto* f = dynamic_cast<const Frame*>(child)) {
            if (!f->Caption.empty()) out.push_back({f->Caption, f->font});
            collect(*f, out);
        }
        if (const auto* p = dynamic_cast<const PictureBox*>(child)) collect(*p, out);
    }
}

std::vector<Uint32> codePoints(const std::string& s) {
    std::vector<Uint32> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t n = utf8SequenceLength(c);
        Uint32 cp = n == 1 ? c : c & (0x7F >> n);
        for (size_t k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

TEST_F(RenderTest, EveryTextOfTheGameIsDrawnFromFacesThatHaveItsCharacters) {
    // The designed window with the options screen's own labels in it, the
    // manual's pages, the heroines' details, the record header and the
    // messages the game can show at start.
    NoWindow window;
    FakePlatform platform;
    RecordingMedia media;
    Form1 shown;
    Game game(shown, platform, media);
    OptionsScreen options(game, window, "/nonexistent/settings.ini");
    options.open();
    std::vector<Shown> texts;
    collect(shown, texts);
    for (const std::string& page : manualPageTexts()) texts.push_back({page, shown.manual_body.font});
    for (const std::string& detail : {taviDetail(), peloraDetail()}) texts.push_back({detail, shown.characterdetail.font});
    texts.push_back({kRecordHeader, shown.scorelabel.font});
    for (const char* message : {kCoreFileChangedMessage, kResourceChangedMessage}) texts.push_back({message, messageFont()});
    // Names a player may type, drawn in the options and on the record screen.
    for (const char* name : {"김민지", "Мира", "مريم", "Mira的羊"}) {
        texts.push_back({name, options.value(OptionsScreen::Name).font});
        texts.push_back({name, shown.scorelabel.font});
    }
    ASSERT_GT(texts.size(), 50u);

    Fonts fonts;
    GlyphFaces faces(fonts);
    for (const Shown& s : texts) {
        SCOPED_TRACE(s.text + " in '" + s.font.face + "'");
        for (Uint32 cp : codePoints(s.text)) {
            if (cp < 0x20) continue;
            TTF_Font* f = faces.faceFor(cp, s.font);
            ASSERT_NE(f, nullptr);
            EXPECT_TRUE(TTF_GlyphIsProvided32(f, cp)) << "U+" << std::hex << cp << " is drawn from a face without it";
        }
    }
}

TEST_F(RenderTest, TheArrowsOfTheManualAndTheOptionsStandApart) {
    // Drawn in their labels' fonts, the four arrows leave a blank column
    // between each other: they read as four arrows, not as "↑↓—×—".
    NoWindow window;
    FakePlatform platform;
    RecordingMedia media;
    Game game(form, platform, media);
    OptionsScreen options(game, window, "/nonexistent/settings.ini");
    for (const Font& font : {form.manual_body.font, options.value(OptionsScreen::Volume).font}) {
        SCOPED_TRACE(font.face + " " + std::to_string(font.size));
        Label& l = form.quittip;
        l.Caption = "↑↓→←";
        l.font = font;
        l.ForeColor = 0;
        place(l, 20, 20, 300, 60);
        draw();
        int runs = 0;
        bool inInk = false;
        for (int x = 20; x < 320; ++x) {
            const bool ink = count(x, 20, x + 1, 80, [](std::uint32_t p) { return (p & 0xFF) < 0x80; }) > 0;
            if (ink && !inInk) ++runs;
            inInk = ink;
        }
        EXPECT_EQ(runs, 4) << "the arrows run together";
    }
}

}  // namespace
}  // namespace vorla::test
