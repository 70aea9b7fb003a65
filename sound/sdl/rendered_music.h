// Music for a build without a MIDI synthesiser (the browser): each piece was
// rendered ahead of time from its MIDI file, with the same soundfont, into an
// OGG Vorbis file beside it ("main.mid" plays "main.ogg"). The media commands
// and the music's volume work as with the synthesiser.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "sound/music_backend.h"

typedef struct _Mix_Music Mix_Music;

namespace vorla {

// The rendered file for a piece: the same path with the extension ".ogg".
std::string renderedPiecePath(const std::string& midiPath);

class RenderedMusic : public MusicBackend {
public:
    RenderedMusic();
    ~RenderedMusic() override;
    RenderedMusic(const RenderedMusic&) = delete;
    RenderedMusic& operator=(const RenderedMusic&) = delete;

    int load(const std::string& path) override;
    void play(int piece, bool repeat) override;
    void halt() override;
    void release(int piece) override;
    void volume(int level) override;

private:
    bool audioOpen_ = false;
    struct Piece {
        Mix_Music* music;
        std::unique_ptr<const std::string> bytes;  // what the mixer decodes from
    };
    std::map<int, Piece> pieces_;
    int nextPiece_ = 1;
};

}  // namespace vorla
