#pragma once
// The registry: keys and typed values (REG_SZ, REG_EXPAND_SZ, REG_DWORD, REG_BINARY) under the roots
// HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER, kept in the settings store (SettingsStore.h). Every call reads
// the store as it is now, so values another process wrote are seen; every change is written at once. Calls
// answer a system error code: ERROR_SUCCESS; ERROR_FILE_NOT_FOUND for a missing key or value;
// ERROR_ACCESS_DENIED for a handle without the access a call needs, or a store that cannot be written;
// ERROR_REGISTRY_CORRUPT when the store file was found damaged (it is set aside, see takeSettingsDamage);
// ERROR_KEY_DELETED for a handle whose key was deleted; ERROR_INVALID_HANDLE, ERROR_INVALID_PARAMETER; or the
// error of writing the file. A change that a store which cannot be written refuses, or whose writing
// fails, is kept for takeSettingsWriteFailure. Safe to call from any thread.
#include "platform/system/SettingsStore.h"
#include "platform/system/Types.h"

#include <optional>

namespace plat {

struct RegKey;
using HKEY = RegKey*;
using REGSAM = DWORD;

inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t(0x80000001));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t(0x80000002));

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// subKey: names joined by backslashes, each 1 to 255 characters; null or empty names `key`.
// Names compare without regard to case.
LONG RegOpenKeyEx(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, HKEY* result);
// Creates every missing key of the path; out: disposition (REG_CREATED_NEW_KEY or
// REG_OPENED_EXISTING_KEY), when given.
LONG RegCreateKeyEx(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                    const void* security, HKEY* result, DWORD* disposition);
LONG RegCloseKey(HKEY key);

// With data null, only *type and *size are filled in. A buffer smaller than the value answers
// ERROR_MORE_DATA with the size needed in *size. A null or empty name is the default value.
LONG RegQueryValueEx(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
// type REG_SZ or REG_EXPAND_SZ (UTF-16LE bytes, with the terminator), REG_DWORD (exactly 4 bytes) or
// REG_BINARY.
LONG RegSetValueEx(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValue(HKEY key, LPCWSTR valueName);
// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED otherwise), with its values.
LONG RegDeleteKey(HKEY key, LPCWSTR subKey);

// The key subKey of HKEY_CURRENT_USER as the store holds it now (empty when it is missing), read
// at once with who may have written the store (SettingsStore.h): the system's per-user settings
// are the user's alone, the store file only as far as its owner and permissions keep others out.
// nullopt when the store cannot be read, the error in *error when given.
struct UserKey
{
    detail::SettingsKey key;
    SettingsKeeping keeping;
};
std::optional<UserKey> readUserKey(LPCWSTR subKey, LONG* error = nullptr);

// Replaces the values and subkeys of the key subKey of HKEY_CURRENT_USER (made when missing) with
// those of `key` (its name is not used), in one change that leaves the store file this user's,
// and writable by nobody else: whatever others put in that key goes, and the rest of the store
// is then kept by the user alone, unless others may write the folder that holds it (the file
// then still says that they could). ERROR_INVALID_PARAMETER for a key the store cannot keep (a
// bad name or type, a name twice).
LONG replaceUserKeyPrivately(LPCWSTR subKey, const detail::SettingsKey& key);

// A value as the store held it after its last change, read from the copy every change also
// writes beside the file: what a start after damage can take back. nullopt when the copy, the
// key or the value is missing, or the copy is damaged too. `root` is one of the two roots.
std::optional<detail::SettingsValue> lastGoodValue(HKEY root, LPCWSTR subKey, LPCWSTR valueName);

} // namespace plat
