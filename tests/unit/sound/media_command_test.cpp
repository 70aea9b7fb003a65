// The media command strings: exactly the game's strings are understood, with
// the program directory taken whole; anything else is ignored.
#include "sound/media_command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using vorla::MediaCommand;
using vorla::parseMediaCommand;
using Verb = MediaCommand::Verb;

namespace {

// The path is everything between "open " and the last " alias ", spaces and backslashes kept; play
// may end with " repeat".
TEST(MediaCommandTest, ReadsTheGameCommands) {
    const struct {
        const char* command;
        Verb verb;
        const char* alias;
        const char* path;
        bool repeat;
    } cases[] = {
        {"open /opt/vorla\\BGM\\main.mid alias cover", Verb::Open, "cover", "/opt/vorla\\BGM\\main.mid", false},
        {"open /opt/vorla\\BGM\\ploon.mid alias ploon", Verb::Open, "ploon", "/opt/vorla\\BGM\\ploon.mid", false},
        {"open /home/ann/my games/vorla\\BGM\\main.mid alias cover", Verb::Open, "cover",
         "/home/ann/my games/vorla\\BGM\\main.mid", false},
        // A directory that itself contains " alias " still ends at the last one.
        {"open /srv/an alias dir\\BGM\\main.mid alias cover", Verb::Open, "cover",
         "/srv/an alias dir\\BGM\\main.mid", false},
        {"play cover", Verb::Play, "cover", "", false},
        {"play cover repeat", Verb::Play, "cover", "", true},
        {"play ploon", Verb::Play, "ploon", "", false},
        {"stop cover", Verb::Stop, "cover", "", false},
        {"stop ploon", Verb::Stop, "ploon", "", false},
        {"close cover", Verb::Close, "cover", "", false},
        {"close ploon", Verb::Close, "ploon", "", false},
        {"setaudio cover volume to 700", Verb::Volume, "cover", "", false},
    };
    // Every command must parse, and each field is checked against the table.
    for (const auto& c : cases) {
        const auto cmd = parseMediaCommand(c.command);
        ASSERT_TRUE(cmd.has_value()) << c.command;
        EXPECT_EQ(cmd->verb, c.verb) << c.command;
        EXPECT_EQ(cmd->alias, c.alias) << c.command;
        EXPECT_EQ(cmd->path, c.path) << c.command;
        EXPECT_EQ(cmd->repeat, c.repeat) << c.command;
    }
    // Volume bounds are inclusive: 0 and 1000 parse, while 1001 and -1 appear among the ignored
    // commands.
    EXPECT_EQ(parseMediaCommand("setaudio ploon volume to 0")->volume, 0);
    EXPECT_EQ(parseMediaCommand("setaudio ploon volume to 1000")->volume, 1000);
}

// Verbs are case-sensitive, words are separated by single spaces, no extra word or trailing
// whitespace is allowed, and a volume must be digits from 0 to 1000.
TEST(MediaCommandTest, IgnoresUnknownAndMalformedCommands) {
    const char* const ignored[] = {
        "",
        " ",
        "play",
        "play ",
        "play  cover",
        "play cover ",
        "Play cover",
        "PLAY COVER",
        "play cover loop",
        "play cover repeat now",
        "play repeat cover",
        "stop",
        "stop  ploon",
        "stop cover ploon",
        "close",
        "close cover\n",
        "pause cover",
        "seek cover to start",
        "open",
        "open alias cover",
        "open /opt/vorla\\BGM\\main.mid",
        "open /opt/vorla\\BGM\\main.mid alias",
        "open /opt/vorla\\BGM\\main.mid alias ",
        "open /opt/vorla\\BGM\\main.mid alias two words",
        "open /opt/vorla\\BGM\\main.mid ALIAS cover",
        "opencover",
        "setaudio cover volume to 1001",
        "setaudio cover volume to -1",
        "setaudio cover volume to ",
        "setaudio cover volume to 5x",
        "setaudio volume to 5",
        "setaudio cover volume 5",
    };
    // The quotes make empty and blank commands visible in a failure message.
    for (const char* command : ignored) EXPECT_FALSE(parseMediaCommand(command).has_value()) << '"' << command << '"';
}

class MediaPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so the template must be a writable array, not a
        // literal.
        char tmpl[] = "/tmp/vorla media-XXXXXX";  // a space, as in many home folders
        dir = ::mkdtemp(tmpl);
        fs::create_directories(dir + "/bgm");
        // The file on disk uses a different case from the one the commands name.
        std::ofstream(dir + "/bgm/Main.MID") << "x";
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

TEST_F(MediaPathTest, ResolvesTheRelativePartWithoutRegardToCase) {
    const auto cmd = parseMediaCommand("open " + dir + "\\BGM\\main.mid alias cover");
    ASSERT_TRUE(cmd.has_value());
    // Backslashes become slashes and each part is matched without regard to case, so
    // "BGM\\main.mid" finds "bgm/Main.MID".
    EXPECT_EQ(vorla::resolveMediaPath(cmd->path), dir + "/bgm/Main.MID");
    // Forward slashes with yet another case find the same file.
    EXPECT_EQ(vorla::resolveMediaPath(dir + "/BGM/MAIN.mid"), dir + "/bgm/Main.MID");
    // A missing file keeps its name, so that loading it fails visibly.
    EXPECT_EQ(vorla::resolveMediaPath(dir + "\\BGM\\ploon.mid"), dir + "/bgm/ploon.mid");
}

}  // namespace
