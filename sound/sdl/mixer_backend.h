// The real music player: SDL_mixer playing MIDI through the system's General
// MIDI soundfont. Without a soundfont or an audio device it loads nothing, and
// the game stays silent.
#pragma once

#include <map>
#include <string>

#include "sound/music_backend.h"

typedef struct _Mix_Music Mix_Music;

namespace vorla {

// The first of the usual General MIDI soundfonts that exists, empty if none.
std::string findSoundFont();

class MixerBackend : public MusicBackend {
public:
    // soundFont: the General MIDI soundfont to play with; empty leaves the
    // choice to SDL_mixer. A soundfont that cannot be read loads no music.
    explicit MixerBackend(const std::string& soundFont = findSoundFont());
    ~MixerBackend() override;
    MixerBackend(const MixerBackend&) = delete;
    MixerBackend& operator=(const MixerBackend&) = delete;

    int load(const std::string& path) override;
    void play(int piece, bool repeat) override;
    void halt() override;
    void release(int piece) override;
    void volume(int level) override;

    // Whether an audio device was opened; false means every load fails.
    bool audioOpen() const { return audioOpen_; }
    // The soundfont handed to the MIDI synthesiser.
    const std::string& soundFont() const { return soundFont_; }

private:
    bool audioOpen_ = false;
    std::string soundFont_;
    std::map<int, Mix_Music*> pieces_;
    int nextPiece_ = 1;
};

}  // namespace vorla
