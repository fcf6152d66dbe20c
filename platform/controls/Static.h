/*
 * Declares the styles, messages and notification codes of the static control and the call that
 * registers its class.
 */
#pragma once
// The standard static class: text, icon and etched lines.
#include "platform/windows/Window.h"

namespace plat {

inline constexpr const char16_t* WC_STATIC = u"Static";

constexpr DWORD SS_LEFT = 0x00;
constexpr DWORD SS_CENTER = 0x01;
constexpr DWORD SS_RIGHT = 0x02;
constexpr DWORD SS_ICON = 0x03;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x0C;
constexpr DWORD SS_ETCHEDHORZ = 0x10;
constexpr DWORD SS_ETCHEDVERT = 0x11;
constexpr DWORD SS_ETCHEDFRAME = 0x12;
// These bits hold one number, not flags: SS_ICON (3) equals SS_CENTER | SS_RIGHT, so mask and
// compare.
constexpr DWORD SS_TYPEMASK = 0x1F;
constexpr DWORD SS_NOPREFIX = 0x80;
constexpr DWORD SS_NOTIFY = 0x100;
constexpr DWORD SS_CENTERIMAGE = 0x200;

constexpr UINT STM_SETICON = 0x0170;
constexpr UINT STM_GETICON = 0x0171;

constexpr WORD STN_CLICKED = 0;
constexpr WORD STN_DBLCLK = 1;

} // namespace plat
