// The real effect player: SDL_mixer channels, one per effect, playing the
// WAV files in SE/ beside the game. It shares the audio device the music
// opened; without one (or without a file) that effect is simply silent.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "sound/effects.h"

struct Mix_Chunk;

namespace vorla {

class MixerEffects : public EffectPlayer {
public:
    // dir: the game's folder. Call after the music has opened the device.
    explicit MixerEffects(const std::string& dir);
    ~MixerEffects() override;
    MixerEffects(const MixerEffects&) = delete;
    MixerEffects& operator=(const MixerEffects&) = delete;

    void play(Effect e, int volume) override;
    // How many effects were loaded (0 without an audio device).
    int loaded() const;

private:
    std::array<Mix_Chunk*, kEffectCount> chunks_{};
};

}  // namespace vorla
