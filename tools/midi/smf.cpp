// Encoding songs as Standard MIDI Files.
#include "smf.h"

#include <algorithm>
#include <stdexcept>

namespace midi {

namespace {

// Writes v as a MIDI variable-length quantity: seven bits per byte, most significant group first,
// with the high bit set on every byte but the last. For example, 480 gives 0x83 0x60, and five
// bytes are enough for any 32-bit value.
void varLen(std::string& out, std::uint32_t v) {
    char bytes[5];
    int n = 0;
    bytes[n++] = char(v & 0x7F);
    while (v >>= 7) bytes[n++] = char(0x80 | (v & 0x7F));
    while (n) out += bytes[--n];
}

// Big-endian, as every SMF chunk length and header field is.
void be32(std::string& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out += char((v >> s) & 0xFF);
}
void be16(std::string& out, unsigned v) {
    out += char((v >> 8) & 0xFF);
    out += char(v & 0xFF);
}

// One timed message; tick is absolute here and becomes a delta only inside encodeTrack.
struct Event {
    int tick;
    int order;  // at the same tick: controls, then note-offs, then note-ons
    std::string bytes;
};

std::string chunk(const char* type, const std::string& body) {
    std::string out = type;
    be32(out, std::uint32_t(body.size()));
    return out + body;
}

// Sorts by tick, then order, keeping push order for equal keys, turns absolute ticks into deltas,
// and closes with the end-of-track meta event at endTick so every track ends on the same tick; no
// event may lie past endTick.
std::string encodeTrack(std::vector<Event> events, int endTick) {
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::string body;
    int now = 0;
    for (const Event& e : events) {
        varLen(body, std::uint32_t(e.tick - now));
        body += e.bytes;
        now = e.tick;
    }
    varLen(body, std::uint32_t(endTick - now));
    body += "\xFF\x2F";
    body += '\0';
    return chunk("MTrk", body);
}

// Meta event layout: 0xFF, the type, a variable-length size, then the data.
std::string meta(int type, const std::string& data) {
    std::string out;
    out += char(0xFF);
    out += char(type);
    varLen(out, std::uint32_t(data.size()));
    return out + data;
}

std::string message(int status, int a, int b) { return {char(status), char(a), char(b)}; }
std::string message(int status, int a) { return {char(status), char(a)}; }

}  // namespace

std::string writeSmf(const Song& song) {
    std::string file;
    std::string header;
    // Format 1, one track more than song.tracks for the conductor, and ticks per quarter as the
    // division.
    be16(header, 1);
    be16(header, unsigned(song.tracks.size() + 1));
    be16(header, kTicksPerQuarter);
    file += chunk("MThd", header);

    // Conductor: name, metre and tempo.
    std::vector<Event> conductor;
    conductor.push_back({0, 0, meta(0x03, song.name)});
    // Time signature data: numerator, denominator as a power of two (2 means quarters), then
    // clocks per click and 32nd notes per quarter.
    std::string metre = {char(song.beatsPerBar), char(2), char(24), char(8)};
    conductor.push_back({0, 0, meta(0x58, metre)});
    // Tempo is microseconds per quarter in three big-endian bytes: 76 bpm gives 60000000 / 76 =
    // 789473.
    std::uint32_t usPerQuarter = std::uint32_t(60000000 / song.bpm);
    std::string tempo = {char(usPerQuarter >> 16), char((usPerQuarter >> 8) & 0xFF), char(usPerQuarter & 0xFF)};
    conductor.push_back({0, 0, meta(0x51, tempo)});
    file += encodeTrack(conductor, song.lengthTicks);

    for (const Track& t : song.tracks) {
        if (t.channel < 0 || t.channel > 15) throw std::runtime_error("bad channel in " + t.name);
        std::vector<Event> ev;
        ev.push_back({0, 0, meta(0x03, t.name)});
        const int ch = t.channel;
        // Channel 9 is percussion, so it gets no program change.
        if (ch != 9) ev.push_back({0, 0, message(0xC0 | ch, t.program)});
        // Controllers 7, 10, 91 and 93 set volume, pan, reverb and chorus at tick 0, ahead of
        // every note.
        ev.push_back({0, 0, message(0xB0 | ch, 7, t.volume)});
        ev.push_back({0, 0, message(0xB0 | ch, 10, t.pan)});
        ev.push_back({0, 0, message(0xB0 | ch, 91, t.reverb)});
        ev.push_back({0, 0, message(0xB0 | ch, 93, t.chorus)});
        for (const Note& n : t.notes) {
            // Every note must end at or before lengthTicks so encodeTrack never gets a negative
            // delta for the end-of-track event.
            if (n.tick < 0 || n.length <= 0 || n.tick + n.length > song.lengthTicks)
                throw std::runtime_error(t.name + ": a note lies outside the song");
            if (n.key < 0 || n.key > 127 || n.velocity < 1 || n.velocity > 127)
                throw std::runtime_error(t.name + ": key or velocity out of range");
            // Note-ons take order 2 and note-offs order 1, so a key that ends and restarts on the
            // same tick is switched off before it sounds again, not after.
            ev.push_back({n.tick, 2, message(0x90 | ch, n.key, n.velocity)});
            ev.push_back({n.tick + n.length, 1, message(0x80 | ch, n.key, 64)});
        }
        file += encodeTrack(ev, song.lengthTicks);
    }
    return file;
}

}  // namespace midi
