// The real SDL_mixer music layer, headless: a whole run's commands on a missing
// file, on a small MIDI file written here and on the shipped title music when
// it is there. Nothing may fail, crash or hang; without audio it stays silent.
#include "sound/media_devices.h"
#include "sound/sdl/mixer_backend.h"
#include "sound/sdl/mixer_media.h"
#include "support/fakes.h"
#include "surface/paths.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One short note on a piano: a complete format-0 MIDI file.
void writeTinyMidi(const std::string& path) {
    const unsigned char track[] = {
        0x00, 0xC0, 0x00,              // program change: piano
        0x00, 0x90, 0x3C, 0x64,        // note on, middle C
        0x60, 0x80, 0x3C, 0x40,        // a quarter later: note off
        0x00, 0xFF, 0x2F, 0x00,        // end of track
    };
    const unsigned char header[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                                    'M', 'T', 'r', 'k', 0, 0, 0, sizeof track};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    out.write(reinterpret_cast<const char*>(track), sizeof track);
}

// The commands of one program run, in the order the game sends them.
std::vector<std::string> wholeRun(const std::string& dir) {
    return {"open " + dir + "\\BGM\\main.mid alias cover",
            "open " + dir + "\\BGM\\ploon.mid alias ploon",
            "play cover",
            "stop cover",
            "play ploon",
            "stop ploon",
            "play cover repeat",
            "close cover",
            "close ploon"};
}

class MixerMediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Headless, and never out loud on a developer's speakers.
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        char tmpl[] = "/tmp/vorla music-XXXXXX";
        dir = ::mkdtemp(tmpl);
        fs::create_directories(dir + "/BGM");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

TEST_F(MixerMediaTest, MissingFilesLeaveItSilent) {
    vorla::MediaDevices devices(std::make_unique<vorla::MixerBackend>());
    for (const auto& c : wholeRun(dir)) devices.send(c);
    for (const auto& c : wholeRun(dir)) devices.send(c);  // and once more, as after a restart
    EXPECT_FALSE(devices.isOpen("cover"));
    EXPECT_EQ(devices.playing(), "");
}

TEST_F(MixerMediaTest, PlaysARealMidiFile) {
    writeTinyMidi(dir + "/BGM/Main.mid");  // letter case as a packer may leave it
    auto backend = std::make_unique<vorla::MixerBackend>();
    ASSERT_TRUE(backend->audioOpen()) << "the dummy audio driver should always open";
    ASSERT_FALSE(backend->soundFont().empty()) << "the General MIDI soundfont is one of the game's packages";
    vorla::MediaDevices devices(std::move(backend));

    const auto run = wholeRun(dir);
    devices.send(run[0]);
    devices.send(run[1]);
    EXPECT_FALSE(devices.isOpen("ploon"));
    EXPECT_EQ(devices.fileOf("cover"), dir + "/BGM/Main.mid");

    devices.send("play cover");
    SDL_Delay(20);  // let the mixer thread render a little
    EXPECT_TRUE(Mix_PlayingMusic());
    devices.send("stop cover");
    EXPECT_FALSE(Mix_PlayingMusic());
    devices.send("play ploon");  // never opened: stays silent
    EXPECT_FALSE(Mix_PlayingMusic());
    devices.send("play cover repeat");
    SDL_Delay(20);
    EXPECT_TRUE(Mix_PlayingMusic());
    devices.send("close cover");
    EXPECT_FALSE(Mix_PlayingMusic());
    devices.send("close ploon");
    EXPECT_FALSE(devices.isOpen("cover"));
}

// Both shipped pieces load and really play through the whole command run of
// a game: each "play" sounds and each "stop" and "close" silences it.
TEST_F(MixerMediaTest, TheShippedMusicPlays) {
    const std::string source = VORLA_SOURCE_DIR "/data";
    ASSERT_TRUE(fs::is_regular_file(vorla::resolvePath(source, "BGM/main.mid")));
    ASSERT_TRUE(fs::is_regular_file(vorla::resolvePath(source, "BGM/ploon.mid")));
    auto backend = std::make_unique<vorla::MixerBackend>();
    ASSERT_FALSE(backend->soundFont().empty()) << "the General MIDI soundfont is one of the game's packages";
    vorla::MediaDevices devices(std::move(backend));

    const auto run = wholeRun(source);
    devices.send(run[0]);
    devices.send(run[1]);
    EXPECT_TRUE(devices.isOpen("cover")) << "the shipped title music must load";
    EXPECT_TRUE(devices.isOpen("ploon")) << "the shipped game music must load";
    for (size_t i = 2; i < run.size(); ++i) {
        devices.send(run[i]);
        SDL_Delay(20);
        const bool sounding = run[i].rfind("play ", 0) == 0;
        EXPECT_EQ(Mix_PlayingMusic() != 0, sounding) << run[i];
    }
    EXPECT_FALSE(devices.isOpen("cover"));
    EXPECT_FALSE(devices.isOpen("ploon"));
}

// Damaged music and special files never reach the synthesiser: each is
// silence, at once, and the program goes on (a folder used to crash the
// loader, garbage to spin the audio thread).
TEST_F(MixerMediaTest, DamagedMusicIsSilence) {
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"empty", [](const std::string& p) { vorla::test::writeFile(p, ""); }},
        {"garbage", [](const std::string& p) { vorla::test::writeFile(p, std::string(70000, '\x5A')); }},
        {"a header alone",
         [](const std::string& p) { vorla::test::writeFile(p, std::string("MThd\0\0\0\6\0\0\0\1\0\x60", 14)); }},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }},
        {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
    };
    for (const auto& c : cases) {
        const std::string path = dir + "/BGM/main.mid";
        fs::remove_all(path);
        c.make(path);
        auto backend = std::make_unique<vorla::MixerBackend>();
        EXPECT_EQ(backend->load(path), 0) << c.what;
        vorla::MediaDevices devices(std::move(backend));
        for (const auto& command : wholeRun(dir)) devices.send(command);
        EXPECT_FALSE(Mix_PlayingMusic()) << c.what;
    }
}

TEST_F(MixerMediaTest, AMissingSoundFontLeavesItSilent) {
    writeTinyMidi(dir + "/BGM/main.mid");
    vorla::MediaDevices devices(std::make_unique<vorla::MixerBackend>(dir + "/no-such-font.sf2"));
    for (const auto& c : wholeRun(dir)) {
        devices.send(c);
        SDL_Delay(20);
    }
    EXPECT_EQ(devices.playing(), "");
}

TEST_F(MixerMediaTest, NoAudioDeviceLeavesItSilent) {
    writeTinyMidi(dir + "/BGM/main.mid");
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        auto backend = std::make_unique<vorla::MixerBackend>();
        EXPECT_FALSE(backend->audioOpen());
        vorla::MediaDevices devices(std::move(backend));
        for (const auto& c : wholeRun(dir)) devices.send(c);
        EXPECT_FALSE(devices.isOpen("cover"));
    }
    if (before) ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1); else ::unsetenv("SDL_AUDIODRIVER");
    // The device can still be opened afterwards, as by the game's own factory,
    // and the music plays.
    auto media = vorla::makeMixerMedia();
    const auto run = wholeRun(dir);
    media->send(run[0]);
    media->send("play cover");
    SDL_Delay(20);
    EXPECT_TRUE(Mix_PlayingMusic());
    media->send("close cover");
    EXPECT_FALSE(Mix_PlayingMusic());
}

}  // namespace
