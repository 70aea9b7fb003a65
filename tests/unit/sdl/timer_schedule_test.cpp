// The window timers' schedule on a fake clock: a fixed 100 Hz for the play
// timer, short hiccups made up, no bursts after a stall, fresh intervals when switched on, and no
// timer re-entering its own handler from a nested event pass.
#include "surface/sdl/timer_schedule.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vorla {
namespace {

constexpr Micros ms = 1000;

// Polls like the loop does: wake at `wake` times, fire when due.
int fireCount(TimerSchedule& s, int intervalMs, const std::vector<Micros>& wakes) {
    int n = 0;
    for (Micros t : wakes)
        if (s.poll(true, intervalMs, t)) {
            s.fired(t);
            ++n;
        }
    return n;
}

TEST(TimerSchedule, HoldsOneHundredTicksASecondDespiteLateWakeUps) {
    TimerSchedule s;
    s.poll(true, 10, 0);
    // Every wake-up lands up to 1.9 ms late, as a busy system wakes us; a
    // schedule built on "now + interval" would drift to about 84 Hz.
    std::mt19937 rng(7);
    std::uniform_int_distribution<Micros> late(0, 1900);
    std::vector<Micros> wakes;
    for (Micros due = 10 * ms; due <= 10000 * ms; due += 10 * ms) wakes.push_back(due + late(rng));
    EXPECT_EQ(fireCount(s, 10, wakes), 1000);
    EXPECT_EQ(s.nextDue(), 10010 * ms);
}

TEST(TimerSchedule, ShortHiccupIsMadeUpAtOnce) {
    TimerSchedule s;
    s.poll(true, 10, 0);
    // A 25 ms hiccup: the three events due meanwhile fire back to back.
    EXPECT_EQ(fireCount(s, 10, {35 * ms, 35 * ms, 35 * ms, 35 * ms}), 3);
    EXPECT_EQ(s.nextDue(), 40 * ms);
    // Over a second of 15 ms hiccups every 100 ms, not a tick is lost.
    std::vector<Micros> wakes;
    for (Micros t = 40 * ms; t <= 1040 * ms; t += ms) {
        bool hiccup = t % (100 * ms) == 0;
        wakes.push_back(hiccup ? t + 15 * ms : t);
        if (hiccup) t += 15 * ms;
    }
    EXPECT_EQ(fireCount(s, 10, wakes), 101);
}

TEST(TimerSchedule, StallSkipsMissedEventsInsteadOfBursting) {
    TimerSchedule s;
    s.poll(true, 10, 0);
    // Nothing ran for 235 ms: one event now, the next on the original grid.
    EXPECT_TRUE(s.poll(true, 10, 235 * ms));
    s.fired(235 * ms);
    EXPECT_FALSE(s.poll(true, 10, 235 * ms));
    EXPECT_EQ(s.nextDue(), 240 * ms);
    // For a slow timer one whole interval late is already a missed event.
    TimerSchedule splash;
    splash.poll(true, 800, 0);
    EXPECT_TRUE(splash.poll(true, 800, 1600 * ms));
    splash.fired(1600 * ms);
    EXPECT_EQ(splash.nextDue(), 2400 * ms);
    // Less than one interval late keeps the fixed schedule.
    EXPECT_TRUE(splash.poll(true, 800, 3199 * ms));
    splash.fired(3199 * ms);
    EXPECT_EQ(splash.nextDue(), 3200 * ms);
}

TEST(TimerSchedule, SwitchingOnOrChangingIntervalStartsAFreshInterval) {
    TimerSchedule s;
    EXPECT_FALSE(s.poll(false, 800, 0));
    EXPECT_EQ(s.nextDue(), kNever);
    EXPECT_FALSE(s.poll(true, 800, 1000 * ms));
    EXPECT_FALSE(s.poll(true, 800, 1799 * ms));
    EXPECT_TRUE(s.poll(true, 800, 1800 * ms));
    s.fired(1800 * ms);
    // Off and on again well after: counting restarts from the moment it is on.
    EXPECT_FALSE(s.poll(false, 800, 1900 * ms));
    EXPECT_FALSE(s.poll(true, 800, 5000 * ms));
    EXPECT_EQ(s.nextDue(), 5800 * ms);
    // A new interval counts from the change.
    EXPECT_FALSE(s.poll(true, 50, 5100 * ms));
    EXPECT_EQ(s.nextDue(), 5150 * ms);
    // Interval 0 never fires.
    EXPECT_FALSE(s.poll(true, 0, 9000 * ms));
    EXPECT_EQ(s.nextDue(), kNever);
}

class TimerBankTest : public ::testing::Test {
protected:
    Micros clock = 0;
    std::function<Micros()> now = [this] { return clock; };
    Timer a{"A", true, 10}, b{"B", true, 50};
    TimerBank bank;
    std::vector<std::string> fired;
};

TEST_F(TimerBankTest, FiresDueTimersOnceEachInOrder) {
    bank.add(a, [&] { fired.push_back("A"); });
    bank.add(b, [&] { fired.push_back("B"); });
    bank.sync(clock);
    EXPECT_EQ(bank.nextDue(), 10 * ms);
    clock = 200 * ms;  // both long overdue: one event each, no burst
    EXPECT_EQ(bank.fireDue(now), 2);
    EXPECT_EQ(fired, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(bank.fireDue(now), 0);
    EXPECT_EQ(bank.nextDue(), 210 * ms);
}

TEST_F(TimerBankTest, HandlerSwitchingTimersIsFollowed) {
    bank.add(a, [&] {
        fired.push_back("A");
        a.Enabled = false;  // like the splash timer stopping itself
        b.Enabled = true;
    });
    bank.add(b, [&] { fired.push_back("B"); });
    b.Enabled = false;
    bank.sync(clock);
    clock = 10 * ms;
    bank.fireDue(now);
    bank.sync(clock);
    EXPECT_EQ(bank.nextDue(), 60 * ms);  // B counts from when it was switched on
    clock = 100 * ms;
    bank.fireDue(now);
    EXPECT_EQ(fired, (std::vector<std::string>{"A", "B"}));
}

TEST_F(TimerBankTest, NestedEventPassDoesNotReenterTheRunningHandler) {
    int depth = 0, maxDepth = 0;
    bank.add(a, [&] {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        fired.push_back("A");
        // A handler waiting on something processes pending events meanwhile.
        for (int i = 0; i < 10; ++i) {
            clock += 10 * ms;
            bank.fireDue(now);
        }
        --depth;
    });
    bank.add(b, [&] { fired.push_back("B"); });
    bank.sync(clock);
    clock = 10 * ms;
    bank.fireDue(now);
    EXPECT_EQ(maxDepth, 1);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "A"), 1);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "B"), 2);  // B kept its 50 ms beat meanwhile
}

