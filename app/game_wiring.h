// The game as both programs build it: the SDL platform, the sound effects,
// the window's model and the game, the replays, the world rank and the
// online board, the keys (bound keys, keyboard and pads merged), the running
// score, the options screen and the language. The desktop and the browser
// hand in only what differs between them: where the game folder is, the
// music, how a web request goes out, and how a long job is kept off the game
// thread. Each program then drives the loop its own way.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/replay_upload_hooks.h"
#include "frontend/online_board.h"
#include "frontend/options_screen.h"
#include "frontend/score_panel.h"
#include "frontend/trace.h"
#include "gameplay/game.h"
#include "input/key_binding.h"
#include "input/key_merge.h"
#include "input/pad_keys.h"
#include "input/sdl/gamepads.h"
#include "records/world_rank.h"
#include "replay/random.h"
#include "replay/replays.h"
#include "sound/media.h"
#include "sound/sdl/effect_player.h"
#include "surface/form1.h"
#include "surface/sdl/sdl_platform.h"
#include "surface/sdl/window_control.h"

namespace vorla {

class WebRequest;

// What one program has that the other has not.
struct PlatformPieces {
    // The game folder; empty for the folder the program lies in.
    std::string gameFolder;
    // The music; it opens the audio device the effects then share.
    std::function<std::unique_ptr<Media>()> makeMedia;
    std::function<std::unique_ptr<WebRequest>()> makeWebRequest;
    // Runs a long job away from the game thread; empty: at once, on it.
    OnlineBoard::Background background;
    // Called after every play tick; may be empty.
    std::function<void()> playTicked;
};

class GameWiring {
public:
    // Opens the window: call it where SDL may be used.
    explicit GameWiring(PlatformPieces pieces);
    ~GameWiring();
    GameWiring(const GameWiring&) = delete;
    GameWiring& operator=(const GameWiring&) = delete;

    // Reads the settings, sets the language, loads the form and applies the
    // settings; when cmd asks to watch a replay, starts it. False, with the
    // reason in *error, when that replay cannot be played.
    bool start(const CommandLine& cmd, std::string* error);

    // Part of every handler: writes what changed when tracing (VORLA_TRACE).
    void traceCheck() {
        if (trace) trace->check();
    }

    SdlPlatform sdl;
    GameRandom random;
    SeededPlatform platform;
    const std::string dir;
    std::unique_ptr<Media> media;
    // Effects share the device the music opened, and go before it closes.
    MixerEffects effectPlayer;
    SoundEffects effects;
    Form1 form;
    Game game;
    Replays replays;
    // After the ranking takes a game, its replay follows in the background.
    ReplayUploadHooks uploads;
    // Then it asks for the game's place on the world board, for the game-over screen.
    WorldRank worldRank;
    // The record screen's online page plays downloaded replays through the same viewer.
    OnlineBoard onlineBoard;
    std::unique_ptr<StateTrace> trace;
    // The keyboard and the gamepads reach the same key handlers.
    KeyMerge keys;
    // The player's own play keys become the game's before the replay sees them.
    KeyTranslator bound;
    ScorePanel scorePanel;
    // These need the open window.
    std::unique_ptr<SdlWindowControl> window;
    std::unique_ptr<OptionsScreen> options;
    std::unique_ptr<PadKeys> padKeys;
    std::unique_ptr<Gamepads> pads;
};

}  // namespace vorla
