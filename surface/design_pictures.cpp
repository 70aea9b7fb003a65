// Puts the design pictures on their controls.
#include "surface/design_pictures.h"

#include "surface/paths.h"
#include "surface/picture.h"

namespace vorla {

void loadDesignPictures(Form1& form, const std::string& appDir) {
    // The loads run in the order below, so that order decides which file the thrown PictureError
    // names first.
    auto load = [&](const char* file) { return LoadPicture(resolvePath(appDir, std::string("\\picture\\") + file)); };

    form.Mainbox.Picture = load("mainmenu.bmp");
    // Each file is loaded once, and every control in an array shares that one Picture. setPicture
    // also resizes each unstretched icon to it.
    PictureRef bombIcon = load("bomb.bmp");
    PictureRef lifeIcon = load("life.bmp");
    for (Image& icon : form.i_bomb) icon.setPicture(bombIcon);
    for (Image& icon : form.i_life) icon.setPicture(lifeIcon);
    PictureRef star = load("star.bmp");
    PictureRef grass = load("grass.bmp");
    for (Image& s : form.star) s.setPicture(star);
    for (Image& g : form.grass) g.setPicture(grass);
    PictureRef tavi = load("tavi.bmp");
    // characterpic carries Stretch from its layout row, set by the Form1 constructor, so it keeps
    // its designed rectangle; playercover takes the picture's size.
    form.playercover.setPicture(tavi);
    form.characterpic.setPicture(tavi);
    form.ploon.setPicture(load("gelvi.bmp"));
    PictureRef sheep = load("sheepl.bmp");
    for (Image& s : form.sheeps) s.setPicture(sheep);
    PictureRef bigstar = load("bigstar_yellow.bmp");
    for (Image& s : form.bigstar) s.setPicture(bigstar);
}

}  // namespace vorla
