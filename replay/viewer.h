// Watching a replay in the window: the recorded events reach the game at the
// pace of the real frame timer, the player's own keys do not. The player can
// study the game: pause it (Space), change its speed from ¼× to 4× (← →; Z
// held still fast-forwards four times over that), and jump 10 s back or
// forward (↑ ↓). A jump back plays the recording again from its start,
// without drawing, up to the new moment: the game has no other way back, and
// the logic runs far faster than real time. Esc ends the playback, and the
// game-over screen shows the recorded result. Nothing is kept or submitted.
#pragma once

#include <functional>
#include <memory>

#include "gameplay/game_hooks.h"
#include "replay/format.h"
#include "replay/playback.h"
#include "replay/watch_state.h"
#include "surface/controls.h"

namespace vorla {

class Game;
class GameRandom;

class ReplayViewer : public GameHooks {
public:
    // endProgram: Esc on the final game-over screen ends the program with
    // status 0 (vorla --replay); otherwise it goes back to the record screen.
    ReplayViewer(Game& game, GameRandom& random, ReplayFile replay, bool endProgram);
    ~ReplayViewer() override;
    ReplayViewer(const ReplayViewer&) = delete;
    ReplayViewer& operator=(const ReplayViewer&) = delete;

    void start();
    // Called instead of going back to the record screen's own list, when the
    // game came from somewhere else (the online board).
    void onBack(std::function<void()> back) { back_ = std::move(back); }
    void keyDown(int key, int shift);
    void keyUp(int key, int shift);
    void timer(int index);

    bool finished() const { return finished_; }  // the game-over screen is up
    bool done() const { return done_; }          // handed back to the menus
    const ReplayPlayback& playback() const { return *playback_; }
    // The first tick at which this playback parted from the recording (its
    // state, its end or its result), or -1. A playback ended with Esc is
    // judged only on what it played before.
    long long divergedAt() const;

    // The study controls, as their keys call them.
    static constexpr int kSpeeds = 5;       // ¼× ½× 1× 2× 4×
    static constexpr int kNormalSpeed = 2;  // 1×
    static constexpr long long kJumpTicks = 1000;  // 10 s of frame ticks
    void togglePause();
    void changeSpeed(int step);  // -1 slower, +1 faster, within the five
    // Moves to this tick of the recording (clamped to its start and end).
    void seek(long long tick);
    bool paused() const { return paused_; }
    int speed() const { return speed_; }
    // The "REPLAY" label over the play field, and the keys shown while paused.
    const Label& label() const { return label_; }
    const Label& hint() const { return hint_; }

    void gameStarting(Game& game) override { playback_->gameStarting(game); }
    bool gameEnding(Game& game) override { return playback_->gameEnding(game); }

private:
    void startPlayback();
    void advance(long long ticks);
    void finish();
    void showLabel();

    Game& game_;
    GameRandom& random_;
    HeldGameState held_;  // what the next real game inherits, kept while watching
    ReplayFile replay_;
    std::unique_ptr<ReplayPlayback> playback_;
    bool endProgram_;
    bool fast_ = false;
    bool paused_ = false;
    int speed_ = kNormalSpeed;
    int quarterTicks_ = 0;  // owed fractions of a tick at ¼× and ½×
    bool spaceHeld_ = false;
    bool finished_ = false;
    bool escDownAtEnd_ = false;
    bool escHeld_ = false;
    long long cutAt_ = -1;  // the tick Esc ended the playback at
    bool done_ = false;
    int recordHighlight_ = 0;
    std::function<void()> back_;
    Label label_, hint_;
};

}  // namespace vorla
