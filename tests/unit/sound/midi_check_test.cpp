// The check every music file passes before the synthesiser sees it: the
// shipped pieces and a small good file pass, each kind of damage is named.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sound/midi_check.h"
#include "support/fakes.h"

namespace vorla {
namespace {

// be writes the low `bytes` bytes of v most significant first, as MIDI lengths and header fields
// are stored; be(96, 2) gives 0x00 0x60, and be(n, 4) shifts by 24, 16, 8 and then 0.
std::string be(std::uint32_t v, int bytes) {
    std::string out;
    for (int s = (bytes - 1) * 8; s >= 0; s -= 8) out += char((v >> s) & 0xFF);
    return out;
}

// The length is always taken from body.size(), so every chunk built here is consistent; the damage
// cases that need a wrong length write the type and be() by hand.
std::string chunk(const std::string& type, const std::string& body) { return type + be(std::uint32_t(body.size()), 4) + body; }

// The MThd body is six bytes: format, track count and division, two bytes each, so each header is
// 14 bytes in all.
std::string header(int format, int tracks, int division) {
    return chunk("MThd", be(std::uint32_t(format), 2) + be(std::uint32_t(tracks), 2) + be(std::uint32_t(division), 2));
}

// The end-of-track event, the same four bytes writeTinyMidi ends its track with; piece() appends
// it after the events.
const std::string kEnd = std::string("\x00\xFF\x2F\x00", 4);
// A quarter note of middle C (96 ticks a quarter: half a second).
const std::string kNote = std::string("\x00\x90\x3C\x64\x60\x80\x3C\x40", 8);

// piece builds a one-track format-0 file at 96 ticks a quarter, so in most cases built with it
// only the events differ.
std::string piece(const std::string& events) { return header(0, 1, 96) + chunk("MTrk", events + kEnd); }

// A piece passes when midiProblem returns an empty string; the shipped BGM pieces are read from
// the source tree as well as the pieces built here.
TEST(MidiCheckTest, GoodPiecesPass) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"one note", piece(kNote)},
        {"running status", piece(std::string("\x00\x90\x3C\x64\x60\x3C\x00", 7))},
        {"two tracks and a tempo", header(1, 2, 96) + chunk("MTrk", std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7) + kEnd) +
                                       chunk("MTrk", kNote + kEnd)},
        {"an unknown chunk between tracks", header(1, 1, 96) + chunk("XFIH", "abc") + chunk("MTrk", kNote + kEnd)},
        {"SMPTE time", header(0, 1, 0xE728) + chunk("MTrk", std::string("\x00\x90\x3C\x64\x81\x00\x80\x3C\x40", 9) + kEnd)},
        {"a note-off that is a note-on of velocity 0", piece(std::string("\x00\x90\x3C\x64\x60\x90\x3C\x00", 8))},
    };
    for (const auto& c : cases) EXPECT_EQ(midiProblem(c.bytes), "") << c.what;
    for (const char* name : {"main.mid", "ploon.mid"})
        EXPECT_EQ(midiProblem(test::readFile(VORLA_SOURCE_DIR "/data/BGM/" + std::string(name))), "") << name;
}

// Each case only needs a non-empty reason from midiProblem; its wording is not checked.
TEST(MidiCheckTest, DamageIsNamed) {
    // good is 34 bytes: a 14-byte header, 8 bytes of track type and length, then 12 event bytes.
    // Cutting it to 10 stops inside the header body, and dropping its last 3 leaves the track
    // declaring 12 bytes with 9 present.
    const std::string good = piece(kNote);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"garbage", std::string(4096, '\xA5')},
        {"a header alone", header(0, 1, 96)},
        {"a header cut short", good.substr(0, 10)},
        {"header length past the end", "MThd" + be(0xFFFFFFF0u, 4) + std::string(8, '\0')},
        {"format 3", header(3, 1, 96) + chunk("MTrk", kNote + kEnd)},
        {"no tracks declared", header(0, 0, 96)},
        {"a declared track missing", header(1, 2, 96) + chunk("MTrk", kNote + kEnd)},
        {"a track longer than the file", good.substr(0, good.size() - 3)},
        {"a track length near 4 GiB", header(0, 1, 96) + "MTrk" + be(0xFFFFFFFFu, 4) + kNote},
        {"division 0", header(0, 1, 0) + chunk("MTrk", kNote + kEnd)},
        {"a bad SMPTE rate", header(0, 1, 0xEA28) + chunk("MTrk", kNote + kEnd)},
        {"no notes", piece(std::string("\x00\xC0\x00\x60\xB0\x07\x64", 7))},
        {"only silent notes", piece(std::string("\x00\x90\x3C\x00\x60\x80\x3C\x40", 8))},
        {"ends at once", piece(std::string("\x00\x90\x3C\x64\x00\x80\x3C\x40", 8))},
        {"ends almost at once", piece(std::string("\x00\x90\x3C\x64\x01\x80\x3C\x40", 8))},
        {"data without a status", piece(std::string("\x00\x3C\x64", 3))},
        {"a data byte out of range", piece(std::string("\x00\x90\xBC\x64", 4))},
        {"a length of five bytes", piece(std::string("\x80\x80\x80\x80\x00\x90\x3C\x64", 8))},
        {"a meta event past its track", header(0, 1, 96) + chunk("MTrk", kNote + std::string("\x00\xFF\x01\x7F", 4))},
        {"a system message", piece(std::string("\x00\xF2\x00\x00", 4) + kNote)},
        {"too large", good + std::string(kMaxMusicFileBytes, '\0')},
    };
    // c.what names the case whose damage went unreported.
    for (const auto& c : cases) EXPECT_NE(midiProblem(c.bytes), "") << c.what;
}

}  // namespace
}  // namespace vorla
