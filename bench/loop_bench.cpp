// The play timer's real rate through the SDL event loop: Timer1 (10 ms) runs
// for two seconds while a busy play field is drawn after every tick. Reports
// ticks per second and the longest gap between two ticks. On an idle machine
// the rate is 100; a loaded one drops ticks (the loop skips rather than bursts).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "surface/form1.h"
#include "surface/sdl/sdl_platform.h"

namespace vorla {
namespace {

void BM_PlayTimerRate(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);  // an X display is used when asked for
    for (auto _ : state) {
        SdlPlatform platform;
        Form1 form;
        for (PictureBox* p : form.screens()) p->Visible = false;
        form.Panelbox.Move(6240, 120);
        form.Panelbox.Visible = true;
        std::vector<Shape*> bullets;
        for (int i = 0; i < 60; ++i) {
            Shape& s = form.addShape("w" + std::to_string(i));
            s.shape = Shape::Circle;
            s.FillStyle = 0;
            s.FillColor = 255u << (8 * (i % 3));
            s.Move(90.0 * i, 100.0 * i, 150, 150);
            s.Visible = true;
            bullets.push_back(&s);
        }
        form.Timer3.Enabled = form.Timer4.Enabled = false;
        form.Timer1.Enabled = true;

        const int kTicks = 200;
        int ticks = 0;
        Micros first = 0, last = 0, maxGap = 0;
        Handlers h;
        h.timers[0] = [&] {
            Micros t = SdlPlatform::now();
            if (ticks == 0) first = t;
            if (ticks > 0) maxGap = std::max(maxGap, t - last);
            last = t;
            for (Shape* s : bullets) s->Move(s->Left + 15, s->Top);
            form.showgraze.Caption = std::to_string(++ticks);
            if (ticks == kTicks + 1) platform.End(0);
        };
        platform.openWindow(form, h);
        try {
            platform.run();
        } catch (const ProgramEnd&) {
        }
        state.counters["ticks_per_s"] = kTicks / ((last - first) / 1e6);
        state.counters["max_gap_ms"] = maxGap / 1e3;
    }
}
BENCHMARK(BM_PlayTimerRate)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vorla
