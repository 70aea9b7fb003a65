// Data paths resolve against the program's directory whatever the separator
// and the letter case of the names.
#include "surface/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh temporary folder holding picture/Tavi.bmp and filecheck.dat in their
// on-disk case; TearDown removes it.
class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vorla-paths-XXXXXX";
        dir = ::mkdtemp(tmpl);
        fs::create_directories(dir + "/picture");
        std::ofstream(dir + "/picture/Tavi.bmp") << "x";
        std::ofstream(dir + "/filecheck.dat") << "x";
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

// Backslashes and slashes both separate, a leading separator is dropped and each name matches an
// existing entry whatever its case; a trailing separator resolves to the folder without one.
TEST_F(PathsTest, MatchesSeparatorsAndCase) {
    const struct {
        const char* rel;
        const char* want;
    } cases[] = {
        {"\\picture\\tavi.bmp", "/picture/Tavi.bmp"},
        {"/Picture/TAVI.BMP", "/picture/Tavi.bmp"},
        {"\\filecheck.dat", "/filecheck.dat"},
        {"/FileCheck.DAT", "/filecheck.dat"},
        {"picture/Tavi.bmp", "/picture/Tavi.bmp"},
        {"\\Picture\\", "/picture"},
    };
    for (const auto& c : cases) EXPECT_EQ(vorla::resolvePath(dir, c.rel), dir + c.want) << c.rel;
}

// An existing folder still takes its on-disk case, while names that match nothing keep the case
// they were written in; a base ending in a slash is not doubled.
TEST_F(PathsTest, MissingFileKeepsTheWrittenName) {
    EXPECT_EQ(vorla::resolvePath(dir, "\\Picture\\gone.bmp"), dir + "/picture/gone.bmp");
    EXPECT_EQ(vorla::resolvePath(dir, "\\nothing\\here.bmp"), dir + "/nothing/here.bmp");
    EXPECT_EQ(vorla::resolvePath(dir + "/", "NAME.txt"), dir + "/NAME.txt");
}

}  // namespace
