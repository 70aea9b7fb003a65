// The program in the browser: the same platform, model and game as on the
// desktop, wired the same way. What differs is here: the music is the
// pre-rendered pieces, the ranking goes to the page's own server through
// fetch(), the game's files live in the browser's storage (mounted by the page
// at the game folder), and the browser drives the loop, once per animation
// frame, instead of the loop waiting on events.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>

#include "app/options.h"
#include "app/replay_upload_hooks.h"
#include "app/web_name.h"
#include "app/web_page.h"
#include "frontend/options_screen.h"
#include "gameplay/game.h"
#include "input/key_merge.h"
#include "input/sdl/gamepads.h"
#include "records/net/web/fetch_request.h"
#include "replay/random.h"
#include "replay/replays.h"
#include "sound/media_devices.h"
#include "sound/sdl/rendered_music.h"
#include "surface/form1.h"
#include "surface/paths.h"
#include "surface/sdl/sdl_platform.h"
#include "surface/sdl/window_control.h"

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
    SdlPlatform sdl;
    sdl.setAppPath(kWebGameFolder);
    GameRandom random;
    SeededPlatform platform(sdl, random);
    MediaDevices media(std::make_unique<RenderedMusic>());
    Form1 form;
    Game game(form, platform, media);
    game.webRequestFactory = makeFetchRequest;
    Replays replays(game, random, [&platform] { return platform.freshSeed(); }, std::cerr);
    ReplayUploadHooks uploads(replays);
    game.hooks = &uploads;

    KeyMerge keys([&](bool down, int key, int shift) { down ? replays.keyDown(key, shift) : replays.keyUp(key, shift); });
    Handlers handlers;
    handlers.keyDown = [&](int key, int shift) { keys.keyboard(true, key, shift); };
    handlers.keyUp = [&](int key, int shift) { keys.keyboard(false, key, shift); };
    handlers.timers = {[&] {
                           replays.timer(0);
                           ++playTicks;
                       },
                       [&] { replays.timer(1); }, [&] { replays.timer(2); }, [&] { replays.timer(3); }};
    handlers.unload = [&] { game.Form_Unload(); };
    sdl.openWindow(form, handlers);
    sdl.holdDesignUntil([&] { return game.splashTicks > 0 || !game.activeScreen.empty(); });

    const std::string dir = sdl.AppPath();
    SdlWindowControl window(sdl.window());
    OptionsScreen options(game, window, resolvePath(dir, kSettingsFile));
    game.optionsScreen = &options;
    window.onText = [&](const std::string& text) { options.textInput(text); };
    window.onComposing = [&](const std::string& text) { options.textEditing(text); };
    window.onFullscreen = [&](bool on) { options.fullscreenChanged(on); };
    PadKeys padKeys(keys);
    Gamepads pads(padKeys, resolvePath(dir, "gamecontrollerdb.txt"));
    pads.onChange = [&](const std::string& name) { options.setPadName(name); };
    sdl.addEventListener([&](const SDL_Event& e) { return window.handle(e); });
    sdl.addEventListener([&](const SDL_Event& e) { return pads.handle(e); });

    const bool watching = cmd.mode == CommandLine::Mode::Watch;
    game.Form_Load(watching);
    options.apply(loadSettings(resolvePath(dir, kSettingsFile)));
    std::string error;
    if (watching && !replays.watch(cmd.file, true, &error)) {
        std::fprintf(stderr, "Vorla: %s\n", error.c_str());
        return 2;
    }
    vorla_page_ready();
    for (;;) {
        vorla_wait_frame();
        sdl.animationFrame();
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
