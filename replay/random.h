// The game's random source, made replayable: one small generator whose whole
// state is its seed and the number of draws, identical on every machine, and a
// platform that serves the game's Rnd from it while passing everything else on.
#pragma once

#include <cstdint>

#include "surface/platform.h"

namespace vorla {

class GameRandom {
public:
    explicit GameRandom(std::uint64_t seed = 0) { reseed(seed); }
    void reseed(std::uint64_t seed) {
        seed_ = seed;
        state_ = seed;
    }
    // Back to a state read from seed() and state() (after watching a replay).
    void restore(std::uint64_t seed, std::uint64_t state) {
        seed_ = seed;
        state_ = state;
    }
    std::uint64_t seed() const { return seed_; }
    std::uint64_t state() const { return state_; }
    // Uniform in [0, 1) with 24 bits, every value exact in single precision.
    float next();

private:
    std::uint64_t seed_ = 0, state_ = 0;
};

// Wraps the real platform: the game's Rnd comes from a GameRandom that replays
// can reseed; Randomize and fresh seeds take their entropy from the inner one.
class SeededPlatform : public Platform {
public:
    SeededPlatform(Platform& inner, GameRandom& random) : inner_(inner), random_(random) {}

    // A seed nobody can predict, for a new game.
    std::uint64_t freshSeed();

    double Timer() override { return inner_.Timer(); }
    float Rnd() override { return random_.next(); }
    void Randomize() override;
    void DoEvents() override { inner_.DoEvents(); }
    void MsgBox(const std::string& text) override { inner_.MsgBox(text); }
    [[noreturn]] void End(int status) override {
        inner_.End(status);
        throw ProgramEnd{status};  // End never returns; this keeps the promise visible
    }
    std::string AppPath() override { return inner_.AppPath(); }
    std::string Now() override { return inner_.Now(); }
    double Elapsed() override { return inner_.Elapsed(); }

private:
    Platform& inner_;
    GameRandom& random_;
};

}  // namespace vorla
