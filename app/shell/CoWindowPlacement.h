#pragma once
// Where a frame window stands: its normal rectangle and whether it is maximised, as stored in
// the registry and in a ward's display options.
#include "platform/system/Types.h"

#include <cstdint>

namespace plat {
class Frame;
}

struct CoWindowPlacement
{
    std::int32_t XPos = -1;
    std::int32_t YPos = -1;
    std::int32_t Width = -1;
    std::int32_t Height = -1;
    std::int32_t Maximize = 0;

    void Reset() { *this = CoWindowPlacement(); }
    void CopyFrom(const CoWindowPlacement& other) { *this = other; }
    plat::BOOL IsEqual(const CoWindowPlacement& other) const;

    // Nothing when Width or Height is negative; otherwise the rectangle, fitted onto the work
    // area, becomes the frame's normal rectangle, shown maximised when Maximize is set.
    void ApplyTo(plat::Frame& frame) const;
    void CaptureFrom(const plat::Frame& frame);
};
