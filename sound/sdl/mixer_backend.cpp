// SDL_mixer music; see mixer_backend.h.
#include "sound/sdl/mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>

namespace vorla {

std::string findSoundFont() {
    // Debian's default General MIDI font first (an alternatives link), then
    // the files the common soundfont packages install.
    static const char* const candidates[] = {
        "/usr/share/sounds/sf3/default-GM.sf3",
        "/usr/share/sounds/sf2/default-GM.sf2",
        "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",
        "/usr/share/sounds/sf3/MuseScore_General.sf3",
    };
    for (const char* path : candidates) {
        struct stat st;
        if (::stat(path, &st) == 0 && S_ISREG(st.st_mode)) return path;
    }
    return {};
}

MixerBackend::MixerBackend(const std::string& soundFont) : soundFont_(soundFont) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_Log("Music is off: no audio (%s)", SDL_GetError());
        return;
    }
    // The synthesiser reads the soundfont when a piece is loaded; it must be
    // named before the device opens. Without one the pieces fail to load.
    Mix_SetSoundFonts(soundFont_.empty() ? nullptr : soundFont_.c_str());
    Mix_Init(MIX_INIT_MID);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        SDL_Log("Music is off: no audio device (%s)", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    audioOpen_ = true;
}

MixerBackend::~MixerBackend() {
    if (!audioOpen_) return;
    Mix_HaltMusic();
    for (const auto& [id, music] : pieces_) Mix_FreeMusic(music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerBackend::load(const std::string& path) {
    if (!audioOpen_) return 0;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
        SDL_Log("Music %s is off: %s", path.c_str(), Mix_GetError());
        return 0;
    }
    const int id = nextPiece_++;
    pieces_[id] = music;
    return id;
}

void MixerBackend::play(int piece, bool repeat) {
    auto it = pieces_.find(piece);
    if (it == pieces_.end()) return;
    Mix_HaltMusic();
    if (Mix_PlayMusic(it->second, repeat ? -1 : 1) != 0)
        SDL_Log("Music could not start: %s", Mix_GetError());
}

void MixerBackend::halt() {
    if (audioOpen_) Mix_HaltMusic();
}

void MixerBackend::volume(int level) {
    // SDL_mixer keeps the music volume for every piece started later too.
    if (audioOpen_) Mix_VolumeMusic(level * MIX_MAX_VOLUME / 1000);
}

void MixerBackend::release(int piece) {
    auto it = pieces_.find(piece);
    if (it == pieces_.end()) return;
    Mix_FreeMusic(it->second);
    pieces_.erase(it);
}

}  // namespace vorla
