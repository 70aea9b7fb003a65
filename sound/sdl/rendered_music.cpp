// Pre-rendered music through SDL_mixer; see rendered_music.h.
#include "sound/sdl/rendered_music.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <optional>
#include <utility>

#include "sound/midi_check.h"
#include "surface/data_file.h"

namespace vorla {

// "BGM/main.mid" gives "BGM/main.ogg"; in "old.dir/main" the dot precedes the slash, so ".ogg" is
// appended to give "old.dir/main.ogg".
std::string renderedPiecePath(const std::string& midiPath) {
    const size_t slash = midiPath.find_last_of("/\\");
    const size_t dot = midiPath.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? midiPath.substr(0, dot) : midiPath) + ".ogg";
}

// On either failure audioOpen_ stays false, and every later load returns 0.
RenderedMusic::RenderedMusic() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_Log("Music is off: no audio (%s)", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        SDL_Log("Music is off: no audio device (%s)", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    audioOpen_ = true;
}

RenderedMusic::~RenderedMusic() {
    if (!audioOpen_) return;
    Mix_HaltMusic();
    for (const auto& [id, piece] : pieces_) Mix_FreeMusic(piece.music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int RenderedMusic::load(const std::string& path) {
    if (!audioOpen_) return 0;
    const std::string rendered = renderedPiecePath(path);
    // The same size bound as for the MIDI files: only what was read whole is decoded.
    std::optional<std::string> bytes = readDataFile(rendered, kMaxMusicFileBytes);
    if (!bytes) {
        SDL_Log("Music %s is off: missing, not a regular file or too large", rendered.c_str());
        return 0;
    }
    // SDL_RWFromConstMem reads this memory in place, so the bytes are kept in the Piece beside the
    // music.
    auto kept = std::make_unique<const std::string>(std::move(*bytes));
    SDL_RWops* rw = SDL_RWFromConstMem(kept->data(), int(kept->size()));
    Mix_Music* music = rw ? Mix_LoadMUSType_RW(rw, MUS_OGG, 1) : nullptr;
    if (!music) {
        SDL_Log("Music %s is off: %s", rendered.c_str(), Mix_GetError());
        return 0;
    }
    // Ids only grow and are never reused, so a released id finds nothing in play or release.
    const int id = nextPiece_++;
    pieces_[id] = Piece{music, std::move(kept)};
    return id;
}

void RenderedMusic::play(int piece, bool repeat) {
    auto it = pieces_.find(piece);
    if (it == pieces_.end()) return;
    // Halting first means a new piece replaces the one sounding.
    Mix_HaltMusic();
    if (Mix_PlayMusic(it->second.music, repeat ? -1 : 1) != 0) SDL_Log("Music could not start: %s", Mix_GetError());
}

void RenderedMusic::halt() {
    if (audioOpen_) Mix_HaltMusic();
}

void RenderedMusic::volume(int level) {
    // With MIX_MAX_VOLUME at 128, level 700 gives 89; the level is not clamped here.
    if (audioOpen_) Mix_VolumeMusic(level * MIX_MAX_VOLUME / 1000);
}

// Release does not halt; MediaDevices stops a playing alias before releasing it.
void RenderedMusic::release(int piece) {
    auto it = pieces_.find(piece);
    if (it == pieces_.end()) return;
    Mix_FreeMusic(it->second.music);
    pieces_.erase(it);
}

}  // namespace vorla
