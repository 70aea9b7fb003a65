// The Standard MIDI File check; see midi_check.h.
#include "sound/midi_check.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>

namespace vorla {

namespace {

// Thrown only while reading tracks; midiProblem catches it and prefixes its message.
struct Bad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Big-endian: bytes 00 00 01 E0 give 480; the caller must know n bytes exist from at.
std::uint32_t be(const std::string& b, size_t at, int n) {
    std::uint32_t v = 0;
    for (int k = 0; k < n; ++k) v = v << 8 | std::uint8_t(b[at + size_t(k)]);
    return v;
}

// One Piece gathers all tracks: notes summed, endTick the latest, tempos merged by tick, a later
// track overwriting an equal tick.
struct Piece {
    int notes = 0;
    std::uint64_t endTick = 0;
    std::map<std::uint64_t, std::uint32_t> tempos;  // tick -> microseconds per quarter
};

// Reads a variable-length quantity (at most four bytes) that must end before `end`.
std::uint32_t varLen(const std::string& b, size_t& at, size_t end) {
    // Seven bits per byte, high bit meaning more follow: 81 00 gives 128; at is advanced past the
    // bytes read.
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
        if (at >= end) throw Bad("an event runs past its track");
        const std::uint8_t c = std::uint8_t(b[at++]);
        v = v << 7 | (c & 0x7F);
        if (!(c & 0x80)) return v;
    }
    throw Bad("a length of more than four bytes");
}

void readTrack(const std::string& b, size_t at, size_t end, Piece& piece) {
    // Ticks and running status start afresh in each track.
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (at < end) {
        tick += varLen(b, at, end);
        if (at >= end) throw Bad("an event runs past its track");
        std::uint8_t status = std::uint8_t(b[at]);
        if (status & 0x80) {
            ++at;
        } else if (running) {
            status = running;  // running status: the data bytes follow at once
        } else {
            throw Bad("an event without a status");
        }
        if (status == 0xFF) {
            if (at >= end) throw Bad("an event runs past its track");
            const std::uint8_t type = std::uint8_t(b[at++]);
            const std::uint32_t length = varLen(b, at, end);
            if (length > end - at) throw Bad("an event runs past its track");
            // A tempo of 0 is stored as 1.
            if (type == 0x51 && length == 3) piece.tempos[tick] = std::max<std::uint32_t>(1, be(b, at, 3));
            at += length;
            // Meta and system exclusive events cancel running status, so a data byte right after
            // one throws.
            running = 0;
            // End of track stops reading even when bytes remain in the chunk.
            if (type == 0x2F) break;  // end of track
        } else if (status == 0xF0 || status == 0xF7) {
            const std::uint32_t length = varLen(b, at, end);
            if (length > end - at) throw Bad("an event runs past its track");
            at += length;
            running = 0;
        } else if (status >= 0xF0) {
            throw Bad("a system message that has no place in a file");
        } else {
            // Program change (Cx) and channel pressure (Dx) carry one data byte, every other
            // channel message two.
            const size_t size = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            if (end - at < size) throw Bad("an event runs past its track");
            for (size_t k = 0; k < size; ++k)
                if (std::uint8_t(b[at + k]) & 0x80) throw Bad("a data byte out of range");
            // A note-on with velocity 0 acts as a note-off and is not counted.
            if ((status & 0xF0) == 0x90 && b[at + 1] != 0) ++piece.notes;
            at += size;
            running = status;
        }
        piece.endTick = std::max(piece.endTick, tick);
    }
}

// Seconds from the start to `endTick`, following the tempo changes.
double lengthSeconds(const Piece& piece, std::uint16_t division) {
    if (division & 0x8000) {
        // For 0xE728 the high byte as int8 is -25, so 25 frames of 40 ticks each: 1000 ticks a
        // second.
        const int framesPerSecond = -std::int8_t(division >> 8);
        return double(piece.endTick) / (double(framesPerSecond) * double(division & 0xFF));
    }
    double seconds = 0;
    std::uint64_t tick = 0;
    // Without a tempo event: 500000 microseconds a quarter, so 960 ticks at division 480 last 1
    // second.
    std::uint32_t usPerQuarter = 500000;
    for (const auto& [at, tempo] : piece.tempos) {
        // Tempo changes at or past the last event cannot lengthen the piece.
        if (at >= piece.endTick) break;
        seconds += double(at - tick) * usPerQuarter / 1e6 / division;
        tick = at;
        usPerQuarter = tempo;
    }
    return seconds + double(piece.endTick - tick) * usPerQuarter / 1e6 / division;
}

}  // namespace

std::string midiProblem(const std::string& b) {
    try {
        if (b.empty()) return "the file is empty";
        if (b.size() > kMaxMusicFileBytes) return "the file is too large to be a piece of music";
        // 14 bytes is the 8-byte chunk head plus the 6 header fields read below.
        if (b.size() < 14 || b.compare(0, 4, "MThd") != 0) return "not a Standard MIDI File";
        const std::uint32_t headerLength = be(b, 4, 4);
        // The size check above keeps b.size() - 8 from wrapping.
        if (headerLength < 6 || headerLength > b.size() - 8) return "a damaged MIDI header";
        const std::uint16_t format = std::uint16_t(be(b, 8, 2));
        const std::uint16_t tracks = std::uint16_t(be(b, 10, 2));
        const std::uint16_t division = std::uint16_t(be(b, 12, 2));
        if (format > 2) return "an unknown MIDI format";
        if (tracks == 0) return "no tracks";
        if (division == 0) return "no time division";
        if (division & 0x8000) {
            const int fps = -std::int8_t(division >> 8);
            if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || (division & 0xFF) == 0)
                return "a damaged time division";
        }

        Piece piece;
        int found = 0;
        // Tracks start after the header's declared length, so a longer header is skipped whole.
        size_t at = 8 + headerLength;
        while (found < tracks) {
            if (b.size() - at < 8) return "a track is missing or cut short";
            const std::uint32_t length = be(b, at + 4, 4);
            // Each length is checked against what remains, so at never passes the end.
            if (length > b.size() - at - 8) return "a track is missing or cut short";
            // Only MTrk chunks count toward the declared number of tracks.
            if (b.compare(at, 4, "MTrk") == 0) {
                readTrack(b, at + 8, at + 8 + length, piece);
                ++found;
            }
            at += 8 + size_t(length);  // other chunks are skipped, as readers do
        }
        if (piece.notes == 0) return "no notes";
        if (lengthSeconds(piece, division) < kShortestPieceSeconds) return "the piece ends at once";
        return {};
    } catch (const Bad& e) {
        return std::string("a damaged track: ") + e.what();
    }
}

}  // namespace vorla
