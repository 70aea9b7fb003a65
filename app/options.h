// The program's command line: no option plays the game; --replay FILE watches a
// replay in the window; --verify-replay FILE checks one without a window.
#pragma once

#include <string>

namespace vorla {

struct CommandLine {
    enum class Mode { Play, Watch, Verify };
    Mode mode = Mode::Play;
    std::string file;
    std::string error;  // set when the command line cannot be used
};

CommandLine parseCommandLine(int argc, char** argv);

// vorla --verify-replay: prints the verifier's JSON line on standard output,
// any error on standard error, and returns the exit status (0, 1 or 2).
int runVerifyReplay(const std::string& path);

// Checks that a replay file can be watched before any window opens; false and
// a message on standard error when it cannot.
bool replayReadable(const std::string& path);

}  // namespace vorla
