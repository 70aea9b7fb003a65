// A tiny synthesiser for the game's sound effects: oscillators whose pitch
// glides, white noise, and envelopes, mixed into 16-bit mono samples. Only
// + − × ÷ on doubles, so every machine makes the very same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sfx {

constexpr int kRate = 22050;

enum class Wave { Square, Triangle, Saw, Noise };

// One voice: from `start` seconds for `length` seconds, a wave gliding from
// `fromHz` to `toHz`, at `level` (0..1), with a linear attack and an
// exponential-like decay (the level halves every `halfLife` seconds).
struct Voice {
    Wave wave;
    double start, length;
    double fromHz, toHz;
    double level;
    double attack = 0.002;
    double halfLife = 1.0;
    double vibratoHz = 0, vibratoDepth = 0;  // depth: fraction of the pitch
};

// The voices mixed into `seconds` of samples, clipped to 16 bits.
std::vector<std::int16_t> render(const std::vector<Voice>& voices, double seconds);

// A RIFF WAVE file of 16-bit mono PCM at kRate.
std::string wavFile(const std::vector<std::int16_t>& samples);

}  // namespace sfx
