// The trace writes a line for each change and nothing when nothing changed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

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
    // The first look reports each watched value as it stands, once.
    trace.check();
    const std::string first = out.str();
    for (const auto& [what, value] : {std::pair<std::string, std::string>{"fps", form.showfps.Caption},
                                      {"uploadtip", form.uploadtip.Caption},
                                      {"lives", std::to_string(game.lives)}}) {
        const std::string line = "trace " + what + "=" + value + "\n";
        const size_t at = first.find(line);
        EXPECT_NE(at, std::string::npos) << line;
        EXPECT_EQ(first.find(line, at + 1), std::string::npos) << line;
    }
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
