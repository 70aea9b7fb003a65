// An opt-in trace of what the player sees change (VORLA_TRACE=1): the screen,
// the frame-rate reading, the ranking status, the lives and how many games the
// record screen lists. It lets window tests and bug reports follow a session
// without reading pixels.
#pragma once

#include <ostream>
#include <string>

namespace vorla {

class Game;

class StateTrace {
public:
    StateTrace(const Game& game, std::ostream& out) : game_(game), out_(out) {}
    // Writes one "trace <what>=<value>" line for every value that changed
    // since the last call.
    void check();

private:
    void report(const char* what, const std::string& value, std::string& last);
    const Game& game_;
    std::ostream& out_;
    std::string screen_, fps_, upload_, lives_, records_;
};

}  // namespace vorla
