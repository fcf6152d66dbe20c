/*
 * Reads one text value of the program's key with two queries, the first for type and size, the
 * second for the data, opening and closing the key within the call.
 */
#include "app/shell/ProgramKey.h"

#include "platform/system/Registry.h"
#include "platform/system/SettingsStore.h"
#include "platform/system/SysError.h"

#include <vector>

using namespace plat;

namespace mesk5 {

std::optional<QString> readKeyText(const char16_t* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, reinterpret_cast<LPCWSTR>(kProgramKey), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return std::nullopt;
    const auto value = reinterpret_cast<LPCWSTR>(name);
    DWORD type = 0, size = 0;
    LONG rc = RegQueryValueEx(key, value, nullptr, &type, nullptr, &size);
    // The extra zeroed unit keeps the buffer from being empty when the value holds no bytes.
    std::vector<char16_t> buffer(size / sizeof(char16_t) + 1, u'\0');
    if (rc == ERROR_SUCCESS && type == REG_SZ)
        rc = RegQueryValueEx(key, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
    RegCloseKey(key);
    // Type and result are tested again because the value can change between the two queries.
    if (rc != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    // The stored text may lack its terminator: never read past what was returned.
    const QString text = QString::fromUtf16(buffer.data(), qsizetype(size / sizeof(char16_t)));
    const qsizetype end = text.indexOf(QChar(0));
    return end < 0 ? text : text.left(end);
}

} // namespace mesk5
