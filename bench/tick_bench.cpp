// The cost of one frame tick on Lunatic with the field full (60 bullets in
// flight, shots and sheep out), in nanoseconds and as a share of the 10 ms
// the timer allows a tick.
#include <benchmark/benchmark.h>

#include <chrono>

#include "gameplay/game.h"
#include "support/game_rig.h"

namespace {

using namespace vorla;

class BenchPlatform : public Platform {
public:
    double clock = 43200;
    unsigned seed = 2024;
    double Timer() override { return clock += 0.01; }
    float Rnd() override {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) & 0xFFFFFF) / 16777216.0f;
    }
    void Randomize() override {}
    void DoEvents() override {}
    void MsgBox(const std::string&) override {}
    [[noreturn]] void End(int status) override { throw ProgramEnd{status}; }
    std::string AppPath() override { return "."; }
};

class NullMedia : public Media {
public:
    void send(const std::string&) override {}
};

// Every bullet in play on the field, standing, away from the heroine.
void fillField(Game& g) {
    for (int i = 1; i <= g.bulletCount; ++i) {
        Shape& s = *g.bulletShapes[i];
        s.Visible = true;
        s.Tag = 1;
        s.Move(300 + (i % 10) * 550, 2200 + (i / 10) * 400, 220, 220);
        g.bulletMotions[i] = danmaku{};
    }
    g.burstTicks = 0;  // keep the burst from scattering them
    if (g.characterIndex == 2) {
        // Pelora's card at its fullest: 19 big stars over the field at once.
        for (int i = 1; i <= 19; ++i) {
            Image& b = g.form.bigstar[i];
            b.Visible = true;
            b.Move(200 + (i % 7) * 800, 2400 + (i / 7) * 900, 720, 720);
            g.bigstarSpeedX[i] = 0;
            g.bigstarSpeedY[i] = 0;
        }
    }
    g.lives = 3;
    g.invincibleTicks = 1000;
}

// Argument: 1 Tavi shooting, 2 Pelora shooting with her card's stars out.
void BM_TickLunaticFullField(benchmark::State& state) {
    Form1 form;
    BenchPlatform platform;
    NullMedia media;
    Game game(form, platform, media);
    test::prepareGame(game);
    test::startGame(game, 3, int(state.range(0)));
    game.Form_KeyDown(vk::Z, 0);  // shooting the whole time
    for (int k = 0; k < 6; ++k) {
        form.sheeps[k].Visible = true;
        form.sheeps[k].Move(500 + 900 * k, 4000);
    }
    fillField(game);
    long n = 0;
    // Refilling every 200 ticks costs a few dozen writes, far below the
    // noise; pausing the timer each time would cost more than it hides.
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        game.Timer1_Timer();
        if (++n % 200 == 0) fillField(game);
    }
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count() /
        double(state.iterations());
    state.counters["ns_per_tick"] = ns;
    state.counters["pct_of_10ms_tick"] = ns / 10e6 * 100;
}
BENCHMARK(BM_TickLunaticFullField)->Arg(1)->Arg(2);

}  // namespace
