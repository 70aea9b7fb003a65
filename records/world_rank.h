// The world rank on the game-over screen: once the ranking server has taken a
// game (a 2xx answer), the game asks it in the background where that game
// stands on its difficulty's board, and the answer shows as one more line on
// the game-over screen. A host that is no ranking server of ours, or does not
// answer, leaves the screen exactly as it was. It sits in front of the other
// hooks and passes every call on.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gameplay/game_hooks.h"
#include "surface/controls.h"

namespace vorla {

class Game;
class WebRequest;

struct BoardPlace {
    long long place = 0;
    long long total = 0;
};

// "http://host/api/place?difficulty=…&name=…&score=…&time=…", every value
// percent-encoded, naming the game as the ranking request sent it.
std::string placeUrl(const std::string& host, const std::string& difficulty, const std::string& name,
                     const std::string& score, const std::string& time);
// The server's answer for this difficulty; none unless it is exactly that
// (a place from 1 to the total, for the difficulty asked).
std::optional<BoardPlace> parsePlace(const std::string& body, const std::string& difficulty);
// "世界排名 第 N 名 / 共 M 名".
std::string worldRankText(const BoardPlace& p);

class WorldRank : public GameHooks {
public:
    WorldRank(Game& game, GameHooks& inner);
    ~WorldRank() override;
    WorldRank(const WorldRank&) = delete;
    WorldRank& operator=(const WorldRank&) = delete;

    // Looks at the request under way, if any; the game thread calls it often
    // and it never waits.
    void poll();
    bool waiting() const { return request_ != nullptr; }
    const Label& line() const { return line_; }

    void gameStarting(Game& g) override;
    bool gameEnding(Game& g) override;
    void gameKept(Game& g, const std::string& ledgerLine, const std::string& time) override;
    std::string keptReplayPath() const override { return inner_.keptReplayPath(); }
    void rankingAccepted(Game& g) override;
    void watchRecord(Game& g, const std::string& ledgerLine) override { inner_.watchRecord(g, ledgerLine); }

private:
    void forget();

    Game& game_;
    GameHooks& inner_;
    std::unique_ptr<WebRequest> request_;
    double sentAt_ = 0;
    std::string time_, difficulty_;
    Label line_;
};

}  // namespace vorla
