// The real music player: SDL_mixer playing MIDI through the system's General
// MIDI soundfont. Without a soundfont or an audio device it loads nothing, and
// the game stays silent. Only files that pass the MIDI check reach the mixer,
// and it plays the very bytes that were checked.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "sound/music_backend.h"

typedef struct _Mix_Music Mix_Music;

namespace vorla {

// The first of the usual General MIDI soundfonts that exists, empty if none.
std::string findSoundFont();

// SDL_mixer's music volume (0 to MIX_MAX_VOLUME) at the game's loudest
// setting for the piece at path: as loud as it plays without clipping.
int loudestMixerVolume(const std::string& path);
// The music volume for a level of 0 to 1000 of that loudest volume.
int mixerVolume(int loudest, int level);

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
    // Starts SDL audio and opens the device; false with the reason when not.
    bool openAudio(std::string& problem);

    bool audioOpen_ = false;
    std::string soundFont_;
    struct Piece {
        Mix_Music* music;
        // The checked bytes the mixer plays from; they live as long as it does.
        std::unique_ptr<const std::string> bytes;
        int loudest;  // see loudestMixerVolume
    };
    int level_ = 1000;    // the player's volume, 0 to 1000
    int loudest_ = 128;   // of the piece playing or last played
    std::map<int, Piece> pieces_;
    int nextPiece_ = 1;
};

}  // namespace vorla
