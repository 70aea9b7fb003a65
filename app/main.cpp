// The program: the SDL platform, the music, the window's model and the game,
// then the event loop until the window closes or the game ends the program.
// Every window event reaches the game through the replays, which record games
// as they are played and play recorded ones back.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

#include "app/options.h"
#include "app/replay_upload_hooks.h"
#include "frontend/language.h"
#include "frontend/online_board.h"
#include "frontend/options_screen.h"
#include "frontend/score_panel.h"
#include "frontend/trace.h"
#include "gameplay/game.h"
#include "input/key_binding.h"
#include "input/key_merge.h"
#include "input/sdl/gamepads.h"
#include "input/sdl/virtual_pad.h"
#include "records/net/curl_request.h"
#include "records/world_rank.h"
#include "replay/random.h"
#include "replay/replays.h"
#include "sound/sdl/effect_player.h"
#include "sound/sdl/mixer_media.h"
#include "surface/form1.h"
#include "surface/paths.h"
#include "surface/sdl/message_box.h"
#include "surface/sdl/sdl_platform.h"
#include "surface/sdl/window_control.h"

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
        SdlPlatform sdl;
        GameRandom random;
        SeededPlatform platform(sdl, random);
        std::unique_ptr<Media> media = makeMixerMedia();
        const std::string dir = sdl.AppPath();
        // Effects share the device the music opened, and go before it closes.
        MixerEffects effectPlayer(dir);
        SoundEffects effects(effectPlayer);
        Form1 form;
        Game game(form, platform, *media);
        game.effects = &effects;
        game.webRequestFactory = makeCurlRequest;
        Replays replays(game, random, [&platform] { return platform.freshSeed(); }, std::cerr);
        // After the ranking takes a game, its replay follows in the background.
        ReplayUploadHooks uploads(replays);
        // Then it asks for the game's place on the world board, for the game-over screen.
        WorldRank worldRank(game, uploads);
        game.hooks = &worldRank;
        // The record screen's online page plays downloaded replays through the same viewer.
        OnlineBoard onlineBoard(
            game,
            [&replays](const std::string& bytes, std::function<void()> back) {
                return replays.watchBytes(bytes, std::move(back), nullptr);
            },
            [](std::function<void()> job) {
                try {
                    std::thread(job).detach();
                } catch (const std::system_error&) {
                    job();  // no thread to spare: the check runs here, once
                }
            });
        game.onlineBoard = &onlineBoard;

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

        // The keyboard and the gamepads reach the same key handlers.
        auto keyDown = traced([&](int key, int shift) { replays.keyDown(key, shift); });
        auto keyUp = traced([&](int key, int shift) { replays.keyUp(key, shift); });
        KeyMerge keys([=](bool down, int key, int shift) { down ? keyDown(key, shift) : keyUp(key, shift); });
        // The player's own play keys become the game's before the replay sees them.
        KeyTranslator bound([&](bool down, int key, int shift) { keys.keyboard(down, key, shift); },
                            [&] { return game.activeScreen == "Panelbox" && !replays.watching(); });
        Handlers handlers;
        handlers.keyDown = [&](int key, int shift) { bound.key(true, key, shift); };
        handlers.keyUp = [&](int key, int shift) { bound.key(false, key, shift); };
        ScorePanel scorePanel(game);
        // The menu timer never stops: it also looks at the background requests.
        handlers.timers = {traced([&] {
                               replays.timer(0);
                               scorePanel.update();
                           }),
                           traced([&] { replays.timer(1); }),
                           traced([&] {
                               replays.timer(2);
                               worldRank.poll();
                               onlineBoard.poll();
                           }),
                           traced([&] { replays.timer(3); })};
        handlers.unload = [&] { game.Form_Unload(); };
        sdl.openWindow(form, handlers);
        // The record list is laid out by how wide its texts are drawn.
        game.records.textWidth = [&](const std::string& text) { return sdl.textWidth(text, form.scorelabel.font); };
        // Nothing of the design shows before the splash (or a first screen).
        sdl.holdDesignUntil([&] { return game.splashTicks > 0 || !game.activeScreen.empty(); });

        // The options screen, settings.ini and the pads.
        SdlWindowControl window(sdl.window(), sdl.fullscreen());
        OptionsScreen options(game, window, resolvePath(dir, kSettingsFile));
        game.optionsScreen = &options;
        options.onChange = [&](const Settings& s) {
            effects.setVolume(s.effectVolume);
            bound.setBindings(s.keys);
            scorePanel.setShown(s.showScore);
            setMessageBoxButton(tr("确定"));
        };
        window.onText = traced([&](const std::string& text) { options.textInput(text); });
        window.onComposing = [&](const std::string& text) { options.textEditing(text); };
        window.onFullscreen = [&](bool on) { options.fullscreenChanged(on); };
        PadKeys padKeys(keys);
        Gamepads pads(padKeys, resolvePath(dir, "gamecontrollerdb.txt"));
        pads.onChange = [&](const std::string& name) { options.setPadName(name); };
        sdl.addEventListener([&](const SDL_Event& e) { return window.handle(e); });
        sdl.addEventListener([&](const SDL_Event& e) { return pads.handle(e); });
        // Window tests play with a virtual pad driven through this FIFO.
        std::unique_ptr<VirtualPad> testPad;
        if (const char* fifo = std::getenv("VORLA_TEST_PAD"); fifo && *fifo) {
            testPad = std::make_unique<VirtualPad>(fifo);
            sdl.addEventListener([&](const SDL_Event& e) { return testPad->handle(e); });
        }
        if (trace) {
            trace->watch("options", [&] { return options.summary(); });
            trace->watch("worldrank", [&] { return worldRank.line().Visible ? worldRank.line().Caption : std::string(); });
            trace->watch("online", [&] { return onlineBoard.summary(); });
            trace->watch("replay", [&] {
                const ReplayViewer* v = replays.viewer();
                return replays.watching() && v->label().Visible ? v->label().Caption : std::string();
            });
        }

        try {
            // Read first: start-up's own messages already speak the chosen language.
            const Settings settings = loadSettings(resolvePath(dir, kSettingsFile));
            setEnglishText(settings.english);
            setMessageBoxButton(tr("确定"));
            game.Form_Load(cmd.mode == CommandLine::Mode::Watch);
            options.apply(settings);
            std::string error;
            if (cmd.mode == CommandLine::Mode::Watch && !replays.watch(cmd.file, true, &error)) {
                std::fprintf(stderr, "Vorla: %s\n", error.c_str());
                return 2;
            }
            sdl.run();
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
