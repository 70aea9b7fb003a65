// The program on the desktop: the game as app/game_wiring.cpp builds it, with
// SDL_mixer's synthesiser for the music, libcurl for the ranking and threads
// for long checks, then the event loop until the window closes or the game
// ends the program. Every window event reaches the game through the replays,
// which record games as they are played and play recorded ones back.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

#include "app/game_wiring.h"
#include "app/options.h"
#include "input/sdl/virtual_pad.h"
#include "records/net/curl_request.h"
#include "sound/sdl/mixer_media.h"

int main(int argc, char** argv) {
    using namespace vorla;
    const CommandLine cmd = parseCommandLine(argc, argv);
    if (!cmd.error.empty()) {
        std::fprintf(stderr, "Vorla: %s\n", cmd.error.c_str());
        return 2;
    }
    // Verifying needs no window, no sound and no network.
    if (cmd.mode == CommandLine::Mode::Verify) return runVerifyReplay(cmd.file);
    if (cmd.mode == CommandLine::Mode::Watch && !replayReadable(cmd.file)) return 2;
    try {
        PlatformPieces pieces;
        pieces.makeMedia = makeMixerMedia;
        pieces.makeWebRequest = makeCurlRequest;
        pieces.background = [](std::function<void()> job) {
            try {
                std::thread(job).detach();
            } catch (const std::system_error&) {
                job();  // no thread to spare: the check runs here, once
            }
        };
        GameWiring wired(std::move(pieces));

        // Window tests play with a virtual pad driven through this FIFO.
        std::unique_ptr<VirtualPad> testPad;
        if (const char* fifo = std::getenv("VORLA_TEST_PAD"); fifo && *fifo) {
            testPad = std::make_unique<VirtualPad>(fifo);
            wired.sdl.addEventListener([&](const SDL_Event& e) { return testPad->handle(e); });
        }

        try {
            std::string error;
            if (!wired.start(cmd, &error)) {
                std::fprintf(stderr, "Vorla: %s\n", error.c_str());
                return 2;
            }
            wired.sdl.run();
        } catch (const ProgramEnd& end) {
            return end.status;
        }
    } catch (const ProgramEnd& end) {
        return end.status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Vorla: %s\n", e.what());
        return 1;
    }
}
