// "Flock Raid", the battle music: square lead, overdriven guitar, synth bass,
// staccato strings and drums, in D minor at 148 beats a minute. Intro, A, B,
// A', bridge, played twice, then an outro that turns back to D: about two minutes,
// so most games finish before it does.
#include <map>
#include <string>
#include <vector>

#include "notation.h"
#include "songs.h"

namespace midi {

namespace {

struct Section {
    std::vector<std::string> chords;  // one per bar
    const char* lead;                 // nullptr: the lead rests
    bool guitar;
    int fillBar;  // bar (0-based) that ends with a drum fill, -1 for none
};

const char* kLeadA =
    "D5:8 F5:8 A5:4 G5:8 F5:8 E5:8 F5:8 | D5:4 Bb4:8 D5:8 F5:4. E5:8 |"
    "E5:8 G5:8 C6:4 Bb5:8 A5:8 G5:8 E5:8 | A5:4. G5:8 E5:2 |"
    "D5:8 F5:8 A5:4 D6:4 C6:8 A5:8 | Bb5:4. A5:8 F5:4 D5:4 |"
    "G5:8 Bb5:8 D6:4 C6:8 Bb5:8 A5:8 G5:8 | A5:2 C#6:4 E6:4 |";
const char* kLeadB =
    "F5:16 F5:16 F5:8 D5:8 F5:8 Bb5:4 A5:4 | G5:16 G5:16 G5:8 E5:8 G5:8 C6:4 Bb5:4 |"
    "A5:4. F5:8 D5:4 A5:4 | G5:8 F5:8 E5:8 F5:8 D5:2 |"
    "Bb5:16 Bb5:16 Bb5:8 G5:8 Bb5:8 D6:4 C6:4 | C6:16 C6:16 C6:8 G5:8 C6:8 E6:4 D6:4 |"
    "C6:4. A5:8 F5:4 C6:4 | C#6:8 E6:8 A6:4 G6:8 E6:8 C#6:8 A5:8 |";
const char* kLeadA2 =
    "D5:8 F5:8 A5:4 G5:8 F5:8 E5:8 F5:8 | D5:4 Bb4:8 D5:8 F5:4. E5:8 |"
    "E5:8 G5:8 C6:4 Bb5:8 A5:8 G5:8 E5:8 | A5:4. G5:8 E5:2 |"
    "D5:8 F5:8 A5:4 D6:4 C6:8 A5:8 | Bb5:4. A5:8 F5:4 D5:4 |"
    "G5:8 Bb5:8 D6:4 C6:8 Bb5:8 A5:8 G5:8 | D6:2. r:4 |";
const char* kLeadBridge =
    "G5:2 Bb5:2 | D6:2. C6:4 | A5:2 F5:2 | D5:1 | F5:2 Bb5:2 | C6:2 E6:2 | E6:2. C#6:4 | A5:1 |";

const std::vector<Section> kForm = {
    {{"Dm", "Dm", "Bb", "C"}, nullptr, false, 3},
    {{"Dm", "Bb", "C", "Am", "Dm", "Bb", "Gm", "A"}, kLeadA, true, 7},
    {{"Bb", "C", "Dm", "Dm", "Gm", "C", "F", "A"}, kLeadB, true, 7},
    {{"Dm", "Bb", "C", "Am", "Dm", "Bb", "Gm", "Dm"}, kLeadA2, true, -1},
    {{"Gm", "Gm", "Dm", "Dm", "Bb", "C", "A", "A"}, kLeadBridge, false, 7},
};
const Section kOutro = {{"Dm", "Bb", "C", "A"}, nullptr, false, 3};

const std::map<std::string, std::string> kBass = {
    {"Dm", "D2:8 D2 D3 D2 D2 D2 D3 C3"}, {"Bb", "Bb1:8 Bb1 Bb2 Bb1 Bb1 Bb1 Bb2 A1"},
    {"C", "C2:8 C2 C3 C2 C2 C2 C3 B1"},  {"Am", "A1:8 A1 A2 A1 A1 A1 A2 G1"},
    {"Gm", "G1:8 G1 G2 G1 G1 G1 G2 A1"}, {"A", "A1:8 A1 A2 A1 A1 A1 C#2 E2"},
    {"F", "F1:8 F1 F2 F1 F1 F1 F2 E1"},
};
const std::map<std::string, std::string> kStrings = {
    {"Dm", "D4:8 F4 A4 D5 A4 F4 D4 F4"},      {"Bb", "D4:8 F4 Bb4 D5 Bb4 F4 D4 F4"},
    {"C", "E4:8 G4 C5 E5 C5 G4 E4 G4"},       {"Am", "E4:8 A4 C5 E5 C5 A4 E4 A4"},
    {"Gm", "D4:8 G4 Bb4 D5 Bb4 G4 D4 G4"},    {"A", "E4:8 A4 C#5 E5 C#5 A4 E4 C#5"},
    {"F", "F4:8 A4 C5 F5 C5 A4 F4 A4"},
};
const std::map<std::string, std::string> kGuitar = {
    {"Dm", "D3+A3:4. D3+A3:8 r:8 D3+A3:8 D3+A3:4"}, {"Bb", "Bb2+F3:4. Bb2+F3:8 r:8 Bb2+F3:8 Bb2+F3:4"},
    {"C", "C3+G3:4. C3+G3:8 r:8 C3+G3:8 C3+G3:4"},  {"Am", "A2+E3:4. A2+E3:8 r:8 A2+E3:8 A2+E3:4"},
    {"Gm", "G2+D3:4. G2+D3:8 r:8 G2+D3:8 G2+D3:4"}, {"A", "A2+E3:4. A2+E3:8 r:8 A2+E3:8 A2+E3:4"},
    {"F", "F2+C3:4. F2+C3:8 r:8 F2+C3:8 F2+C3:4"},
};

// General MIDI drums: C2 kick, D2 snare, F#2 closed hat, C#3 crash, F2 A2 B2 D3 toms.
const char* kBeat = "C2+F#2:8 F#2 D2+F#2 C2+F#2 C2+F#2 F#2 D2+F#2 F#2";
const char* kBeatCrash = "C2+C#3:8 F#2 D2+F#2 C2+F#2 C2+F#2 F#2 D2+F#2 F#2";
const char* kBeatFill = "C2+F#2:8 F#2 D2+F#2 C2 D2:16 D2 D2 D2 D3 D3 B2 A2";
const char* kBeatSparse = "C2+F#2:8 F#2 F#2 F#2 C2+F#2 F#2 F#2 F#2";

}  // namespace

Song battleTheme() {
    Song song;
    song.name = "Flock Raid";
    song.bpm = 148;
    song.tracks.resize(5);
    Track& lead = song.tracks[0];
    lead = {"Lead", 0, 80, 84, 64, 50, 20, {}};
    Track& guitar = song.tracks[1];
    guitar = {"Guitar", 1, 29, 70, 40, 40, 0, {}};
    Track& strings = song.tracks[2];
    strings = {"Strings", 2, 48, 76, 88, 50, 0, {}};
    Track& bass = song.tracks[3];
    bass = {"Bass", 3, 38, 100, 64, 20, 0, {}};
    Track& drums = song.tracks[4];
    drums = {"Drums", 9, 0, 100, 64, 30, 0, {}};

    Voice leadV{lead, 0, 92, 0.9};
    Voice guitarV{guitar, 0, 78, 0.85};
    Voice stringsV{strings, 0, 64, 0.45};
    Voice bassV{bass, 0, 96, 0.7};
    Voice drumsV{drums, 0, 98, 0.5};

    int sectionIndex = 0;
    auto playSection = [&](const Section& s) {
        const int bars = int(s.chords.size());
        if (s.lead) leadV.play(s.lead);
        else leadV.rest(bars);
        for (int b = 0; b < bars; ++b) {
            const std::string& c = s.chords[size_t(b)];
            bassV.play(kBass.at(c));
            stringsV.play(kStrings.at(c));
            if (s.guitar) guitarV.play(kGuitar.at(c));
            else guitarV.rest(1);
            const bool intro = sectionIndex == 0;
            if (b == s.fillBar) drumsV.play(kBeatFill);
            else if (b == 0) drumsV.play(intro ? kBeatSparse : kBeatCrash);
            else drumsV.play(intro && b < 2 ? kBeatSparse : kBeat);
        }
        ++sectionIndex;
    };
    for (int pass = 0; pass < 2; ++pass)
        for (const Section& s : kForm) playSection(s);
    playSection(kOutro);
    song.lengthTicks = bassV.tick;
    return song;
}

}  // namespace midi
