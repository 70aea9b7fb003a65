// The online ranking: one GET request per finished game, signed with a salt.
#pragma once

#include <string>

namespace vorla {

class md5;

// Where results go; VORLA_RANKING_HOST (host or host:port) overrides it.
inline constexpr char kRankingHost[] = "vorla.tinsk.net";

// Seconds after which the status says the network is slow, and after which
// the request is given up.
inline constexpr double kSlowNetworkSeconds = 3;
inline constexpr double kRankingTimeLimitSeconds = 15;

inline constexpr char kUploadSending[] = "Tinsk记账中...";
inline constexpr char kUploadSlow[] = "Tinsk记账中...(网络不佳)";
inline constexpr char kUploadDone[] = "Tinsk已记账！";
inline constexpr char kUploadFailed[] = "Tinsk记账失败！";

// The host to send to: the environment's override when set, else the one
// given to useRankingHost (the settings file's), else kRankingHost.
std::string rankingHost();
// The host the settings file names; empty for the built-in one.
void useRankingHost(const std::string& host);

// Percent-encodes everything but the unreserved characters (UTF-8 bytes).
std::string percentEncode(const std::string& text);

struct RankingEntry {
    std::string playerName;  // UTF-8
    std::string score;       // the game-over screen's caption
    std::string time;        // "YYYY-MM-DD HH:MM:SS"
    std::string difficulty;  // "Easy" .. "Lunatic"
    std::string character;   // "Tavi" or "Pelora"
    int sheep = 0;
};

// "http://host/index.php?game=vorla&mode=get&name=…&score=…&time=…&salt=…
//  &difficulty=…&character=…&sheep=…", every value percent-encoded.
std::string rankingUrl(md5& engine, const std::string& host, const RankingEntry& entry);

}  // namespace vorla
