// Start-up on a temporary copy of the shipped data: the order of its checks,
// what it prepares, and how every failure ends the program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "gameplay/game.h"
#include "records/integrity.h"
#include "records/web_request.h"
#include "support/fakes.h"

namespace fs = std::filesystem;

namespace vorla {
namespace {

// Stands in for the web request made at start-up: nothing is sent, ReadyState returns 4 at once
// and succeeded is always true, so start-up never waits on a network.
struct NullRequest : WebRequest {
    void Open(const std::string&, const std::string&, bool) override {}
    void send() override {}
    int ReadyState() override { return 4; }
    bool succeeded() override { return true; }
};

// A fresh window and game with their own copy of the shipped data.
struct StartupWorld {
    // The path of this world's own temp folder, which the destructor removes again.
    std::string dir;
    Form1 form;
    test::FakePlatform platform;
    test::RecordingMedia media;
    Game game{form, platform, media};

    StartupWorld() {
        char tmpl[] = "/tmp/vorla-startup-XXXXXX";
        // mkdtemp replaces the XXXXXX with a unique suffix and creates the folder, so each world
        // has a folder of its own.
        dir = ::mkdtemp(tmpl);
        // The shipped data is copied recursively, so tests can damage files without touching the
        // source tree.
        fs::copy(std::string(VORLA_SOURCE_DIR) + "/data", dir, fs::copy_options::recursive);
        // Each world starts with a valid name, and cases that test the name overwrite it.
        writeName("Tester\r\n");
        platform.appPath = dir;
        // Every web request made during start-up is a NullRequest; a case sets the factory to null
        // to take the request away.
        game.webRequestFactory = [] { return std::make_unique<NullRequest>(); };
    }
    ~StartupWorld() { fs::remove_all(dir); }

    // Binary mode writes the bytes exactly, so the CR LF and lone CR cases reach the loader
    // unchanged.
    void writeName(const std::string& bytes) { std::ofstream(dir + "/NAME.txt", std::ios::binary) << bytes; }

