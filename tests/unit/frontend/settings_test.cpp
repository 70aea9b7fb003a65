// settings.ini: what is read back, what falls back to the defaults, and that a
// failed write leaves the old file as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "frontend/file_replace.h"
#include "frontend/settings.h"
#include "support/fakes.h"

namespace vorla {
namespace {

// Compares each field with a default-constructed Settings, except that the ranking host must be
// empty; what names the case in any failure.
void expectDefaults(const Settings& s, const std::string& what) {
    const Settings d;
    EXPECT_EQ(s.musicVolume, d.musicVolume) << what;
    EXPECT_EQ(s.fullscreen, d.fullscreen) << what;
    EXPECT_EQ(s.windowSize, d.windowSize) << what;
    EXPECT_EQ(s.rankingHost, "") << what;
}

TEST(SettingsTest, RoundTrip) {
    test::TempDir dir;
    const std::string path = dir.path() + "/settings.ini";
    // fullscreen is on only for Fit, so across the four sizes both of its values are saved and
    // read back.
    for (WindowSize size : {WindowSize::Single, WindowSize::Double, WindowSize::Triple, WindowSize::Fit}) {
        Settings s;
        s.musicVolume = 3;
        s.fullscreen = size == WindowSize::Fit;
        s.windowSize = size;
        s.rankingHost = "127.0.0.1:8080";
        // otherLines holds lines the loader does not know, and they must come back unchanged after
        // a save and a load.
        s.otherLines = {"renderer=software"};
        ASSERT_TRUE(saveSettings(path, s, nullptr));
        const Settings back = loadSettings(path);
        EXPECT_EQ(back.musicVolume, 3);
        EXPECT_EQ(back.fullscreen, s.fullscreen);
        EXPECT_EQ(back.windowSize, size);
        EXPECT_EQ(back.rankingHost, "127.0.0.1:8080");
        EXPECT_EQ(back.otherLines, s.otherLines);
    }
    // No temporary file is left behind.
    struct stat st;
    // A nonzero result from stat means no settings.ini.tmp remains after the saves.
    EXPECT_NE(::stat((path + ".tmp").c_str(), &st), 0);
}

TEST(SettingsTest, MissingAndUnreadableFilesGiveDefaults) {
    test::TempDir dir;
    expectDefaults(loadSettings(dir.path() + "/settings.ini"), "missing");
    // A directory in the file's place also reads as defaults.
    expectDefaults(loadSettings(dir.path()), "a directory");
    // A named pipe is not read (reading one would wait for a writer forever).
    const std::string pipe = dir.path() + "/pipe.ini";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    expectDefaults(loadSettings(pipe), "a named pipe");
}

TEST(SettingsTest, DamagedValuesFallBackOneByOne) {
    // Each case gives the file's text and the four values expected back. Each key is judged on its
    // own, so one bad value leaves the others read: the "volume not a number" case still reads
    // window_size=3 as Triple. Volume is accepted from 0 to 10, and 11 or −1 falls back to 10. Key
    // case, spaces, CR LF, a leading byte-order mark and a trailing # or ; comment are all
    // tolerated. The binary case passes its length, so the bytes after its NUL are kept.
    const struct {
        const char* what;
        std::string text;
        int volume;
        bool fullscreen;
        WindowSize size;
        std::string host;
    } cases[] = {
        {"empty", "", 10, false, WindowSize::Single, ""},
        {"binary junk", std::string("\x00\xff\xfe=\x01\n\x89PNG\r\n", 10), 10, false, WindowSize::Single, ""},
        {"volume above the range", "music_volume=11\nfullscreen=1\n", 10, true, WindowSize::Single, ""},
        {"negative volume", "music_volume=-1\n", 10, false, WindowSize::Single, ""},
        {"volume not a number", "music_volume=loud\nwindow_size=3\n", 10, false, WindowSize::Triple, ""},
        {"edges of the range", "music_volume=0\n", 0, false, WindowSize::Single, ""},
        {"unknown window size", "window_size=4\nmusic_volume=10\n", 10, false, WindowSize::Single, ""},
        {"spaces, CR LF, case, BOM", "\xEF\xBB\xBF Music_Volume = 4 \r\nFULLSCREEN=on\r\nwindow_size = FIT\r\n", 4,
         true, WindowSize::Fit, ""},
        {"a line cut short", "music_volume=5\nfullscr", 5, false, WindowSize::Single, ""},
        {"host with a path is refused", "ranking_host=evil.example/x?y=\n", 10, false, WindowSize::Single, ""},
        {"host with a port", "ranking_host=rank.example.org:8080\n", 10, false, WindowSize::Single,
         "rank.example.org:8080"},
        {"comments and sections", "# hi\n; there\n[vorla]\nmusic_volume=2\n", 2, false, WindowSize::Single, ""},
        {"comments after the values", "music_volume=7   # 0 to 10\nwindow_size=fit;x\nranking_host=h:1 # mine\n", 7,
         false, WindowSize::Fit, "h:1"},
    };
    test::TempDir dir;
    // Every case writes over the same settings.ini, and dir.write returns its path.
    for (const auto& c : cases) {
        const Settings s = loadSettings(dir.write("settings.ini", c.text));
        EXPECT_EQ(s.musicVolume, c.volume) << c.what;
        EXPECT_EQ(s.fullscreen, c.fullscreen) << c.what;
        EXPECT_EQ(s.windowSize, c.size) << c.what;
        EXPECT_EQ(s.rankingHost, c.host) << c.what;
    }
}

TEST(SettingsTest, UnknownKeysAreIgnoredAndKept) {
    test::TempDir dir;
    const std::string path = dir.write("settings.ini", "replay_folder=replays\nmusic_volume=6\nsomething = else\n");
    Settings s = loadSettings(path);
    EXPECT_EQ(s.musicVolume, 6);
    s.musicVolume = 7;
    // The save must copy the unknown lines through exactly as they were, spacing included.
    ASSERT_TRUE(saveSettings(path, s, nullptr));
    const std::string text = test::readFile(path);
    EXPECT_NE(text.find("replay_folder=replays\n"), std::string::npos);
    EXPECT_NE(text.find("something = else\n"), std::string::npos);
    EXPECT_NE(text.find("music_volume=7\n"), std::string::npos);
    EXPECT_EQ(text.find("ranking_host"), std::string::npos);  // never chosen, never written
}

TEST(SettingsTest, ReadOnlyFileIsReadButNeverOverwritten) {
    test::TempDir dir;
    const std::string path = dir.write("settings.ini", "music_volume=2\n");
    // Mode 0444 makes the file read-only, and loading it still works.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    Settings s = loadSettings(path);
    EXPECT_EQ(s.musicVolume, 2);
    s.musicVolume = 9;
    std::string why;
    // The save must fail, fill in why, and leave the old bytes untouched.
    EXPECT_FALSE(saveSettings(path, s, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(test::readFile(path), "music_volume=2\n");
}

TEST(FileReplaceTest, FailuresLeaveTheOldFile) {
    test::TempDir dir;
    std::string why;
    // No such folder.
    EXPECT_FALSE(replaceFile(dir.path() + "/gone/settings.ini", "x", &why));
    EXPECT_FALSE(why.empty());
    // A folder where the file should be.
    ::mkdir((dir.path() + "/settings.ini").c_str(), 0755);
    // why is reused here, so only the result is checked for this case.
    EXPECT_FALSE(replaceFile(dir.path() + "/settings.ini", "x", &why));
    // A success keeps the old file's permissions.
    const std::string name = dir.write("NAME.txt", "old\r\n");
    ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
    // nullptr is accepted as why when no reason is wanted.
    ASSERT_TRUE(replaceFile(name, "new\r\n", nullptr));
    EXPECT_EQ(test::readFile(name), "new\r\n");
    struct stat st;
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    // The permission bits after the replace must match the 0640 set before it.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace
}  // namespace vorla
