// Blank pictures of the shipped sizes in pixels; a test pins them to the files.
#include "replay/headless.h"

#include <memory>

#include "gameplay/game.h"

namespace vorla {

namespace {
// Pixels are three zero bytes each, sized in std::size_t before multiplying, so a 51 by 66 picture
// holds 10098 bytes.
PictureRef blank(int w, int h) {
    auto p = std::make_shared<Picture>();
    p->width = w;
    p->height = h;
    p->rgb.assign(std::size_t(w) * h * 3, 0);
    return p;
}
}  // namespace

// Index 0 of every picture list stays null, with the pictures from index 1 on. The big stars and
// sheep are hidden last, after buildPools has run on the pictures and names set here.
void prepareHeadlessGame(Game& game) {
    game.enemyPictures = {nullptr, blank(51, 66), blank(51, 66)};
    game.sheepPictures = {nullptr, blank(32, 22), blank(32, 22)};
    game.taviFrames = {nullptr, blank(27, 52), blank(27, 52), blank(27, 52)};
    game.peloraFrames = {nullptr, blank(27, 52), blank(27, 52), blank(27, 52)};
    game.bigstarPictures = {nullptr, blank(48, 48), blank(48, 48), blank(48, 48)};
    game.taviCharacter.name = "Tavi";
    game.peloraCharacter.name = "Pelora";
    game.buildPools();
    for (Image& b : game.form.bigstar) b.Visible = false;
    for (Image& s : game.form.sheeps) s.Visible = false;
}

}  // namespace vorla
