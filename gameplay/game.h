// The game: every variable of the window and every procedure of the game, on
// one object that holds references to the window's controls and to the outside
// world (platform, media, web request). Its member functions live in the folder
// of their subsystem, one file per topic:
//   gameplay/  gamestart, the frame tick, bullets, enemy, collision and death,
//              player and shots, spell cards, sheep and score
//   frontend/  start-up and shutdown, screens, key dispatch, characters, menus
//   records/   game over and ledger, ranking submission, integrity check
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "frontend/character.h"
#include "frontend/quick_retry.h"
#include "frontend/record_view.h"
#include "gameplay/game_hooks.h"
#include "gameplay/danmaku.h"
#include "surface/controls.h"
#include "surface/form1.h"
#include "surface/platform.h"
#include "sound/effects.h"
#include "sound/media.h"

namespace vorla {

class md5;
class OnlineBoard;
class OptionsScreen;
class WebRequest;

class Game {
public:
    Game(Form1& form, Platform& platform, Media& media);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    Form1& form;
    Platform& platform;
    Media& media;
    // Told when games start and end (replays); none in a bare game.
    GameHooks* hooks = nullptr;
    // Where sound effect events go; none in a bare game (or the verifier).
    EffectSink* effects = nullptr;
    void effect(Effect e) {
        if (effects) effects->play(e);
    }

    // --- window events ------------------------------------------------------
    // watching: start-up for watching a replay, which plays no game of the
    // player's own and so needs no player name in NAME.txt.
    void Form_Load(bool watching = false);
    void Form_Unload();
    void Form_KeyDown(int KeyCode, int Shift);
    void Form_KeyUp(int KeyCode, int Shift);
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Timer4_Timer();

    // --- procedures ---------------------------------------------------------
    void gamestart();
    void showactivity(PictureBox& activity);
    void downhandle(int Keycode, int shift);
    void uphandle(int Keycode, int shift);
    void die();
    void playershoot(const std::string& mode);
    void enemyrndmove();
    void peloraspell(int starIndex);
    void changeCharacter(int direct);
    void gameover();
    void loadrecord();
    bool collisionjudge(const Control& object1, const Control& object2) const;

    // Random bullet colour: Int(Rnd * 5) picks red, blue, green, yellow, orange.
    Colour randomBulletColour();

    // --- difficulty-derived values (set by gamestart) -------------------------
    int difficulty = 0;  // 0 Easy, 1 Normal, 2 Hard, 3 Lunatic
    int bulletCount = 0;
    int fireInterval = 0;
    int enemyHP = 0;
    int enemyMaxHP = 0;
    int grazePerBomb = 0;
    double sheepChance = 0;

    // --- counters and stocks --------------------------------------------------
    int lives = 0;
    int bombs = 0;
    int grazeCount = 0;
    int sheepCount = 0;
    int enemiesDefeated = 0;
    int bombGauge = 0;

    // --- timers, flags and motion -----------------------------------------------
    int invincibleTicks = 0;
    bool hitPending = false;
    int hitWindow = 0;
    int blinkTicks = 0;
    int moveLeft = 0, moveRight = 0, moveUp = 0, moveDown = 0;
    float speedFactor = 1;
    std::string shotMode;
    long shotInterval = 99999999;  // "never" until the shot key is first pressed
    long shotTicks = 0;
    float enemyMoveTicks = 0;
    float enemySpeedX = 0, enemySpeedY = 0;
    int fireTicks = 0;
    bool fireReady = false;
    int burstTicks = 0;
    bool bursting = false;
    bool enemyStunned = false;
    bool bombRequested = false;
    int bombTicks = 0;
    float sheepSide = 0;
    float fpsStart = 0;
    int fpsTicks = 0;
    long animTicks = 0;
    bool pauseRequested = false;
    int characterIndex = 0;  // 1 Tavi, 2 Pelora

    // --- heroines -----------------------------------------------------------------
    Character taviCharacter, peloraCharacter;
    Character* currentCharacter = nullptr;
    int characterSelection = 1;

    // --- pools and pictures (index 0 unused) ----------------------------------------
    std::array<Shape*, 1025> bulletShapes{};
    std::array<danmaku, 1025> bulletMotions{};
    std::array<Shape*, 65> shotShapes{};
    std::array<danmaku, 65> shotMotions{};
    std::array<PictureRef, 3> enemyPictures{};
    std::array<PictureRef, 3> sheepPictures{};
    std::array<PictureRef, 4> taviFrames{};
    std::array<PictureRef, 4> peloraFrames{};
    std::array<PictureRef, 4> bigstarPictures{};
    std::array<double, 21> bigstarSpeedX{};
    std::array<double, 21> bigstarSpeedY{};

