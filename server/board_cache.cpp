// Cached board pages and the remembered places of deep pages.
#include "server/board_cache.h"

namespace vorla::rank {

// An unseen difficulty has generation 0, the same as one never invalidated. Callers hold mutex_.
unsigned long long BoardCache::generation(const std::string& difficulty) {
    auto it = generations_.find(difficulty);
    return it == generations_.end() ? 0 : it->second;
}

// Fresh needs both: no invalidate since the entry was made, and younger than kMaxAge.
bool BoardCache::fresh(unsigned long long g, const std::string& difficulty, Clock::time_point made) {
    return g == generation(difficulty) && Clock::now() - made < kMaxAge;
}

void BoardCache::invalidate(const std::string& difficulty) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++generations_[difficulty];
}

// Looks up under the lock but renders outside it, so a slow make does not block other requests.
// Two concurrent misses may both render; the later store replaces the earlier.
std::string BoardCache::page(const std::string& key, const std::string& difficulty,
                             const std::function<std::string()>& make) {
    unsigned long long g;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = pages_.find(key);
        if (it != pages_.end() && fresh(it->second.second.generation, difficulty, it->second.second.made))
            return it->second.second.body;
        // Taken before reading: a game stored while this page is made
        // leaves it stale, not kept as if it were current.
        g = generation(difficulty);
    }
    const auto made = Clock::now();
    std::string body = make();
    std::lock_guard<std::mutex> lock(mutex_);
    // Bounded whatever clients ask for: when full, start again.
    if (pages_.size() >= kMaxPages) pages_.clear();
    pages_[key] = {difficulty, Kept{body, g, made}};
    return body;
}

// Offsets below kAnchorStep read directly. For offset 2350 the anchor is 2000: the key of the
// entry at 1999 is remembered, and the page is read 350 entries after it.
std::vector<Entry> BoardCache::entries(const std::string& difficulty, const std::string& character, int limit,
                                       int offset) {
    if (offset < kAnchorStep) return store_.leaderboard(difficulty, character, limit, offset);
    const int anchor = offset / kAnchorStep * kAnchorStep;
    const std::string key = difficulty + "\n" + character + "\n" + std::to_string(anchor);
    std::optional<std::pair<long long, long long>> place;
    bool known = false;
    unsigned long long g;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = anchors_.find(key);
        if (it != anchors_.end() && fresh(it->second.generation, difficulty, it->second.made)) {
            place = it->second.key;
            known = true;
        }
        g = generation(difficulty);
    }
    if (!known) {
        const auto made = Clock::now();
        // The entry just before the anchor, so reading after it starts exactly at the anchor.
        place = store_.boardKeyAt(difficulty, character, anchor - 1);
        std::lock_guard<std::mutex> lock(mutex_);
        if (anchors_.size() >= kMaxPages) anchors_.clear();
        anchors_[key] = Anchor{place, g, made};
    }
    // A missing place is cached too, so repeated too-deep requests stay cheap until it goes stale.
    if (!place) return {};  // the board is shorter than that
    return store_.leaderboardAfter(difficulty, character, limit, offset - anchor, place->first, place->second);
}

}  // namespace vorla::rank
