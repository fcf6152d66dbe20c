#pragma once
// The input method: input contexts with an open status and a conversion mode. Windows share
// the process's default context unless another one, or none, is associated with them. The
// focus window's context decides whether Qt's input method serves it and with which hints:
// none without a context, latin only while the context is closed; number and password
// fields add their own.
//
// While the user composes, the focus window hears WM_IME_STARTCOMPOSITION, a WM_IME_COMPOSITION
// for every change (GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS: ImmGetCompositionString reads
// them) and WM_IME_ENDCOMPOSITION; committed text then arrives as typed characters (WM_CHAR). A
// composition the focus leaves behind is committed to the window it was typed into.
#include "platform/windows/Window.h"

#include <QString>

#include <vector>

namespace plat {

struct InputContext;
using HIMC = InputContext*;

constexpr DWORD IME_CMODE_ALPHANUMERIC = 0x0000;
constexpr DWORD IME_CMODE_NATIVE = 0x0001;
constexpr DWORD IME_CMODE_FULLSHAPE = 0x0008;
constexpr DWORD IME_SMODE_NONE = 0x0000;
constexpr DWORD IME_SMODE_AUTOMATIC = 0x0004;

constexpr UINT WM_IME_STARTCOMPOSITION = 0x010D;
constexpr UINT WM_IME_ENDCOMPOSITION = 0x010E;
constexpr UINT WM_IME_COMPOSITION = 0x010F;

constexpr DWORD GCS_COMPSTR = 0x0008;
constexpr DWORD GCS_COMPATTR = 0x0010;
constexpr DWORD GCS_CURSORPOS = 0x0080;

// One attribute byte per UTF-16 unit of the composition.
constexpr BYTE ATTR_INPUT = 0x00;            // typed, not converted yet
constexpr BYTE ATTR_TARGET_CONVERTED = 0x01; // the segment being converted
constexpr BYTE ATTR_CONVERTED = 0x02;
constexpr BYTE ATTR_TARGET_NOTCONVERTED = 0x03;

HIMC ImmGetContext(HWND hwnd); // null when the window has none
BOOL ImmReleaseContext(HWND hwnd, HIMC context);
// Null detaches the input method from the window. Returns the context it had.
HIMC ImmAssociateContext(HWND hwnd, HIMC context);
BOOL ImmSetOpenStatus(HIMC context, BOOL open);
BOOL ImmGetOpenStatus(HIMC context);
BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence);
BOOL ImmGetConversionStatus(HIMC context, DWORD* conversion, DWORD* sentence);
// GCS_COMPSTR: the text (bytes of UTF-16), GCS_COMPATTR: its attributes, GCS_CURSORPOS: the
// cursor's position in the text. Returns the bytes the item takes (copied as far as `bytes`
// allows; a null buffer only measures) or, for the cursor, the position; -1 for another index or
// no context.
LONG ImmGetCompositionString(HIMC context, DWORD index, void* buffer, DWORD bytes);

namespace detail {
// Hands the focus window's input method state to its Qt window.
void syncInputMethod();
// The input method's news for the focus window: text committed, then the composition as it now
// stands (empty: none) with its attributes and cursor.
void inputMethodChanged(const QString& committed, const QString& composition, std::vector<BYTE> attributes,
                        int cursor);
// Commits a composition in progress to the window it was typed into, and tells the input method.
void completeComposition();
} // namespace detail

} // namespace plat
