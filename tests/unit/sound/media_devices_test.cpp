// The media device table over a recording backend: which commands reach the
// music player, in which state, and what is ignored.
#include "sound/media_devices.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Records every call as text; loads only the files listed as playable.
class FakeBackend : public vorla::MusicBackend {
public:
    // The log is held by reference, so it must outlive the backend and the table that owns it.
    FakeBackend(std::vector<std::string>& log, std::set<std::string> playable)
        : log_(log), playable_(std::move(playable)) {}
    // Unplayable paths return 0 without taking a number; playable ones get 1, 2, 3 in load order,
    // so a piece loaded again gets a new number.
    int load(const std::string& path) override {
        log_.push_back("load " + path);
        if (!playable_.count(path)) return 0;
        return ++loaded_;
    }
    void play(int piece, bool repeat) override {
        log_.push_back("play " + std::to_string(piece) + (repeat ? " repeat" : ""));
    }
    void halt() override { log_.push_back("halt"); }
    void release(int piece) override { log_.push_back("release " + std::to_string(piece)); }
    void volume(int level) override { log_.push_back("volume " + std::to_string(level)); }

private:
    std::vector<std::string>& log_;
    std::set<std::string> playable_;
    int loaded_ = 0;
};

// A directory with a space, as the commands take the directory whole.
const std::string kDir = "/opt/vorla games";
const std::string kMain = kDir + "/BGM/main.mid";
const std::string kPloon = kDir + "/BGM/ploon.mid";
// The command uses backslashes while the load log expects kMain, so the path reaches the backend
// with slashes.
const std::string kOpenCover = "open " + kDir + "\\BGM\\main.mid alias cover";
const std::string kOpenPloon = "open " + kDir + "\\BGM\\ploon.mid alias ploon";

class MediaDevicesTest : public ::testing::Test {
protected:
    // Each call builds a fresh table that owns its backend; by default both pieces can be loaded.
    void build(std::set<std::string> playable = {kMain, kPloon}) {
        devices = std::make_unique<vorla::MediaDevices>(std::make_unique<FakeBackend>(log, std::move(playable)));
    }
    void send(const std::vector<std::string>& commands) {
        for (const auto& c : commands) devices->send(c);
    }
    // Declared before devices, so it is destroyed after the table and still receives what the
    // table logs while being destroyed.
    std::vector<std::string> log;
    std::unique_ptr<vorla::MediaDevices> devices;
};

using Log = std::vector<std::string>;

TEST_F(MediaDevicesTest, AWholeRunDrivesThePlayer) {
    build();
    send({kOpenCover, kOpenPloon, "play cover"});
    // Opening only loads; the first piece loaded is number 1 and is played by its number.
    EXPECT_EQ(log, (Log{"load " + kMain, "load " + kPloon, "play 1"}));
    EXPECT_EQ(devices->fileOf("cover"), kMain);
    EXPECT_EQ(devices->playing(), "cover");

    log.clear();
    send({"stop cover", "play ploon", "stop ploon", "play cover repeat"});
    // Stopping the sounding piece halts it, and the next play starts piece 2.
    EXPECT_EQ(log, (Log{"halt", "play 2", "halt", "play 1 repeat"}));
    EXPECT_EQ(devices->playing(), "cover");

    log.clear();
    send({"close cover", "close ploon"});
    // Closing the piece that sounds halts it before release; closing one that is silent only
    // releases it.
    EXPECT_EQ(log, (Log{"halt", "release 1", "release 2"}));
    EXPECT_FALSE(devices->isOpen("cover"));
    EXPECT_FALSE(devices->isOpen("ploon"));
    EXPECT_EQ(devices->playing(), "");
}

TEST_F(MediaDevicesTest, PlayingAnotherAliasTakesOverTheOneChannel) {
    build();
    send({kOpenCover, kOpenPloon, "play cover", "play ploon"});
    EXPECT_EQ(devices->playing(), "ploon");
    log.clear();
    // The cover no longer sounds: stopping it must not silence the game music.
    send({"stop cover"});
    // Only the alias that took the channel last counts as playing.
    EXPECT_TRUE(log.empty());
    send({"close cover"});
    EXPECT_EQ(log, (Log{"release 1"}));
    EXPECT_EQ(devices->playing(), "ploon");
}

