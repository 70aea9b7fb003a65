// Reading the note text of the songs.
#include "notation.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace midi {

// Reads a letter, an optional # or b and an octave number, and returns (octave + 1) * 12 plus the
// pitch class. "C4" gives 60 and "Bb4" gives 5 * 12 + 10 = 70. Only the final number is
// range-checked, so "Cb4" gives 59.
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
        // Rejects trailing text such as "D5x"; the catch turns this throw and any stoi failure
        // into one error message.
        if (at + used != name.size()) throw std::runtime_error("");
    } catch (const std::exception&) {
        throw std::runtime_error("bad note '" + name + "'");
    }
    int n = (octave + 1) * 12 + key;
    if (n < 0 || n > 127) throw std::runtime_error("note out of range '" + name + "'");
    return n;
}

// The inverse of keyNumber, always spelled with sharps: 70 gives 70 % 12 = 10, which is "A#", and
// 70 / 12 - 1 = 4, so "A#4".
std::string noteName(int key) {
    static const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    if (key < 0 || key > 127) throw std::runtime_error("key out of range " + std::to_string(key));
    std::string n = names[key % 12];
    return n + std::to_string(key / 12 - 1);
}

namespace {

// Reads a root letter and accidental at at and advances past them; the class wraps into 0..11, so
// "Cb" gives 11.
int pitchClass(const std::string& name, size_t& at) {
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (at >= name.size() || name[at] < 'A' || name[at] > 'G') throw std::runtime_error("bad chord '" + name + "'");
    int pc = base[name[at++] - 'A'];
    if (at < name.size() && name[at] == '#') ++pc, ++at;
    else if (at < name.size() && name[at] == 'b') --pc, ++at;
    return (pc + 12) % 12;
}

}  // namespace

// Expands a one-bar pattern of chord-tone letters into note text for Voice::play. The chord is a
// root, then an optional m, an optional 7 and an optional /bass. For example, "Dm" with "R:8 T F"
// at octave 3 gives "D3:8 F3 A3 ".
std::string chordBar(const std::string& chord, const std::string& pattern, int octave) {
    size_t at = 0;
    const int rootPc = pitchClass(chord, at);
    bool minor = false, seventh = false;
    int bassPc = rootPc;
    if (chord.compare(at, 1, "m") == 0) minor = true, ++at;
    if (chord.compare(at, 1, "7") == 0) seventh = true, ++at;
    if (chord.compare(at, 1, "/") == 0) bassPc = pitchClass(chord, ++at);
    if (at != chord.size()) throw std::runtime_error("bad chord '" + chord + "'");
    (void)seventh;  // S names the seventh whether or not the symbol does
    // Classes G and above drop an octave, so the root lies from G below the octave up to F# within
    // it. A at octave 2 gives 3 * 12 + 9 - 12 = 33, which is A1.
    auto place = [&](int pc) { return (octave + 1) * 12 + pc - (pc >= 7 ? 12 : 0); };
    const int root = place(rootPc);
    int bass = place(bassPc);
    // For "A/C" at octave 2, the root is 33 and C is 36, so the bass becomes 24.
    if (bass > root) bass -= 12;  // a bass under its chord

    std::string out;
    std::istringstream words(pattern);
    std::string tok;
    while (words >> tok) {
        std::string prefix, suffix, tones = tok;
        // The accent mark and the length suffix pass through untouched for play to read.
        if (tones[0] == '>') prefix = ">", tones.erase(0, 1);
        if (size_t colon = tones.find(':'); colon != std::string::npos) {
            suffix = tones.substr(colon);
            tones.erase(colon);
        }
        std::string notes;
        if (tones == "r") {
            notes = "r";
        } else {
            std::istringstream parts(tones);
            std::string one;
            while (std::getline(parts, one, '+')) {
                if (one.empty()) throw std::runtime_error("bad pattern token '" + tok + "'");
                int key = 0;
                switch (one[0]) {
                    case 'R': key = root; break;
                    case 'T': key = root + (minor ? 3 : 4); break;
                    case 'F': key = root + 7; break;
                    case 'S': key = root + 10; break;
                    case 'O': key = root + 12; break;
                    case 'B': key = bass; break;
                    default: throw std::runtime_error("bad pattern token '" + tok + "'");
                }
                // Each ' raises the tone an octave and each , lowers it one.
                for (size_t k = 1; k < one.size(); ++k) {
                    if (one[k] == '\'') key += 12;
                    else if (one[k] == ',') key -= 12;
                    else throw std::runtime_error("bad pattern token '" + tok + "'");
                }
                if (!notes.empty()) notes += "+";
                notes += noteName(key);
            }
        }
        // Every token ends with a space; play splits on whitespace, so the trailing one does no
        // harm.
        out += prefix + notes + suffix + " ";
    }
    return out;
}

// Turns note text into notes starting at tick and advances tick, so consecutive calls continue
// where the last one ended. A length stays in force for later tokens that have none, and it resets
// to a quarter on each call.
void Voice::play(const std::string& text) {
    std::string spaced;
    // Padding '|' with spaces lets bar lines touch the notes beside them.
    for (char ch : text) spaced += ch == '|' ? std::string(" | ") : std::string(1, ch);
    std::istringstream words(spaced);
    std::string tok;
    const int start = tick;
    const int bar = beatsPerBar * kTicksPerQuarter;
    int length = kTicksPerQuarter;
    while (words >> tok) {
        if (tok == "|") {
            // Bar lines are checked against the start of this call, not against absolute ticks.
            if ((tick - start) % bar != 0)
                throw std::runtime_error(track.name + ": bar line off the bar near tick " + std::to_string(tick));
            continue;
        }
        int vel = velocity;
        if (tok[0] == '>') {
            // An accent adds 18 to the velocity, capped at MIDI's maximum of 127.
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
            // A length that does not parse leaves denom at 0 and is rejected here.
            if (denom != 1 && denom != 2 && denom != 4 && denom != 8 && denom != 16)
                throw std::runtime_error(track.name + ": bad length in '" + tok + "'");
            // A :8 is half a quarter, and :8. adds half of that again, giving three quarters of a
            // quarter.
            length = 4 * kTicksPerQuarter / denom;
            if (dotted) length += length / 2;
        }
        if (pitch != "r") {
            std::vector<std::string> keys;
            std::string one;
            std::istringstream chord(pitch);
            while (std::getline(chord, one, '+')) keys.push_back(one);
            // The sounding part is the length scaled by gate, rounded, and at least one tick.
            int sounding = std::max(1, int(std::lround(length * gate)));
            for (const auto& k : keys) {
                // Transposing can push a key that parsed in range out of range, so the range is
                // checked again.
                const int key = keyNumber(k) + transpose;
                if (key < 0 || key > 127) throw std::runtime_error(track.name + ": '" + k + "' transposed out of range");
                track.notes.push_back({tick, sounding, key, vel});
            }
        }
        // Rests advance time too, by their own length.
        tick += length;
    }
}

}  // namespace midi
