// The boards as many clients ask for them: rendered pages kept until a game
// is stored on that difficulty, and deep pages found from remembered places
// in the ranking instead of counting every row above them.
//
// A server sees its own writes at once. Writes of other servers sharing the
// database are seen after at most kMaxAge: nothing is kept longer.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/store.h"

namespace vorla::rank {

class BoardCache {
public:
    explicit BoardCache(RankStore& store) : store_(store) {}

    static constexpr std::chrono::milliseconds kMaxAge{1000};
    static constexpr size_t kMaxPages = 256;  // a few MB of pages at most
    // Deep pages start from the remembered entry at each multiple of this.
    static constexpr int kAnchorStep = 1000;

    // The body `make` renders for `key`, a page of `difficulty`; made once and
    // then kept until that difficulty changes or it is kMaxAge old.
    std::string page(const std::string& key, const std::string& difficulty, const std::function<std::string()>& make);

    // The board's entries from `offset` on, best first. Deep offsets cost
    // about what the first page costs: the entry just before the nearest
    // multiple of kAnchorStep is remembered (found once with one scan of the
    // index) and the page is read from there.
    std::vector<Entry> entries(const std::string& difficulty, const std::string& character, int limit, int offset);

    // A game on `difficulty` was stored or verified: its pages are stale.
    void invalidate(const std::string& difficulty);

private:
    using Clock = std::chrono::steady_clock;
    struct Kept {
        std::string body;
        unsigned long long generation = 0;
        Clock::time_point made;
    };
    struct Anchor {
        std::optional<std::pair<long long, long long>> key;
        unsigned long long generation = 0;
        Clock::time_point made;
    };
    unsigned long long generation(const std::string& difficulty);
    bool fresh(unsigned long long generation, const std::string& difficulty, Clock::time_point made);

    RankStore& store_;
    std::mutex mutex_;
    std::map<std::string, unsigned long long> generations_;
    std::map<std::string, std::pair<std::string, Kept>> pages_;  // key -> (difficulty, page)
    std::map<std::string, Anchor> anchors_;
};

}  // namespace vorla::rank
