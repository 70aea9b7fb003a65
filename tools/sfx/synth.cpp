// The effect synthesiser; see synth.h.
#include "tools/sfx/synth.h"

#include <cstdint>

namespace sfx {

namespace {

// 2^x for the decay, by repeated halving of a table-free series: exact enough
// for an envelope and free of the maths library, so the bytes never differ.
double halves(double count) {
    double v = 1;
    while (count >= 1) {
        v *= 0.5;
        count -= 1;
    }
    // 0.5^f for f in [0, 1): a short series of 1 - f ln2 + (f ln2)^2/2 - ...
    const double x = count * 0.6931471805599453;
    double term = 1, sum = 1;
    for (int k = 1; k < 12; ++k) {
        term *= -x / k;
        sum += term;
    }
    return v * sum;
}

double wave(Wave w, double phase, std::uint32_t& noise) {
    switch (w) {
        case Wave::Square: return phase < 0.5 ? 1.0 : -1.0;
        case Wave::Triangle: return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        case Wave::Saw: return 2 * phase - 1;
        case Wave::Noise:
            noise = noise * 1664525u + 1013904223u;
            return double(noise >> 8) / 8388608.0 - 1.0;
    }
    return 0;
}

}  // namespace

std::vector<std::int16_t> render(const std::vector<Voice>& voices, double seconds) {
    const int n = int(seconds * kRate);
    std::vector<double> mix(size_t(n), 0.0);
    std::uint32_t noise = 20261213u;
    for (const Voice& v : voices) {
        const int from = int(v.start * kRate);
        const int count = int(v.length * kRate);
        double phase = 0, vibrato = 0;
        // Noise is held for a period of its "pitch", which colours it.
        double held = 0, heldPhase = 1;
        for (int i = 0; i < count && from + i < n; ++i) {
            const double t = double(i) / kRate;
            const double glide = t / v.length;
            double hz = v.fromHz + (v.toHz - v.fromHz) * glide;
            if (v.vibratoHz > 0) {
                vibrato += v.vibratoHz / kRate;
                if (vibrato >= 1) vibrato -= 1;
                hz *= 1 + v.vibratoDepth * (vibrato < 0.5 ? 4 * vibrato - 1 : 3 - 4 * vibrato);
            }
            double s;
            if (v.wave == Wave::Noise) {
                heldPhase += hz / kRate;
                if (heldPhase >= 1) {
                    heldPhase -= int(heldPhase);
                    held = wave(Wave::Noise, 0, noise);
                }
                s = held;
            } else {
                phase += hz / kRate;
                phase -= int(phase);
                s = wave(v.wave, phase, noise);
            }
            double env = t < v.attack ? t / v.attack : halves((t - v.attack) / v.halfLife);
            // The last 5 ms fade out, so no voice ends on a click.
            const double left = v.length - t;
            if (left < 0.005) env *= left / 0.005;
            mix[size_t(from + i)] += s * env * v.level;
        }
    }
    std::vector<std::int16_t> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double x = mix[size_t(i)];
        if (x > 1) x = 1;
        if (x < -1) x = -1;
        const double scaled = x * 32767;
        out[size_t(i)] = std::int16_t(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    }
    return out;
}

std::string wavFile(const std::vector<std::int16_t>& samples) {
    std::string b;
    auto u32 = [&b](std::uint32_t v) {
        for (int k = 0; k < 4; ++k) b += char((v >> (8 * k)) & 0xFF);
    };
    auto u16 = [&b](std::uint32_t v) {
        for (int k = 0; k < 2; ++k) b += char((v >> (8 * k)) & 0xFF);
    };
    const std::uint32_t data = std::uint32_t(samples.size() * 2);
    b += "RIFF";
    u32(36 + data);
    b += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    b += "data";
    u32(data);
    for (std::int16_t s : samples) u16(std::uint16_t(s));
    return b;
}

}  // namespace sfx
