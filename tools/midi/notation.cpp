// Reading the note text of the songs.
#include "notation.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace midi {

int keyNumber(const std::string& name) {
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::runtime_error("bad note '" + name + "'");
    int key = base[name[0] - 'A'];
    size_t at = 1;
    if (name[at] == '#') ++key, ++at;
    else if (name[at] == 'b') --key, ++at;
    if (at >= name.size()) throw std::runtime_error("bad note '" + name + "'");
    int octave = 0;
    try {
        size_t used = 0;
        octave = std::stoi(name.substr(at), &used);
        if (at + used != name.size()) throw std::runtime_error("");
    } catch (const std::exception&) {
        throw std::runtime_error("bad note '" + name + "'");
    }
    int n = (octave + 1) * 12 + key;
    if (n < 0 || n > 127) throw std::runtime_error("note out of range '" + name + "'");
    return n;
}

void Voice::play(const std::string& text) {
    std::string spaced;
    for (char ch : text) spaced += ch == '|' ? std::string(" | ") : std::string(1, ch);
    std::istringstream words(spaced);
    std::string tok;
    const int start = tick;
    const int bar = beatsPerBar * kTicksPerQuarter;
    int length = kTicksPerQuarter;
    while (words >> tok) {
        if (tok == "|") {
            if ((tick - start) % bar != 0)
                throw std::runtime_error(track.name + ": bar line off the bar near tick " + std::to_string(tick));
            continue;
        }
        int vel = velocity;
        if (tok[0] == '>') {
            vel = std::min(127, velocity + 18);
            tok.erase(0, 1);
        }
        std::string pitch = tok;
        if (size_t colon = tok.find(':'); colon != std::string::npos) {
            pitch = tok.substr(0, colon);
            std::string len = tok.substr(colon + 1);
            bool dotted = !len.empty() && len.back() == '.';
            if (dotted) len.pop_back();
            int denom = 0;
            try {
                denom = std::stoi(len);
            } catch (const std::exception&) {
            }
            if (denom != 1 && denom != 2 && denom != 4 && denom != 8 && denom != 16)
                throw std::runtime_error(track.name + ": bad length in '" + tok + "'");
            length = 4 * kTicksPerQuarter / denom;
            if (dotted) length += length / 2;
        }
        if (pitch != "r") {
            std::vector<std::string> keys;
            std::string one;
            std::istringstream chord(pitch);
            while (std::getline(chord, one, '+')) keys.push_back(one);
            int sounding = std::max(1, int(std::lround(length * gate)));
            for (const auto& k : keys) track.notes.push_back({tick, sounding, keyNumber(k), vel});
        }
        tick += length;
    }
}

}  // namespace midi
