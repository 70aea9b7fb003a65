// Sound effects: the game names the moments worth a sound (a volley, a graze,
// a death, a menu move, ...) through this one narrow interface and never learns
// whether anything sounds. Effects are mixed under the music at their own
// volume; nothing about them is part of a game's state or of its replay.
#pragma once

#include <array>

namespace vorla {

enum class Effect { Shot, Graze, Hit, Death, SpellCard, SheepCaught, ExtraLife, MenuMove, Confirm, kCount };
constexpr int kEffectCount = int(Effect::kCount);

// The file name (without folder or extension) each effect ships as, in SE/.
const char* effectFileName(Effect e);

// Where the game's effect events go.
class EffectSink {
public:
    virtual ~EffectSink() = default;
    virtual void play(Effect e) = 0;
};

// What actually makes the sound: SDL_mixer for real, a recorder in tests.
// volume is 1 (faintest) to 10; a muted effect never reaches the player.
class EffectPlayer {
public:
    virtual ~EffectPlayer() = default;
    virtual void play(Effect e, int volume) = 0;
};

constexpr int kMaxEffectVolume = 10;
// Heard, but well below the music, until the player chooses.
constexpr int kDefaultEffectVolume = 6;

// The game's sink: passes each event on at the player's chosen volume, and
// nothing at all at volume 0.
class SoundEffects : public EffectSink {
public:
    explicit SoundEffects(EffectPlayer& player) : player_(player) {}
    void setVolume(int volume) { volume_ = volume < 0 ? 0 : volume > kMaxEffectVolume ? kMaxEffectVolume : volume; }
    int volume() const { return volume_; }
    void play(Effect e) override {
        if (volume_ > 0) player_.play(e, volume_);
    }

private:
    EffectPlayer& player_;
    int volume_ = kDefaultEffectVolume;
};

}  // namespace vorla