    // Runs Form_Load; returns the exit status it ended with, or -1 if it returned.
    int load(bool watching = false) {
        // Form_Load ends the program by throwing ProgramEnd with its status, which is caught here.
        // The value -1 stands for a normal return, since the tests check that failing statuses are
        // above zero.
        try {
            game.Form_Load(watching);
            return -1;
        } catch (const ProgramEnd& end) {
            return end.status;
        }
    }
};

// Each TEST_F gets a fresh StartupWorld with its own copy of the data.
struct StartupTest : ::testing::Test, StartupWorld {};

TEST_F(StartupTest, PreparesEverythingAndStartsTheTitleMusic) {
    // If this check fails, start-up's first message is printed to explain why.
    ASSERT_EQ(load(), -1) << (platform.messages.empty() ? "" : platform.messages[0]);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(game.playerName, "Tester");
    // Both MIDI files are opened under aliases, with backslash paths built on the app path, and
    // only the title music is played.
    const std::vector<std::string> music = {"open " + dir + "\\BGM\\main.mid alias cover",
                                            "open " + dir + "\\BGM\\ploon.mid alias ploon", "play cover"};
    EXPECT_EQ(media.commands, music);
    for (const Image& s : form.bigstar) EXPECT_FALSE(s.Visible);
    for (const Image& s : form.sheeps) EXPECT_FALSE(s.Visible);
    // Shapes are indexed from 1: 64 shot shapes named p1 to p64, each 120 by 280, and 1024 bullet
    // shapes named w1 to w1024.
    for (int i = 1; i <= 64; ++i) {
        ASSERT_NE(game.shotShapes[i], nullptr);
        EXPECT_EQ(game.shotShapes[i]->name, "p" + std::to_string(i));
        EXPECT_EQ(game.shotShapes[i]->Width, 120);
        EXPECT_EQ(game.shotShapes[i]->Height, 280);
    }
    for (int i = 1; i <= 1024; ++i) EXPECT_EQ(game.bulletShapes[i]->name, "w" + std::to_string(i));
    EXPECT_EQ(platform.randomizeCalls, 1);
    // The rank, manual and option screens share the main menu's picture.
    EXPECT_EQ(form.rankbox.Picture, form.Mainbox.Picture);
    EXPECT_EQ(form.Manualbox.Picture, form.Mainbox.Picture);
    EXPECT_EQ(form.optionbox.Picture, form.Mainbox.Picture);
    EXPECT_EQ(form.Width, 9100);
    EXPECT_EQ(form.Height, 7800);
    EXPECT_EQ(form.manual_body.Caption, game.manualPages[0]);
    EXPECT_EQ(game.taviCharacter.name, "Tavi");
    EXPECT_EQ(game.peloraCharacter.color(), "65535");
    EXPECT_EQ(game.characterSelection, 1);
    EXPECT_EQ(game.activeScreen, "");
    EXPECT_FALSE(form.Timer1.Enabled);
    EXPECT_TRUE(form.Timer4.Enabled);
    for (int i = 1; i <= 3; ++i) ASSERT_NE(game.taviFrames[i], nullptr);
    EXPECT_EQ(game.enemyPictures[2]->width, 51);

    // Unloading closes both aliases after the three start-up commands, at indices 3 and 4.
    game.Form_Unload();
    EXPECT_EQ(media.commands[3], "close cover");
    EXPECT_EQ(media.commands[4], "close ploon");
}

std::string repeat(const std::string& piece, int times) {
    // Joins times copies of piece, and gives an empty string for 0.
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Each case starts a fresh world whose NAME.txt holds exactly its bytes. A starting case must
// return normally with that name, and a stopping case must end with a positive status and exactly
// one message. The length limit counts characters, not bytes: 32 copies of a three-byte UTF-8
// character pass, while 33 ASCII letters stop.
TEST(StartupNameTest, PlayerNameFile) {
    const struct {
        const char* what;
        std::string bytes;
        bool starts;
        std::string name;
    } cases[] = {
        {"different case passes", "Gelvi\r\n", true, "Gelvi"},
        {"trailing space passes and is kept", "gelvi \r\n", true, "gelvi "},
        {"only the first line counts", "Alice\r\ngelvi\r\n", true, "Alice"},
        {"no line end at all", "Bob", true, "Bob"},
        {"Unix line end", "Carol\nx\n", true, "Carol"},
        {"lone CR line end", "Dave\rgelvi\r", true, "Dave"},
        {"spaces are kept", "  Eve \r\n", true, "  Eve "},
        {"GBK name", "\xC2\xB7\xC8\xCB\xBC\xD7\r\n", true, "路人甲"},
        {"UTF-8 name with byte-order mark", "\xEF\xBB\xBF路人乙\r\n", true, "路人乙"},
        {"the default name stops", "gelvi\r\n", false, ""},
        {"the default name with a byte-order mark stops", "\xEF\xBB\xBFgelvi\n", false, ""},
        {"an empty file stops", "", false, ""},
        {"an empty first line stops", "\r\nAlice\r\n", false, ""},
        {"32 characters pass", std::string(32, 'n') + "\r\n", true, std::string(32, 'n')},
        {"32 Chinese characters pass", repeat("路", 32) + "\n", true, repeat("路", 32)},
        {"33 characters stop", std::string(33, 'n') + "\r\n", false, ""},
        {"33 GBK characters stop", repeat("\xC2\xB7", 33) + "\r\n", false, ""},
        {"a huge first line stops", std::string(1 << 20, 'n'), false, ""},
        {"a huge first line of Chinese stops", repeat("路", 100000), false, ""},
        {"a NUL stops", std::string("bad\0tester\r\n", 12), false, ""},
        {"a tab stops", "\tEve\r\n", false, ""},
        {"an escape stops", "Eve\x1B[31m\r\n", false, ""},
        {"DEL stops", "Eve\x7F\r\n", false, ""},
        {"a C1 control stops", "Eve\xC2\x85\r\n", false, ""},
        {"only zero-width spaces stop", "\xE2\x80\x8B\xE2\x80\x8B\r\n", false, ""},
        {"only spaces stop", "   \r\n", false, ""},
        {"only ideographic spaces and a direction mark stop", "\xE3\x80\x80\xE2\x80\x8F\n", false, ""},
        {"a right-to-left override in front stops", "\xE2\x80\xAE" "evE\r\n", false, ""},
        {"a right-to-left override inside stops", "Ev\xE2\x80\xAE" "e\r\n", false, ""},
        {"a zero-width space in front stops", "\xE2\x80\x8B" "Eve\r\n", false, ""},
        {"a zero-width joiner inside passes", "E\xE2\x80\x8Dve\r\n", true, "E\xE2\x80\x8Dve"},
        {"Arabic text passes", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85\r\n", true, "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"},
    };
    for (const auto& c : cases) {
        // A fresh world for each case keeps one case's file from reaching the next.
        StartupWorld w;
        w.writeName(c.bytes);
        int status = w.load();
        if (c.starts) {
            EXPECT_EQ(status, -1) << c.what;
            EXPECT_EQ(w.game.playerName, c.name) << c.what;
        } else {
            EXPECT_GT(status, 0) << c.what;
            ASSERT_EQ(w.platform.messages.size(), 1u) << c.what;
        }
    }
}

TEST_F(StartupTest, DefaultNameMessageIsExact) {
    writeName("gelvi\r\n");
    EXPECT_GT(load(), 0);
    ASSERT_EQ(platform.messages.size(), 1u);
    // The message is checked word for word.
    EXPECT_EQ(platform.messages[0],
              "现在的玩家名称为默认的gelvi,请使用记事本修改name.txt中的游戏名,支持中文,名称将用于在线排名,"
              "否则将无法启动游戏");
    // An empty media log shows that the name check runs before any music starts.
    EXPECT_TRUE(media.commands.empty());  // nothing started before the name check
}

TEST_F(StartupTest, DigestChecksRunBeforeTheName) {
    writeName("gelvi\r\n");
    // Appending one byte changes a verified picture. Since the default name is also present,
    // getting the resource message shows that the digest check runs first.
    std::ofstream(dir + "/picture/gelvi.bmp", std::ios::app | std::ios::binary) << "x";
    EXPECT_GT(load(), 0);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0], "请不要修改游戏资源！");
}

// Watching a replay someone sent needs no name of one's own; everything else
// start-up checks still stops it.
TEST(StartupWatchingTest, NeedsNoPlayerNameButKeepsTheOtherChecks) {
    // Each case damages a fresh world and starts it with watching set. Name problems of any kind
    // let it start with no message, while a changed or missing picture still ends it with exactly
    // one message.
    const struct {
        const char* what;
        std::function<void(StartupWorld&)> setUp;
        bool starts;
    } cases[] = {
        {"the default name", [](StartupWorld& t) { t.writeName("gelvi\r\n"); }, true},
        {"no NAME.txt", [](StartupWorld& t) { fs::remove(t.dir + "/NAME.txt"); }, true},
        {"an empty NAME.txt", [](StartupWorld& t) { t.writeName(""); }, true},
        {"a name that is too long", [](StartupWorld& t) { t.writeName(std::string(40, 'n')); }, true},
        {"a changed picture",
         [](StartupWorld& t) {
             t.writeName("gelvi\r\n");
             std::ofstream(t.dir + "/picture/gelvi.bmp", std::ios::app | std::ios::binary) << "x";
         },
         false},
        {"a missing verified picture", [](StartupWorld& t) { fs::remove(t.dir + "/picture/sheepl.bmp"); }, false},
        {"a missing unverified picture", [](StartupWorld& t) { fs::remove(t.dir + "/picture/mainmenu.bmp"); }, false},
    };
    for (const auto& c : cases) {
        StartupWorld w;
        c.setUp(w);
        const int status = w.load(true);
        if (c.starts) {
            EXPECT_EQ(status, -1) << c.what;
            EXPECT_TRUE(w.platform.messages.empty()) << c.what;
            // Three commands means the two opens and the play.
            EXPECT_EQ(w.media.commands.size(), 3u) << c.what << ": the title music starts as usual";
            EXPECT_TRUE(w.form.Timer4.Enabled) << c.what;
        } else {
            EXPECT_GT(status, 0) << c.what;
            EXPECT_EQ(w.platform.messages.size(), 1u) << c.what;
        }
    }
}

void replaceWithPipe(const std::string& path) {
    // The file is removed first because mkfifo fails on an existing path; a failed ASSERT leaves
    // only this helper.
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
}

void replaceWithFolder(const std::string& path) {
    // A folder takes the file's name, so opening that path as a file fails.
    fs::remove(path);
    fs::create_directory(path);
}

TEST(StartupFailureTest, EveryFailureEndsWithAMessageAndANonZeroStatus) {
    // Each case damages one thing in a fresh world. Start-up must end with a positive status and
    // exactly one message, containing either the file's name or a fixed text, such as the text
    // checked for when no web request can be made.
    const struct {
        const char* what;
        std::function<void(StartupWorld&)> damage;
        const char* mentions;
    } cases[] = {
        {"missing NAME.txt", [](StartupWorld& t) { fs::remove(t.dir + "/NAME.txt"); }, "NAME.txt"},
        {"missing filecheck.dat", [](StartupWorld& t) { fs::remove(t.dir + "/filecheck.dat"); }, "filecheck.dat"},
        {"changed filecheck.dat",
         [](StartupWorld& t) { std::ofstream(t.dir + "/filecheck.dat", std::ios::app) << " "; }, "请不要修改游戏核心文件！"},
        {"no web request", [](StartupWorld& t) { t.game.webRequestFactory = nullptr; }, "网络"},
        // Special files in a data file's place are missing files, not hangs.
        {"NAME.txt is a pipe", [](StartupWorld& t) { replaceWithPipe(t.dir + "/NAME.txt"); }, "NAME.txt"},
        {"NAME.txt is a folder", [](StartupWorld& t) { replaceWithFolder(t.dir + "/NAME.txt"); }, "NAME.txt"},
        {"filecheck.dat is a pipe", [](StartupWorld& t) { replaceWithPipe(t.dir + "/filecheck.dat"); },
         "filecheck.dat"},
        {"the unverified picture is a pipe", [](StartupWorld& t) { replaceWithPipe(t.dir + "/picture/mainmenu.bmp"); },
         "mainmenu.bmp"},
        {"the unverified picture is a folder",
         [](StartupWorld& t) { replaceWithFolder(t.dir + "/picture/mainmenu.bmp"); }, "mainmenu.bmp"},
    };
    for (const auto& c : cases) {
        StartupWorld w;
        c.damage(w);
        EXPECT_GT(w.load(), 0) << c.what;
        ASSERT_EQ(w.platform.messages.size(), 1u) << c.what;
        // find checks only for a part of the message, so the wording around the name may change.
        EXPECT_NE(w.platform.messages[0].find(c.mentions), std::string::npos)
            << c.what << ": " << w.platform.messages[0];
    }
}

// The main menu's picture is the one shipped picture filecheck.dat lists past
// the lines whose digests are checked: nothing verifies it, so only loading it
// notices that it is gone, and that must stop start-up with its name.
TEST_F(StartupTest, TheUnverifiedPictureMissingStopsStartUp) {
    // Reads the first kVerifiedPictures lines of the fixture's list and keeps each from its 35th
    // character on, which is the text searched for the picture's name.
    std::ifstream list(dir + "/filecheck.dat");
    std::string verified, line;
    for (int i = 0; i < kVerifiedPictures && std::getline(list, line); ++i) verified += line.substr(34) + "\n";
    // Guards the premise: if mainmenu.bmp were among the verified pictures, its digest check, and
    // not its loading, would stop start-up.
    ASSERT_EQ(verified.find("mainmenu.bmp"), std::string::npos) << "mainmenu.bmp is verified now: pick another picture";
    // A second world is damaged here; the fixture's copy was used only to read the list.
    StartupWorld w;
    fs::remove(w.dir + "/picture/mainmenu.bmp");
    EXPECT_GT(w.load(), 0);
    ASSERT_EQ(w.platform.messages.size(), 1u);
    // The one message must name the missing picture.
    EXPECT_NE(w.platform.messages[0].find("mainmenu.bmp"), std::string::npos) << w.platform.messages[0];
}

}  // namespace
}  // namespace vorla
