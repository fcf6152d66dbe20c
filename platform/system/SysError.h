#pragma once
#include "platform/system/Types.h"

#include <QString>

namespace plat {

// System error codes, with the numbers callers compare against.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_FUNCTION = 1;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_OUTOFMEMORY = 14;
constexpr DWORD ERROR_WRITE_PROTECT = 19;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_READ_FAULT = 30;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_LOCK_VIOLATION = 33;
constexpr DWORD ERROR_HANDLE_DISK_FULL = 39;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_MORE_DATA = 234;
constexpr DWORD ERROR_STOPPED_ON_SYMLINK = 681; // a link stands where none is followed
constexpr DWORD ERROR_FILE_INVALID = 1006;      // a claimed folder's path leads to another folder now
constexpr DWORD ERROR_REGISTRY_CORRUPT = 1015;
constexpr DWORD ERROR_KEY_DELETED = 1018;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr DWORD ERROR_INVALID_INDEX = 1413;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// The calling thread's last error, as the failing platform call left it.
DWORD GetLastError();
void SetLastError(DWORD code);

// Turns an errno value from a failed system call into the system error code; ELOOP, which a
// call that follows no link answers for a link, becomes ERROR_STOPPED_ON_SYMLINK, ENOTDIR,
// something else where a folder belongs, ERROR_NOT_A_FOLDER, and EMLINK, a file with a second
// name where it would be written in place, ERROR_SECOND_NAME (Refusal.h).
DWORD errorFromErrno(int err);

// The link the calling thread last refused to follow, as the refusing call names it; empty once
// cleared. The file layer sets it where it meets a link, so that the text of the error can say
// where the link stands. It is the refused path of Refusal.h, which other refusals set too.
void SetRefusedLink(const QString& path);
QString RefusedLink();

// The Japanese text of a system error code; codes without a text of their own get a generic
// text that names the number. ERROR_STOPPED_ON_SYMLINK names the thread's refused link, the
// refusals of Refusal.h the thread's refused path, and ERROR_FILE_INVALID the claimed folder it
// found moved away from its path, kept as that path, by what the claim calls it.
QString errorText(DWORD code);

} // namespace plat
