#pragma once
// The shared value types of the data objects.
#include "platform/system/Types.h"

#include <cstdint>

using plat::BOOL;
using plat::BYTE;
using plat::COLORREF;
using plat::DWORD;
using plat::LCID;
using plat::LONG;

// year << 16 | month << 8 | day; 0 is no date. Integer order is date order for valid dates.
using PackedDate = std::int32_t;
