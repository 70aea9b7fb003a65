// The shipped music, read back as a player reads it: well-formed Standard MIDI
// Files of the promised length, General MIDI instruments, every note closed,
// all tracks ending together so that looping keeps time, and long pieces that
// are long because they go somewhere, not because they repeat themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// readMidi fills this in. A non-empty error means parsing stopped there and the other fields are
// only partly filled.
struct MidiSummary {
    int format = -1, division = 0, tracks = 0;
    std::vector<long> trackEnds;  // tick of each End of Track
    // This is the Standard MIDI File default (120 quarters a minute) when no tempo event is
    // present. A later tempo or time-signature event overwrites the earlier one, so the last one
    // read wins.
    long usPerQuarter = 500000;
    int beatsPerBar = 4;
    std::vector<std::vector<long>> notes;  // {tick, channel, key} of every note-on
    std::set<int> channelsWithNotes, channelsWithProgram;
    int noteOns = 0;
    int notesLeftSounding = 0;
    long lastNoteOff = 0;
    std::string error;
};

// Reads n bytes as a big-endian number, so 00 00 01 E0 gives 480. at() throws out_of_range on a
// short file, and readMidi catches that as an error.
std::uint32_t be(const std::string& s, size_t at, int n) {
    std::uint32_t v = 0;
    for (int k = 0; k < n; ++k) v = v << 8 | std::uint8_t(s.at(at + size_t(k)));
    return v;
}

MidiSummary readMidi(const std::string& path) {
    MidiSummary m;
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string b = ss.str();
    try {
        // The header chunk's length field must be exactly 6.
        if (b.compare(0, 4, "MThd") != 0 || be(b, 4, 4) != 6) throw std::runtime_error("no header");
        m.format = int(be(b, 8, 2));
        m.tracks = int(be(b, 10, 2));
        m.division = int(be(b, 12, 2));
        size_t at = 14;
        for (int t = 0; t < m.tracks; ++t) {
            if (b.compare(at, 4, "MTrk") != 0) throw std::runtime_error("missing track");
            // end comes from the chunk's own length field, and the event loop below must land on
            // it exactly.
            const size_t end = at + 8 + be(b, at + 4, 4);
            at += 8;
            long tick = 0;
            bool ended = false;
            // The count is kept per channel and key, so overlapping notes on the same key balance
            // out. Channel 9, key 36 uses slot 9*128+36 = 1188.
            std::map<int, int> sounding;  // channel * 128 + key -> count
            while (at < end) {
                std::uint32_t delta = 0;
                std::uint8_t c;
                // A variable-length quantity carries 7 bits per byte, and a set high bit means
                // more bytes follow: 81 40 gives 1<<7 + 0x40 = 192.
                do {
                    c = std::uint8_t(b.at(at++));
                    delta = delta << 7 | (c & 0x7F);
                } while (c & 0x80);
                tick += long(delta);
                const std::uint8_t status = std::uint8_t(b.at(at++));
                // A data byte in place of a status byte would be running status, which this reader
                // rejects.
                if (status < 0x80) throw std::runtime_error("running status is not written by us");
                if (status == 0xFF) {
                    const int type = std::uint8_t(b.at(at++));
                    std::uint32_t len = 0;
                    do {
                        c = std::uint8_t(b.at(at++));
                        len = len << 7 | (c & 0x7F);
                    } while (c & 0x80);
                    if (type == 0x51) m.usPerQuarter = long(be(b, at, 3));
                    if (type == 0x58) m.beatsPerBar = std::uint8_t(b.at(at));
                    if (type == 0x2F) {
                        ended = true;
                        m.trackEnds.push_back(tick);
                    }
                    // Every meta event is skipped by its stated length, whatever its type.
                    at += len;
                    continue;
                }
                const int kind = status & 0xF0, ch = status & 0x0F;
                // Program change and channel pressure carry one data byte; every other channel
                // message here is read as two.
                if (kind == 0xC0 || kind == 0xD0) {
                    if (kind == 0xC0) m.channelsWithProgram.insert(ch);
                    at += 1;
                    continue;
                }
                const int key = std::uint8_t(b.at(at)), vel = std::uint8_t(b.at(at + 1));
                at += 2;
                // A note-on with velocity 0 counts as a note-off.
                if (kind == 0x90 && vel > 0) {
                    ++sounding[ch * 128 + key];
                    ++m.noteOns;
                    m.notes.push_back({tick, ch, key});
                    m.channelsWithNotes.insert(ch);
                } else if (kind == 0x80 || kind == 0x90) {
                    // A note-off that drives its count below zero has no matching note-on.
                    if (--sounding[ch * 128 + key] < 0) throw std::runtime_error("note off without on");
                    m.lastNoteOff = std::max(m.lastNoteOff, tick);
                }
            }
            // The track must hold an End of Track and consume exactly its chunk's bytes.
            if (!ended || at != end) throw std::runtime_error("track does not end cleanly");
            for (const auto& [k, n] : sounding) m.notesLeftSounding += n;
        }
        if (at != b.size()) throw std::runtime_error("bytes after the last track");
    } catch (const std::exception& e) {
        m.error = e.what();
    }
    return m;
}

