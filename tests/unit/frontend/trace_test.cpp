// The trace writes a line for each change and nothing when nothing changed.
#include <gtest/gtest.h>

#include <sstream>

#include "frontend/trace.h"
#include "gameplay/game.h"
#include "support/fakes.h"

namespace vorla {
namespace {

TEST(TraceTest, ReportsChangesOnce) {
    Form1 form;
    test::FakePlatform platform;
    test::RecordingMedia media;
    Game game(form, platform, media);
    std::ostringstream out;
    StateTrace trace(game, out);
    trace.check();
    EXPECT_EQ(out.str(), "trace fps=Label1\ntrace uploadtip=Tinsk记账中...\ntrace lives=0\n");
    out.str("");
    trace.check();
    EXPECT_EQ(out.str(), "");
    game.showactivity(form.Mainbox);
    form.showfps.Caption = "100";
    trace.check();
    EXPECT_EQ(out.str(), "trace screen=Mainbox\ntrace fps=100\n");
    out.str("");
    // The record screen's list: the games under the header.
    form.scorelabel.Caption = "header\r\n3000 a\r\n5000 b";
    trace.check();
    EXPECT_EQ(out.str(), "trace records=2\n");
    form.scorelabel.Caption.clear();
    trace.check();
    form.scorelabel.Caption = "header\r\n3000 a\r\n5000 b";
    trace.check();
    EXPECT_EQ(out.str(), "trace records=2\ntrace records=2\n");  // every visit is reported
}

}  // namespace
}  // namespace vorla
