// The program: the SDL platform, the music, the window's model and the game,
// then the event loop until the window closes or the game ends the program.
#include <cstdio>
#include <exception>
#include <memory>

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

        Handlers handlers;
        handlers.keyDown = [&](int key, int shift) { game.Form_KeyDown(key, shift); };
        handlers.keyUp = [&](int key, int shift) { game.Form_KeyUp(key, shift); };
        handlers.timers = {[&] { game.Timer1_Timer(); }, [&] { game.Timer2_Timer(); },
                           [&] { game.Timer3_Timer(); }, [&] { game.Timer4_Timer(); }};
        handlers.unload = [&] { game.Form_Unload(); };
        platform.openWindow(form, handlers);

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
