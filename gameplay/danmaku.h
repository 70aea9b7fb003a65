// A moving object's speed record: one per bullet and per heroine shot.
#pragma once

#include <cstdint>

namespace vorla {

struct danmaku {
    double xspeed = 0;  // twips per tick, positive to the right
    double yspeed = 0;  // twips per tick, positive downwards
    std::int16_t index = 0;
};

}  // namespace vorla
