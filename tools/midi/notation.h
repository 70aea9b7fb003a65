// Note data as text, one token per note:
//   C4:4      middle C, a quarter note (1 whole, 2 half, 4, 8, 16; "4." dotted)
//   F#5:8     sharps with '#', flats with 'b' (Bb3)
//   D3+A3:2   notes sounding together
//   r:4       a rest
//   >E5:8     an accented note
//   |         a bar line: checked to fall on a whole bar
// A token without ":length" keeps the previous length.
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

    // Appends the notes; throws std::runtime_error naming the bad token.
    void play(const std::string& text);
    // Skips ahead by whole bars of silence.
    void rest(int bars) { tick += bars * beatsPerBar * kTicksPerQuarter; }
};

int keyNumber(const std::string& name);  // "C4" -> 60; throws on bad names

}  // namespace midi
