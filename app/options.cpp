/*
 * Turns the command line into a CommandLine and runs the two replay checks that main uses before
 * any window opens. parseCommandLine accepts at most one of the two options, each followed by a
 * file; the first problem fills error and stops the parse. runVerifyReplay prints the verifier's
 * JSON and returns its status as the exit code. replayReadable reads, parses and checks the start
 * of a replay, and prints why when it cannot be watched.
 */
#include "app/options.h"

#include <cstdio>

#include "replay/format.h"
#include "replay/start_check.h"
#include "replay/store.h"
#include "replay/verifier.h"

namespace vorla {

CommandLine parseCommandLine(int argc, char** argv) {
    CommandLine c;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool watch = arg == "--replay", verify = arg == "--verify-replay";
        if (!watch && !verify) {
            c.error = "unknown option " + arg + " (use --replay FILE or --verify-replay FILE)";
            return c;
        }
        // "--replay a --replay b" fails here: the first option already moved the mode away from
        // Play.
        if (c.mode != CommandLine::Mode::Play) {
            c.error = "only one of --replay and --verify-replay, once";
            return c;
        }
        // An option given last, with no file after it, is refused.
        if (i + 1 >= argc) {
            c.error = arg + " needs a replay file";
            return c;
        }
        c.mode = watch ? CommandLine::Mode::Watch : CommandLine::Mode::Verify;
        // The ++i skips the file, so it is never taken for an option.
        c.file = argv[++i];
    }
    return c;
}

int runVerifyReplay(const std::string& path) {
    VerifyResult result;
    if (auto bytes = readReplayBytes(path)) {
        result = verifyReplay(*bytes);
    } else {
        // An unreadable file still yields a JSON line, as Invalid.
        result.status = VerifyResult::Status::Invalid;
        result.error = "cannot read the replay file " + path;
    }
    std::printf("%s\n", result.json().c_str());
    std::fflush(stdout);
    if (result.status == VerifyResult::Status::Invalid || result.status == VerifyResult::Status::Unreachable)
        std::fprintf(stderr, "Vorla: %s\n", result.error.c_str());
    // The exit status is the Status value itself.
    return int(result.status);
}

bool replayReadable(const std::string& path) {
    auto bytes = readReplayBytes(path);
    if (!bytes) {
        std::fprintf(stderr, "Vorla: cannot read the replay file %s\n", path.c_str());
        return false;
    }
    std::string why;
    const auto replay = parseReplay(*bytes, &why);
    if (!replay) {
        std::fprintf(stderr, "Vorla: %s is not a usable replay: %s\n", path.c_str(), why.c_str());
        return false;
    }
    // A replay that parses can still start in a state no real game reaches; it is refused too.
    if (auto unreachable = unreachableStart(replay->start)) {
        std::fprintf(stderr, "Vorla: %s starts where no real game can: %s\n", path.c_str(), unreachable->c_str());
        return false;
    }
    return true;
}

}  // namespace vorla
