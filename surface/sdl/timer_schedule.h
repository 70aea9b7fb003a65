// When the window's timers are due. Pure bookkeeping on a caller-supplied
// monotonic clock (microseconds), so the event loop and the tests share it.
// A timer keeps a fixed schedule (next due += interval) so a 10 ms timer really
// gives 100 events a second. Lateness of up to kCatchUpLimit (or one interval,
// for slower timers) is made up at once; beyond that the missed events are
// dropped instead of being fired in a burst.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "surface/controls.h"

namespace vorla {

using Micros = std::int64_t;
constexpr Micros kNever = std::numeric_limits<Micros>::max();
constexpr Micros kCatchUpLimit = 100000;  // 100 ms: ten play ticks

class TimerSchedule {
public:
    // Follows the timer's current settings. Switching it on, or changing its
    // interval, starts a fresh interval from now. Returns true when it is due.
    bool poll(bool enabled, int intervalMs, Micros now);
    // The handler has been called for the event that was due at nextDue().
    void fired(Micros now);

    Micros nextDue() const { return active_ ? next_ : kNever; }

private:
    bool active_ = false;
    int interval_ = 0;
    Micros next_ = 0;
};

// The form's timers with their handlers, fired in their order.
class TimerBank {
public:
    void add(Timer& timer, std::function<void()> handler);

    // Fires every timer that is due, once each, in the order they were added.
    // A timer whose handler is still running (a handler that processes pending
    // events) is not fired again inside itself. Returns how many fired.
    int fireDue(const std::function<Micros()>& clock);

    // Everything that fell due up to now, as a loop driven once per animation
    // frame needs it: passes of fireDue until nothing is due, so a 10 ms timer
    // runs every tick a long frame owed (within the catch-up limit), a timer a
    // handler switches on starts its interval, and a handler that switches its
    // timer off stops the rest. Returns how many events fired.
    int fireAllDue(const std::function<Micros()>& clock);

    // Brings every schedule up to date with its timer's settings.
    void sync(Micros now);

    // The earliest moment a timer is due, or kNever when none is on.
    Micros nextDue() const;

private:
    struct Slot {
        Timer* timer;
        std::function<void()> handler;
        TimerSchedule schedule;
        bool running = false;
    };
    std::vector<Slot> slots_;
};

}  // namespace vorla
