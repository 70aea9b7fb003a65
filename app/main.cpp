// The program: the SDL platform, the music, the window's model and the game,
// then the event loop until the window closes or the game ends the program.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <exception>
#include <memory>

#include "frontend/trace.h"
#include "gameplay/game.h"
#include "records/net/curl_request.h"
#include "sound/sdl/mixer_media.h"
#include "surface/form1.h"
#include "surface/sdl/sdl_platform.h"

int main() {
    using namespace vorla;
    try {
        SdlPlatform platform;
        std::unique_ptr<Media> media = makeMixerMedia();
        Form1 form;
        Game game(form, platform, *media);
        game.webRequestFactory = makeCurlRequest;

        // VORLA_TRACE=1 writes what the player sees change to standard output.
        std::unique_ptr<StateTrace> trace;
        if (const char* t = std::getenv("VORLA_TRACE"); t && *t && *t != '0')
            trace = std::make_unique<StateTrace>(game, std::cout);
        auto traced = [&](auto handler) {
            return [&trace, handler](auto... args) {
                handler(args...);
                if (trace) trace->check();
            };
        };

        Handlers handlers;
        handlers.keyDown = traced([&](int key, int shift) { game.Form_KeyDown(key, shift); });
        handlers.keyUp = traced([&](int key, int shift) { game.Form_KeyUp(key, shift); });
        handlers.timers = {traced([&] { game.Timer1_Timer(); }), traced([&] { game.Timer2_Timer(); }),
                           traced([&] { game.Timer3_Timer(); }), traced([&] { game.Timer4_Timer(); })};
        handlers.unload = [&] { game.Form_Unload(); };
        platform.openWindow(form, handlers);
        // Nothing of the design shows before the splash (or a first screen).
        platform.holdDesignUntil([&] { return game.splashTicks > 0 || !game.activeScreen.empty(); });

        try {
            game.Form_Load();
            platform.run();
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
