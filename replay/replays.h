// The one place the window's events go through on their way to the game: to
// the recorder normally, to a viewer while a replay is watched. It is also the
// game's hooks, and passes each one to whichever of the two is in charge.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "gameplay/game_hooks.h"
#include "replay/recorder.h"
#include "replay/viewer.h"

namespace vorla {

class Replays : public GameHooks {
public:
    Replays(Game& game, GameRandom& random, std::function<std::uint64_t()> freshSeed, std::ostream& errors);

    void keyDown(int key, int shift);
    void keyUp(int key, int shift);
    void timer(int index);

    // Starts watching a replay file; false and a one-line reason when it
    // cannot be read.
    bool watch(const std::string& path, bool endProgramAfter, std::string* error);
    // Starts watching a replay given as its bytes (downloaded); back is called
    // when the player leaves its game-over screen.
    bool watchBytes(const std::string& bytes, std::function<void()> back, std::string* error);
    bool watching() const { return viewer_ && !viewer_->done(); }

    ReplayRecorder& recorder() { return recorder_; }
    ReplayViewer* viewer() { return viewer_.get(); }

    void gameStarting(Game& game) override;
    bool gameEnding(Game& game) override;
    void gameKept(Game& game, const std::string& ledgerLine, const std::string& time) override;
    void watchRecord(Game& game, const std::string& ledgerLine) override;
    std::string keptReplayPath() const override { return recorder_.lastWrittenPath(); }

private:
    // Once a watched game is over: a replay that parted from its recording
    // here (another build, another machine) says so, since the game-over
    // screen shows the recorded result either way.
    void noteDivergence();

    Game& game_;
    GameRandom& random_;
    std::ostream& errors_;
    ReplayRecorder recorder_;
    std::unique_ptr<ReplayViewer> viewer_;
    bool endNoted_ = false;
};

}  // namespace vorla
