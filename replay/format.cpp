// Reading and writing replay files. The reader trusts nothing: every length and
// count is checked against what is left of the file and against fixed limits.
#include "replay/format.h"

#include <cstring>

#include "surface/text_encoding.h"

namespace vorla {

namespace {

const char kMagic[4] = {'V', 'R', 'P', 'L'};

// The keys of play fit in the event's own byte; any other key follows it.
const int kCommonKeys[8] = {0, 37, 38, 39, 40, 90, 88, 16};  // none, arrows, Z, X, Shift

// The search starts at 1 because index 0 means that the key follows in a byte of its own; a key
// missing from the table returns 0.
int commonKeyIndex(int key) {
    for (int i = 1; i < 8; ++i)
        if (kCommonKeys[i] == key) return i;
    return 0;
}

class Writer {
public:
    std::string out;
    // Little-endian base-128 gives seven bits per byte, with the high bit set on all but the last:
    // 300 is written as 0xAC 0x02.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            out += char((v & 0x7F) | 0x80);
            v >>= 7;
        }
        out += char(v);
    }
    void text(const std::string& s) {
        varint(s.size());
        out += s;
    }
    void fixed(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
    }
    void real(double d) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        fixed(bits, 8);
    }
};

// Thrown inside Reader and readCarried and caught only in parseReplay, which turns why into the
// error text.
struct Malformed {
    std::string why;
};

class Reader {
public:
    explicit Reader(const std::string& b) : bytes_(b) {}
    bool atEnd() const { return pos_ == bytes_.size(); }
    // peek and byte throw at the end of the bytes instead of returning a sentinel, so any read
    // past the file becomes a Malformed.
    std::uint8_t peek() const {
        if (pos_ >= bytes_.size()) throw Malformed{"the file ends too early (truncated?)"};
        return std::uint8_t(bytes_[pos_]);
    }
    std::uint8_t byte() {
        if (pos_ >= bytes_.size()) throw Malformed{"the file ends too early (truncated?)"};
        return std::uint8_t(bytes_[pos_++]);
    }
    std::uint64_t varint(std::uint64_t limit, const char* what) {
        std::uint64_t v = 0;
        for (int shift = 0;; shift += 7) {
            // Ten bytes hold any 64-bit value, so an eleventh byte is refused before it is read.
            if (shift > 63) throw Malformed{std::string("a malformed number in ") + what};
            const std::uint8_t b = byte();
            v |= std::uint64_t(b & 0x7F) << shift;
            // For example, 0x80 0x00 would spell 0 in two bytes, and the test below refuses it.
            if (!(b & 0x80)) {
                // One number, one spelling: a replay reads back to its own bytes.
                if (b == 0 && shift > 0) throw Malformed{std::string("a malformed number in ") + what};
                break;
            }
        }
        if (v > limit) throw Malformed{std::string("an impossible value in ") + what};
        return v;
    }
    std::string text(const char* what) {
        const std::size_t n = varint(kMaxReplayText, what);
        // The length is compared with the bytes that are left rather than with pos_ + n, so a huge
        // n cannot wrap around.
        if (n > bytes_.size() - pos_) throw Malformed{"the file ends too early (truncated?)"};
        std::string s = bytes_.substr(pos_, n);
        pos_ += n;
        return s;
    }
    std::uint64_t fixed(int n) {
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= std::uint64_t(byte()) << (8 * i);
        return v;
    }
    double real(const char* what) {
        const std::uint64_t bits = fixed(8);
        double d;
        std::memcpy(&d, &bits, 8);
        // Positions on the window: finite and within a sane distance of it.
        if (!(d > -1e7 && d < 1e7)) throw Malformed{std::string("an impossible value in ") + what};
        return d;
    }

private:
    const std::string& bytes_;
    std::size_t pos_ = 0;
};

// Zigzag keeps small magnitudes short as varints: 0 maps to 0, -1 to 1, 1 to 2 and -2 to 3.
std::uint64_t zigzag(long long v) { return (std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63); }
// This is the inverse: 3 gives 1 ^ -1, which is -2.
long long unzigzag(std::uint64_t v) { return (long long)(v >> 1) ^ -(long long)(v & 1); }

// Flags of one carried shot or star: which parts follow.
enum : std::uint8_t { kHoming = 1, kFlying = 1, kSpeeds = 2, kShotFlying = 4 };

