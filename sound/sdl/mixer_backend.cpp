// SDL_mixer music; see mixer_backend.h.
#include "sound/sdl/mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "sound/midi_check.h"
#include "surface/sdl/quiet_stderr.h"
#include "surface/data_file.h"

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

int loudestMixerVolume(const std::string& path) {
    // Measured by rendering each shipped piece with the shipped General MIDI
    // soundfont: at SDL_mixer's full music volume (a synthesiser gain of 1.2)
    // the battle piece peaks at 1.71 times full scale and clips for whole
    // bars, the title piece at 0.44. The battle piece's loudest setting stays
    // just below full scale (peak 0.97); the title piece keeps the full
    // volume. The music tests render both at these settings.
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (name == "ploon.mid") return 73;
    return MIX_MAX_VOLUME;
}

int mixerVolume(int loudest, int level) { return std::clamp(level, 0, 1000) * loudest / 1000; }

MixerBackend::MixerBackend(const std::string& soundFont) : soundFont_(soundFont) {
    std::string problem;
    {
        // The libraries' own reports of each device they try stay off the
        // terminal; the one line below says what it means for the player.
        QuietStderr quiet;
        audioOpen_ = openAudio(problem);
    }
    if (!audioOpen_) SDL_Log("Music is off: %s", problem.c_str());
}

bool MixerBackend::openAudio(std::string& problem) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem = std::string("no audio (") + SDL_GetError() + ")";
        return false;
    }
    // The synthesiser reads the soundfont when a piece is loaded; it must be
    // named before the device opens. Without one the pieces fail to load.
    Mix_SetSoundFonts(soundFont_.empty() ? nullptr : soundFont_.c_str());
    Mix_Init(MIX_INIT_MID);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        problem = std::string("no audio device (") + Mix_GetError() + ")";
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

MixerBackend::~MixerBackend() {
    if (!audioOpen_) return;
    Mix_HaltMusic();
    for (const auto& [id, piece] : pieces_) Mix_FreeMusic(piece.music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerBackend::load(const std::string& path) {
    if (!audioOpen_) return 0;
    // The synthesiser is not safe on damaged files (it floods standard error
    // and spins, or crashes on a folder): it only ever sees checked bytes.
    std::optional<std::string> bytes = readDataFile(path, kMaxMusicFileBytes);
    if (!bytes) {
        SDL_Log("Music %s is off: missing, not a regular file or too large", path.c_str());
        return 0;
    }
    const std::string problem = midiProblem(*bytes);
    if (!problem.empty()) {
        SDL_Log("Music %s is off: %s", path.c_str(), problem.c_str());
        return 0;
    }
    auto kept = std::make_unique<const std::string>(std::move(*bytes));
    SDL_RWops* rw = SDL_RWFromConstMem(kept->data(), int(kept->size()));
    Mix_Music* music = rw ? Mix_LoadMUSType_RW(rw, MUS_MID, 1) : nullptr;
    if (!music) {
        SDL_Log("Music %s is off: %s", path.c_str(), Mix_GetError());
        return 0;
    }
    const int id = nextPiece_++;
    pieces_[id] = Piece{music, std::move(kept), loudestMixerVolume(path)};
    return id;
}

void MixerBackend::play(int piece, bool repeat) {
    auto it = pieces_.find(piece);
    if (it == pieces_.end()) return;
    Mix_HaltMusic();
    // The level is the player's; how loud that is depends on the piece.
    loudest_ = it->second.loudest;
    Mix_VolumeMusic(mixerVolume(loudest_, level_));
    if (Mix_PlayMusic(it->second.music, repeat ? -1 : 1) != 0)
        SDL_Log("Music could not start: %s", Mix_GetError());
}

void MixerBackend::halt() {
    if (audioOpen_) Mix_HaltMusic();
}

void MixerBackend::volume(int level) {
    // SDL_mixer keeps the music volume for every piece started later too;
    // play() sets it again for the piece it starts.
    level_ = level;
    if (audioOpen_) Mix_VolumeMusic(mixerVolume(loudest_, level_));
}

void MixerBackend::release(int piece) {
    auto it = pieces_.find(piece);
    if (it == pieces_.end()) return;
    Mix_FreeMusic(it->second.music);
    pieces_.erase(it);
}

}  // namespace vorla
