#pragma once
// The file behind the registry: one tree of keys and typed values, kept in one file under the
// user's configuration folder ($XDG_CONFIG_HOME/Dorvane/Registry.json), or at the path the
// environment variable DORVANE_REGISTRY names. Every change re-reads the file under a lock on a
// file beside it, then writes the new tree beside the file, flushes it and renames it over the
// old one, so another process's changes are kept and a crash leaves the old or the new tree.
// A file that cannot be read as a tree is set aside under another name, never emptied, and
// reported as SettingsDamage. A change that cannot be written is kept as SettingsWriteFailure
// until taken. Every change also writes the new tree the same way to a copy beside
// the file (<file>.last-good), which a start after damage may take values back from.
#include "platform/system/Types.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>
#include <variant>
#include <vector>

namespace plat {

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2; // text naming environment variables; kept as REG_SZ is
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// Why a file is not a settings tree.
enum class SettingsFault {
    TooLarge,    // beyond the byte budget
    Syntax,      // not JSON, or cut short
    NotSettings, // JSON without this store's format mark
    Version,     // a format version this program does not know
    Structure,   // a key or value of the wrong shape, a duplicate name, a bad type or datum
};

namespace detail {

struct SettingsValue
{
    QString name; // empty: the key's default value
    DWORD type = REG_NONE;
    QByteArray data; // as stored: REG_SZ and REG_EXPAND_SZ are UTF-16LE, REG_DWORD four little-endian bytes
    bool operator==(const SettingsValue&) const = default;
};

struct SettingsKey
{
    QString name;
    std::vector<SettingsValue> values;
    std::vector<SettingsKey> keys;
    bool operator==(const SettingsKey&) const = default;

    // Names compare without regard to case; null when there is none.
    SettingsKey* key(const QString& name);
    SettingsValue* value(const QString& name);
    const SettingsKey* key(const QString& name) const { return const_cast<SettingsKey*>(this)->key(name); }
    const SettingsValue* value(const QString& name) const
    {
        return const_cast<SettingsKey*>(this)->value(name);
    }
};

struct SettingsParseError
{
    SettingsFault fault;
    QString where; // the key path or value at fault, when there is one
};

constexpr qint64 kSettingsBudget = 64 * 1024 * 1024;

// carried: the tree was carried over from a file others could write (SettingsWriters::Carried),
// which the file then says.
QByteArray serializeSettings(const SettingsKey& root, bool carried = false);
// The root's children are the top-level keys; the root itself has no name or values. out:
// carried, as the file says.
std::variant<SettingsKey, SettingsParseError> parseSettings(const QByteArray& bytes, bool* carried = nullptr);

} // namespace detail

// A damaged store file found and set aside. setAside is empty when the file could not be moved:
// it then stays where it is and every registry call fails with ERROR_REGISTRY_CORRUPT.
struct SettingsDamage
{
    QString path;
    QString setAside;
    SettingsFault fault;
    QString where;
};

// The store file in use: DORVANE_REGISTRY when set and not empty, else the user's.
QString settingsStorePath();

// Who besides this user may have written the store file as it was read. What it holds is this
// user's own choice only while nobody else may write it nor put another file in its place: a file
// others may write, one another user owns, or one in a folder others may write (a link's folder
// too) may hold anything they chose. The superuser counts as the user; so do a folder's group that
// is the user's own private group (named after the user, the user's primary group, listing nobody
// else), and a sticky folder (others may add names there, never replace this user's).
enum class SettingsWriters {
    User,       // nobody else
    Others,     // its group or everybody may write it too (an access list's write access shows there)
    OtherOwner, // it is another user's, who may write it whatever its permissions
    Carried,    // nobody else may write it now, but a change carried its settings over from a file
                // others could write (one it replaced, or one in a folder others could write):
                // what they wrote may be in it, until a key is replaced privately (Registry.h)
};

struct SettingsKeeping
{
    QString path; // the store file
    SettingsWriters writers = SettingsWriters::User;
    QString where;       // what others may write: the file read (what a link leads to) or its folder
    bool folder = false; // where is a folder
    uid_t owner = 0;     // where's owner
};

// The damage found last and not yet taken, for the caller to show once.
std::optional<SettingsDamage> takeSettingsDamage();
// A text for the user that says which file was damaged and where it was moved.
QString settingsDamageText(const SettingsDamage& damage);

// A change of the settings that could not be written: the store file and the error.
struct SettingsWriteFailure
{
    QString path;
    DWORD error;
};

// The first change not written since the last one written, for the caller to show once: after it
// is taken, nothing more is given until a change has been written again.
std::optional<SettingsWriteFailure> takeSettingsWriteFailure();
// A text for the user that says which file could not be written, why, and what is not kept.
QString settingsWriteFailureText(const SettingsWriteFailure& failure);

} // namespace plat