void writeCarried(Writer& w, const CarriedState& c) {
    // The field order must match readCarried exactly, because the bytes carry no tags to find a
    // field by.
    w.varint(std::uint64_t(c.shotMode));
    w.varint(std::uint64_t(c.shotInterval));
    w.varint(std::uint64_t(c.shotTicks));
    w.varint(c.fireReady ? 1 : 0);
    w.varint(std::uint64_t(c.animTicks));
    for (const CarriedShot& s : c.shots) {
        // Speeds are written only when one of them is nonzero, and the reader refuses a speed flag
        // followed by two zeros, so each state has one spelling.
        const bool speeds = s.xspeed != 0 || s.yspeed != 0;
        // The flag byte uses 1 for homing, 2 for speeds and 4 for flying; a shot's speeds come
        // before its position, while a star below writes its position first.
        w.out += char((s.homing ? kHoming : 0) | (speeds ? kSpeeds : 0) | (s.flying ? kShotFlying : 0));
        if (speeds) {
            w.real(s.xspeed);
            w.real(s.yspeed);
        }
        if (s.flying) {
            w.real(s.left);
            w.real(s.top);
        }
    }
    for (const CarriedStar& s : c.stars) {
        const bool speeds = s.speedX != 0 || s.speedY != 0;
        w.out += char((s.flying ? kFlying : 0) | (speeds ? kSpeeds : 0));
        if (s.flying) {
            w.real(s.left);
            w.real(s.top);
        }
        if (speeds) {
            w.real(s.speedX);
            w.real(s.speedY);
        }
    }
    auto flyer = [&w](const CarriedFlyer& f) {
        w.out += char(f.flying ? kFlying : 0);
        if (f.flying) {
            w.real(f.left);
            w.real(f.top);
        }
    };
    for (const CarriedFlyer& f : c.peloraStars) flyer(f);
    for (const CarriedFlyer& f : c.grass) flyer(f);
    for (const CarriedSheep& s : c.sheep) {
        w.out += char(s.flying ? kFlying : 0);
        if (s.flying) {
            w.real(s.left);
            w.real(s.top);
            w.real(s.speed);
        }
    }
}

// Only the shape of the data is checked here; whether a real run can leave
// these values behind is the verifier's question (replay/start_check.h).
CarriedState readCarried(Reader& in) {
    CarriedState c;
    // Counts are capped at 2^62, so they stay positive as long long.
    constexpr std::uint64_t kBig = 1ull << 62;
    c.shotMode = int(in.varint(255, "the shot mode"));
    c.shotInterval = (long long)in.varint(kBig, "the shot interval");
    c.shotTicks = (long long)in.varint(kBig, "the shot count");
    c.fireReady = in.varint(1, "the bullet allowance") != 0;
    c.animTicks = (long long)in.varint(kBig, "the sprite count");
    for (CarriedShot& s : c.shots) {
        const std::uint8_t flags = in.byte();
        // A bit outside the known flags makes the shot malformed rather than being ignored.
        if (flags & ~(kHoming | kSpeeds | kShotFlying)) throw Malformed{"a malformed shot in the start state"};
        s.homing = flags & kHoming;
        if (flags & kSpeeds) {
            s.xspeed = in.real("a shot's speed");
            s.yspeed = in.real("a shot's speed");
            if (s.xspeed == 0 && s.yspeed == 0) throw Malformed{"a malformed shot in the start state"};
        }
        s.flying = flags & kShotFlying;
        if (s.flying) {
            s.left = in.real("a shot's position");
            s.top = in.real("a shot's position");
        }
    }
    for (CarriedStar& s : c.stars) {
        const std::uint8_t flags = in.byte();
        if (flags & ~(kFlying | kSpeeds)) throw Malformed{"a malformed big star in the start state"};
        s.flying = flags & kFlying;
        if (s.flying) {
            s.left = in.real("a big star's position");
            s.top = in.real("a big star's position");
        }
        if (flags & kSpeeds) {
            s.speedX = in.real("a big star's speed");
            s.speedY = in.real("a big star's speed");
            if (s.speedX == 0 && s.speedY == 0) throw Malformed{"a malformed big star in the start state"};
        }
    }
    auto flyer = [&in](CarriedFlyer& f) {
        const std::uint8_t flags = in.byte();
        if (flags & ~kFlying) throw Malformed{"a malformed shot in the start state"};
        f.flying = flags & kFlying;
        if (f.flying) {
            f.left = in.real("a shot's position");
            f.top = in.real("a shot's position");
        }
    };
    for (CarriedFlyer& f : c.peloraStars) flyer(f);
    for (CarriedFlyer& f : c.grass) flyer(f);
    for (CarriedSheep& s : c.sheep) {
        const std::uint8_t flags = in.byte();
        if (flags & ~kFlying) throw Malformed{"a malformed sheep in the start state"};
        s.flying = flags & kFlying;
        if (s.flying) {
            s.left = in.real("a sheep's position");
            s.top = in.real("a sheep's position");
            s.speed = in.real("a sheep's speed");
        }
    }
    return c;
}

}  // namespace

