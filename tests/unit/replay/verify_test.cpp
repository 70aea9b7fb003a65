// What the verifier says about files that are not the game they claim to be:
// tampered ones are a mismatch at a tick, broken ones are invalid with a reason.
#include "replay/format.h"
#include "replay/verifier.h"
#include <gtest/gtest.h>

#include "support/replay_rig.h"

namespace vorla::test {
namespace {

// One recorded Normal game, shared by the tests of this file.
const ReplayFile& recorded() {
    // The local static is built once, on the first call, and every test after that gets a copy or
    // reference of the same replay.
    static const ReplayFile replay = [] {
        TempDir dir;
    RecordingRig rig(dir.path());
        Bot(21).play(rig, 1, 1);
        // The replay is copied out before the rig and temp folder go out of scope.
        return rig.replays.recorder().lastReplay();
    }();
    return replay;
}

TEST(VerifyTamperedTest, OneChangedKeyIsAMismatchAtOrAfterItsTick) {
    ReplayFile r = recorded();
    ASSERT_GT(r.ticks, 300);
    // The first arrow press past tick 200 becomes the opposite arrow.
    long long tick = 0;
    // tick is the total of the tick runs read so far, so it is the tick at which the changed key
    // falls.
    for (ReplayEvent& e : r.events) {
        if (e.kind == ReplayEvent::Ticks) tick += e.count;
        if (tick > 200 && e.kind == ReplayEvent::KeyDown && (e.key == vk::Left || e.key == vk::Right)) {
            e.key = e.key == vk::Left ? vk::Right : vk::Left;
            break;
        }
    }
    const VerifyResult v = verifyReplay(encodeReplay(r));
    EXPECT_EQ(v.status, VerifyResult::Status::Mismatch) << v.json();
    // The mismatch can only appear once a digest follows the change: at or after its tick, and at
    // most one digest interval plus one tick later.
    EXPECT_GE(v.firstMismatchTick, tick);
    EXPECT_LE(v.firstMismatchTick, tick + kDigestInterval + 1);
    EXPECT_NE(v.json().find("\"ok\":false"), std::string::npos);
}

TEST(VerifyTamperedTest, AnotherSeedIsAMismatchAtTheFirstDigest) {
    ReplayFile r = recorded();
    // Changing the seed's lowest bit changes the game from its start, so the first stored digest
    // already differs.
    r.start.seed ^= 1;
    const VerifyResult v = verifyReplay(encodeReplay(r));
    EXPECT_EQ(v.status, VerifyResult::Status::Mismatch);
    EXPECT_EQ(v.firstMismatchTick, kDigestInterval);
}

TEST(VerifyTamperedTest, AnEditedResultIsAMismatchAtTheLastTick) {
    struct Case {
        const char* what;
        void (*edit)(ReplayFile&);
    };
    const Case cases[] = {
        {"score", [](ReplayFile& r) { r.score += 500; }},
        {"sheep", [](ReplayFile& r) { r.sheep += 1; }},
        {"graze", [](ReplayFile& r) { r.graze -= 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReplayFile r = recorded();
        c.edit(r);
        const VerifyResult v = verifyReplay(encodeReplay(r));
        EXPECT_EQ(v.status, VerifyResult::Status::Mismatch);
        // The claimed totals are only compared after the last tick, so that is where the mismatch
        // is reported.
        EXPECT_EQ(v.firstMismatchTick, r.ticks);
        // The score reported is the one the replay reaches when played, not the edited claim.
        EXPECT_EQ(v.score, recorded().score);  // what the game really reached
        EXPECT_NE(v.json().find("\"first_mismatch_tick\":" + std::to_string(r.ticks)), std::string::npos);
    }
}

TEST(VerifyTamperedTest, EventsCutShortOrRunningOnAreAMismatch) {
    ReplayFile shorter = recorded();
    // Drop the last ticks: the game never reaches its end.
    shorter.events.back().count > 1 ? void(--shorter.events.back().count) : shorter.events.pop_back();
    // The tick total and the digest count are rebuilt to match, so the only fault left is the game
    // stopping short.
    shorter.ticks = 0;
    for (const ReplayEvent& e : shorter.events)
        if (e.kind == ReplayEvent::Ticks) shorter.ticks += e.count;
    shorter.digests.resize(size_t(replayDigestCount(shorter.ticks)));
    VerifyResult v = verifyReplay(encodeReplay(shorter));
    EXPECT_EQ(v.status, VerifyResult::Status::Mismatch);

    ReplayFile longer = recorded();
    // A key after the last tick plays past the end, and the mismatch falls at the recorded last
    // tick.
    longer.events.push_back({ReplayEvent::KeyDown, 1, vk::Left, 0});
    v = verifyReplay(encodeReplay(longer));
    EXPECT_EQ(v.status, VerifyResult::Status::Mismatch);
    EXPECT_EQ(v.firstMismatchTick, longer.ticks);
}

TEST(VerifyInvalidTest, BrokenFilesAreInvalidWithAReason) {
    const std::string good = encodeReplay(recorded());
    ReplayFile future = recorded();
    future.formatVersion = kReplayFormatVersion + 1;
    ReplayFile noDigests = recorded();
    noDigests.digests.clear();
    ReplayFile badHeroine = recorded();
    badHeroine.start.character = 3;
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    // Each case pairs broken bytes with a word its error must contain.
    const Case cases[] = {
        {"empty", "", "empty"},
        {"garbage", "this is not a replay at all", "not a Vorla replay"},
        {"magic only", good.substr(0, 4), "truncated"},
        {"cut in the header", good.substr(0, 20), "truncated"},
        {"cut in the events", good.substr(0, good.size() - 3), "truncated"},
        {"one byte short", good.substr(0, good.size() - 1), "truncated"},
        {"trailing bytes", good + "x", "unexpected bytes"},
        {"future version", encodeReplay(future), "not supported"},
        {"digests missing", encodeReplay(noDigests), "digests"},
        {"no such heroine", encodeReplay(badHeroine), "heroine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VerifyResult v = verifyReplay(c.bytes);
        EXPECT_EQ(v.status, VerifyResult::Status::Invalid);
        EXPECT_FALSE(v.error.empty());
        EXPECT_NE(v.error.find(c.says), std::string::npos) << v.error;
        // The error must fit on one line, with no newline in it.
        EXPECT_EQ(v.error.find('\n'), std::string::npos);
        // rfind with position 0 tests a prefix: the JSON must begin with ok false followed by the
        // error.
        EXPECT_EQ(v.json().rfind("{\"ok\":false,\"error\":", 0), 0u) << v.json();
    }
}

TEST(VerifyInvalidTest, AHugeClaimIsRefusedBeforeAnyWork) {
    // A few bytes that claim the longest game a file may hold, without its digests.
    ReplayFile r;
    r.start.character = 1;
    // The largest tick count allowed, with no digests, is refused before any tick is played; one
    // tick more is refused as well.
    r.ticks = kMaxReplayTicks;
    r.events.push_back({ReplayEvent::Ticks, int(kMaxReplayTicks), 0, 0});
    EXPECT_EQ(verifyReplay(encodeReplay(r)).status, VerifyResult::Status::Invalid);
    r.ticks = kMaxReplayTicks + 1;
    r.events[0].count = int(r.ticks);
    EXPECT_EQ(verifyReplay(encodeReplay(r)).status, VerifyResult::Status::Invalid);
}

TEST(VerifyJsonTest, NamesAreEscaped) {
    ReplayFile r = recorded();
    // "\x01" and "d" are separate literals so the d is not read as part of the hex escape.
    r.playerName = "a\"b\\c\x01" "d 名";
    const std::string j = verifyReplay(encodeReplay(r)).json();
    EXPECT_NE(j.find("\"player\":\"a\\\"b\\\\c\\u0001d 名\""), std::string::npos) << j;
    // A reproduced replay's JSON starts with ok true followed by the score.
    EXPECT_EQ(j.rfind("{\"ok\":true,\"score\":", 0), 0u) << j;
}

}  // namespace
}  // namespace vorla::test
