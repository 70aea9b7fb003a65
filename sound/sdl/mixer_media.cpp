// Builds the media layer over SDL_mixer; see mixer_media.h.
#include "sound/sdl/mixer_media.h"

#include "sound/media_devices.h"
#include "sound/sdl/mixer_backend.h"

namespace vorla {

std::unique_ptr<Media> makeMixerMedia() {
    return std::make_unique<MediaDevices>(std::make_unique<MixerBackend>());
}

}  // namespace vorla
