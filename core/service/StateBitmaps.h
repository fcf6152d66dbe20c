#pragma once
// The small pictures the service hands out for states of conditions and windows: the three
// violation levels on their colours and on white, two windows, a warning and a person.
#include "platform/graphics/Gdi.h"

namespace svc {

enum : int {
    SBK_LEVEL0 = 0,
    SBK_LEVEL1,
    SBK_LEVEL2,
    SBK_LEVEL0PLAIN,
    SBK_LEVEL1PLAIN,
    SBK_LEVEL2PLAIN,
    SBK_WINDOWS,
    SBK_WARNING,
    SBK_PERSON,
    SBK_COUNT,
};

constexpr int kStateBitmapSize = 16;

// The picture of the kind, 16 by 16 pixels; a null bitmap for a kind outside the table.
plat::Bitmap drawStateBitmap(int kind);

} // namespace svc
