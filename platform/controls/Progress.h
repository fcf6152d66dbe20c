#pragma once
// The standard progress bar: a range, a position and a step; it never notifies.
#include "platform/windows/Window.h"

namespace plat {

inline constexpr const char16_t* PROGRESS_CLASS = u"msctls_progress32";

constexpr UINT PBM_SETRANGE = WM_USER + 1;
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
constexpr UINT PBM_GETRANGE = WM_USER + 7;
constexpr UINT PBM_GETPOS = WM_USER + 8;

void registerProgressClass();

} // namespace plat
