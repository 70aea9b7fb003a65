// Test doubles for the outside world: a platform with a manual clock and a
// scripted random source, and a media layer that records its commands.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "records/web_request.h"
#include "sound/media.h"
#include "surface/platform.h"
#include "surface/window_control.h"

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

// A ranking request that completes at once and records the URLs it was given.
class RecordingRequest : public WebRequest {
public:
    std::vector<std::string> urls;
    bool ok = true;
    void Open(const std::string&, const std::string& url, bool) override { urls.push_back(url); }
    void send() override {}
    int ReadyState() override { return 4; }
    bool succeeded() override { return ok; }
};

// Requests made through a factory, each answering from a script: the URLs
// they were opened with, and for each in turn whether it succeeds, its body
// and how many polls it takes (-1: never finishes).
class ScriptedRequests {
public:
    struct Answer {
        bool ok = true;
        std::string body;
        int polls = 0;
    };
    std::deque<Answer> answers;  // used in order; none left: a failure at once
    std::vector<std::string> urls;
    int aborted = 0;

    std::function<std::unique_ptr<WebRequest>()> factory() {
        return [this] { return std::unique_ptr<WebRequest>(new Request(*this)); };
    }

private:
    class Request : public WebRequest {
    public:
        explicit Request(ScriptedRequests& s) : s_(s) {}
        void Open(const std::string&, const std::string& url, bool) override {
            s_.urls.push_back(url);
            if (!s_.answers.empty()) {
                a_ = s_.answers.front();
                s_.answers.pop_front();
            } else {
                a_ = Answer{false, "", 0};
            }
        }
        void send() override {}
        int ReadyState() override {
            if (a_.polls < 0) return 3;
            return a_.polls-- > 0 ? 3 : 4;
        }
        bool succeeded() override { return a_.ok; }
        std::string responseText() override { return a_.body; }
        void abort() override { ++s_.aborted; }

    private:
        ScriptedRequests& s_;
        Answer a_;
    };
};

// A fresh directory under /tmp for one test, removed with it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // Writes a file of these bytes into the directory; returns its path.
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
};

// A file's whole bytes; empty when it cannot be read.
std::string readFile(const std::string& path);
// Replaces a file's bytes (creating it).
void writeFile(const std::string& path, const std::string& bytes);

class RecordingMedia : public Media {
public:
    std::vector<std::string> commands;
    void send(const std::string& command) override { commands.push_back(command); }
};

// A window that does nothing asked of it: for screens tested without one.
struct NoWindow : WindowControl {
    void setFullscreen(bool) override {}
    void setWindowSize(WindowSize) override {}
    void startTextInput(double, double, double, double) override {}
    void stopTextInput() override {}
};

}  // namespace vorla::test
