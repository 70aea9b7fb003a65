// The media command layer: the game sends text commands such as
// "open <dir>\BGM\main.mid alias cover", "play cover repeat", "stop ploon",
// "close cover". Results are never read; a failed command changes nothing.
#pragma once

#include <string>

namespace vorla {

class Media {
public:
    virtual ~Media() = default;
    virtual void send(const std::string& command) = 0;
};

}  // namespace vorla
