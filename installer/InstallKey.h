#pragma once
// The installer's values in the settings store, read with the checks the actions need before
// they copy anything. Every refusal is told to the report in words a maintainer can act on.
#include "platform/system/Registry.h"

#include <QString>

#include <functional>
#include <optional>

namespace ristow {

using Say = std::function<void(const QString&)>;

inline constexpr char16_t kKeyPath[] = u"Software\\Halvenar\\Mesk5";
// A path the set-up hands on holds at most this many characters (the platform's 260 with the
// terminator); the main program reads DataFolder into 256 characters, so that is shorter.
inline constexpr int kMaxPath = 259;
inline constexpr int kMaxDataFolder = 255;

// The key opened for reading, closed with the object.
class InstallKey
{
  public:
    InstallKey() = default;
    ~InstallKey();
    InstallKey(const InstallKey&) = delete;
    InstallKey& operator=(const InstallKey&) = delete;

    bool open(const Say& say);

    // A full folder path stored as REG_SZ of at most `limit` characters, tidied (no trailing
    // slash, no "." or ".." parts); nullopt when it is missing, of another type or unfit.
    std::optional<QString> folder(const char16_t* name, int limit, const Say& say) const;
    // DefDutyType: 2 or 3.
    std::optional<int> dutyType(const Say& say) const;

  private:
    std::optional<QString> text(const char16_t* name, int limit, const Say& say) const;

    plat::HKEY m_key = nullptr;
};

// Deletes UpdateKey; a missing key or value does not matter.
void deleteUpdateKey(const Say& say);

// X cut at its last slash ("/" for a folder right below the root).
QString parentFolder(const QString& path);
// The path of `relative` below `folder`.
QString below(const QString& folder, const QString& relative);
// Whether every path fits kMaxPath; the first that does not is told.
bool pathsFit(std::initializer_list<QString> paths, const Say& say);

} // namespace ristow
