// The sound-effect tool: synthesises each of the game's effects from its
// recipe below into data/SE/<name>.wav.
//
//   vorla_sfx <source dir>          write the files
//   vorla_sfx <source dir> --check  compare with the committed files
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "sound/effects.h"
#include "tools/sfx/synth.h"

namespace {

using sfx::Voice;
using sfx::Wave;

struct Recipe {
    double seconds;
    std::vector<Voice> voices;
};

// Short and quiet where they repeat many times a second (the volley, the
// graze, the hit), longer and fuller for the moments that matter.
Recipe recipe(vorla::Effect e) {
    using vorla::Effect;
    // Each Voice reads as wave, start, length, fromHz, toHz, level, attack, halfLife, then
    // optionally vibratoHz and vibratoDepth; Shot, for example, is a square gliding from 1400 to
    // 700 Hz over 0.06 s at level 0.16, rising in 1 ms and halving every 15 ms.
    switch (e) {
        case Effect::Shot:
            return {0.06, {{Wave::Square, 0, 0.06, 1400, 700, 0.16, 0.001, 0.015}}};
        case Effect::Graze:
            return {0.07, {{Wave::Noise, 0, 0.07, 9000, 6000, 0.22, 0.001, 0.012},
                           {Wave::Triangle, 0, 0.05, 2600, 3200, 0.18, 0.001, 0.015}}};
        case Effect::Hit:
            return {0.08, {{Wave::Noise, 0, 0.08, 2500, 900, 0.25, 0.001, 0.02},
                           {Wave::Square, 0, 0.05, 240, 160, 0.10, 0.001, 0.02}}};
        case Effect::Death:
            return {0.75, {{Wave::Square, 0, 0.7, 900, 70, 0.30, 0.003, 0.25},
                           {Wave::Noise, 0, 0.75, 3000, 400, 0.35, 0.002, 0.18},
                           {Wave::Triangle, 0.05, 0.6, 440, 55, 0.30, 0.01, 0.3}}};
        case Effect::SpellCard:
            // Both pitched voices climb three octaves (220 to 1760 Hz and 330 to 2640 Hz, each
            // times 8) with a slow vibrato, while the noise enters at 0.1 s.
            return {0.9, {{Wave::Saw, 0, 0.85, 220, 1760, 0.16, 0.03, 0.6, 7, 0.02},
                          {Wave::Triangle, 0, 0.9, 330, 2640, 0.22, 0.05, 0.6, 5, 0.015},
                          {Wave::Noise, 0.1, 0.8, 6000, 12000, 0.08, 0.2, 0.3}}};
        case Effect::SheepCaught:
            // Two equal notes, the second a fifth above (1320 = 880 x 1.5), starting 0.01 s before
            // the first ends.
            return {0.22, {{Wave::Triangle, 0, 0.09, 880, 880, 0.35, 0.002, 0.08, 12, 0.02},
                           {Wave::Triangle, 0.08, 0.14, 1320, 1320, 0.35, 0.002, 0.08, 12, 0.02}}};
        case Effect::ExtraLife: {
            Recipe r{0.62, {}};
            const double notes[] = {523.25, 659.26, 783.99, 1046.5};
            // Four notes 0.09 s apart; the last starts at 0.27 s and lasts 0.35 s, ending exactly
            // at the 0.62 s total.
            for (int i = 0; i < 4; ++i)
                r.voices.push_back({Wave::Square, 0.09 * i, i == 3 ? 0.35 : 0.1, notes[i], notes[i], 0.18, 0.002,
                                    i == 3 ? 0.15 : 0.08});
            // The same four notes an octave higher on a quieter triangle, layered over each square
            // note.
            for (int i = 0; i < 4; ++i)
                r.voices.push_back({Wave::Triangle, 0.09 * i, i == 3 ? 0.35 : 0.1, notes[i] * 2, notes[i] * 2, 0.12,
                                    0.002, 0.1});
            return r;
        }
        case Effect::MenuMove:
            return {0.04, {{Wave::Square, 0, 0.04, 1000, 1000, 0.14, 0.001, 0.015}}};
        case Effect::Confirm:
            return {0.16, {{Wave::Square, 0, 0.07, 660, 660, 0.16, 0.001, 0.05},
                           {Wave::Square, 0.06, 0.1, 990, 990, 0.16, 0.001, 0.05}}};
        // An effect without a recipe renders to zero samples, giving a file with only the header.
        default:
            return {0, {}};
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one or two arguments are accepted, the second only if it is --check; anything else
    // exits with 2.
    if (argc < 2 || (argc == 3 && std::string(argv[2]) != "--check") || argc > 3) {
        std::cerr << "usage: vorla_sfx <source dir> [--check]\n";
        return 2;
    }
    const std::string root = argv[1];
    const bool check = argc == 3;
    const std::string folder = root + "/data/SE";
    // The result of mkdir is not checked; an existing folder is simply reused, and a folder that
    // cannot be made shows up as a write error below.
    if (!check) ::mkdir(folder.c_str(), 0755);
    int failures = 0;
    for (int i = 0; i < vorla::kEffectCount; ++i) {
        const vorla::Effect e = vorla::Effect(i);
        const Recipe r = recipe(e);
        const std::string bytes = sfx::wavFile(sfx::render(r.voices, r.seconds));
        const std::string path = folder + "/" + vorla::effectFileName(e) + ".wav";
        // A missing or unreadable file reads as empty, so check mode reports it as differing and
        // write mode writes it.
        std::ifstream in(path, std::ios::binary);
        const std::string current((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (check) {
            if (current != bytes) {
                std::cerr << "vorla_sfx: " << path << " differs from its recipe\n";
                ++failures;
            }
        } else if (current != bytes) {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << bytes;
            if (!out) {
                std::cerr << "vorla_sfx: cannot write " << path << "\n";
                ++failures;
                // No summary line for a file that could not be written.
                continue;
            }
        }
        std::cout << vorla::effectFileName(e) << ".wav: " << r.seconds << " s, " << bytes.size() << " bytes\n";
    }
    return failures ? 1 : 0;
}
