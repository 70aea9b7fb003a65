// "Pasture at Dusk", the title music: flute over harp, strings and bass, in F
// major at 76 beats a minute. The menus can sit on it for minutes, so it runs
// for over three and tells a little story rather than circling: the flute's
// tune, an oboe's turn in D minor, the clarinet's answer, a cello song in B
// flat, a glockenspiel's bridge, and the flute's tune again in G major with a
// new second half, ending on the tonic.
#include <map>
#include <string>
#include <vector>

#include "notation.h"
#include "songs.h"

namespace midi {

namespace {

const char* kFluteTune =
    "A4:4 C5:4 F5:4. E5:8 | D5:4 C5:4 G4:2 | A4:4 D5:4 F5:4 E5:8 D5:8 | D5:2. C5:4 |"
    "A4:4 C5:4 F5:4 G5:8 A5:8 | G5:4. E5:8 C5:2 | D5:4 F5:4 Bb4:4 D5:4 | C5:2 E5:4 G5:4 |"
    "F5:4. E5:8 D5:4 A4:4 | C5:4. B4:8 A4:4 E4:4 | F4:4 Bb4:4 D5:4 F5:4 | E5:4. D5:8 C5:2 |"
    "Bb4:4 D5:4 G5:4 F5:8 E5:8 | E5:2 D5:4 C5:4 | D5:4 Bb4:4 C5:4 E5:4 | G4:1 |";
// The tune's return: the same first half, a higher second half that comes home.
const char* kFluteReturn =
    "A4:4 C5:4 F5:4. E5:8 | D5:4 C5:4 G4:2 | A4:4 D5:4 F5:4 E5:8 D5:8 | D5:2. C5:4 |"
    "A4:4 C5:4 F5:4 G5:8 A5:8 | G5:4. E5:8 C5:2 | D5:4 F5:4 Bb4:4 D5:4 | C5:2 E5:4 G5:4 |"
    "A5:4. G5:8 F5:4 C6:4 | C6:4. Bb5:8 A5:4 E5:4 | F5:4 Bb5:4 D6:4 F6:4 | E6:4. D6:8 C6:2 |"
    "D6:4 Bb5:4 G5:4 Bb5:8 A5:8 | A5:2 G5:4 F5:4 | D5:4 Bb4:4 C5:4 E5:4 | F5:1 |";
const char* kOboe =
    "A4:4 D5:4 E5:4 F5:4 | F5:4. E5:8 D5:2 | C5:4 F5:4 A5:4 G5:8 F5:8 | E5:2. r:4 |"
    "D5:4 F5:4 A5:4 D6:4 | D6:4. C6:8 Bb5:4 F5:4 | G5:4 Bb5:4 A5:4 G5:4 | E5:2 C#5:2 |";
const char* kClarinet =
    "A4:8 Bb4:8 C5:4 F5:4. E5:8 | D5:8 E5:8 C5:4 G4:2 | A4:4 D5:4 F5:8 G5:8 E5:8 D5:8 | D5:2 C5:2 |"
    "A4:4 C5:4 F5:4 A5:8 Bb5:8 | G5:4. E5:8 C5:2 | D5:4 F5:8 E5:8 D5:4 Bb4:4 | C5:1 |";
// Written in F; the section takes it down to B flat for the cello.
const char* kCello =
    "F4:2 A4:4 C5:4 | E5:2 D5:4 C5:4 | D5:2. F5:4 | C5:1 |"
    "Bb4:4 D5:4 G5:4 F5:4 | F5:4. E5:8 D5:4 A4:4 | Bb4:4 D5:4 F5:4 E5:8 D5:8 | E5:1 |";
// The glockenspiel answers the flute, an octave up.
const char* kBellsAnswer =
    "r:1 | r:1 | r:1 | r:1 | r:1 | r:1 | r:1 | r:1 |"
    "r:2 A5:4 F5:4 | r:2 E5:4 C5:4 | r:2 F5:4 D5:4 | r:2 A5:4 G5:4 |"
    "r:2 D6:4 Bb5:4 | r:2 G5:4 E5:4 | r:1 | r:2 E5:4 D5:4 |";
const char* kBellsBridge = "r:2 F5:4 D5:4 | r:2 G5:4 Bb5:4 | r:2 C6:4 E6:4 | G6:2 E6:4 C6:4 |";
const char* kBellsLate =
    "r:1 | r:2 C6:4 A5:4 | r:1 | r:2 F5:4 E5:4 | r:1 | r:2 E5:4 G5:4 | r:1 | r:2 C6:4 G5:4 |"
    "r:1 | r:1 | r:1 | r:2 G5:4 E5:4 | r:1 | r:2 C6:4 A5:4 | r:1 | r:1 |";
const char* kFluteCoda = "F5:2 D5:4 Bb4:4 | C5:2 E5:4 G5:4 | A5:1 | F5:1 |";
const char* kBellsCoda = "r:1 | r:1 | r:2 C6:4 A5:4 | F5:1 |";

// One bar each, over chord tones.
const std::map<std::string, const char*> kHarp = {
    {"arp", "B:8 F O T' F' T' O F"},
    {"wave", "B:8 F T' F' O' F' T' F"},
    {"rise", "B:8 F O T' F' O' T'' F''"},
};
const std::map<std::string, const char*> kStrings = {{"pad", "R+T+F:1"}, {"halves", "R+T+F:2 T+F+O:2"}};
const std::map<std::string, const char*> kBass = {{"half", "B:2 F:2"}, {"whole", "B:1"}, {"walk", "B:4 F:4 O:4 F:4"}};

enum Tune { kFlute, kOboeTrack, kClarinetTrack, kCelloTrack, kNoTune };

struct Section {
    int transpose;  // semitones from F major
    std::vector<std::string> chords;
    const char* tune;
    Tune voice;
    const char* bells;  // nullptr: the glockenspiel rests
    const char* harp;
    const char* strings;
    const char* bass;
    int level;  // added to every velocity
};

const std::vector<std::string> kChordsTune = {"F",  "C/E", "Dm", "Bb", "F",  "C", "Bb", "C",
                                              "Dm", "Am",  "Bb", "F",  "Gm", "C", "C",  "C"};
const std::vector<std::string> kChordsReturn = {"F",  "C/E", "Dm", "Bb", "F",  "C", "Bb", "C",
                                                "Dm", "Am",  "Bb", "F",  "Gm", "C", "C",  "F"};

const std::vector<Section> kRoad = {
    {0, {"F", "C/E", "Dm", "Bb"}, nullptr, kNoTune, nullptr, "arp", "pad", "whole", -10},
    {0, kChordsTune, kFluteTune, kFlute, kBellsAnswer, "arp", "pad", "half", 0},
    {0, {"Dm", "Bb", "F", "C", "Dm", "Bb", "Gm", "A"}, kOboe, kOboeTrack, nullptr, "wave", "halves", "half", -2},
    {0, {"F", "C/E", "Dm", "Bb", "F", "C", "Bb", "C"}, kClarinet, kClarinetTrack, nullptr, "arp", "pad", "walk", 0},
    {-7, {"Dm", "Am", "Bb", "F", "Gm", "Dm", "Bb", "C"}, kCello, kCelloTrack, nullptr, "rise", "pad", "whole", -4},
    {0, {"Bb", "Gm", "C", "C"}, nullptr, kNoTune, kBellsBridge, "wave", "pad", "whole", -8},
    {2, kChordsReturn, kFluteReturn, kFlute, kBellsLate, "wave", "halves", "half", 4},
    {2, {"Bb", "C", "F", "F"}, kFluteCoda, kFlute, kBellsCoda, "rise", "pad", "whole", -4},
};

}  // namespace

Song titleTheme() {
    Song song;
    song.name = "Pasture at Dusk";
    song.bpm = 76;
    // name, channel, General MIDI program, volume, pan, reverb, chorus
    song.tracks = {
        {"Flute", 0, 73, 100, 60, 60, 10, {}},        {"Harp", 1, 46, 92, 76, 60, 0, {}},
        {"Strings", 2, 49, 74, 52, 70, 20, {}},       {"Bass", 3, 32, 90, 64, 30, 0, {}},
        {"Glockenspiel", 4, 9, 70, 84, 70, 0, {}},    {"Oboe", 5, 68, 92, 70, 60, 0, {}},
        {"Clarinet", 6, 71, 92, 56, 60, 0, {}},       {"Cello", 7, 42, 96, 46, 70, 0, {}},
    };
    const int tuneTrack[] = {0, 5, 6, 7};
    const int tuneVelocity[] = {82, 80, 80, 84};

    const int bar = 4 * kTicksPerQuarter;
    int tick = 0;
    for (const Section& s : kRoad) {
        auto voice = [&](int track, int velocity, double gate, int transpose) {
            Voice v{song.tracks[size_t(track)], tick, velocity + s.level, gate};
            v.transpose = transpose;
            return v;
        };
        if (s.tune) voice(tuneTrack[s.voice], tuneVelocity[s.voice], 0.94, s.transpose).play(s.tune);
        if (s.bells) voice(4, 56, 0.5, s.transpose).play(s.bells);
        Voice harp = voice(1, 62, 0.98, s.transpose);
        Voice strings = voice(2, 54, 0.97, s.transpose);
        Voice bass = voice(3, 70, 0.9, s.transpose);
        for (const std::string& c : s.chords) {
            harp.play(chordBar(c, kHarp.at(s.harp), 3));
            strings.play(chordBar(c, kStrings.at(s.strings), 3));
            bass.play(chordBar(c, kBass.at(s.bass), 2));
        }
        tick += int(s.chords.size()) * bar;
    }
    song.lengthTicks = tick;
    return song;
}

}  // namespace midi
