// The program in the browser: the same platform, model and game as on the
// desktop, wired the same way (app/game_wiring.cpp). What differs is here: the music is the
// pre-rendered pieces, the ranking goes to the page's own server through
// fetch(), the game's files live in the browser's storage (mounted by the page
// at the game folder), and the browser drives the loop, once per animation
// frame, instead of the loop waiting on events.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "app/game_wiring.h"
#include "app/options.h"
#include "app/web_name.h"
#include "app/web_page.h"
#include "records/net/web/fetch_request.h"
#include "sound/media_devices.h"
#include "sound/sdl/rendered_music.h"

// Resolves on the browser's next animation frame. The game's stack is kept
// while it waits (the build unwinds and rewinds it), so the loop below reads
// as the desktop's does.
EM_ASYNC_JS(void, vorla_wait_frame, (), {
    await new Promise(function(resolve) { requestAnimationFrame(function() { resolve(); }); });
});

namespace {

// Play ticks run since the start, for the page's benchmark.
long long playTicks = 0;

}  // namespace

// How many play ticks have run: the benchmark reads it twice, some seconds apart.
extern "C" EMSCRIPTEN_KEEPALIVE double vorla_play_ticks() { return double(playTicks); }

namespace {

int play(const vorla::CommandLine& cmd) {
    using namespace vorla;
    PlatformPieces pieces;
    pieces.gameFolder = kWebGameFolder;
    pieces.makeMedia = [] { return std::make_unique<MediaDevices>(std::make_unique<RenderedMusic>()); };
    // Requests go to the page's own origin.
    pieces.makeWebRequest = makeFetchRequest;
    // No background runner: the page has no threads, so a downloaded replay
    // is checked on the game's own turn, between two frames.
    pieces.playTicked = [] { ++playTicks; };
    GameWiring wired(std::move(pieces));

    std::string error;
    if (!wired.start(cmd, &error)) {
        std::fprintf(stderr, "Vorla: %s\n", error.c_str());
        return 2;
    }
    vorla_page_ready();
    for (;;) {
        vorla_wait_frame();
        wired.sdl.animationFrame();
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vorla;
    const CommandLine cmd = parseCommandLine(argc, argv);
    int status = 0;
    if (!cmd.error.empty()) {
        std::fprintf(stderr, "Vorla: %s\n", cmd.error.c_str());
        status = 2;
    } else if (cmd.mode == CommandLine::Mode::Verify) {
        std::fprintf(stderr, "Vorla: the browser game does not verify replays\n");
        status = 2;
    } else if (cmd.mode == CommandLine::Mode::Watch && !replayReadable(cmd.file)) {
        status = 2;
    } else {
        // The GPU draws and scales the picture; the page has no other choice to make.
        setenv("VORLA_RENDERER", "accelerated", 0);
        try {
            status = play(cmd);
        } catch (const ProgramEnd& end) {
            status = end.status;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Vorla: %s\n", e.what());
            status = 1;
        }
    }
    vorla_page_ended(status);
    return status;
}
