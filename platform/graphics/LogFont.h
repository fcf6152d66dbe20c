#pragma once
#include "platform/system/Types.h"

namespace plat {

constexpr int LF_FACESIZE = 32;

// A logical font description, field for field as fonts are stored in data files.
struct LogFont
{
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char16_t lfFaceName[LF_FACESIZE] = {};

    bool operator==(const LogFont&) const = default;
};

} // namespace plat
