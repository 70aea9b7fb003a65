// Construction of the game object and the helpers every subsystem shares.
#include "gameplay/game.h"

#include "gameplay/colours.h"
#include "records/md5.h"
#include "records/web_request.h"

namespace vorla {

Game::Game(Form1& form, Platform& platform, Media& media)
    : form(form), platform(platform), media(media) {}

Game::~Game() = default;

Colour Game::randomBulletColour() {
    static constexpr Colour kColours[5] = {colour::Red, colour::Blue, colour::Green, colour::Yellow,
                                           colour::Orange};
    int n = int(platform.Rnd() * 5);
    if (n > 4) n = 4;  // guards against a generator that returns exactly 1
    return kColours[n];
}

}  // namespace vorla
