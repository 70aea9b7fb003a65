// The game's media layer with real music: the device table over SDL_mixer.
#pragma once

#include <memory>

#include "sound/media.h"

namespace vorla {

// Opens the audio device if there is one; without it the layer accepts every
// command and stays silent.
std::unique_ptr<Media> makeMixerMedia();

}  // namespace vorla
