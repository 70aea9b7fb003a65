// The start-up integrity check, run on a temporary copy of the shipped data:
// what passes, what stops the program, with which message and status.
#include "records/integrity.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "records/filecheck_digest.h"
#include "records/md5.h"
#include "support/fakes.h"

namespace fs = std::filesystem;
using vorla::test::readFile;
using vorla::test::writeFile;

namespace {

// Gives each test its own temporary copy of the shipped data. run() hands the md5 engine, the fake
// platform, that directory, the line table and a list digest to checkResources, and turns a thrown
// ProgramEnd into its exit status.
class IntegrityTest : public ::testing::Test {
public:  // the damage table reaches in from lambdas
    void SetUp() override {
        // mkdtemp fills in the XXXXXX in place, so the template must be a writable array and not a
        // string literal.
        char tmpl[] = "/tmp/vorla-integrity-XXXXXX";
        dir = ::mkdtemp(tmpl);
        // The copy is recursive so that the picture subdirectory comes along with filecheck.dat.
        fs::copy(std::string(VORLA_SOURCE_DIR) + "/data", dir, fs::copy_options::recursive);
    }
    // The failure table calls TearDown and then SetUp between cases, so each damage starts from a
    // fresh, undamaged copy.
    void TearDown() override { fs::remove_all(dir); }

    std::string picture(const std::string& name) const { return dir + "/picture/" + name; }

    // Splits filecheck.dat at each "\r\n" and skips the pair, so "a\r\nb\r\n" gives {"a", "b"}; it
    // expects every line to end that way, as writeList writes them.
    std::vector<std::string> listLines() const {
        std::vector<std::string> lines;
        std::string text = readFile(dir + "/filecheck.dat"), line;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find("\r\n", at);
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }
    // Rewrites filecheck.dat and returns its digest, to check against it.
    std::string writeList(const std::vector<std::string>& lines) const {
        std::string text;
        for (const auto& l : lines) text += l + "\r\n";
        writeFile(dir + "/filecheck.dat", text);
        // Returning the new file's own digest lets a case pass it to run(), so the whole-list
        // check still matches and only the per-line comparison can fail.
        return vorla::md5().Md5_File_Calc(dir + "/filecheck.dat");
    }

    // Runs the check; returns the exit status, or -1 when it let start-up go on.
    int run(const std::string& listDigest = vorla::kFileCheckDigest) {
        try {
            // checkResources signals a stop by throwing ProgramEnd after sending its message to
            // the platform; a normal return means start-up may go on.
            vorla::checkResources(engine, platform, dir, lines, listDigest);
            return -1;
        } catch (const vorla::ProgramEnd& end) {
            return end.status;
        }
    }

    std::string dir;
    vorla::md5 engine;
    vorla::test::FakePlatform platform;
    // The table the check fills, one entry per line of filecheck.dat by index.
    std::array<std::string, vorla::kFileCheckTableSize> lines;
};

TEST_F(IntegrityTest, ShippedDataPassesAndFillsTheTable) {
    // Seeding the last slot shows that entries past the list's end are cleared to "" rather than
    // left as they were.
    lines[300] = "left over";
    EXPECT_EQ(run(), -1);
    EXPECT_TRUE(platform.messages.empty());
    auto expected = listLines();
    // The list must have at least as many lines as there are verified pictures, or the comparison
    // below would prove little.
    ASSERT_GE(expected.size(), size_t(vorla::kVerifiedPictures));
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], i < expected.size() ? expected[i] : "") << "line " << i;
}

