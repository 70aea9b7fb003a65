// The game's hooks as the replays take them, plus one thing more: once the
// ranking has taken a game, that game's replay goes up to the same host in
// the background. The game never waits for it and never hears how it went.
#pragma once

#include <functional>
#include <string>

#include "gameplay/game_hooks.h"

namespace vorla {

class ReplayUploadHooks : public GameHooks {
public:
    // `lastReplay` gives the path of the replay written for the game just
    // kept (empty when none was written).
    ReplayUploadHooks(GameHooks& replays, std::function<std::string()> lastReplay)
        : replays_(replays), lastReplay_(std::move(lastReplay)) {}

    void gameStarting(Game& g) override { replays_.gameStarting(g); }
    bool gameEnding(Game& g) override { return replays_.gameEnding(g); }
    void gameKept(Game& g, const std::string& line, const std::string& time) override {
        replays_.gameKept(g, line, time);
    }
    void rankingAccepted(Game& g) override;
    void watchRecord(Game& g, const std::string& line) override { replays_.watchRecord(g, line); }

private:
    GameHooks& replays_;
    std::function<std::string()> lastReplay_;
};

}  // namespace vorla
