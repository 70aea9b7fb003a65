// Playing a replay's events into a game, one at a time: the start state goes in
// at gamestart, each event reaches the game as the window delivered it, and
// every state digest is checked as it comes due. Nothing is kept at the end.
#pragma once

#include "gameplay/game_hooks.h"
#include "replay/format.h"

namespace vorla {

class Game;
class GameRandom;

// Raises timer index (0 .. 3 for Timer1 .. Timer4) on the game.
void deliverTimer(Game& game, int index);

class ReplayPlayback : public GameHooks {
public:
    // The game must be idle (no game running) and stay alive as long as this.
    ReplayPlayback(Game& game, GameRandom& random, const ReplayFile& replay);

    // Starts the game as character select does, with the replay's start.
    void startGame();
    // Delivers the next event (one tick of a run of ticks); false when the
    // events are used up.
    bool step();
    // Delivers events up to and including the next tick; false when none was left.
    bool stepTick();

    bool eventsLeft() const { return next_ < replay_.events.size(); }
    bool gameEnded() const { return ended_; }
    long long ticks() const { return ticks_; }
    long long firstMismatchTick() const { return mismatch_; }
    // The result as the game reached it (valid once gameEnded()).
    long long score() const { return score_; }
    int sheep() const { return sheep_; }
    int graze() const { return graze_; }

    void gameStarting(Game& game) override;
    bool gameEnding(Game& game) override;

private:
    void mismatchAt(long long tick) {
        if (mismatch_ < 0) mismatch_ = tick;
    }

    Game& game_;
    GameRandom& random_;
    const ReplayFile& replay_;
    std::size_t next_ = 0;
    int runDone_ = 0;  // ticks of the current run already delivered
    long long ticks_ = 0;
    long long mismatch_ = -1;
    bool ended_ = false;
    long long score_ = 0;
    int sheep_ = 0, graze_ = 0;
};

}  // namespace vorla
