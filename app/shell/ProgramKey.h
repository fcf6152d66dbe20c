#pragma once
// The program's key in the settings store ("Software\Halvenar\Mesk5") and the reading of its text
// values, which start-up and the help launcher share.
#include <QString>

#include <optional>

namespace mesk5 {

inline constexpr char16_t kProgramKey[] = u"Software\\Halvenar\\Mesk5";

// A text value (REG_SZ) of the key, up to its first terminator; nullopt when the key or the value
// is missing or the value is not text.
std::optional<QString> readKeyText(const char16_t* name);

} // namespace mesk5
