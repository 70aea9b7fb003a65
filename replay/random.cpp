// SplitMix64: tiny, fast, and its outputs depend on nothing but the seed.
#include "replay/random.h"

namespace vorla {

float GameRandom::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return float(z >> 40) * (1.0f / 16777216.0f);
}

std::uint64_t SeededPlatform::freshSeed() {
    // Two draws of the system's generator and the monotonic clock.
    const auto a = std::uint64_t(inner_.Rnd() * 16777216.0f);
    const auto b = std::uint64_t(inner_.Rnd() * 16777216.0f);
    const auto c = std::uint64_t(inner_.Elapsed() * 1e6);
    return (a << 40) ^ (b << 16) ^ c;
}

void SeededPlatform::Randomize() {
    inner_.Randomize();
    random_.reseed(freshSeed());
}

}  // namespace vorla
