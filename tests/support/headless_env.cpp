// Unit tests run headless whoever starts them: no display, no sound card, and
// the software renderer that pixel checks are written against. A value the
// caller set explicitly is kept.
#include <cstdlib>

namespace {

struct HeadlessEnvironment {
    HeadlessEnvironment() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        ::setenv("SDL_RENDER_DRIVER", "software", 0);
    }
} headless;

}  // namespace
