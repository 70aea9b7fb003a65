// The leaderboard as HTML pages and as JSON. Every text that came from a
// client goes through htmlEscape or jsonString on its way out.
#pragma once

#include <string>
#include <vector>

#include "server/store.h"

namespace vorla::rank {

std::string htmlEscape(const std::string& text);
// A JSON string literal, quotes included.
std::string jsonString(const std::string& text);
// "YYYY-MM-DD HH:MM" in UTC.
std::string formatDate(long long unixSeconds);

struct BoardView {
    std::string difficulty;  // the tab shown
    std::string character;   // empty: both heroines
    int offset = 0;          // rank of the first entry minus one
    std::vector<Entry> entries;
    bool playable = false;   // the server serves the browser game: link to it and watch replays in it
};

std::string leaderboardPage(const BoardView& view);
std::string playerPage(const std::string& name, const std::vector<Entry>& games, bool playable = false);
std::string errorPage(int status, const std::string& message);
std::string entriesJson(const BoardView& view);

inline constexpr int kBoardSize = 100;

}  // namespace vorla::rank