    // --- screens and menus ------------------------------------------------------------
    std::string activeScreen;
    int splashTicks = 0;
    int menuSlideTicks = 0;
    int menuPhaseTicks = 0;
    std::string menuSlideDirection = "Left";
    int menuIndex = 0;
    std::array<std::string, 5> manualPages{};
    RecordView records;  // the record screen's list, highlight and scroll

    // --- front end internals --------------------------------------------------------
    void showCharacter();            // fills character select from currentCharacter
    void enterCharacterSelect();     // opens character select on the first heroine
    void resetCharacterSelection();  // after a game: back to the first heroine
    void resetRankSelection();       // the difficulty frame back to Easy, menuIndex 0
    void mainMenuKey(int Keycode);
    void rankSelectKey(int Keycode);
    void characterSelectKey(int Keycode);
    void manualKey(int Keycode);
    void recordKey(int Keycode);
    // Z on the game-over screen: the same difficulty and heroine again.
    void quickRetry();
    ZPress zPress;  // whether Z is a fresh press or a held key's repeat
    // Start-up helpers: a failed step shows its message and ends the program.
    [[noreturn]] void failStartup(const std::string& message);
    std::string readPlayerName();
    PictureRef loadGamePicture(const std::string& relative);
    static constexpr int kStartupFailureStatus = 2;
    // Makes the ranking request object; main supplies the real one.
    std::function<std::unique_ptr<WebRequest>()> webRequestFactory;
    // The options screen's entries and their keys; main supplies it. Without
    // one the panel shows only its heading.
    OptionsScreen* optionsScreen = nullptr;
    // The record screen's online page; main supplies it. Without one the
    // record screen has its first page only.
    OnlineBoard* onlineBoard = nullptr;

    // --- records internals -----------------------------------------------------------
    std::string ledgerPath();
    std::string recordLine();                    // the finished game's ledger line
    bool keepRecord(const std::string& line);    // appends it to the ledger
    // Sends it to the ranking and waits (bounded); time: the text to send, now when empty.
    bool submitRanking(const std::string& time = "");

    // --- records ------------------------------------------------------------------------
    std::unique_ptr<md5> md5Engine;
    std::unique_ptr<WebRequest> webRequest;
    std::string playerName;
    std::array<std::string, 301> fileCheckLines{};

    // --- gameplay internals: the stages of the frame tick and their helpers -------
    // Pools as start-up builds them: bullets w1..w1024, then shots p1..p64.
    void buildPools();
    // The whole bullet pool back to fresh hidden circles (game start).
    void resetBulletPool();
    // The end of gamestart: what a new game shows fresh; everything else of
    // the last game's play it inherits.
    void freshPlayState();
    void hideBullets();  // members 1..bulletCount, nothing else changes
    bool isTavi() const;
    bool isPelora() const;
    // Stage helpers, in tick order.
    void releaseClock();                 // 3
    void bulletWalk();                   // 4
    void parkBullet(int i);              // 4a
    bool outsideField(const Control& c) const;
    void grazeTest(Shape& bullet);       // 4d
    void showGrazePanel();               // the graze count and next-bomb bar as they stand
    void hitTest(Shape& bullet);         // 4e
    void bigStarStep();                  // 5
    void burstStart();                   // 6
    void burstEnd();                     // 7
    void spriteFrame();                  // 9
    void shotStep();                     // 10
    void movementStep();                 // 11
    void frameRate();                    // 13
    void bodyContact();                  // 15
    void hpBar();                        // 17
    void enemyDefeated();                // 18
    void stunRecovery();                 // 19
    void spellStart();                   // 20
    void spellStep();                    // 21
    void sheepEntry();                   // 22
    void sheepLoop();                    // 23
    void hitCountdown();                 // 24
    void enemyStep();                    // 26
    void sideIcons();                    // 27
    void sheepCounter();                 // 29
    // The score of the game as it stands; wide, it passes 32767 at the first defeat.
    long long finalScore() const;
    // The one end of a game: final labels, the game-over screen, gameover().
    void endGame();
    bool endingGame = false;  // an end is running (gameover may wait on the network)
    bool escapeWhileEnding = false;  // Esc was released on the game-over screen during that wait
    // Key branches: the play screen here, the menu screens in frontend/menus.cpp.
    void playKeyDown(int Keycode, int shift);
    void playKeyUp(int Keycode, int shift);
    void menuKeyDown(const std::string& screen, int Keycode, int shift);
    void menuKeyUp(const std::string& screen, int Keycode, int shift);
    // The last homing shot's distance to the enemy's corner, and the sheep
    // speeds (twips per tick, fractional; the image Tag holds whole numbers only).
    double shotDistance = 0;
    std::array<double, 32> sheepSpeed{};
};

}  // namespace vorla
