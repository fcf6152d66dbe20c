#pragma once
// The pictures of the move, add and delete buttons below the grid and the group tree: six
// 12 x 15 pictures (to top, up, down, to bottom, add, delete) side by side over their disabled
// forms, with the mask of their transparent pixels.
#include "platform/graphics/Gdi.h"

namespace grid {

// The strip of the six pictures, before the disabled forms are added below them.
plat::Bitmap drawButtonStrip();

struct ButtonPictures
{
    plat::Bitmap strip; // the pictures over their disabled forms
    plat::Bitmap mask;  // white where the strip is transparent
    int width = 0;      // of one picture
    int height = 0;
};
// The strip with the disabled forms etched in white and `shadow` below the pictures.
ButtonPictures makeButtonPictures(plat::COLORREF shadow);

} // namespace grid
