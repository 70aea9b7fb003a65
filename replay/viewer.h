// Watching a replay in the window: the recorded events reach the game at the
// pace of the real frame timer (four times as fast while Z is held), the
// player's own keys do not; Esc ends the playback, and the game-over screen
// shows the recorded result. Nothing is kept or submitted.
#pragma once

#include "gameplay/game_hooks.h"
#include "replay/format.h"
#include "replay/playback.h"

namespace vorla {

class Game;
class GameRandom;

class ReplayViewer : public GameHooks {
public:
    // endProgram: Esc on the final game-over screen ends the program with
    // status 0 (vorla --replay); otherwise it goes back to the record screen.
    ReplayViewer(Game& game, GameRandom& random, ReplayFile replay, bool endProgram);
    ReplayViewer(const ReplayViewer&) = delete;
    ReplayViewer& operator=(const ReplayViewer&) = delete;

    void start();
    void keyDown(int key, int shift);
    void keyUp(int key, int shift);
    void timer(int index);

    bool finished() const { return finished_; }  // the game-over screen is up
    bool done() const { return done_; }          // handed back to the menus
    const ReplayPlayback& playback() const { return playback_; }
    // The first tick at which this playback parted from the recording (its
    // state, its end or its result), or -1. A playback ended with Esc is
    // judged only on what it played before.
    long long divergedAt() const;

    void gameStarting(Game& game) override { playback_.gameStarting(game); }
    bool gameEnding(Game& game) override { return playback_.gameEnding(game); }

private:
    void advance(int ticks);
    void finish();

    Game& game_;
    ReplayFile replay_;
    ReplayPlayback playback_;
    bool endProgram_;
    bool fast_ = false;
    bool finished_ = false;
    bool escDownAtEnd_ = false;
    bool escHeld_ = false;
    long long cutAt_ = -1;  // the tick Esc ended the playback at
    bool done_ = false;
    int recordHighlight_ = 0;
};

}  // namespace vorla
