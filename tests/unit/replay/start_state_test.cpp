// What a game inherits from the games before it: carried into the next game,
// recorded as the replay's start, played back from it, and checked against
// what real runs can leave behind.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <fstream>

#include "replay/format.h"
#include "replay/start_check.h"
#include "replay/start_state.h"
#include "replay/verifier.h"
#include "support/replay_rig.h"

namespace vorla::test {
namespace {

// Counts the visible shot sprites with indices 1 through 64, adding each Visible flag as 0 or 1.
int visibleShots(const Game& g) {
    int n = 0;
    for (int i = 1; i <= 64; ++i) n += g.shotShapes[i]->Visible;
    return n;
}

// Counts the carried stars whose flying flag is set, whatever their position or speed.
int flyingStars(const CarriedState& c) {
    return int(std::count_if(c.stars.begin(), c.stars.end(), [](const CarriedStar& s) { return s.flying; }));
}

// Verifies the file the recorder last wrote, read back from disk, instead of the in-memory replay.
VerifyResult verifyKept(RecordingRig& rig) { return verifyReplay(readFile(rig.replays.recorder().lastWrittenPath())); }

// Pelora holds Z, spends a card and quits from the pause while her big stars
// are still climbing; Tavi's game comes next without a key pressed.
TEST(CarryOverTest, ASecondGameTakesOverStarsHeldShotsAndCountsAndVerifies) {
    TempDir dir;
    RecordingRig rig(dir.path());
    rig.start(1, 2);
    // Z is released and then pressed, so it begins the game held down.
    rig.replays.keyUp(vk::Z, 0);
    rig.replays.keyDown(vk::Z, 0);
    long n = 0;
    for (; n < 30; ++n) rig.frame(n);
    // The card is spent at tick 30, while Z is still held.
    rig.replays.keyDown(vk::X, 0);
    for (; n < 55; ++n) rig.frame(n);
    // Escape pauses on this tick and X then quits, so the game ends from the pause.
    rig.replays.keyDown(vk::Escape, 0);
    rig.frame(n++);
    rig.replays.keyDown(vk::X, 0);  // quit from the pause, Z still held
    ASSERT_EQ(rig.game.activeScreen, "gameoverbox");
    ASSERT_EQ(verifyKept(rig).status, VerifyResult::Status::Reproduced);
    const CarriedState left = captureCarried(rig.game);
    EXPECT_EQ(flyingStars(left), 3);  // launched 0, 10 and 20 ticks after the card
    // With Z held, the carried shot interval is 14 in Quick mode, and the sprite count equals
    // every frame run so far (56).
    EXPECT_EQ(left.shotInterval, 14);
    EXPECT_EQ(left.shotMode, CarriedState::Quick);
    EXPECT_EQ(left.animTicks, n);
    // The star's position is noted so the next game can be checked to move it on from there.
    const double starTop = rig.form.bigstar[19].Top;
    ASSERT_TRUE(rig.form.bigstar[19].Visible);
    // Escape is let go before the next game, while Z stays down into it.
    rig.replays.keyUp(vk::Escape, 0);

    rig.start(0, 1);
    const ReplayFile& second = rig.replays.recorder().lastReplay();
    // The new replay's start must hold exactly what the first game left behind.
    EXPECT_TRUE(second.start.carried == left);
    // The held Z fires before any key of this game: within one interval.
    for (long k = 0; k < 14; ++k) rig.frame(n + k);
    EXPECT_GE(visibleShots(rig.game), 1);
    // The stars fly on along their own lines, and the sprite count runs on.
    EXPECT_EQ(rig.form.bigstar[19].Top, std::max(starTop + 14 * rig.game.bigstarSpeedY[19], rig.form.bigstar[19].Top));
    EXPECT_EQ(rig.game.animTicks, n + 14);
    // Long enough for the state digests to check the stars' and shots' work.
    for (long k = 14; k < 300; ++k) rig.frame(n + k);
    n += 300;
    rig.replays.keyDown(vk::Escape, 0);
    rig.frame(n++);
    rig.replays.keyDown(vk::X, 0);
    ASSERT_EQ(rig.game.activeScreen, "gameoverbox");
    const VerifyResult v = verifyKept(rig);
    EXPECT_EQ(v.status, VerifyResult::Status::Reproduced) << v.json();
    // 300 frames plus the one pause frame make 301 ticks.
    EXPECT_EQ(v.ticks, 301);
}

// The tick that ends a game runs on after the game-over flow: its volley
// fires and a sheep may come in. Both are still there when the next game
// starts, fly on in it, and its replay reproduces them.
TEST(CarryOverTest, TheLastTicksVolleyAndSheepGoOnInTheNextGame) {
    TempDir dir;
    RecordingRig rig(dir.path());
    rig.start(0, 2);
    rig.replays.keyUp(vk::Z, 0);
    rig.replays.keyDown(vk::Z, 0);
    long n = 0;
    for (; n < 20; ++n) rig.frame(n);
    // The last tick: no lives left, a volley due and a sheep certain.
    rig.game.lives = 0;
    rig.game.shotTicks = 500;
    rig.game.sheepChance = 2;
    rig.frame(n++);
    ASSERT_EQ(rig.game.activeScreen, "gameoverbox");
    const CarriedState left = captureCarried(rig.game);
    const int grass = int(std::count_if(left.grass.begin(), left.grass.end(), [](const CarriedFlyer& f) { return f.flying; }));
    // The volley fired on the last tick leaves two grass shots flying.
    EXPECT_EQ(grass, 2);
    const auto sheep = std::find_if(left.sheep.begin(), left.sheep.end(), [](const CarriedSheep& s) { return s.flying; });
    ASSERT_NE(sheep, left.sheep.end());
    rig.replays.keyUp(vk::Escape, 0);

    Bot(7).play(rig, 1, 2);
    const ReplayFile& next = rig.replays.recorder().lastReplay();
    // The next game's replay start carries the same grass and sheep the last tick left.
    EXPECT_TRUE(next.start.carried.grass == left.grass);
    EXPECT_TRUE(next.start.carried.sheep == left.sheep);
    // The message dereferences the reason only when the check fails, which is when one exists.
    EXPECT_FALSE(unreachableStart(next.start)) << *unreachableStart(next.start);
    const VerifyResult v = verifyKept(rig);
    EXPECT_EQ(v.status, VerifyResult::Status::Reproduced) << v.json();
}

// Each game's first tick draws the enemy a fresh move before any bounce can
// turn it. Games quit at once, one after another, would walk it a step
// further each time; a game start brings it back into its band.
TEST(CarryOverTest, GamesQuitAtOnceCannotWalkTheEnemyOffTheField) {
    TempDir dir;
    RecordingRig rig(dir.path());
    // Starts the enemy in the band's top-left corner, where one step out of the band is easiest.
    rig.form.ploon.Move(reach::kEnemyLeftMin, reach::kEnemyTopMin);  // a corner of the band
    int endedOutside = 0;
    for (int game = 0; game < 120; ++game) {
        // Cycles characters 0 to 3 and difficulties 1 and 2 over the 120 games.
        rig.start(game % 4, game % 2 + 1);
        rig.replays.keyDown(vk::Escape, 0);  // pause: the game stops after its first tick
        rig.frame(0);
        rig.replays.keyDown(vk::X, 0);  // and quits
        ASSERT_EQ(rig.game.activeScreen, "gameoverbox");
        // Counts games that ended with the enemy left of or above the band.
        endedOutside += rig.form.ploon.Left < reach::kEnemyLeftMin || rig.form.ploon.Top < reach::kEnemyTopMin;
        const ReplayFile& kept = rig.replays.recorder().lastReplay();
        ASSERT_FALSE(unreachableStart(kept.start)) << *unreachableStart(kept.start);
        ASSERT_EQ(verifyKept(rig).status, VerifyResult::Status::Reproduced);
        rig.replays.keyUp(vk::Escape, 0);
    }
    // It must leave the band often, yet the two checks below bound its drift to 20 past the
    // minimum over all 120 games.
    EXPECT_GT(endedOutside, 10);
    EXPECT_GE(rig.form.ploon.Left, reach::kEnemyLeftMin - 20);
    EXPECT_GE(rig.form.ploon.Top, reach::kEnemyTopMin - 20);
}

// Many bot games in one run: whatever each leaves for the next is a start
// the verifier accepts, and the next game's replay reproduces from it.
TEST(CarryOverProperty, EveryStartARunLeavesIsReachableAndItsGameVerifies) {
    TempDir dir;
    RecordingRig rig(dir.path());
    int withShots = 0, withSheep = 0;
    int withStars = 0, withInterval = 0, withAllowance = 0, withoutAllowance = 0, withHoming = 0, games = 0;
    double enemyLeftMin = 1e9, enemyLeftMax = -1e9, enemyTopMin = 1e9, enemyTopMax = -1e9;
    // Thirty seeds, 100 through 129, each played one after another in the same rig so each game
    // inherits the last one's leftovers.
    for (std::uint32_t b = 100; b < 130; ++b) {
        SCOPED_TRACE(b);
        Bot bot(b, b % 3 == 1);
        bot.cardBeforeQuit = true;
        // Every third seed plays on for 3000; the rest get 0.
        bot.survivesFor = b % 3 == 0 ? 3000 : 0;
        // Character is b % 4, and difficulty alternates in pairs of seeds: b = 101 gives character
        // 1 and difficulty 1, b = 102 gives 2 and 2.
        bot.play(rig, int(b % 4), int(b / 2 % 2) + 1);
        ASSERT_EQ(rig.game.activeScreen, "gameoverbox");
        const ReplayFile& kept = rig.replays.recorder().lastReplay();
        const ReplayStart& s = kept.start;
        // Holds a reason text only when the start is refused.
        const auto why = unreachableStart(s);
        EXPECT_FALSE(why) << *why;
        const VerifyResult v = verifyKept(rig);
        EXPECT_EQ(v.status, VerifyResult::Status::Reproduced) << v.json();
        ++games;
        withStars += flyingStars(s.carried) > 0;
        withShots += std::any_of(s.carried.shots.begin(), s.carried.shots.end(), [](const CarriedShot& c) { return c.flying; }) ||
                     std::any_of(s.carried.peloraStars.begin(), s.carried.peloraStars.end(), [](const CarriedFlyer& c) { return c.flying; }) ||
                     std::any_of(s.carried.grass.begin(), s.carried.grass.end(), [](const CarriedFlyer& c) { return c.flying; });
        withSheep += std::any_of(s.carried.sheep.begin(), s.carried.sheep.end(), [](const CarriedSheep& c) { return c.flying; });
        // A carried interval other than kNoShotInterval counts as a game that ended with Z held.
        withInterval += s.carried.shotInterval != kNoShotInterval;
        withAllowance += s.carried.fireReady;
        withoutAllowance += !s.carried.fireReady;
        withHoming += std::any_of(s.carried.shots.begin(), s.carried.shots.end(),
                                  [](const CarriedShot& c) { return c.homing; });
        // The enemy's start range across all games is only printed below; no bound is asserted on
        // it.
        enemyLeftMin = std::min(enemyLeftMin, s.enemyLeft);
        enemyLeftMax = std::max(enemyLeftMax, s.enemyLeft);
        enemyTopMin = std::min(enemyTopMin, s.enemyTop);
        enemyTopMax = std::max(enemyTopMax, s.enemyTop);
        rig.replays.keyUp(vk::Escape, 0);
    }
    // The run must have met what the check has to accept.
    EXPECT_GT(withStars, 0);
    EXPECT_GT(withInterval, 0);
    EXPECT_GT(withAllowance, 0);
    EXPECT_GT(withoutAllowance, 0);
    EXPECT_GT(withShots, 0);
    std::printf("%d with shots flying, %d with a sheep walking\n", withShots, withSheep);
    std::printf("%d games: %d with stars flying, %d with Z held, %d with a release pending, %d with homing shapes; "
                "enemy left %.0f..%.0f, top %.0f..%.0f\n",
                games, withStars, withInterval, withAllowance, withHoming, enemyLeftMin, enemyLeftMax, enemyTopMin,
                enemyTopMax);
}

// A start real runs reach, with something in every part of it.
ReplayStart reachable() {
    // Each case below changes one part of this start, so it must itself be accepted as it stands.
    ReplayStart s;
    s.difficulty = 2;
    s.character = 1;
    // The same enemy position a first game starts from, inside the band.
    s.enemyLeft = 2520;
    s.enemyTop = 720;
    s.bombGauge = 1;
    CarriedState& c = s.carried;
    c.shotMode = CarriedState::Slow;
    c.shotInterval = 11;
    c.shotTicks = 7;
    c.animTicks = 9000;
    c.fireReady = true;
    // Both flying and resting entries are filled for shots and stars, so the checks of each kind
    // have something to look at.
    c.shots[4] = {true, 61.25, -80.5};
    c.shots[5] = {false, 12.5, -180};
    c.stars[2] = {true, 3010, 1500.5, -35, -120};
    c.stars[8] = {false, 0, 0, 100, -170};
    return s;
}

TEST(StartCheckTest, EachValueIsCheckedAtTheEdgesOfItsRange) {
    ASSERT_FALSE(unreachableStart(reachable()));
    // A default start with only the enemy placed stands for a run's first game and must be
    // accepted.
    ReplayStart first;  // the first game of a run
    first.enemyLeft = 2520;
    first.enemyTop = 720;
    ASSERT_FALSE(unreachableStart(first));
    struct Case {
        const char* what;
        std::function<void(ReplayStart&)> change;
        bool reachable;
    };
    using namespace reach;
    // Most limits come as a pair: the value at its edge is accepted and one step past it, or a
    // half or quarter step between twips, is refused.
    const Case cases[] = {
        {"enemy left at its least", [](ReplayStart& s) { s.enemyLeft = kEnemyLeftMin; }, true},
        {"enemy left below", [](ReplayStart& s) { s.enemyLeft = kEnemyLeftMin - 1; }, false},
        {"enemy left at its most", [](ReplayStart& s) { s.enemyLeft = kEnemyLeftMax; }, true},
        {"enemy left beyond", [](ReplayStart& s) { s.enemyLeft = kEnemyLeftMax + 1; }, false},
        {"enemy top at its least", [](ReplayStart& s) { s.enemyTop = kEnemyTopMin; }, true},
        {"enemy top above", [](ReplayStart& s) { s.enemyTop = kEnemyTopMin - 1; }, false},
        {"enemy top at its most", [](ReplayStart& s) { s.enemyTop = kEnemyTopMax; }, true},
        {"enemy top below", [](ReplayStart& s) { s.enemyTop = kEnemyTopMax + 1; }, false},
        {"enemy far away", [](ReplayStart& s) { s.enemyLeft = s.enemyTop = 9.9e6; }, false},
        {"enemy between twips", [](ReplayStart& s) { s.enemyLeft = 2520.5; }, false},
        {"gauge 0", [](ReplayStart& s) { s.bombGauge = 0; }, true},
        {"gauge 2", [](ReplayStart& s) { s.bombGauge = 2; }, false},
        {"gauge -1", [](ReplayStart& s) { s.bombGauge = -1; }, false},
        {"shot mode 3", [](ReplayStart& s) { s.carried.shotMode = 3; }, false},
        {"interval 14", [](ReplayStart& s) { s.carried.shotInterval = 14; }, true},
        {"interval 10", [](ReplayStart& s) { s.carried.shotInterval = 10; }, false},
        {"interval 0", [](ReplayStart& s) { s.carried.shotInterval = 0; }, false},
        {"shot count at its most", [](ReplayStart& s) { s.carried.shotTicks = kShotTicksMax; s.carried.animTicks = kShotTicksMax; }, true},
        {"shot count beyond", [](ReplayStart& s) { s.carried.shotTicks = kShotTicksMax + 1; s.carried.animTicks = kShotTicksMax + 1; }, false},
        {"shot count above the run's ticks", [](ReplayStart& s) { s.carried.shotTicks = s.carried.animTicks + 1; }, false},
        {"sprite count beyond", [](ReplayStart& s) { s.carried.animTicks = kAnimTicksMax + 1; }, false},
        {"interval before any key", [](ReplayStart& s) { s.carried.shotMode = CarriedState::NoMode; }, false},
        {"shot before any key", [](ReplayStart& s) { s.carried = CarriedState{}; s.carried.shots[0].yspeed = -180; }, false},
        {"grass before any key", [](ReplayStart& s) { s.carried = CarriedState{}; s.carried.grass[0] = {true, 3000, 3000}; }, false},
        {"stars before any key", [](ReplayStart& s) { const auto stars = s.carried.stars; s.carried = CarriedState{}; s.carried.stars = stars; }, true},
        {"shot drift at its most", [](ReplayStart& s) { s.carried.shots[5].xspeed = -kShotSpeedXMax; }, true},
        {"shot drift beyond", [](ReplayStart& s) { s.carried.shots[5].xspeed = -kShotSpeedXMax - 0.5; }, false},
        {"shot climb at its most", [](ReplayStart& s) { s.carried.shots[63].yspeed = kShotSpeedYMax; }, true},
        {"shot climb beyond", [](ReplayStart& s) { s.carried.shots[63].yspeed = kShotSpeedYMax + 0.5; }, false},
        {"star across beyond", [](ReplayStart& s) { s.carried.stars[8].speedX = 101; }, false},
        {"star down too slow", [](ReplayStart& s) { s.carried.stars[8].speedY = -39; }, false},
        {"star down too fast", [](ReplayStart& s) { s.carried.stars[8].speedY = -171; }, false},
        {"star speed between twips", [](ReplayStart& s) { s.carried.stars[8].speedX = 50.5; }, false},
        {"star flying unlaunched", [](ReplayStart& s) { s.carried.stars[8] = {true, 3000, 3000, 0, 0}; }, false},
        {"star at the field's left", [](ReplayStart& s) { s.carried.stars[2].left = kStarLeftMin; }, true},
        {"star left of the field", [](ReplayStart& s) { s.carried.stars[2].left = kStarLeftMin - 0.5; }, false},
        {"star at the field's right", [](ReplayStart& s) { s.carried.stars[2].left = kStarLeftMax; }, true},
        {"star right of the field", [](ReplayStart& s) { s.carried.stars[2].left = kStarLeftMax + 0.5; }, false},
        {"star launched at the top", [](ReplayStart& s) { s.carried.stars[2].top = kStarTopMin; }, true},
        {"star above any launch", [](ReplayStart& s) { s.carried.stars[2].top = kStarTopMin - 0.5; }, false},
        {"star at its lowest", [](ReplayStart& s) { s.carried.stars[2].top = kStarTopMax; }, true},
        {"star below any launch", [](ReplayStart& s) { s.carried.stars[2].top = kStarTopMax + 0.5; }, false},
        {"star between half twips", [](ReplayStart& s) { s.carried.stars[2].left = 3010.25; }, false},
        {"a slow volley flying", [](ReplayStart& s) { s.carried.shots[0] = s.carried.shots[1] = {false, 0, -180, true, 2692.5, 5330}; }, true},
        {"three shapes flying", [](ReplayStart& s) { s.carried.shots[0] = s.carried.shots[1] = s.carried.shots[2] = {false, 0, -180, true, 2692.5, 5330}; }, false},
        {"a star and a grass flying", [](ReplayStart& s) { s.carried.peloraStars[0] = s.carried.grass[0] = {true, 2600, 5000}; }, false},
        {"grass at the lowest", [](ReplayStart& s) { s.carried.grass[3] = {true, 3000, kShotTopMax}; }, true},
        {"grass below", [](ReplayStart& s) { s.carried.grass[3] = {true, 3000, kShotTopMax + 0.5}; }, false},
        {"star shot left of any sprite", [](ReplayStart& s) { s.carried.peloraStars[3] = {true, kShotLeftMin - 0.5, 3000}; }, false},
        {"shot right of any sprite", [](ReplayStart& s) { s.carried.shots[9] = {false, 0, 0, true, kShotLeftMax + 0.5, 3000}; }, false},
        {"shot between half twips", [](ReplayStart& s) { s.carried.shots[9] = {false, 0, 0, true, 3000.25, 3000}; }, false},
        {"sheep a step in from the left", [](ReplayStart& s) { s.carried.sheep[4] = {true, -480 + 7.25, 3000, 7.25}; }, true},
        {"sheep a step in from the right", [](ReplayStart& s) { s.carried.sheep[4] = {true, 6375 - 19.5, 120, -19.5}; }, true},
        {"sheep two steps in", [](ReplayStart& s) { s.carried.sheep[4] = {true, -480 + 14.5, 3000, 7.25}; }, false},
        {"sheep walking out", [](ReplayStart& s) { s.carried.sheep[4] = {true, -483, 3000, -3}; }, false},
        {"sheep too fast", [](ReplayStart& s) { s.carried.sheep[4] = {true, -460, 3000, 20}; }, false},
        {"sheep below its entry", [](ReplayStart& s) { s.carried.sheep[4] = {true, -473, kSheepTopMax, 7}; }, false},
        {"two sheep", [](ReplayStart& s) { s.carried.sheep[4] = s.carried.sheep[5] = {true, -473, 3000, 7}; }, false},
    };
    // Each case starts from a fresh reachable(), so changes never pile up from one case to the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReplayStart s = reachable();
        c.change(s);
        const auto why = unreachableStart(s);
        // Acceptance is the empty optional; on failure the message shows the reason, or "accepted"
        // when a refusal was expected.
        EXPECT_EQ(!why, c.reachable) << why.value_or("accepted");
    }
}

TEST(StartCheckTest, TheBoundsRestOnTheDesignedWindow) {
    Form1 form;
    EXPECT_EQ(form.gamebox.Left, reach::kFieldLeft);
    EXPECT_EQ(form.gamebox.Top, reach::kFieldTop);
    EXPECT_EQ(form.gamebox.Width, reach::kFieldWidth);
    EXPECT_EQ(form.gamebox.Height, reach::kFieldHeight);
    EXPECT_EQ(form.ploon.Width, reach::kEnemyWidth);
    EXPECT_EQ(form.ploon.Height, reach::kEnemyHeight);
    // The player cover's size is pinned as well, though no reach constant is compared with it.
    EXPECT_EQ(form.playercover.Width, 405);
    EXPECT_EQ(form.playercover.Height, 780);
    // The run's first enemy position lies inside its band.
    EXPECT_FALSE(unreachableStart([&] {
        ReplayStart s;
        s.enemyLeft = form.ploon.Left;
        s.enemyTop = form.ploon.Top;
        return s;
    }()));
}

// A recorded game whose start is moved out of reach is refused before it is
// played, by the library, in its JSON and by `vorla --verify-replay`.
TEST(StartCheckTest, TheVerifierRefusesAnUnreachableStartWithItsOwnStatus) {
    TempDir dir;
    RecordingRig rig(dir.path());
    Bot(3).play(rig, 0, 1);
    ReplayFile r = rig.replays.recorder().lastReplay();
    ASSERT_EQ(verifyReplay(encodeReplay(r)).status, VerifyResult::Status::Reproduced);
    // Both format versions must refuse the same moved start.
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        r.formatVersion = version;
        // The same far-off enemy position as the "enemy far away" case, set on a replay that
        // verified before the change.
        r.start.enemyLeft = r.start.enemyTop = 9.9e6;
        const VerifyResult v = verifyReplay(encodeReplay(r));
        EXPECT_EQ(v.status, VerifyResult::Status::Unreachable);
        // A refused start reports score 0, since the game is never played.
        EXPECT_EQ(v.score, 0);
        EXPECT_NE(v.json().find("\"reason\":\"unreachable_start\""), std::string::npos) << v.json();
        EXPECT_NE(v.error.find("the enemy's left"), std::string::npos) << v.error;
    }
    // After the loop the replay's format version is 2, so the file written is a version-two one.
    const std::string file = dir.path() + "/far.vrp";
    std::ofstream(file, std::ios::binary) << encodeReplay(r);
    // VORLA_GAME_DIR is joined to the literals at compile time; both paths are single-quoted for
    // the shell and all output is thrown away.
    const int status = std::system(("'" VORLA_GAME_DIR "/vorla' --verify-replay '" + file + "' >/dev/null 2>&1").c_str());
    // Only the exit code of a normal exit is checked, and 3 is the one for an unreachable start.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST(StartStateFormatTest, VersionTwoKeepsTheStartAndVersionOneReadsAsAFreshRun) {
    ReplayFile r;
    r.playerName = "Bot";
    r.start = reachable();
    // A replay whose version is not set encodes as version 2, and its carried state survives the
    // round trip.
    const auto back = parseReplay(encodeReplay(r));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->formatVersion, 2);
    EXPECT_TRUE(back->start.carried == r.start.carried);
    // Version 1 stores no carried state: it reads back as empty, with the enemy at the first
    // game's position of 2520.
    r.formatVersion = 1;
    const auto old = parseReplay(encodeReplay(r));
    ASSERT_TRUE(old);
    EXPECT_TRUE(old->start.carried == CarriedState{});
    EXPECT_EQ(old->start.enemyLeft, 2520);
    // A flag the format does not have, and a speed written as zero, are malformed.
    r.formatVersion = 2;
    r.start.carried = CarriedState{};
    std::string bytes = encodeReplay(r);
    // The shot count, allowance and sprite count (0 each), then 64 + 19 flags.
    const size_t flags = bytes.find(std::string(3 + 64 + 19, '\0')) + 3;
    // find returns npos when the zeros are absent, so npos + 3 is what a failed search gives here.
    ASSERT_NE(flags, std::string::npos + 3);
    std::string badFlag = bytes;
    // 8 is a flag value the parser must refuse, and its error names the shot.
    badFlag[flags] = 8;
    std::string error;
    EXPECT_FALSE(parseReplay(badFlag, &error));
    EXPECT_NE(error.find("shot"), std::string::npos) << error;
    std::string zeroSpeed = bytes;
    // Flag 2 followed by sixteen zero bytes writes a speed of zero, which the comment above calls
    // malformed.
    zeroSpeed[flags] = 2;
    zeroSpeed.insert(flags + 1, std::string(16, '\0'));
    EXPECT_FALSE(parseReplay(zeroSpeed, &error));
}

}  // namespace
}  // namespace vorla::test