TEST_F(MediaDevicesTest, CommandsThatDoNotFitTheStateAreIgnored) {
    build();
    // Before any open, every command is ignored.
    send({"play cover", "stop cover", "close cover", "play cover repeat"});  // nothing opened yet
    EXPECT_TRUE(log.empty());
    send({kOpenCover});
    log.clear();
    send({"stop cover",                                          // not playing
          kDir + " alias cover",                                 // no verb
          "open " + kDir + "\\BGM\\ploon.mid alias cover",       // alias in use
          "PLAY cover", "play  cover", "pause cover", "resume cover", ""});
    EXPECT_TRUE(log.empty());
    // The refused open with an alias in use leaves the first file in place.
    EXPECT_EQ(devices->fileOf("cover"), kMain);
    EXPECT_EQ(devices->playing(), "");
}

TEST_F(MediaDevicesTest, MissingFilesLeaveTheGameSilent) {
    build({});  // neither piece can be loaded
    send({kOpenCover, kOpenPloon, "play cover", "stop cover", "play ploon", "stop ploon", "play cover repeat",
          "close cover", "close ploon"});
    // Both loads are tried, but a failed load leaves its alias closed, so no later command reaches
    // the backend.
    EXPECT_EQ(log, (Log{"load " + kMain, "load " + kPloon}));
    EXPECT_FALSE(devices->isOpen("cover"));
    EXPECT_EQ(devices->playing(), "");
}

TEST_F(MediaDevicesTest, OneMissingPieceDoesNotSilenceTheOther) {
    // Only ploon can be loaded; the failed cover load takes no number, so ploon becomes piece 1.
    build({kPloon});
    send({kOpenCover, kOpenPloon, "play cover", "stop cover", "play ploon"});
    EXPECT_FALSE(devices->isOpen("cover"));
    EXPECT_EQ(devices->playing(), "ploon");
    EXPECT_EQ(log.back(), "play 1");
}

TEST_F(MediaDevicesTest, VolumeFollowsThePieceThatSounds) {
    build();
    send({kOpenCover, kOpenPloon, "setaudio cover volume to 300", "play cover"});
    // A level set before the piece plays is sent just before its play.
    EXPECT_EQ(log, (Log{"load " + kMain, "load " + kPloon, "volume 300", "play 1"}));
    log.clear();
    send({"setaudio cover volume to 0",        // playing: at once
          "setaudio ploon volume to 0",        // not playing: when it starts
          "setaudio ploon volume to 0",
          "play ploon", "setaudio gone volume to 500"});
    // Ploon's held level equals the one already sent for the cover, so its start gives no second
    // volume call; the unknown alias is ignored.
    EXPECT_EQ(log, (Log{"volume 0", "play 2"}));
    log.clear();
    send({"setaudio cover volume to 1000", "play cover repeat"});
    // The cover's new level is held while ploon plays and sent when the cover starts again.
    EXPECT_EQ(log, (Log{"volume 1000", "play 1 repeat"}));
}

TEST_F(MediaDevicesTest, AClosedAliasCanBeOpenedAgain) {
    build();
    send({kOpenCover, "close cover", kOpenCover, "play cover"});
    // Reopening loads the file again and plays it under its new number, 2.
    EXPECT_EQ(log, (Log{"load " + kMain, "release 1", "load " + kMain, "play 2"}));
}

TEST_F(MediaDevicesTest, EndingWithoutCloseStillFreesEverything) {
    // An immediate end sends no close; the table must not leak or leave music playing.
    build();
    send({kOpenCover, kOpenPloon, "play cover"});
    log.clear();
    // Destroying the table halts the sounding piece and releases every open one in the order they
    // were opened.
    devices.reset();
    EXPECT_EQ(log, (Log{"halt", "release 1", "release 2"}));
}

}  // namespace