// Each case damages the copy in one way; nullptr message means the check passes.
TEST_F(IntegrityTest, FailureTable) {
    // Kept as std::string so that the c_str() pointers stored in the cases stay valid for the
    // whole loop.
    const std::string core = vorla::kCoreFileChangedMessage;
    const std::string resource = vorla::kResourceChangedMessage;
    struct Case {
        const char* what;
        // Returns the list digest to check against ("" keeps the built-in one).
        std::function<std::string(IntegrityTest&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"one byte of filecheck.dat changed",
         [](IntegrityTest& t) {
             std::string text = readFile(t.dir + "/filecheck.dat");
             // Flipping the low bit of one byte changes the file's digest, so it no longer matches
             // the built-in kFileCheckDigest and the core-file message is expected.
             text[40] ^= 1;
             writeFile(t.dir + "/filecheck.dat", text);
             return std::string();
         },
         core.c_str()},
        {"a line appended to filecheck.dat",
         [](IntegrityTest& t) {
             // Even an empty extra line changes the list's digest, which gives the same core-file
             // failure.
             std::ofstream(t.dir + "/filecheck.dat", std::ios::app | std::ios::binary) << "\r\n";
             return std::string();
         },
         core.c_str()},
        {"a listed picture changed",
         [](IntegrityTest& t) {
             std::string bytes = readFile(t.picture("gelvi.bmp"));
             // The list itself is untouched, so the failure must come from comparing the picture's
             // digest with its line.
             bytes[bytes.size() / 2] ^= 0x10;
             writeFile(t.picture("gelvi.bmp"), bytes);
             return std::string();
         },
         resource.c_str()},
        {"the last byte of a listed picture changed",
         [](IntegrityTest& t) {
             std::string bytes = readFile(t.picture("life.bmp"));
             // A change at the very end of the file must also be caught.
             bytes.back() ^= 0x01;
             writeFile(t.picture("life.bmp"), bytes);
             return std::string();
         },
         resource.c_str()},
        {"a listed picture missing",
         [](IntegrityTest& t) {
             fs::remove(t.picture("sheepr.bmp"));
             return std::string();
         },
         resource.c_str()},
        {"a listed picture unreadable (a directory in its place)",
         [](IntegrityTest& t) {
             fs::remove(t.picture("tavi.bmp"));
             // Putting a directory under the picture's name makes it exist but unreadable as a
             // file, which must fail like a missing one.
             fs::create_directory(t.picture("tavi.bmp"));
             return std::string();
         },
         resource.c_str()},
        {"a digest line in lower case",
         [](IntegrityTest& t) {
             auto l = t.listLines();
             for (char& ch : l[4]) ch = char(std::tolower(static_cast<unsigned char>(ch)));
             return t.writeList(l);
         },
         resource.c_str()},
        {"a line holding only its digest",
         [](IntegrityTest& t) {
             auto l = t.listLines();
             // Keeps only the 32 digest characters, so the name after them is gone and the line no
             // longer matches its picture.
             l[2] = l[2].substr(0, 32);
             return t.writeList(l);
         },
         resource.c_str()},
        {"an empty line: both sides empty, so it passes",
         [](IntegrityTest& t) {
             auto l = t.listLines();
             l[5] = "";
             return t.writeList(l);
         },
         nullptr},
        {"fewer than 17 lines: the missing ones pass",
         [](IntegrityTest& t) {
             auto l = t.listLines();
             // Only 10 lines remain; the table slots past them stay empty, and the empty side
             // matches an empty table line.
             l.resize(10);
             return t.writeList(l);
         },
         nullptr},
        {"a picture listed past line 17 changed: never verified",
         [](IntegrityTest& t) {
             auto l = t.listLines();
             // Names start at offset 34, after the 32-character digest and two separator
             // characters. Index kVerifiedPictures is the first line past the verified ones.
             const std::string name = l.at(vorla::kVerifiedPictures).substr(34);
             writeFile(t.picture(name), "not a picture");
             return std::string();
         },
         nullptr},
        {"file names in another letter case",
         [](IntegrityTest& t) {
             // Renaming the picture, its folder and the list to other letter cases must still
             // pass, so none of these lookups may depend on letter case.
             fs::rename(t.picture("tavil.bmp"), t.picture("TaviL.BMP"));
             fs::rename(t.dir + "/picture", t.dir + "/Picture");
             fs::rename(t.dir + "/filecheck.dat", t.dir + "/FileCheck.DAT");
             return std::string();
         },
         nullptr},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        platform.messages.clear();
        std::string digest = c.damage(*this);
        // An empty return means the case keeps the built-in digest that run() defaults to.
        int status = digest.empty() ? run() : run(digest);
        if (c.message) {
            EXPECT_GT(status, 0) << c.what;
            // Exactly one message is expected, and it must be the given one.
            EXPECT_EQ(platform.messages, std::vector<std::string>{c.message}) << c.what;
        } else {
            EXPECT_EQ(status, -1) << c.what;
            EXPECT_TRUE(platform.messages.empty()) << c.what;
        }
    }
}

// The table keeps 301 lines; a longer list is read that far and no further.
TEST_F(IntegrityTest, ListLongerThanTheTableIsCutAtItsEnd) {
    auto l = listLines();
    for (int k = int(l.size()); k < 400; ++k) l.push_back("extra " + std::to_string(k));
    EXPECT_EQ(run(writeList(l)), -1);
    EXPECT_EQ(lines[0], l[0]);
    EXPECT_EQ(lines[300], "extra 300");
}

TEST_F(IntegrityTest, StopsAtTheFirstFailingPicture) {
    // Two pictures are missing, but a single message proves the check stops at the first failure
    // instead of reporting each one.
    fs::remove(picture("pelora.bmp"));
    fs::remove(picture("bigstar_red.bmp"));
    EXPECT_GT(run(), 0);
    EXPECT_EQ(platform.messages.size(), 1u);
}

TEST_F(IntegrityTest, MissingListIsNamedAndEndsWithFailure) {
    fs::remove(dir + "/filecheck.dat");
    EXPECT_GT(run(), 0);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find("filecheck.dat"), std::string::npos);
    // A missing list gets its own message naming the file, not the message used for a changed
    // list.
    EXPECT_NE(platform.messages[0], vorla::kCoreFileChangedMessage);
}

// Every picture we ship is listed; the sprites and icons of play are verified.
TEST_F(IntegrityTest, EveryShippedPictureIsListed) {
    std::vector<std::string> names;
    // Offset 34 skips the digest and separators, leaving each line's file name.
    for (const auto& l : listLines()) names.push_back(l.substr(34));
    for (const auto& entry : fs::directory_iterator(dir + "/picture")) {
        std::string name = entry.path().filename().string();
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    // The verified pictures are the first kVerifiedPictures lines of the list; each sprite named
    // below must fall among them.
    std::vector<std::string> verified(names.begin(), names.begin() + vorla::kVerifiedPictures);
    for (const char* sprite : {"tavil.bmp", "tavi.bmp", "tavir.bmp", "peloral.bmp", "pelora.bmp",
                               "pelorar.bmp", "sheepl.bmp", "sheepr.bmp", "gelvi.bmp",
                               "gelvi_in_shock.bmp", "bigstar_yellow.bmp", "bigstar_red.bmp",
                               "bigstar_green.bmp"})
        EXPECT_NE(std::find(verified.begin(), verified.end(), sprite), verified.end()) << sprite;
}

}  // namespace
