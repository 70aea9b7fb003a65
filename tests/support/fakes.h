// Test doubles for the outside world: a platform with a manual clock and a
// scripted random source, and a media layer that records its commands.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "sound/media.h"
#include "surface/platform.h"

namespace vorla::test {

class FakePlatform : public Platform {
public:
    double clock = 43200;  // seconds since midnight (noon by default)
    std::deque<float> script;  // Rnd values handed out first, in order
    unsigned seed = 12345;     // then a fixed pseudo-random sequence
    std::vector<std::string> messages;
    std::function<void()> onDoEvents;
    std::string appPath = ".";
    int randomizeCalls = 0;
    int rndCalls = 0;

    double Timer() override { return clock; }
    float Rnd() override;
    void Randomize() override { ++randomizeCalls; }
    void DoEvents() override {
        if (onDoEvents) onDoEvents();
    }
    void MsgBox(const std::string& text) override { messages.push_back(text); }
    [[noreturn]] void End(int status) override { throw ProgramEnd{status}; }
    std::string AppPath() override { return appPath; }
    std::string now = "2026-12-12 20:15:00";
    std::string Now() override { return now; }
    // The wait clock follows the manual clock, so tests move both at once.
    double Elapsed() override { return clock; }
};

class RecordingMedia : public Media {
public:
    std::vector<std::string> commands;
    void send(const std::string& command) override { commands.push_back(command); }
};

}  // namespace vorla::test
