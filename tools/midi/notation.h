// Note data as text, one token per note:
//   C4:4      middle C, a quarter note (1 whole, 2 half, 4, 8, 16; "4." dotted)
//   F#5:8     sharps with '#', flats with 'b' (Bb3)
//   D3+A3:2   notes sounding together
//   r:4       a rest
//   >E5:8     an accented note
//   |         a bar line: checked to fall on a whole bar
// A token without ":length" keeps the previous length.
//
// Accompaniment is written once as a pattern over chord tones and laid on
// each chord (chordBar): R root, T third, F fifth, S minor seventh, O octave,
// B the bass (the note after '/' in "C/E", else the root); each ' raises a
// tone an octave and each , lowers it. "R+F:8 r:8 >O:4" on "Dm" in octave 2
// is "D2+A2:8 r:8 >D3:4".
#pragma once

#include <string>

#include "smf.h"

namespace midi {

struct Voice {
    Track& track;
    int tick = 0;        // where the next note starts
    int velocity = 80;
    double gate = 0.92;  // part of each length that sounds (legato near 1, staccato 0.5)
    int beatsPerBar = 4;
    int transpose = 0;   // semitones added to every note (a section in another key)

    // Appends the notes; throws std::runtime_error naming the bad token.
    void play(const std::string& text);
    // Skips ahead by whole bars of silence.
    void rest(int bars) { tick += bars * beatsPerBar * kTicksPerQuarter; }
};

int keyNumber(const std::string& name);  // "C4" -> 60; throws on bad names
std::string noteName(int key);           // 61 -> "C#4"

// One pattern laid on one chord ("Dm", "Bb", "A7", "C/E"). The root sits in
// the given octave, or an octave lower from G upwards, so that every chord of
// a part lies in the same range. Throws on a bad chord or pattern token.
std::string chordBar(const std::string& chord, const std::string& pattern, int octave);

}  // namespace midi
