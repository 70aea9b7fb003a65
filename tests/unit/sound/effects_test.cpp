// Sound effects: each fires on the moment it belongs to, none sounds at
// volume 0, they leave replays untouched, and the real player loads the
// shipped files and survives damaged ones.
#include <gtest/gtest.h>

#include <SDL_mixer.h>
#include <sys/stat.h>

#include <functional>

#include "sound/effects.h"
#include "sound/sdl/effect_player.h"
#include "sound/sdl/mixer_backend.h"
#include "support/replay_rig.h"
#include "unit/gameplay/fixture.h"

namespace vorla::test {
namespace {

// Keeps every effect in the order it was sent; count tallies one kind.
struct RecordingEffects : EffectSink {
    std::vector<Effect> played;
    void play(Effect e) override { played.push_back(e); }
    int count(Effect e) const { return int(std::count(played.begin(), played.end(), e)); }
};

// Keeps each effect that reaches the player together with the volume it was played at.
struct RecordingPlayer : EffectPlayer {
    std::vector<std::pair<Effect, int>> played;
    void play(Effect e, int volume) override { played.push_back({e, volume}); }
};

class EffectsTest : public GameTest {
public:
    // The cases below act on the fixture from outside it.
    using GameTest::bullet;
    using GameTest::form;
    using GameTest::game;
    using GameTest::placeBullet;
    using GameTest::ticks;
    RecordingEffects effects;
    // Runs before each table case as well as before the test, so no case sees the effects of
    // another.
    void SetUp() override {
        game.effects = &effects;
        start(0, 1);
        // No bullets of the enemy's own: each case makes its own moment.
        for (int i = 1; i <= game.bulletCount; ++i) bullet(i).Visible = false;
        // Resetting the count after hiding the bullets means bulletWalk later sees only the
        // bullets a case places itself.
        game.bulletCount = 0;
        game.sheepChance = 0;
        // Effects from starting the game are dropped so each case counts only its own.
        effects.played.clear();
    }
    // Switching to the main menu may itself give effects; clearing afterwards leaves only those of
    // the key presses that follow.
    void onMenu() {
        game.showactivity(form.Mainbox);
        effects.played.clear();
    }
};

TEST_F(EffectsTest, EachEffectFiresOnItsMoment) {
    const struct {
        const char* what;
        std::function<void(EffectsTest&)> act;
        Effect want;
        int times;  // how many of `want` the moment gives
    } cases[] = {
        {"a volley", [](EffectsTest& t) {
             t.game.Form_KeyDown(vk::Z, 0);
             t.ticks(12);
         }, Effect::Shot, 1},
        {"a graze", [](EffectsTest& t) {
             const Image& c = t.form.playercover;
             t.game.bulletCount = 1;
             // The bullet lies inside the player's cover; walking twice with it still there must
             // give one Graze, not two.
             t.placeBullet(1, c.Left + 10, c.Top + 10);
             t.game.bulletWalk();
             t.game.bulletWalk();  // grazed once only
         }, Effect::Graze, 1},
        {"a shot hurting the enemy", [](EffectsTest& t) {
             Shape& s = *t.game.shotShapes[1];
             s.Visible = true;
             s.FillColor = 255;  // a plain red shot
             const Image& e = t.form.ploon;
             // The shot is put over the enemy, and with yspeed 0 the next shotStep leaves it
             // there.
             s.Move(e.Left + 200, e.Top + 400, 120, 160);
             t.game.shotMotions[1].yspeed = 0;
             t.game.shotStep();
         }, Effect::Hit, 1},
        {"a death", [](EffectsTest& t) { t.game.die(); }, Effect::Death, 1},
        {"no death while invincible", [](EffectsTest& t) {
             // With invincibility left, die must not sound a Death.
             t.game.invincibleTicks = 30;
             t.game.die();
         }, Effect::Death, 0},
        {"a spell card from X", [](EffectsTest& t) {
             // Two bombs in hand, so X has one to spend.
             t.game.bombs = 2;
             t.game.Form_KeyDown(vk::X, 0);
             t.ticks(1);
         }, Effect::SpellCard, 1},
        {"a sheep caught", [](EffectsTest& t) {
             Image& s = t.form.sheeps[3];
             s.Visible = true;
             // Placed inside the player's cover with speed 0, the sheep is still there when
             // sheepLoop checks it.
             s.Move(t.form.playercover.Left + 10, t.form.playercover.Top + 100);
             t.game.sheepSpeed[3] = 0;
             t.game.sheepLoop();
         }, Effect::SheepCaught, 1},
        {"an extra life from a defeat", [](EffectsTest& t) {
             // Defeating the enemy with two lives gives an ExtraLife; the next case shows four
             // lives give none.
             t.game.lives = 2;
             t.game.enemyHP = 0;
             t.ticks(1);
         }, Effect::ExtraLife, 1},
        {"no extra life with four", [](EffectsTest& t) {
             t.game.lives = 4;
             t.game.enemyHP = 0;
             t.ticks(1);
         }, Effect::ExtraLife, 0},
        {"a move in the main menu", [](EffectsTest& t) {
             t.onMenu();
             t.game.Form_KeyDown(vk::Down, 0);
             t.game.Form_KeyDown(vk::Up, 0);
             t.game.Form_KeyDown(vk::Up, 0);  // already on the first entry: no move
         }, Effect::MenuMove, 2},
        {"a move in the manual", [](EffectsTest& t) {
             t.onMenu();
             t.game.showactivity(t.form.Manualbox);
             t.game.Form_KeyDown(vk::Down, 0);
         }, Effect::MenuMove, 1},
        {"confirming Start and a difficulty", [](EffectsTest& t) {
             t.onMenu();
             // The first Z confirms Start and the second a difficulty, two Confirm effects in all.
             t.game.Form_KeyDown(vk::Z, 0);
             t.game.Form_KeyDown(vk::Z, 0);
         }, Effect::Confirm, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SCOPED_TRACE names the failing case; SetUp restarts the game so each case begins from
        // the same state.
        SetUp();
        c.act(*this);
        EXPECT_EQ(effects.count(c.want), c.times);
    }
}

TEST(SoundEffectsTest, VolumeZeroSilencesEveryEffectAndReplaysNeverHoldThem) {
    // The same bot game three times: without effects, at volume 0 and at 7.
    std::string replays[3];
    std::vector<std::pair<Effect, int>> heard[3];
    for (int run = 0; run < 3; ++run) {
        TempDir dir;
        RecordingRig rig(dir.path());
        RecordingPlayer player;
        SoundEffects effects(player);
        // Run 0 has no sink attached at all, run 1 plays at volume 0 and run 2 at volume 7.
        effects.setVolume(run == 1 ? 0 : 7);
        if (run > 0) rig.game.effects = &effects;
        Bot(11).play(rig, 1, 2);
        ASSERT_EQ(rig.game.activeScreen, "gameoverbox");
        // Every run takes the same steps after game over, so the three replay files can be
        // compared byte for byte.
        rig.game.Form_KeyUp(vk::Escape, 0);  // back to the main menu
        rig.game.Form_KeyDown(vk::Down, 0);
        rig.game.Form_KeyDown(vk::Z, 0);
        replays[run] = readFile(rig.replays.recorder().lastWrittenPath());
        heard[run] = player.played;
    }
    // At volume 0 nothing at all reaches the player.
    EXPECT_TRUE(heard[1].empty());
    ASSERT_FALSE(heard[2].empty());
    // Every effect heard carries the volume that was set.
    for (const auto& [e, volume] : heard[2]) EXPECT_EQ(volume, 7);
    // Each of these kinds must appear at least once; the file name of a missing one is printed.
    for (Effect e : {Effect::Shot, Effect::Hit, Effect::MenuMove, Effect::Confirm})
        EXPECT_TRUE(std::any_of(heard[2].begin(), heard[2].end(), [e](auto& p) { return p.first == e; }))
            << effectFileName(e);
    // The replay must not be empty, and effects being on, silent or audible must leave it
    // byte-identical.
    ASSERT_FALSE(replays[0].empty());
    EXPECT_EQ(replays[1], replays[0]);
    EXPECT_EQ(replays[2], replays[0]);
}

class MixerEffectsTest : public ::testing::Test {
protected:
    // The last argument 0 keeps any driver already chosen in the environment and only picks the
    // dummy one when none is set.
    void SetUp() override { ::setenv("SDL_AUDIODRIVER", "dummy", 0); }
};

TEST_F(MixerEffectsTest, TheShippedEffectsLoadAndPlayEachOnItsOwnChannel) {
    MixerBackend music("");
    if (!music.audioOpen()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
    MixerEffects player(VORLA_SOURCE_DIR "/data");
    // Every shipped effect file must load.
    ASSERT_EQ(player.loaded(), kEffectCount);
    for (int i = 0; i < kEffectCount; ++i) player.play(Effect(i), 5);
    // Effect i is expected to sound on mixer channel i, one channel per effect.
    for (int i = 0; i < kEffectCount; ++i) EXPECT_TRUE(Mix_Playing(i)) << effectFileName(Effect(i));
    // Integer steps from MIX_MAX_VOLUME of 128: 128 * 7 / 10 = 89, then 89 * 5 = 445, then / 10 =
    // 44.
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME * 7 / 10 * 5 / 10);
}

TEST_F(MixerEffectsTest, DamagedOrMissingFilesAreSilence) {
    MixerBackend music("");
    if (!music.audioOpen()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
    TempDir dir;
    ASSERT_EQ(::mkdir((dir.path() + "/SE").c_str(), 0755), 0);
    // A RIFF header whose body is not valid audio data.
    dir.write("SE/shot.wav", "RIFF\x10\0\0\0WAVEfmt garbage");
    dir.write("SE/hit.wav", std::string(2 << 20, 'R'));  // far past any effect's size
    ASSERT_EQ(::mkfifo((dir.path() + "/SE/graze.wav").c_str(), 0644), 0);  // would hang a reader
    // A directory where the file should be.
    ASSERT_EQ(::mkdir((dir.path() + "/SE/death.wav").c_str(), 0755), 0);
    MixerEffects player(dir.path());
    // None of the damaged or unreadable files counts as loaded.
    EXPECT_EQ(player.loaded(), 0);
    for (int i = 0; i < kEffectCount; ++i) player.play(Effect(i), 10);  // nothing, and no crash
}

}  // namespace
}  // namespace vorla::test
