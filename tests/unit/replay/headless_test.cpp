// The verifier plays on blank pictures: only their sizes take part in play, so
// they must be the sizes of the pictures the game ships.
#include <gtest/gtest.h>

#include "gameplay/game.h"
#include "replay/headless.h"
#include "surface/picture.h"

namespace vorla {
namespace {

TEST(HeadlessGameTest, PictureSizesAreTheShippedOnes) {
    HeadlessGame headless;
    const Game& game = headless.game;
    struct Case {
        const char* file;
        PictureRef headless;
    };
    const Case cases[] = {
        {"gelvi.bmp", game.enemyPictures[1]},       {"gelvi_in_shock.bmp", game.enemyPictures[2]},
        {"sheepl.bmp", game.sheepPictures[1]},      {"sheepr.bmp", game.sheepPictures[2]},
        {"tavil.bmp", game.taviFrames[1]},          {"tavi.bmp", game.taviFrames[2]},
        {"tavir.bmp", game.taviFrames[3]},          {"peloral.bmp", game.peloraFrames[1]},
        {"pelora.bmp", game.peloraFrames[2]},       {"pelorar.bmp", game.peloraFrames[3]},
        {"bigstar_yellow.bmp", game.bigstarPictures[1]}, {"bigstar_red.bmp", game.bigstarPictures[2]},
        {"bigstar_green.bmp", game.bigstarPictures[3]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const PictureRef shipped = LoadPicture(std::string(VORLA_SOURCE_DIR) + "/data/picture/" + c.file);
        ASSERT_TRUE(c.headless);
        EXPECT_EQ(c.headless->width, shipped->width);
        EXPECT_EQ(c.headless->height, shipped->height);
    }
}

}  // namespace
}  // namespace vorla
