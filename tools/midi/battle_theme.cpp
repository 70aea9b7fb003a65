// "Flock Raid", the battle music, in D minor at 148 beats a minute. It is
// played once per game with no repeat, so it is long (over eight minutes) and
// through-composed: its themes come back in other keys, on other instruments
// and over other grooves, and no stretch of it is heard twice the same way.
// The road: intro, the A and B themes on the square lead, a brass theme in the
// relative major, a breakdown and build, the themes again in E minor with a
// guitar solo, a piano interlude, a development through G minor, and a last
// climb back in D minor to a brass climax and an outro that settles on D.
#include <map>
#include <string>
#include <vector>

#include "notation.h"
#include "songs.h"

namespace midi {

namespace {

// --- themes, written in D minor; a section may move them to another key ---

const char* kThemeA =
    "D5:8 F5:8 A5:4 G5:8 F5:8 E5:8 F5:8 | D5:4 Bb4:8 D5:8 F5:4. E5:8 |"
    "E5:8 G5:8 C6:4 Bb5:8 A5:8 G5:8 E5:8 | A5:4. G5:8 E5:2 |"
    "D5:8 F5:8 A5:4 D6:4 C6:8 A5:8 | Bb5:4. A5:8 F5:4 D5:4 |"
    "G5:8 Bb5:8 D6:4 C6:8 Bb5:8 A5:8 G5:8 | A5:2 C#6:4 E6:4 |";
const char* kThemeAClose =
    "D5:8 F5:8 A5:4 G5:8 F5:8 E5:8 F5:8 | D5:4 Bb4:8 D5:8 F5:4. E5:8 |"
    "E5:8 G5:8 C6:4 Bb5:8 A5:8 G5:8 E5:8 | A5:4. G5:8 E5:2 |"
    "D5:8 F5:8 A5:4 D6:4 C6:8 A5:8 | Bb5:4. A5:8 F5:4 D5:4 |"
    "G5:8 Bb5:8 D6:4 C6:8 Bb5:8 A5:8 G5:8 | D6:2. r:4 |";
// A with sixteenth-note turns, for its returns.
const char* kThemeATurns =
    "D5:16 E5:16 F5:8 A5:4 G5:8 F5:8 E5:8 F5:8 | D5:4 Bb4:8 D5:8 F5:8 G5:8 A5:8 E5:8 |"
    "E5:16 F5:16 G5:8 C6:4 Bb5:8 A5:8 G5:8 E5:8 | A5:4 C6:8 Bb5:8 A5:8 G5:8 E5:4 |"
    "D5:16 E5:16 F5:8 A5:4 D6:4 E6:8 F6:8 | D6:4. C6:8 Bb5:4 A5:4 |"
    "G5:8 A5:8 Bb5:8 D6:8 C6:8 Bb5:8 A5:8 G5:8 | A5:2 C#6:4 E6:4 |";
// A in long notes, for the climax.
const char* kThemeABroad =
    "D5:2 F5:2 | A5:1 | G5:2 F5:2 | D5:1 | E5:2 G5:2 | C6:1 | C#6:2 E6:2 | A5:1 |";
const char* kThemeB =
    "F5:16 F5:16 F5:8 D5:8 F5:8 Bb5:4 A5:4 | G5:16 G5:16 G5:8 E5:8 G5:8 C6:4 Bb5:4 |"
    "A5:4. F5:8 D5:4 A5:4 | G5:8 F5:8 E5:8 F5:8 D5:2 |"
    "Bb5:16 Bb5:16 Bb5:8 G5:8 Bb5:8 D6:4 C6:4 | C6:16 C6:16 C6:8 G5:8 C6:8 E6:4 D6:4 |"
    "C6:4. A5:8 F5:4 C6:4 | C#6:8 E6:8 A6:4 G6:8 E6:8 C#6:8 A5:8 |";
const char* kThemeBAnswer =
    "F5:16 F5:16 F5:8 D5:8 F5:8 Bb5:4 A5:4 | G5:16 G5:16 G5:8 E5:8 G5:8 C6:4 Bb5:4 |"
    "A5:4. F5:8 D5:4 A5:4 | G5:8 F5:8 E5:8 F5:8 D5:2 |"
    "Bb5:8 A5:8 G5:8 F5:8 Bb5:4 D6:4 | C6:8 Bb5:8 A5:8 G5:8 C6:4 E6:4 |"
    "F6:4. E6:8 D6:4 C6:4 | A5:2 E5:2 |";
const char* kBridge =
    "G5:2 Bb5:2 | D6:2. C6:4 | A5:2 F5:2 | D5:1 | F5:2 Bb5:2 | C6:2 E6:2 | E6:2. C#6:4 | A5:1 |";
// The brass theme, in F major.
const char* kThemeC =
    "A5:4 C6:8 A5:8 G5:4 F5:4 | E5:4. F5:8 G5:2 | F5:8 E5:8 D5:8 E5:8 F5:4 A5:4 | D6:2. C6:4 |"
    "A5:4 C6:8 A5:8 G5:4 F5:4 | E5:4 G5:8 C6:8 E6:4 D6:8 C6:8 | D6:4 C6:8 Bb5:8 A5:4 G5:4 | G5:2. r:4 |";
const char* kThemeCClose =
    "A5:4 C6:8 A5:8 G5:4 F5:4 | E5:4. F5:8 G5:2 | F5:8 G5:8 A5:8 Bb5:8 C6:4 A5:4 | D6:2 F6:2 |"
    "E6:4 D6:8 C6:8 Bb5:4 A5:4 | G5:4 A5:8 Bb5:8 C6:2 | D6:8 C6:8 Bb5:8 A5:8 G5:4 E5:4 | F5:2. r:4 |";
// The heroic theme, over G minor and E flat.
const char* kThemeD =
    "G5:4. D5:8 G5:4 A5:4 | Bb5:4. A5:8 G5:4 Eb5:4 | F5:4. C5:8 F5:4 G5:4 | A5:2 F5:4 D5:4 |"
    "G5:4. D5:8 G5:4 Bb5:4 | Eb6:4. D6:8 C6:4 Bb5:4 | A5:4 C#6:4 E6:4 A5:4 | A5:2. r:4 |";
const char* kThemeDClose =
    "G5:4. D5:8 G5:4 A5:4 | Bb5:4. C6:8 D6:4 Eb6:4 | F6:4. Eb6:8 D6:4 C6:4 | D6:2 A5:2 |"
    "Bb5:4 A5:8 G5:8 D6:4 G5:4 | Eb6:4 D6:8 C6:8 Bb5:4 G5:4 | A5:8 G5:8 F5:8 E5:8 C#5:4 E5:4 | D5:2. r:4 |";
// Solos in sixteenths: a climbing one and a falling one.
const char* kSoloUp =
    "D5:16 E5 F5 A5 D6 A5 F5 E5 D5 F5 A5 D6 F6 D6 A5 F5 | E6:16 D6 C#6 D6 A5 F5 D5 F5 A5:8 D6:8 F6:4 |"
    "D6:16 C6 Bb5 F5 D5 F5 Bb5 D6 F6 D6 Bb5 F5 D5 F5 Bb5 C6 | D6:8 F6:8 D6:8 Bb5:8 F5:4 Bb5:4 |"
    "E5:16 G5 C6 E6 G6 E6 C6 G5 E5 G5 C6 E6 G6:4 | F6:16 E6 D6 C6 Bb5 A5 G5 F5 E5:8 G5:8 C6:4 |"
    "C#6:16 E6 A6 E6 C#6 A5 E5 A5 C#6 E6 G6 E6 C#6 A5 G5 E5 | A5:8 G5:8 E5:8 C#5:8 A5:2 |";
const char* kSoloDown =
    "A5:16 D6 F6 A6 G6 F6 E6 D6 C#6 D6 E6 F6 E6 D6 C6 A5 | G5:16 C6 E6 G6 F6 E6 D6 C6 B5 C6 D6 E6 D6 C6 G5 E5 |"
    "F5:16 Bb5 D6 F6 E6 D6 C6 Bb5 A5 Bb5 C6 D6 C6 Bb5 F5 D5 | E5:16 A5 C#6 E6 D6 C#6 B5 A5 G5:8 A5:8 E5:4 |"
    "D6:8 F6:8 A6:4 G6:16 F6 E6 D6 C#6:8 D6:8 | C6:8 E6:8 G6:4 F6:16 E6 D6 C6 B5:8 C6:8 |"
    "Bb5:8 D6:8 F6:4 E6:16 D6 C6 Bb5 A5:8 Bb5:8 | C#6:4 E6:4 A6:2 |";
// The piano's song for the interlude, and its second half.
const char* kSong =
    "A4:2 D5:4 E5:4 | F5:2. D5:4 | E5:4 G5:4 C5:4 E5:4 | F5:1 |"
    "D5:2 F5:4 Bb5:4 | A5:2 G5:4 Bb4:4 | C#5:2 E5:4 A5:4 | F5:2. r:4 |";
const char* kSongAnswer =
    "D5:2 F5:4 Bb5:4 | A5:2. C5:4 | Bb4:4 D5:4 G5:4 F5:4 | F5:2 E5:2 |"
    "Eb5:2 G5:4 Bb5:4 | D6:2 F5:4 Bb5:4 | A5:2 C#5:4 E5:4 | A5:1 |";
// A's head in sequence, down the circle of fifths.
const char* kDevelopment =
    "G5:8 Bb5:8 D6:4 C6:8 Bb5:8 A5:4 | E5:8 G5:8 C6:4 Bb5:8 A5:8 G5:4 | F5:8 A5:8 C6:4 Bb5:8 A5:8 G5:4 |"
    "D5:8 F5:8 Bb5:4 A5:8 G5:8 F5:4 | Eb5:8 G5:8 Bb5:4 A5:8 G5:8 F5:4 | E5:8 A5:8 C#6:4 E6:4 C#6:4 |"
    "D6:4. C6:8 A5:4 F5:4 | D5:2. r:4 |";
// Long notes under the last A.
const char* kCounter = "A4:1 | F4:1 | G4:1 | E4:1 | A4:1 | F4:1 | D4:2 G4:2 | E4:2 C#4:2 |";

// --- accompaniment patterns, one bar each, over chord tones -------------------

const std::map<std::string, const char*> kBass = {
    {"drive", "R:8 R O R R R O R"},       {"pump", "R:8 R R R R R R R"},
    {"sync", "R:8. R:16 r:8 R:8 O:8 R:8 F:8 R:8"}, {"half", "R:2 F:2"},
    {"walk", "R:4 F:4 O:4 F:4"},          {"gallop", "R:8 R:16 R:16 O:8 R:16 R:16 R:8 R:16 R:16 F:8 R:8"},
};
const std::map<std::string, const char*> kStrings = {
    {"arp", "R:8 T F O F T R T"},   {"pad", "R+T+F:1"}, {"swell", "R+T+F:2 R+T+F+O:2"},
    {"trem", "T:16 F T F T F T F O F O F O F T F"}, {"stab", "R+T+F:8 r:8 r:4 R+T+F:8 r:8 r:4"},
};
const std::map<std::string, const char*> kGuitar = {
    {"chug", "R+F:4. R+F:8 r:8 R+F:8 R+F:4"}, {"palm", "R+F:8 R+F R+F R+F R+F R+F R+F R+F"},
    {"offbeat", "r:8 R+F+O:8 r:8 R+F+O:8 r:8 R+F+O:8 r:8 R+F+O:8"}, {"hold", "R+F+O:1"},
    {"gallop", "R+F:8 R+F:16 R+F:16 R+F:8 R+F:16 R+F:16 R+F:8 R+F:16 R+F:16 R+F:4"},
};
// General MIDI drums: C2 kick, D2 snare, F#2 closed hat, D#3 ride, C#3 crash,
// F2 A2 B2 D3 toms.
const std::map<std::string, const char*> kDrums = {
    {"rock", "C2+F#2:8 F#2 D2+F#2 C2+F#2 C2+F#2 F#2 D2+F#2 F#2"},
    {"sparse", "C2+F#2:8 F#2 F#2 F#2 C2+F#2 F#2 F#2 F#2"},
    {"half", "C2+F#2:8 F#2 F#2 F#2 D2+F#2 F#2 C2+F#2 F#2"},
    {"ride", "C2+D#3:8 D#3 D2+D#3 D#3 C2+D#3 C2+D#3 D2+D#3 D#3"},
    {"floor", "C2+F#2:8 F#2 C2+D2+F#2 F#2 C2+F#2 F#2 C2+D2+F#2 F#2"},
    {"double", "C2+F#2:16 C2 C2+F#2 C2 D2+F#2 C2 C2+F#2 C2 C2+F#2 C2 C2+F#2 C2 D2+F#2 C2 C2+F#2 C2"},
    {"quiet", "C2:4 r:4 D2:4 r:4"},
    {"none", "r:1"},
};
const char* kFill = "C2+F#2:8 F#2 D2+F#2 C2 D2:16 D2 D2 D2 D3 D3 B2 A2";
const char* kFillToms = "D3:16 D3 B2 B2 A2 A2 F2 F2 D2 D2 D2 D2 C2+C#3:4";
const char* kRoll = "D2:16 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2";

// The melodic instruments: which track carries a section's tune.
enum Lead { kSquare, kSaw, kBrass, kDistortion, kPiano, kViolins, kNone };

struct Section {
    int transpose;                    // semitones from D minor
    std::vector<std::string> chords;  // one per bar, in D minor terms
    const char* tune;                 // nullptr: no tune
    Lead lead;
    const char* bass;
    const char* strings;
    const char* guitar;               // nullptr: the guitar rests
    const char* drums;
    int fill;                         // -1, or the bar that ends with a fill
    int level;                        // added to every velocity: the dynamic arc
    const char* counter = nullptr;    // a second line, on the brass
};

const std::vector<std::string> kChordsA = {"Dm", "Bb", "C", "Am", "Dm", "Bb", "Gm", "A"};
const std::vector<std::string> kChordsAClose = {"Dm", "Bb", "C", "Am", "Dm", "Bb", "Gm", "Dm"};
const std::vector<std::string> kChordsB = {"Bb", "C", "Dm", "Dm", "Gm", "C", "F", "A"};
const std::vector<std::string> kChordsBAnswer = {"Bb", "C", "Dm", "Dm", "Gm", "C", "F", "C"};
const std::vector<std::string> kChordsBridge = {"Gm", "Gm", "Dm", "Dm", "Bb", "C", "A", "A"};
const std::vector<std::string> kChordsC = {"F", "C", "Dm", "Bb", "F", "C", "Bb", "C"};
const std::vector<std::string> kChordsCClose = {"F", "C", "Dm", "Bb", "Gm", "C", "C", "F"};
const std::vector<std::string> kChordsD = {"Gm", "Eb", "F", "Dm", "Gm", "Eb", "A", "A"};
const std::vector<std::string> kChordsDClose = {"Gm", "Eb", "F", "Dm", "Gm", "Eb", "A", "Dm"};
const std::vector<std::string> kChordsSoloUp = {"Dm", "Dm", "Bb", "Bb", "C", "C", "A", "A"};
const std::vector<std::string> kChordsSoloDown = {"Dm", "C", "Bb", "A", "Dm", "C", "Bb", "A"};
const std::vector<std::string> kChordsSong = {"Dm", "Gm", "C", "F", "Bb", "Gm", "A", "Dm"};
const std::vector<std::string> kChordsSongAnswer = {"Bb", "F", "Gm", "Dm", "Eb", "Bb", "A", "A"};
const std::vector<std::string> kChordsDevelopment = {"Gm", "C", "F", "Bb", "Eb", "A", "Dm", "Dm"};
const std::vector<std::string> kChordsIntro = {"Dm", "Dm", "Bb", "C", "Dm", "Dm", "Bb", "A"};
const std::vector<std::string> kChordsBuild = {"Bb", "Bb", "C", "C", "Dm", "Dm", "A", "A"};
const std::vector<std::string> kChordsPedal = {"A", "A", "A", "A", "Bb", "Bb", "A", "A"};
const std::vector<std::string> kChordsOutro = {"Dm", "Bb", "C", "A", "Dm", "Bb", "A", "Dm"};

// The road through the piece. Sixteen-bar thoughts are two eight-bar sections.
const std::vector<Section> kRoad = {
    // Opening, in D minor.
    {0, kChordsIntro, nullptr, kNone, "pump", "arp", nullptr, "sparse", 7, -10},
    {0, kChordsA, kThemeA, kSquare, "drive", "arp", "chug", "rock", 7, 0},
    {0, kChordsAClose, kThemeAClose, kSquare, "drive", "arp", "chug", "rock", -1, 0},
    {0, kChordsB, kThemeB, kSquare, "sync", "stab", "palm", "rock", -1, 2},
    {0, kChordsBAnswer, kThemeBAnswer, kSaw, "sync", "arp", "palm", "rock", 7, 2},
    {0, kChordsBridge, kBridge, kViolins, "half", "swell", "hold", "half", 7, -4},
    // The brass theme in F major.
    {0, kChordsC, kThemeC, kBrass, "walk", "arp", "offbeat", "floor", -1, 4},
    {0, kChordsCClose, kThemeCClose, kBrass, "walk", "trem", "offbeat", "floor", 7, 6},
    // Breakdown and build.
    {0, kChordsSong, kSong, kPiano, "half", "pad", nullptr, "quiet", -1, -16},
    {0, kChordsPedal, nullptr, kNone, "pump", "trem", "palm", "double", 7, -4},
    // E minor: the themes again, a new tune on the brass, the guitar's solo.
    {2, kChordsA, kThemeATurns, kDistortion, "gallop", "arp", "gallop", "rock", 7, 4},
    {2, kChordsAClose, kThemeAClose, kSaw, "drive", "stab", "chug", "ride", -1, 2},
    {2, kChordsD, kThemeD, kBrass, "drive", "swell", "chug", "floor", -1, 6},
    {2, kChordsDClose, kThemeDClose, kBrass, "gallop", "trem", "palm", "floor", 7, 8},
    {2, kChordsSoloUp, kSoloUp, kDistortion, "pump", "pad", "palm", "double", -1, 6},
    {2, kChordsSoloDown, kSoloDown, kDistortion, "sync", "pad", "offbeat", "rock", 7, 6},
    {2, kChordsB, kThemeB, kViolins, "walk", "trem", "offbeat", "ride", 7, 0},
    {2, kChordsBridge, kBridge, kSquare, "half", "swell", "hold", "half", 7, -2},
    // Interlude: the piano's song, whole, back in D minor.
    {0, kChordsSong, kSong, kPiano, "half", "pad", nullptr, "none", -1, -20},
    {0, kChordsSongAnswer, kSongAnswer, kPiano, "walk", "swell", nullptr, "quiet", -1, -14},
    {0, kChordsBuild, nullptr, kNone, "pump", "trem", "hold", "half", 7, -8},
    // G minor (a fourth below): B and the brass theme move, then the development.
    {-7, kChordsB, kThemeB, kSaw, "drive", "arp", "chug", "rock", -1, 0},
    {-7, kChordsBAnswer, kThemeBAnswer, kSquare, "gallop", "stab", "gallop", "floor", 7, 2},
    {-7, kChordsC, kThemeC, kViolins, "walk", "trem", "offbeat", "ride", -1, 0},
    {-7, kChordsCClose, kThemeCClose, kBrass, "walk", "arp", "offbeat", "ride", 7, 2},
    {0, kChordsDevelopment, kDevelopment, kSquare, "sync", "stab", "palm", "rock", 7, 4},
    // A breath, then the last climb, in D minor.
    {0, kChordsSongAnswer, kSongAnswer, kViolins, "half", "pad", nullptr, "quiet", -1, -12},
    {0, kChordsPedal, nullptr, kNone, "gallop", "swell", "gallop", "floor", 7, 0},
    {0, kChordsBridge, kBridge, kBrass, "pump", "trem", "palm", "floor", 7, 4},
    {0, kChordsA, kThemeATurns, kSquare, "drive", "arp", "chug", "rock", -1, 6, kCounter},
    {0, kChordsSoloDown, kSoloDown, kSaw, "gallop", "trem", "gallop", "double", 7, 6},
    {0, kChordsD, kThemeD, kBrass, "drive", "swell", "chug", "floor", -1, 8},
    {0, kChordsDClose, kThemeDClose, kBrass, "gallop", "trem", "palm", "floor", 7, 10},
    {0, kChordsSoloUp, kSoloUp, kSquare, "pump", "arp", "palm", "double", -1, 8},
    {0, kChordsSoloUp, kThemeABroad, kViolins, "pump", "trem", "hold", "double", 7, 10, kThemeABroad},
    {0, kChordsCClose, kThemeCClose, kBrass, "walk", "arp", "offbeat", "floor", 7, 10},
    {0, kChordsA, kThemeA, kDistortion, "drive", "arp", "chug", "rock", -1, 8},
    {0, kChordsOutro, nullptr, kNone, "drive", "swell", "chug", "rock", 6, 4},
};

}  // namespace

Song battleTheme() {
    Song song;
    song.name = "Flock Raid";
    song.bpm = 148;
    // name, channel, General MIDI program, volume, pan, reverb, chorus
    song.tracks = {
        {"Square lead", 0, 80, 84, 64, 50, 20, {}},  {"Guitar", 1, 29, 70, 40, 40, 0, {}},
        {"Strings", 2, 48, 76, 88, 50, 0, {}},      {"Bass", 3, 38, 100, 64, 20, 0, {}},
        {"Drums", 9, 0, 100, 64, 30, 0, {}},        {"Saw lead", 4, 81, 76, 70, 50, 20, {}},
        {"Brass", 5, 61, 88, 58, 60, 0, {}},        {"Lead guitar", 6, 30, 80, 76, 50, 10, {}},
        {"Piano", 7, 0, 96, 64, 70, 0, {}},         {"Violins", 8, 40, 90, 52, 70, 0, {}},
    };
    // Tracks of the tune, by Lead.
    const int leadTrack[] = {0, 5, 6, 7, 8, 9};
    const int leadVelocity[] = {92, 86, 94, 88, 76, 84};
    const double leadGate[] = {0.9, 0.85, 0.92, 0.95, 0.97, 0.97};

    const int bar = 4 * kTicksPerQuarter;
    int tick = 0;
    bool first = true;
    for (const Section& s : kRoad) {
        const int bars = int(s.chords.size());
        auto voice = [&](int track, int velocity, double gate, int transpose) {
            Voice v{song.tracks[size_t(track)], tick, velocity + s.level, gate};
            v.transpose = transpose;
            return v;
        };
        if (s.tune) {
            const int t = s.lead;
            voice(leadTrack[t], leadVelocity[t], leadGate[t], s.transpose).play(s.tune);
        }
        if (s.counter) voice(6, 70, 0.95, s.transpose - 12).play(s.counter);
        Voice bass = voice(3, 96, 0.7, s.transpose);
        Voice strings = voice(2, 64, std::string(s.strings) == "pad" || std::string(s.strings) == "swell" ? 0.97 : 0.45,
                              s.transpose);
        Voice guitar = voice(1, 78, 0.85, s.transpose);
        Voice drums = voice(4, 98, 0.5, 0);
        for (int b = 0; b < bars; ++b) {
            const std::string& c = s.chords[size_t(b)];
            bass.play(chordBar(c, kBass.at(s.bass), 2));
            strings.play(chordBar(c, kStrings.at(s.strings), 4));
            if (s.guitar) guitar.play(chordBar(c, kGuitar.at(s.guitar), 3));
            const std::string groove = s.drums;
            if (b == s.fill) drums.play(groove == "double" ? kRoll : (b == bars - 1 && s.level >= 6 ? kFillToms : kFill));
            else if (b == 0 && !first && groove != "none" && groove != "quiet")
                drums.play(std::string("C#3+") + kDrums.at(s.drums));
            else drums.play(kDrums.at(s.drums));
        }
        tick += bars * bar;
        first = false;
    }
    // A last D under a crash, and the tracks end together.
    Voice{song.tracks[3], tick, 100, 0.95}.play("D2:1");
    Voice{song.tracks[2], tick, 70, 0.95}.play("D4+F4+A4+D5:1");
    Voice{song.tracks[1], tick, 80, 0.95}.play("D3+A3+D4:1");
    Voice{song.tracks[6], tick, 90, 0.95}.play("D5+A5:1");
    Voice{song.tracks[4], tick, 110, 0.5}.play("C2+C#3:1");
    song.lengthTicks = tick + bar;
    return song;
}

}  // namespace midi