TEST_F(TimerBankTest, EndingFromAHandlerLeavesTheTimerUsable) {
    bool throwNow = true;
    bank.add(a, [&] {
        fired.push_back("A");
        if (throwNow) throw 42;
    });
    bank.sync(clock);
    clock = 10 * ms;
    EXPECT_THROW(bank.fireDue(now), int);
    throwNow = false;
    clock = 20 * ms;
    EXPECT_EQ(bank.fireDue(now), 1);
}

// The browser's loop: once per animation frame, every tick that fell due.
TEST_F(TimerBankTest, FrameRunsEveryTickItOwesWithinTheCatchUpLimit) {
    int ticks = 0, splash = 0;
    bank.add(a, [&] { ++ticks; });
    bank.add(b, [&] { ++splash; });
    bank.sync(clock);
    // Sixty frames a second for one second: exactly 100 ticks and 20 of the slower timer.
    for (int frame = 1; frame <= 60; ++frame) {
        clock = frame * 1000000 / 60;
        bank.fireAllDue(now);
    }
    EXPECT_EQ(ticks, 100);
    EXPECT_EQ(splash, 20);
    // A frame 80 ms late owes eight ticks and runs them all.
    clock += 80 * ms;
    EXPECT_EQ(bank.fireAllDue(now), 8 + 1);
    EXPECT_EQ(ticks, 108);
    // A tab in the background for five seconds: no burst of 500 ticks.
    clock += 5000 * ms;
    bank.fireAllDue(now);
    EXPECT_LE(ticks, 108 + 1 + 10);
    EXPECT_GT(bank.nextDue(), clock);
}

TEST_F(TimerBankTest, FrameStopsWhenAHandlerSwitchesItsTimerOff) {
    int ticks = 0;
    bank.add(a, [&] {
        if (++ticks == 3) a.Enabled = false;  // the game ends in the third tick
    });
    bank.sync(clock);
    clock = 95 * ms;  // nine ticks owed
    bank.fireAllDue(now);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(bank.nextDue(), kNever);
}

}  // namespace
}  // namespace vorla
