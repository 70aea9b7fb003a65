// Fixed-schedule window timers; see timer_schedule.h.
#include "surface/sdl/timer_schedule.h"

#include <algorithm>

namespace vorla {

bool TimerSchedule::poll(bool enabled, int intervalMs, Micros now) {
    if (!enabled || intervalMs <= 0) {
        active_ = false;
        return false;
    }
    if (!active_ || intervalMs != interval_) {
        active_ = true;
        interval_ = intervalMs;
        next_ = now + Micros(intervalMs) * 1000;
        return false;
    }
    return now >= next_;
}

void TimerSchedule::fired(Micros now) {
    if (!active_) return;
    const Micros step = Micros(interval_) * 1000;
    const Micros lateness = now - next_;
    next_ += step;
    // A short hiccup (a slow frame, a busy core) is made up at once, so the
    // play timer keeps its 100 ticks a second. A real stall drops the missed
    // events and stays on the original grid instead of firing a burst.
    if (lateness >= std::max(step, kCatchUpLimit) && next_ <= now) next_ += ((now - next_) / step + 1) * step;
}

void TimerBank::add(Timer& timer, std::function<void()> handler) {
    slots_.push_back(Slot{&timer, std::move(handler), {}, false});
}

void TimerBank::sync(Micros now) {
    for (Slot& s : slots_)
        if (!s.running) s.schedule.poll(s.timer->Enabled, s.timer->Interval, now);
}

int TimerBank::fireDue(const std::function<Micros()>& clock) {
    int count = 0;
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (s.running) continue;
        Micros now = clock();
        if (!s.schedule.poll(s.timer->Enabled, s.timer->Interval, now)) continue;
        s.schedule.fired(now);
        s.running = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{s.running};
        ++count;
        if (s.handler) s.handler();
    }
    return count;
}

int TimerBank::fireAllDue(const std::function<Micros()>& clock) {
    int total = 0;
    // The schedule drops what is beyond its catch-up limit, so this ends; the
    // bound only guards against a timer that is always due.
    for (int pass = 0; pass < 256 && nextDue() <= clock(); ++pass) {
        const int fired = fireDue(clock);
        sync(clock());
        if (fired == 0) break;
        total += fired;
    }
    sync(clock());
    return total;
}

Micros TimerBank::nextDue() const {
    Micros next = kNever;
    for (const Slot& s : slots_)
        if (!s.running && s.timer->Enabled && s.schedule.nextDue() < next) next = s.schedule.nextDue();
    return next;
}

}  // namespace vorla
