// SDL_mixer sound effects; see effect_player.h.
#include "sound/sdl/effect_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "surface/data_file.h"
#include "surface/paths.h"

namespace vorla {

namespace {
// Our effects are well under a second; a file past this is not one of them.
constexpr size_t kMaxEffectBytes = 1 << 20;
// At full effect volume the effects still sit under the music.
constexpr int kLoudest = MIX_MAX_VOLUME * 7 / 10;
}  // namespace

MixerEffects::MixerEffects(const std::string& dir) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return;  // no device: silence
    // A channel of its own for each effect: a new volley cuts the last one
    // short instead of piling up, and one effect never silences another.
    if (Mix_AllocateChannels(-1) < kEffectCount) Mix_AllocateChannels(kEffectCount);
    for (int i = 0; i < kEffectCount; ++i) {
        const std::string path = resolvePath(dir, std::string("SE/") + effectFileName(Effect(i)) + ".wav");
        // Only a regular file of a sane size reaches the decoder.
        const auto bytes = readDataFile(path, kMaxEffectBytes);
        if (!bytes) {
            SDL_Log("Sound effect %s is off: missing, not a regular file or too large", path.c_str());
            continue;
        }
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
        chunks_[size_t(i)] = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;  // the chunk keeps its own copy
        if (!chunks_[size_t(i)]) SDL_Log("Sound effect %s is off: %s", path.c_str(), Mix_GetError());
    }
}

MixerEffects::~MixerEffects() {
    for (int i = 0; i < kEffectCount; ++i) {
        if (!chunks_[size_t(i)]) continue;
        Mix_HaltChannel(i);
        Mix_FreeChunk(chunks_[size_t(i)]);
    }
}

int MixerEffects::loaded() const {
    int n = 0;
    for (Mix_Chunk* c : chunks_) n += c ? 1 : 0;
    return n;
}

void MixerEffects::play(Effect e, int volume) {
    const int i = int(e);
    if (i < 0 || i >= kEffectCount || !chunks_[size_t(i)]) return;
    Mix_Volume(i, kLoudest * volume / kMaxEffectVolume);
    Mix_PlayChannel(i, chunks_[size_t(i)], 0);
}

}  // namespace vorla
