// Verifying a recorded Lunatic game of at least ten minutes of ticks (60,000),
// as the ranking server would for every submitted score. Reported in ms per
// verification and in ticks replayed per second.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "replay/format.h"
#include "replay/verifier.h"
#include "support/replay_rig.h"

namespace {

using namespace vorla;

// A bot that dodges and spends a card on every hit for ten minutes of ticks,
// then stops dodging and soon loses.
std::string longLunaticReplay() {
    char dir[] = "/tmp/vorla-bench-XXXXXX";
    if (!::mkdtemp(dir)) return {};
    test::RecordingRig rig(dir);
    std::string best;
    long long bestTicks = 0;
    for (std::uint32_t seed = 1; seed <= 10 && bestTicks < 60000; ++seed) {
        test::Bot bot(seed);
        bot.survivesFor = 60000;
        bot.play(rig, 3, int(seed % 2) + 1, 90000);
        const ReplayFile& r = rig.replays.recorder().lastReplay();
        if (r.ticks > bestTicks && rig.game.activeScreen == "gameoverbox") {
            bestTicks = r.ticks;
            best = encodeReplay(r);
        }
        rig.replays.keyUp(vk::Escape, 0);
    }
    std::string cleanup = std::string("rm -rf ") + dir;
    if (std::system(cleanup.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir);
    return best;
}

void BM_VerifyLongLunaticGame(benchmark::State& state) {
    static const std::string replay = longLunaticReplay();
    const auto parsed = parseReplay(replay);
    if (!parsed || parsed->ticks < 60000) {
        state.SkipWithError("no Lunatic game of ten minutes could be recorded");
        return;
    }
    VerifyResult last;
    for (auto _ : state) {
        last = verifyReplay(replay);
        benchmark::DoNotOptimize(last.score);
    }
    if (last.status != VerifyResult::Status::Reproduced) state.SkipWithError("the replay did not verify");
    state.counters["ticks"] = double(parsed->ticks);
    state.counters["file_bytes"] = double(replay.size());
    state.counters["ticks_per_s"] = benchmark::Counter(double(parsed->ticks), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_VerifyLongLunaticGame)->Unit(benchmark::kMillisecond);

}  // namespace
