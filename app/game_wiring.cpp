/*
 * Builds the whole game from the shared parts plus the pieces each program hands in, then start()
 * loads the settings and the form. Members are built in declaration order, so sdl and random exist
 * before platform, dir is fixed before effectPlayer reads it, and replays exists before the hooks
 * and boards that hold it. Keys from the window enter at bound, then reach keys, which merges them
 * with the gamepads, and keys hands them to replays. Four timer callbacks tick replays and poll
 * the online parts. Every handler ends with traceCheck.
 */
#include "app/game_wiring.h"

#include <cstdlib>
#include <iostream>
#include <utility>

#include "frontend/language.h"
#include "surface/paths.h"
#include "surface/sdl/message_box.h"

namespace vorla {

namespace {

// The folder is set before anything asks the platform where it is.
std::string gameFolder(SdlPlatform& sdl, const std::string& folder) {
    // With an empty folder the platform keeps the path it already has.
    if (!folder.empty()) sdl.setAppPath(folder);
    return sdl.AppPath();
}

}  // namespace

GameWiring::GameWiring(PlatformPieces pieces)
    : platform(sdl, random),
      dir(gameFolder(sdl, pieces.gameFolder)),
      media(pieces.makeMedia()),
      effectPlayer(dir),
      effects(effectPlayer),
      game(form, platform, *media),
      replays(game, random, [this] { return platform.freshSeed(); }, std::cerr),
      uploads(replays),
      worldRank(game, uploads),
      onlineBoard(
          game,
          [this](const std::string& bytes, std::function<void()> back) {
              // Downloaded replay bytes play through the same Replays the local game uses; back is
              // passed straight through.
              return replays.watchBytes(bytes, std::move(back), nullptr);
          },
          std::move(pieces.background)),
      keys([this](bool down, int key, int shift) {
          // Keyboard and pad keys alike end in replays, so a recorded game holds both.
          down ? replays.keyDown(key, shift) : replays.keyUp(key, shift);
          traceCheck();
      }),
      bound([this](bool down, int key, int shift) { keys.keyboard(down, key, shift); },
            [this] { return game.activeScreen == "Panelbox" && !replays.watching(); }),
      scorePanel(game) {
    // The game keeps plain pointers to sibling members; they live exactly as long as game does.
    game.effects = &effects;
    game.webRequestFactory = std::move(pieces.makeWebRequest);
    game.hooks = &worldRank;
    game.onlineBoard = &onlineBoard;

    // VORLA_TRACE=1 writes what the player sees change to standard output.
    if (const char* t = std::getenv("VORLA_TRACE"); t && *t && *t != '0')
        trace = std::make_unique<StateTrace>(game, std::cout);

    // Window keys enter at bound, so the player's bindings are applied before keys merges them
    // with the pads.
    Handlers handlers;
    handlers.keyDown = [this](int key, int shift) { bound.key(true, key, shift); };
    handlers.keyUp = [this](int key, int shift) { bound.key(false, key, shift); };
    // The menu timer never stops: it also looks at the background requests.
    handlers.timers = {[this, ticked = std::move(pieces.playTicked)] {
                           // Timer 0 is the play tick: the score panel and the program's
                           // playTicked follow each one.
                           replays.timer(0);
                           scorePanel.update();
                           if (ticked) ticked();
                           traceCheck();
                       },
                       [this] {
                           replays.timer(1);
                           traceCheck();
                       },
                       [this] {
                           replays.timer(2);
                           // Results of background requests are picked up here, on a timer's turn.
                           worldRank.poll();
                           onlineBoard.poll();
                           traceCheck();
                       },
                       [this] {
                           replays.timer(3);
                           traceCheck();
                       }};
    handlers.unload = [this] { game.Form_Unload(); };
    // From here the window exists; the text width, SdlWindowControl and the pads below all rely on
    // it.
    sdl.openWindow(form, handlers);
    // The record list is laid out by how wide its texts are drawn.
    game.records.textWidth = [this](const std::string& text) { return sdl.textWidth(text, form.scorelabel.font); };
    // Nothing of the design shows before the splash (or a first screen).
    sdl.holdDesignUntil([this] { return game.splashTicks > 0 || !game.activeScreen.empty(); });

    // The options screen, settings.ini and the pads.
    window = std::make_unique<SdlWindowControl>(sdl.window(), sdl.fullscreen());
    // The same settings file that start() reads.
    options = std::make_unique<OptionsScreen>(game, *window, resolvePath(dir, kSettingsFile));
    game.optionsScreen = options.get();
    // Each changed setting goes to its user. The message box button is set again through tr, so it
    // follows the language now in force.
    options->onChange = [this](const Settings& s) {
        effects.setVolume(s.effectVolume);
        bound.setBindings(s.keys);
        scorePanel.setShown(s.showScore);
        setMessageBoxButton(tr("确定"));
    };
    window->onText = [this](const std::string& text) {
        options->textInput(text);
        traceCheck();
    };
    window->onComposing = [this](const std::string& text) { options->textEditing(text); };
    window->onFullscreen = [this](bool on) { options->fullscreenChanged(on); };
    padKeys = std::make_unique<PadKeys>(keys);
    // Pad presses pass through padKeys into keys, the same merge the keyboard uses; controller
    // mappings come from the game folder.
    pads = std::make_unique<Gamepads>(*padKeys, resolvePath(dir, "gamecontrollerdb.txt"));
    pads->onChange = [this](const std::string& name) { options->setPadName(name); };
    sdl.addEventListener([this](const SDL_Event& e) { return window->handle(e); });
    sdl.addEventListener([this](const SDL_Event& e) { return pads->handle(e); });

    // Watches exist only while tracing; each one yields an empty string when nothing is shown.
    if (trace) {
        trace->watch("options", [this] { return options->summary(); });
        trace->watch("worldrank", [this] { return worldRank.line().Visible ? worldRank.line().Caption : std::string(); });
        trace->watch("online", [this] { return onlineBoard.summary(); });
        trace->watch("replay", [this] {
            const ReplayViewer* v = replays.viewer();
            // v is read only when watching() is true, by short-circuit.
            return replays.watching() && v->label().Visible ? v->label().Caption : std::string();
        });
    }
}

GameWiring::~GameWiring() = default;

bool GameWiring::start(const CommandLine& cmd, std::string* error) {
    const bool watching = cmd.mode == CommandLine::Mode::Watch;
    // Read first: start-up's own messages already speak the chosen language.
    const Settings settings = loadSettings(resolvePath(dir, kSettingsFile));
    setEnglishText(settings.english);
    setMessageBoxButton(tr("确定"));
    game.Form_Load(watching);
    // Applied after Form_Load, on the form it has loaded.
    options->apply(settings);
    // When playing, the result is true without touching replays. When watching, the result is
    // whatever replays.watch reports, with the reason in *error.
    return !watching || replays.watch(cmd.file, true, error);
}

}  // namespace vorla
