// A small Standard MIDI File writer (format 1): a conductor track with tempo
// and metre, then one track per instrument.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace midi {

constexpr int kTicksPerQuarter = 480;

struct Note {
    int tick;      // start, in ticks from the beginning
    int length;    // in ticks
    int key;       // MIDI key number, 60 = middle C
    int velocity;  // 1..127
};

struct Track {
    std::string name;
    int channel = 0;  // 0-based; 9 is General MIDI percussion
    int program = 0;  // General MIDI program, 0-based
    int volume = 100, pan = 64, reverb = 40, chorus = 0;
    std::vector<Note> notes;
};

struct Song {
    std::string name;
    int bpm = 120;
    int beatsPerBar = 4;
    int lengthTicks = 0;  // where every track ends: the loop point
    std::vector<Track> tracks;
};

// The whole file. Every track ends exactly at lengthTicks, so a player that
// loops the file loops it in time.
std::string writeSmf(const Song& song);

}  // namespace midi
