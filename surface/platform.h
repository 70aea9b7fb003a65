// The services the game takes from the system beside its controls: the clock,
// the random source, pending-event processing, the message box, ending the
// program and the program's own directory. The SDL event loop implements it for
// real; tests use a manual clock and a scripted random source.
#pragma once

#include <stdexcept>
#include <string>

namespace vorla {

// Virtual-key codes as the key events deliver them.
namespace vk {
constexpr int Return = 13;
constexpr int Shift = 16;
constexpr int Control = 17;
constexpr int Menu = 18;  // Alt
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int X = 88;
constexpr int Z = 90;
constexpr int F11 = 122;
}  // namespace vk

// Modifier bits of a key event.
namespace keymod {
constexpr int Shift = 1;
constexpr int Ctrl = 2;
constexpr int Alt = 4;
}  // namespace keymod

class Platform {
public:
    virtual ~Platform() = default;

    // Seconds since local midnight, as a single-precision clock would give them.
    virtual double Timer() = 0;
    // Uniform random number in [0, 1).
    virtual float Rnd() = 0;
    // Seeds the random source from the clock.
    virtual void Randomize() = 0;
    // Runs the window events that are waiting (keys, timers, redraw), then returns.
    virtual void DoEvents() = 0;
    // Modal message box with an OK button; returns when it is closed.
    virtual void MsgBox(const std::string& text) = 0;
    // Ends the program at once with the given exit status. Never returns.
    [[noreturn]] virtual void End(int status) = 0;
    // The directory the program runs from, without a trailing separator.
    virtual std::string AppPath() = 0;

    // The local date and time as "YYYY-MM-DD HH:MM:SS".
    virtual std::string Now();
    // Seconds on a clock that never jumps, for measuring waits.
    virtual double Elapsed();
};

// Thrown by platforms that end the program by unwinding (the test double, and
// the real loop so that main() can exit cleanly).
struct ProgramEnd {
    int status;
};

}  // namespace vorla
