// Recording: every window event that reaches a running game is noted in the
// order it arrived, then passed on; when the game ends its replay is written
// into replays/ before the ranking request goes out.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "gameplay/game_hooks.h"
#include "replay/format.h"

namespace vorla {

class Game;
class GameRandom;

class ReplayRecorder : public GameHooks {
public:
    // freshSeed gives each game its seed; errors receives one line per replay
    // that could not be written.
    ReplayRecorder(Game& game, GameRandom& random, std::function<std::uint64_t()> freshSeed, std::ostream& errors);

    // The window's events, in the order they arrive.
    void keyDown(int key, int shift);
    void keyUp(int key, int shift);
    void timer(int index);  // 0 .. 3 for Timer1 .. Timer4

    bool recording() const { return recording_; }
    // The replay of the last finished game, and where it was written (empty
    // when it could not be). The ranking upload reads the path.
    const ReplayFile& lastReplay() const { return replay_; }
    const std::string& lastWrittenPath() const { return lastPath_; }

    void gameStarting(Game& game) override;
    bool gameEnding(Game& game) override;
    void gameKept(Game& game, const std::string& ledgerLine, const std::string& time) override;

private:
    void note(const ReplayEvent& e);

    Game& game_;
    GameRandom& random_;
    std::function<std::uint64_t()> freshSeed_;
    std::ostream& errors_;
    bool recording_ = false;
    ReplayFile replay_;
    std::string lastPath_;
};

}  // namespace vorla