std::string difficultyName(int difficulty) {
    static const char* const kNames[4] = {"Easy", "Normal", "Hard", "Lunatic"};
    return difficulty >= 0 && difficulty <= 3 ? kNames[difficulty] : "";
}

std::string characterName(int character) {
    return character == 1 ? "Tavi" : character == 2 ? "Pelora" : "";
}

// Only the digits of the time count; they are padded with '0' or cut to 14, then split 8 and 6, so
// a time with only eight digits ends up as "<eight digits>-000000-<score>.vrp".
std::string replayFileName(const std::string& time, long long score) {
    std::string digits;
    for (char c : time)
        if (c >= '0' && c <= '9') digits += c;
    digits.resize(14, '0');
    return digits.substr(0, 8) + "-" + digits.substr(8, 6) + "-" + std::to_string(score) + ".vrp";
}

// The count is (ticks - 1) / interval: with an interval of 100, 100 ticks give 0, 101 give 1 and
// 250 give 2; zero or negative ticks give 0.
long long replayDigestCount(long long ticks) { return ticks > 0 ? (ticks - 1) / kDigestInterval : 0; }

std::string encodeReplay(const ReplayFile& r) {
    Writer w;
    w.out.append(kMagic, 4);
    w.varint(std::uint64_t(r.formatVersion));
    w.text(r.gameVersion);
    w.text(r.playerName);
    w.text(r.time);
    w.text(r.ledgerLine);
    w.varint(std::uint64_t(r.start.difficulty));
    w.varint(std::uint64_t(r.start.character));
    w.fixed(r.start.seed, 8);
    w.real(r.start.enemyLeft);
    w.real(r.start.enemyTop);
    w.varint(zigzag(r.start.bombGauge));
    // Files older than format version 2 hold no carried state, and the reader applies the same
    // test.
    if (r.formatVersion >= 2) writeCarried(w, r.start.carried);
    w.varint(zigzag(r.score));
    w.varint(std::uint64_t(r.sheep));
    w.varint(std::uint64_t(r.graze));
    w.varint(std::uint64_t(r.ticks));
    w.varint(r.digests.size());
    for (std::uint32_t d : r.digests) w.fixed(d, 4);
    w.varint(r.events.size());
    for (const ReplayEvent& e : r.events) {
        if (e.kind == ReplayEvent::Ticks) {
            // A tick run is one varint with the kind in its low two bits and the count above them,
            // so a run of 5 is written as 20 | Ticks.
            w.varint(std::uint64_t(e.count) << 2 | ReplayEvent::Ticks);
        } else if (e.kind == ReplayEvent::Blink) {
            w.varint(ReplayEvent::Blink);
        } else {
            const int index = commonKeyIndex(e.key);
            // A key event is one byte: the common-key index in bits 5 to 7, the shift state in
            // bits 2 to 4 and the kind in bits 0 and 1; index 0 is followed by the key's own byte.
            w.out += char(index << 5 | (e.shift & 7) << 2 | e.kind);
            if (!index) w.out += char(e.key & 0xFF);
        }
    }
    return w.out;
}

