// The game's hooks as the replays take them, plus one thing more: once the
// ranking has taken a game, that game's replay goes up to the same host in
// the background. The game never waits for it and never hears how it went.
#pragma once

#include <string>

#include "gameplay/game_hooks.h"

namespace vorla {

class ReplayUploadHooks : public GameHooks {
public:
    explicit ReplayUploadHooks(GameHooks& replays) : replays_(replays) {}

    void gameStarting(Game& g) override { replays_.gameStarting(g); }
    bool gameEnding(Game& g) override { return replays_.gameEnding(g); }
    void gameKept(Game& g, const std::string& line, const std::string& time) override {
        replays_.gameKept(g, line, time);
    }
    std::string keptReplayPath() const override { return replays_.keptReplayPath(); }
    void rankingAccepted(Game& g) override;
    void watchRecord(Game& g, const std::string& line) override { replays_.watchRecord(g, line); }

private:
    GameHooks& replays_;
};

}  // namespace vorla
