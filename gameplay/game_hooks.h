// What a game tells the capabilities around it (replays): a game starting, a
// game ending, its result kept and taken by the ranking, and the record screen
// asking to watch a game.
// The game plays the same with or without them.
#pragma once

#include <string>

namespace vorla {

class Game;

class GameHooks {
public:
    virtual ~GameHooks() = default;
    // First thing in gamestart, before anything is reset or drawn.
    virtual void gameStarting(Game&) {}
    // gameover has begun. False keeps the result out of the ledger and the
    // ranking (a game that is only being watched or verified).
    virtual bool gameEnding(Game&) { return true; }
    // The ledger line has been written (or could not be); the ranking request
    // goes out right after, with the same time text.
    virtual void gameKept(Game&, const std::string& /*ledgerLine*/, const std::string& /*time*/) {}
    // Where the replay of the game just kept was written (for uploading it
    // after the ranking request); empty when none was.
    virtual std::string keptReplayPath() const { return {}; }
    // The ranking took the game (a 2xx answer): its replay may follow it.
    virtual void rankingAccepted(Game&) {}
    // Z on a listed game of the record screen: its ledger line as in Score.dat.
    virtual void watchRecord(Game&, const std::string& /*ledgerLine*/) {}
};

}  // namespace vorla
