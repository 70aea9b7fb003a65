// The record screen's second page, "在线排名": the ranking server's top 20
// for one difficulty at a time. ← → move from the player's own records to the
// online boards, Easy to Lunatic, and back; ↑ ↓ pick a game, and Z downloads
// that game's verified replay and plays it. Lists and replays are fetched in
// the background through the web request interface and checked before use:
// a list is read with bounds, and a replay must verify and be the listed game.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorla {

class Game;
class WebRequest;

struct OnlineEntry {
    long long rank = 0;
    std::string name;  // UTF-8
    long long score = 0;
    long long sheep = 0;
    std::string character;
    std::string replay;  // "/replays/<id>.vrp", or empty when it has none
};

inline constexpr int kOnlineBoardSize = 20;

// "http://host/api/scores?difficulty=…&limit=20".
std::string onlineListUrl(const std::string& host, const std::string& difficulty);
// The server's list; none when the answer is not one. Entries that are not
// sound (a name that is no text, a replay path of another shape) are left
// out or lose their replay; at most kOnlineBoardSize are kept.
std::optional<std::vector<OnlineEntry>> parseOnlineList(const std::string& body);

class OnlineBoard {
public:
    // watch: plays replay bytes that have been checked; `back` is called when
    // the player leaves its game-over screen. False when it could not start.
    using Watch = std::function<bool(const std::string& bytes, std::function<void()> back)>;
    // background: runs a job away from the game thread (checking a replay
    // plays the whole game); without one the job runs at once.
    using Background = std::function<void(std::function<void()> job)>;
    OnlineBoard(Game& game, Watch watch, Background background = {});
    ~OnlineBoard();
    OnlineBoard(const OnlineBoard&) = delete;
    OnlineBoard& operator=(const OnlineBoard&) = delete;

    // The record screen is being shown: its first page, as designed.
    void open();
    // A key on the record screen; false for the keys the first page keeps.
    bool keyDown(int Keycode);
    // Looks at the request under way; the game thread calls it often.
    void poll();

    // 0: the player's own records; 1 .. 4: online, Easy .. Lunatic.
    int page() const { return page_; }
    const std::vector<OnlineEntry>& entries() const { return entries_; }
    int highlight() const { return highlight_; }
    bool waiting() const { return request_ != nullptr || check_ != nullptr; }
    const std::string& status() const { return status_; }
    // One line for the state trace: the board shown, its games, the one
    // highlighted and the message, if any.
    std::string summary() const;

private:
    enum class Waiting { List, Replay };
    void showPage(int page);
    void fetchList();
    void download();
    void listArrived(bool ok, const std::string& body);
    void replayArrived(bool ok, const std::string& body);
    void replayChecked();
    void draw();
    void forget();
    std::string difficulty() const;

    // A downloaded replay being checked; the job keeps its own reference, so
    // a check the player walked away from ends quietly on its own.
    struct Check;

    Game& game_;
    Watch watch_;
    Background background_;
    std::shared_ptr<Check> check_;
    int page_ = 0;
    std::unique_ptr<WebRequest> request_;
    Waiting waiting_ = Waiting::List;
    double sentAt_ = 0;
    bool loaded_ = false;  // the list of this page has arrived
    std::vector<OnlineEntry> entries_;
    int highlight_ = 0;
    std::string status_;
    std::string heading_;  // the designed heading, put back on the first page
};

}  // namespace vorla
