// An opt-in trace of what the player sees change (VORLA_TRACE=1): the screen,
// the frame-rate reading, the ranking status, the lives and how many games the
// record screen lists. It lets window tests and bug reports follow a session
// without reading pixels.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace vorla {

class Game;

class StateTrace {
public:
    StateTrace(const Game& game, std::ostream& out) : game_(game), out_(out) {}
    // Writes one "trace <what>=<value>" line for every value that changed
    // since the last call.
    void check();
    // Reports value() under what too, whenever it changes (the options, say).
    void watch(const char* what, std::function<std::string()> value) { extra_.push_back({what, std::move(value), {}}); }

private:
    struct Watched {
        const char* what;
        std::function<std::string()> value;
        std::string last;
    };
    void report(const char* what, const std::string& value, std::string& last);
    const Game& game_;
    std::ostream& out_;
    std::string screen_, fps_, upload_, lives_, records_;
    std::vector<Watched> extra_;
};

}  // namespace vorla
