// GET /api/place: where one stored game stands on its difficulty's board, so
// the game can show its player the place it just took. The game names the
// game exactly as it sent it (difficulty, name, score and its own time text);
// the answer counts the games the board lists before it, in the board's own
// order (score, then who came first), and all the games of that difficulty.
#pragma once

#include <map>
#include <string>

namespace vorla::rank {

class RankStore;

struct ApiReply {
    int status = 400;
    std::string json;  // one line with its end
};

// 200 {"difficulty":"Hard","place":N,"total":M}; 400 for a missing or bad
// field; 404 when no such game is stored.
ApiReply placeReply(const std::map<std::string, std::string>& query, RankStore& store);

}  // namespace vorla::rank
