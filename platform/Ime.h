#pragma once
// The input method: input contexts with an open status and a conversion mode. Windows share
// the process's default context unless another one, or none, is associated with them. The
// focus window's context decides whether Qt's input method serves it and with which hints:
// none without a context, latin only while the context is closed; number and password
// fields add their own.
#include "platform/Window.h"

namespace plat {

struct InputContext;
using HIMC = InputContext*;

constexpr DWORD IME_CMODE_ALPHANUMERIC = 0x0000;
constexpr DWORD IME_CMODE_NATIVE = 0x0001;
constexpr DWORD IME_CMODE_FULLSHAPE = 0x0008;
constexpr DWORD IME_SMODE_NONE = 0x0000;
constexpr DWORD IME_SMODE_AUTOMATIC = 0x0004;

HIMC ImmGetContext(HWND hwnd); // null when the window has none
BOOL ImmReleaseContext(HWND hwnd, HIMC context);
// Null detaches the input method from the window. Returns the context it had.
HIMC ImmAssociateContext(HWND hwnd, HIMC context);
BOOL ImmSetOpenStatus(HIMC context, BOOL open);
BOOL ImmGetOpenStatus(HIMC context);
BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence);
BOOL ImmGetConversionStatus(HIMC context, DWORD* conversion, DWORD* sentence);

namespace detail {
// Hands the focus window's input method state to its Qt window.
void syncInputMethod();
} // namespace detail

} // namespace plat
