/*
 * Computes the two replay fingerprints. Each one feeds fixed-width little-endian fields into MD5
 * through the local Hash wrapper. The overload that takes file bytes parses them first and returns
 * an empty list when they do not parse.
 */
#include "replay/fingerprint.h"

#include <cstdint>

#include "records/md5.h"

namespace vorla {

namespace {

class Hash {
public:
    Hash() { m_.MD5Init(); }
    void fixed(std::uint64_t v, int bytes) {
        std::uint8_t b[8];
        // The least significant byte comes first, so the digest does not depend on the host's byte
        // order; only the low `bytes` bytes are hashed.
        for (int i = 0; i < bytes; ++i) b[i] = std::uint8_t(v >> (8 * i));
        m_.MD5Update(bytes, b);
    }
    std::string hex() {
        m_.MD5Final();
        return m_.GetValues();
    }

private:
    md5 m_;
};

}  // namespace

std::vector<std::string> replayFingerprints(const ReplayFile& r) {
    Hash events;
    events.fixed(r.start.seed, 8);
    std::uint64_t run = 0;
    // Consecutive tick events are summed and written as one run, so Ticks 3 followed by Ticks 2
    // hashes like Ticks 5; an empty run writes nothing.
    auto endRun = [&] {
        if (!run) return;
        events.fixed(ReplayEvent::Ticks, 1);
        events.fixed(run, 8);
        run = 0;
    };
    for (const ReplayEvent& e : r.events) {
        if (e.kind == ReplayEvent::Ticks) {
            run += std::uint64_t(e.count);
            continue;
        }
        endRun();
        events.fixed(e.kind, 1);
        events.fixed(std::uint64_t(e.key), 2);
        events.fixed(std::uint64_t(e.shift), 1);
    }
    endRun();

    Hash course;
    course.fixed(r.start.seed, 8);
    course.fixed(std::uint64_t(r.ticks), 8);
    course.fixed(std::uint64_t(r.score), 8);
    course.fixed(std::uint64_t(r.sheep), 8);
    course.fixed(std::uint64_t(r.graze), 8);
    for (std::uint32_t d : r.digests) course.fixed(d, 4);
    return {"events:" + events.hex(), "course:" + course.hex()};
}

std::vector<std::string> replayFingerprints(const std::string& fileBytes) {
    const auto replay = parseReplay(fileBytes);
    if (!replay) return {};
    return replayFingerprints(*replay);
}

}  // namespace vorla