TEST(MusicFiles, AreWellFormedLongEnoughAndLoopInTime) {
    const struct {
        const char* file;
        double minSeconds;
    } pieces[] = {{"main.mid", 180}, {"ploon.mid", 480}};
    for (const auto& p : pieces) {
        SCOPED_TRACE(p.file);
        MidiSummary m = readMidi(std::string(VORLA_SOURCE_DIR) + "/data/BGM/" + p.file);
        ASSERT_EQ(m.error, "");
        EXPECT_EQ(m.format, 1);
        EXPECT_GT(m.division, 0);
        ASSERT_EQ(int(m.trackEnds.size()), m.tracks);
        for (long end : m.trackEnds) EXPECT_EQ(end, m.trackEnds.front()) << "tracks end together";
        // Ticks divided by division give quarters, and quarters times microseconds per quarter
        // give the time. 172800 ticks at division 480 and 500000 µs is 360 quarters × 0.5 s = 180
        // s.
        const double seconds = double(m.trackEnds.front()) / m.division * m.usPerQuarter / 1e6;
        EXPECT_GE(seconds, p.minSeconds);
        std::cout << "[ measured ] " << p.file << ": " << seconds << " s\n";
        EXPECT_GT(m.noteOns, 100);
        EXPECT_EQ(m.notesLeftSounding, 0);
        EXPECT_LE(m.lastNoteOff, m.trackEnds.front());
        // Every melodic channel chooses its General MIDI instrument.
        for (int ch : m.channelsWithNotes) {
            // Channel 9 is General MIDI percussion, which plays without a program change.
            if (ch != 9) {
                EXPECT_TRUE(m.channelsWithProgram.count(ch)) << "channel " << ch;
            }
        }
    }
}

// The battle piece plays once per game and the title piece once at start-up:
// no eight bars of either, starting at any bar, come back note for note.
TEST(MusicFiles, NoEightBarsAreHeardTwiceAlike) {
    for (const char* file : {"main.mid", "ploon.mid"}) {
        SCOPED_TRACE(file);
        MidiSummary m = readMidi(std::string(VORLA_SOURCE_DIR) + "/data/BGM/" + file);
        ASSERT_EQ(m.error, "");
        ASSERT_FALSE(m.trackEnds.empty());
        // One bar in ticks uses the last time signature read, for example 480 × 4 = 1920.
        const long bar = long(m.division) * m.beatsPerBar;
        const long bars = m.trackEnds.front() / bar;
        // Sorting by tick, then channel, then key makes each bar's text independent of track
        // order.
        std::sort(m.notes.begin(), m.notes.end());
        // Each bar as text: its notes relative to the bar's start.
        std::vector<std::string> barText(size_t(bars + 1));
        for (const auto& n : m.notes) {
            const long b = n[0] / bar;
            // A note at tick 2000 with 1920-tick bars lands in bar 1 at offset 80.
            barText[size_t(b)] += std::to_string(n[0] % bar) + "/" + std::to_string(n[1]) + "/" +
                                  std::to_string(n[2]) + " ";
        }
        std::map<std::string, long> seen;  // eight bars of music -> where they start
        // Only windows of eight whole bars are compared, starting at every bar in turn.
        for (long start = 0; start + 8 <= bars; ++start) {
            std::string window;
            for (long b = start; b < start + 8; ++b) window += barText[size_t(b)] + "|";
            // emplace fails on text already seen, and it then points at the window's first
            // occurrence.
            auto [it, fresh] = seen.emplace(window, start);
            EXPECT_TRUE(fresh) << "bars " << start + 1 << " to " << start + 8 << " repeat bars " << it->second + 1
                               << " to " << it->second + 8;
            // The loop stops at the first repeat, because overlapping windows after it would
            // mostly report the same repetition again.
            if (!fresh) break;
        }
    }
}

}  // namespace
