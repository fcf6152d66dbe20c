#pragma once
// The clipboard over the system's: registered format names map to MIME types, memory blocks
// carry the data of memory formats, Unicode text and bitmaps convert to the system's own.
#include "platform/graphics/Gdi.h"
#include "platform/system/MemoryBlock.h"
#include "platform/windows/Window.h"

#include <QString>

namespace plat {

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_UNICODETEXT = 13;

// The same name (without regard to case) gives the same number, from 0xC000 up; 0 for no name.
UINT RegisterClipboardFormat(LPCWSTR name);
int GetClipboardFormatName(UINT format, LPWSTR buffer, int size);
// "application/x-vantor-" and the name's UTF-8 percent-encoded for registered formats.
QString clipboardMimeType(UINT format);

BOOL OpenClipboard(HWND owner); // fails while it is open already
BOOL CloseClipboard();
BOOL EmptyClipboard(); // open clipboard only
// Open clipboard only. Memory formats and CF_UNICODETEXT take a HGLOBAL, which the clipboard
// owns from then on; CF_BITMAP takes an HBITMAP, which the clipboard copies.
HANDLE SetClipboardData(UINT format, HANDLE data);
// Open clipboard only; the handle belongs to the clipboard and stays valid until it changes.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

} // namespace plat
