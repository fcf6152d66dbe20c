#pragma once
// Documents and web addresses opened with the desktop's default program, and the names of the
// user and the computer.
#include "platform/system/Types.h"
#include "platform/windows/Window.h"

namespace plat {

constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_PNF = 3;
constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

// Opens `file` with the program the desktop has for it: an http or https address, a file: URL
// (its query and fragment are kept), or a path, relative to `directory` when that is given.
// verb null or "open"; no parameters: nothing but a document or a page is opened. Answers a
// value above 32 when the desktop took it; otherwise SE_ERR_FNF or SE_ERR_PNF for a missing
// file or folder, SE_ERR_ACCESSDENIED for parameters or an address of another kind, and
// SE_ERR_NOASSOC for another verb or a desktop that cannot open it.
INT_PTR ShellExecute(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int show);

// The name of the user this program runs as. *size: the buffer's capacity in characters; out:
// the characters written with the terminator, or those needed when the buffer is too small
// (ERROR_INSUFFICIENT_BUFFER).
BOOL GetUserName(LPWSTR buffer, DWORD* size);
// The computer's host name. *size: the capacity; out: the characters written without the
// terminator, or those needed with it when the buffer is too small (ERROR_BUFFER_OVERFLOW).
BOOL GetComputerName(LPWSTR buffer, DWORD* size);

} // namespace plat