std::optional<ReplayFile> parseReplay(const std::string& bytes, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<ReplayFile> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (bytes.empty()) return fail("the file is empty");
    // These are checked before any Reader exists, so an empty or foreign file gets its own message
    // rather than a truncation error.
    if (bytes.size() < 4 || std::memcmp(bytes.data(), kMagic, 4) != 0) return fail("not a Vorla replay file");
    ReplayFile r;
    try {
        Reader in(bytes);
        for (int i = 0; i < 4; ++i) in.byte();
        r.formatVersion = int(in.varint(1u << 30, "the format version"));
        if (r.formatVersion < kOldestReplayFormatVersion || r.formatVersion > kReplayFormatVersion)
            return fail("replay format version " + std::to_string(r.formatVersion) +
                        " is not supported (this build reads versions " + std::to_string(kOldestReplayFormatVersion) +
                        " to " + std::to_string(kReplayFormatVersion) + ")");
        r.gameVersion = in.text("the game version");
        r.playerName = in.text("the player name");
        r.time = in.text("the time");
        r.ledgerLine = in.text("the ledger line");
        if (!isValidUtf8(r.gameVersion) || !isValidUtf8(r.playerName) || !isValidUtf8(r.time))
            return fail("a text field of the replay is not valid UTF-8");
        r.start.difficulty = int(in.varint(3, "the difficulty"));
        r.start.character = int(in.varint(2, "the heroine"));
        // The varint limit already keeps the heroine at 2 or below; 0 is refused here.
        if (r.start.character < 1) return fail("the replay names no heroine");
        r.start.seed = in.fixed(8);
        r.start.enemyLeft = in.real("the enemy's position");
        r.start.enemyTop = in.real("the enemy's position");
        // The gauge is read as any 64-bit value and bounded after unzigzag, because a signed range
        // cannot be given as a varint limit.
        const long long gauge = unzigzag(in.varint(~0ull, "the bomb gauge"));
        if (gauge < -1000000 || gauge > 1000000) return fail("an impossible value in the bomb gauge");
        r.start.bombGauge = int(gauge);
        if (r.formatVersion >= 2) r.start.carried = readCarried(in);
        r.score = unzigzag(in.varint(~0ull, "the score"));
        r.sheep = int(in.varint(1u << 30, "the sheep count"));
        r.graze = int(in.varint(1u << 30, "the graze count"));
        r.ticks = (long long)in.varint(std::uint64_t(kMaxReplayTicks), "the tick count");
        // One digest per full hundred ticks before the last, no more and no
        // less: a file cannot claim a long game without carrying its weight.
        const std::uint64_t digests = in.varint(std::uint64_t(kMaxReplayTicks / kDigestInterval), "the digest count");
        if ((long long)digests != replayDigestCount(r.ticks))
            return fail("the replay's state digests do not cover its ticks");
        r.digests.reserve(digests);
        for (std::uint64_t i = 0; i < digests; ++i) r.digests.push_back(std::uint32_t(in.fixed(4)));
        const std::uint64_t events = in.varint(kMaxReplayEvents, "the event count");
        // The reserve is capped by the file's size, since every event takes at least one byte, so
        // a large stated count in a tiny file cannot reserve memory the file could never fill.
        r.events.reserve(std::min<std::uint64_t>(events, bytes.size()));
        long long ticks = 0;
        for (std::uint64_t i = 0; i < events; ++i) {
            ReplayEvent e;
            // In every event layout the kind sits in the low two bits of the first byte, so it is
            // peeked before choosing how to read the rest.
            e.kind = ReplayEvent::Kind(in.peek() & 3);
            if (e.kind == ReplayEvent::Ticks) {
                const std::uint64_t tag = in.varint(std::uint64_t(kMaxReplayTicks) << 2, "an event");
                e.count = int(tag >> 2);
                // A zero-length run is refused, so runs cannot be padded with empty ones.
                if (e.count < 1) return fail("an empty run of ticks in the events");
                ticks += e.count;
                // The running total may never pass the stated ticks, and after the loop it must
                // equal them exactly.
                if (ticks > r.ticks) return fail("the events hold more ticks than the replay states");
            } else if (e.kind == ReplayEvent::Blink) {
                if (in.byte() != ReplayEvent::Blink) return fail("a malformed event");
            } else {
                const std::uint8_t b = in.byte();
                e.shift = (b >> 2) & 7;
                const int index = b >> 5;
                e.key = index ? kCommonKeys[index] : in.byte();
                // A common key written in the long form is refused, because the writer always uses
                // the index for it.
                if (!index && commonKeyIndex(e.key)) return fail("a malformed key event");
            }
            r.events.push_back(e);
        }
        if (ticks != r.ticks) return fail("the events hold fewer ticks than the replay states");
        // Trailing bytes make the file invalid, so the accepted bytes are exactly one encoding.
        if (!in.atEnd()) return fail("unexpected bytes after the end of the replay");
    } catch (const Malformed& m) {
        return fail(m.why);
    }
    return r;
}

}  // namespace vorla
