// The verification child with stand-in verifier programs: what a child
// reports is read back, and a child that spins, crashes or says nothing is a
// failed verification, never a stuck or crashed server.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>

#include "server/verify_pool.h"
#include "support/fakes.h"

namespace vorla::rank {
namespace {

class VerifyPoolTest : public ::testing::Test {
protected:
    std::string program(const std::string& body) {
        const std::string path = dir_.write("verifier" + std::to_string(++n_), "#!/bin/sh\n" + body + "\n");
        chmod(path.c_str(), 0755);
        return path;
    }
    test::TempDir dir_;
    int n_ = 0;
};

TEST_F(VerifyPoolTest, ReadsTheChildsReport) {
    // The file comes in on standard input; the report is one escaped field a line.
    const std::string verifier = program("[ \"$1 $2\" = '--verify-child 5' ] || exit 1\n"
                            "[ \"$(cat)\" = 'VRP bytes' ] || exit 1\n"
                            "printf 'reproduced\\n%s\\nHard\\nPelora\\n2026-12-12%%2010%%3A00%%3A00\\n4200\\n9\\n60000\\n"
                            "{\"ok\":true}\\n\\n' '%E5%B0%8F%E6%98%8E'");
    const VerifyOutcome o = runVerifyChild(verifier, VerifyLimits{1, 5, 4}, "VRP bytes");
    ASSERT_EQ(o.kind, VerifyOutcome::Kind::Reproduced) << o.error;
    EXPECT_EQ(o.recorded.name, "小明");
    EXPECT_EQ(o.recorded.difficulty, "Hard");
    EXPECT_EQ(o.recorded.character, "Pelora");
    EXPECT_EQ(o.recorded.time, "2026-12-12 10:00:00");
    EXPECT_EQ(o.recorded.score, 4200);
    EXPECT_EQ(o.recorded.sheep, 9);
    EXPECT_EQ(o.ticks, 60000);
    EXPECT_EQ(o.json, "{\"ok\":true}");
}

TEST_F(VerifyPoolTest, MisbehavingChildrenFail) {
    const struct {
        const char* what;
        std::string body;
        std::string error;
    } cases[] = {
        {"spins past its CPU time", "cat >/dev/null; while :; do :; done", "verification ran out of time"},
        {"crashes", "cat >/dev/null; kill -SEGV $$", "the verifier failed on this file"},
        {"says nothing", "cat >/dev/null; exit 0", "the verifier gave no answer"},
        {"cannot be run", "", ""},
    };
    for (const auto& c : cases) {
        const std::string path = c.body.empty() ? dir_.path() + "/missing" : program(c.body);
        const VerifyOutcome o = runVerifyChild(path, VerifyLimits{1, 1, 4}, std::string(1000, 'x'));
        EXPECT_EQ(o.kind, VerifyOutcome::Kind::Failed) << c.what;
        if (!c.error.empty()) {
            EXPECT_EQ(o.error, c.error) << c.what;
        }
    }
}

}  // namespace
}  // namespace vorla::rank
