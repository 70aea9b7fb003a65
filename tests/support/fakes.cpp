#include "support/fakes.h"

namespace vorla::test {

float FakePlatform::Rnd() {
    ++rndCalls;
    if (!script.empty()) {
        float v = script.front();
        script.pop_front();
        return v;
    }
    seed = seed * 1103515245u + 12345u;
    return float((seed >> 8) & 0xFFFFFF) / 16777216.0f;
}

}  // namespace vorla::test
