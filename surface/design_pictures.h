// The pictures that belong to the window's design (the menu backdrop, the side
// panel's icons, the shot templates and the first look of every sprite). They
// ship as files in picture/ and are put on their controls before start-up
// prepares the rest.
#pragma once

#include <string>

#include "surface/form1.h"

namespace vorla {

// Loads every design picture from appDir's picture folder onto its controls.
// Throws PictureError naming the first file that is missing or unreadable.
void loadDesignPictures(Form1& form, const std::string& appDir);

}  // namespace vorla
