// "Pasture at Dusk", the title music: flute over harp, strings and bass, in F
// major at 76 beats a minute. Sixteen bars (about 50 s); the last bar sits on
// the dominant so the loop falls back onto the opening F without a seam.
#include <map>
#include <string>
#include <vector>

#include "notation.h"
#include "songs.h"

namespace midi {

namespace {

const std::vector<std::string> kChords = {"F", "C/E", "Dm", "Bb", "F", "C", "Bb", "C",
                                          "Dm", "Am", "Bb", "F", "Gm", "C", "Bb|C", "C"};

const std::map<std::string, std::string> kHarp = {
    {"F", "F3:8 C4 F4 A4 C5 A4 F4 C4"},      {"C/E", "E3:8 C4 G4 C5 E5 C5 G4 C4"},
    {"Dm", "D3:8 A3 D4 F4 A4 F4 D4 A3"},     {"Bb", "Bb2:8 F3 Bb3 D4 F4 D4 Bb3 F3"},
    {"C", "C3:8 G3 C4 E4 G4 E4 C4 G3"},      {"Am", "A2:8 E3 A3 C4 E4 C4 A3 E3"},
    {"Gm", "G2:8 D3 G3 Bb3 D4 Bb3 G3 D3"},   {"Bb|C", "Bb2:8 F3 Bb3 D4 C3 G3 C4 E4"},
};
const std::map<std::string, std::string> kStrings = {
    {"F", "F3+A3+C4:1"},  {"C/E", "E3+G3+C4:1"}, {"Dm", "D3+F3+A3:1"}, {"Bb", "D3+F3+Bb3:1"},
    {"C", "E3+G3+C4:1"},  {"Am", "E3+A3+C4:1"},  {"Gm", "D3+G3+Bb3:1"}, {"Bb|C", "D3+F3+Bb3:2 E3+G3+C4:2"},
};
const std::map<std::string, std::string> kBass = {
    {"F", "F2:2 C3:2"},  {"C/E", "E2:2 G2:2"}, {"Dm", "D2:2 A2:2"}, {"Bb", "Bb1:2 F2:2"},
    {"C", "C2:2 G2:2"},  {"Am", "A1:2 E2:2"},  {"Gm", "G1:2 D2:2"}, {"Bb|C", "Bb1:2 C2:2"},
};

const char* kMelody =
    "A4:4 C5:4 F5:4. E5:8 | D5:4 C5:4 G4:2 | A4:4 D5:4 F5:4 E5:8 D5:8 | D5:2. C5:4 |"
    "A4:4 C5:4 F5:4 G5:8 A5:8 | G5:4. E5:8 C5:2 | D5:4 F5:4 Bb4:4 D5:4 | C5:2 E5:4 G5:4 |"
    "F5:4. E5:8 D5:4 A4:4 | C5:4. B4:8 A4:4 E4:4 | F4:4 Bb4:4 D5:4 F5:4 | E5:4. D5:8 C5:2 |"
    "Bb4:4 D5:4 G5:4 F5:8 E5:8 | E5:2 D5:4 C5:4 | D5:4 Bb4:4 C5:4 E5:4 | G4:1 |";

// A glockenspiel answers the flute in the second half, an octave up.
const char* kBells =
    "r:1 | r:1 | r:1 | r:1 | r:1 | r:1 | r:1 | r:1 |"
    "r:2 A5:4 F5:4 | r:2 E5:4 C5:4 | r:2 F5:4 D5:4 | r:2 A5:4 G5:4 |"
    "r:2 D6:4 Bb5:4 | r:2 G5:4 E5:4 | r:1 | r:2 E5:4 D5:4 |";

std::string join(const std::map<std::string, std::string>& table) {
    std::string out;
    for (const auto& c : kChords) out += table.at(c) + " | ";
    return out;
}

}  // namespace

Song titleTheme() {
    Song song;
    song.name = "Pasture at Dusk";
    song.bpm = 76;
    song.lengthTicks = int(kChords.size()) * 4 * kTicksPerQuarter;

    song.tracks.resize(5);
    Track& flute = song.tracks[0];
    flute = {"Flute", 0, 73, 100, 60, 60, 10, {}};
    Voice{flute, 0, 82, 0.94}.play(kMelody);

    Track& harp = song.tracks[1];
    harp = {"Harp", 1, 46, 92, 76, 60, 0, {}};
    Voice{harp, 0, 62, 0.98}.play(join(kHarp));

    Track& strings = song.tracks[2];
    strings = {"Strings", 2, 49, 74, 52, 70, 20, {}};
    Voice{strings, 0, 54, 0.97}.play(join(kStrings));

    Track& bass = song.tracks[3];
    bass = {"Bass", 3, 32, 90, 64, 30, 0, {}};
    Voice{bass, 0, 70, 0.9}.play(join(kBass));

    Track& bells = song.tracks[4];
    bells = {"Glockenspiel", 4, 9, 70, 84, 70, 0, {}};
    Voice{bells, 0, 56, 0.5}.play(kBells);
    return song;
}

}  // namespace midi
