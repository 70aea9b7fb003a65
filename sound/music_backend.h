// What the media device table needs from a music player: load a piece, start
// it, halt it, free it. SDL_mixer is the real one; tests use a recording fake.
#pragma once

#include <string>

namespace vorla {

class MusicBackend {
public:
    virtual ~MusicBackend() = default;
    // Loads the piece at path; returns a handle above 0, or 0 when the piece
    // cannot be played (missing file, no soundfont, no audio device).
    virtual int load(const std::string& path) = 0;
    // Starts a loaded piece from its beginning, once or over and over. Only one
    // piece sounds at a time: starting one replaces whatever was playing.
    virtual void play(int piece, bool repeat) = 0;
    // Silences whatever is playing.
    virtual void halt() = 0;
    // Frees a loaded piece; it is not playing when this is called.
    virtual void release(int piece) = 0;
    // Loudness of the music from now on, 0 (silent) to 1000 (full).
    virtual void volume(int level) = 0;
};

}  // namespace vorla
