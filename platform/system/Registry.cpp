/*
 * Answers registry calls from the settings store. A handle owns only a path and an access mask;
 * the calls that read or change values copy these out through resolve() and walk the path again
 * inside a readSettings or changeSettings callback. No pointer into the tree outlives its
 * callback, so a handle survives the store being reread or its key being deleted. Changes work on
 * a tree the callback is given and set `changed` to have it written. Opening and creating keys add
 * handles to a shared, mutex-guarded set, and RegCloseKey takes them out and frees them.
 */
#include "platform/system/Registry.h"

#include "platform/system/SettingsFile.h"
#include "platform/system/SysError.h"

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_set>

namespace plat {

// Names a place in the tree, not a node of it. A handle whose key was deleted answers
// ERROR_KEY_DELETED, and works again once a key of the same path is made.
struct RegKey
{
    QStringList path; // the root's name first
    // What the caller asked for when opening; later calls on the handle are checked against it.
    REGSAM access = 0;
};

namespace {

using detail::SettingsKey;
using detail::SettingsValue;

const QString kMachineRoot = QStringLiteral("HKEY_LOCAL_MACHINE");
const QString kUserRoot = QStringLiteral("HKEY_CURRENT_USER");

// The roots are fixed numbers cast to pointers, so they must never be dereferenced, deleted or
// looked for among the open handles.
bool isRoot(HKEY key)
{
    return key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER;
}

// The handles given out and not yet closed. Membership is tested by address alone, so an unknown
// or closed handle is turned down without being dereferenced.
struct Handles
{
    std::mutex mutex;
    std::unordered_set<RegKey*> open;
};

Handles& handles()
{
    // Never freed, so that destructors of static objects can still close their keys while the
    // program exits.
    static Handles* h = new Handles;
    return *h;
}

// A copy of what a handle names, so that no lock is held while the store is read.
std::optional<RegKey> resolve(HKEY key)
{
    if (key == HKEY_LOCAL_MACHINE)
        return RegKey{{kMachineRoot}, KEY_ALL_ACCESS};
    if (key == HKEY_CURRENT_USER)
        return RegKey{{kUserRoot}, KEY_ALL_ACCESS};
    Handles& h = handles();
    std::lock_guard lock(h.mutex);
    // The copy below is made under the same lock, or RegCloseKey on another thread could free the
    // key between the test and the read.
    if (!h.open.count(key))
        return std::nullopt;
    return *key;
}

// Puts a key on the heap and enters it in the set, which holds plain pointers: RegCloseKey is what
// frees it.
HKEY hand(RegKey key)
{
    auto* out = new RegKey(std::move(key));
    Handles& h = handles();
    std::lock_guard lock(h.mutex);
    h.open.insert(out);
    return out;
}

// An empty list means the key itself, nullopt a path that is not allowed, so callers must tell the
// two apart.
std::optional<QStringList> splitPath(LPCWSTR subKey)
{
    if (!subKey || !*subKey)
        return QStringList{};
    const QStringList parts = QString::fromUtf16(subKey).split(QLatin1Char('\\'));
    // Splitting keeps empty parts, so a leading, trailing or doubled backslash is refused: "A\"
    // gives "A" and "", and the second fails. The limit counts UTF-16 units.
    for (const QString& p : parts)
        if (p.isEmpty() || p.size() > 255)
            return std::nullopt;
    return parts;
}

QString nameOf(LPCWSTR name)
{
    return name ? QString::fromUtf16(name) : QString();
}

// The key a path names; the root always exists, whether the store holds it or not.
const SettingsKey* find(const SettingsKey& root, const QStringList& path)
{
    // Static because its address is returned. With no user root stored, the path of the root alone
    // answers this empty key, while root and "A" answers null.
    static const SettingsKey emptyRoot;
    const SettingsKey* k = root.key(path.front());
    if (!k)
        k = &emptyRoot;
    for (qsizetype i = 1; i < path.size() && k; ++i)
        k = k->key(path[i]);
    return k;
}

// Adds a missing root but no deeper key, for which it answers null. The added root is dropped with
// the working tree unless the caller sets `changed`. The pointer holds only until keys are added
// to or removed from a list it lies in.
SettingsKey* findForChange(SettingsKey& root, const QStringList& path)
{
    SettingsKey* k = root.key(path.front());
    if (!k) {
        root.keys.push_back(SettingsKey{path.front(), {}, {}});
        k = &root.keys.back();
    }
    for (qsizetype i = 1; i < path.size() && k; ++i)
        k = k->key(path[i]);
    return k;
}

// What a write to `path` needs before the store is touched.
LONG checkWrite(const RegKey& key, REGSAM need)
{
    // Every bit of `need` must be there: KEY_READ (0x20019) lacks KEY_SET_VALUE (0x0002) and is
    // denied, KEY_WRITE (0x20006) has it.
    return (key.access & need) != need ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
}

} // namespace

LONG RegOpenKeyEx(HKEY key, LPCWSTR subKey, DWORD, REGSAM access, HKEY* result)
{
    const auto base = resolve(key);
    if (!base)
        return ERROR_INVALID_HANDLE;
    const auto sub = splitPath(subKey);
    if (!result || !sub)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    // Asking for write access tests the store now, so a store that cannot be written is refused at
    // opening and not first at a later write. KEY_READ has neither bit and skips the test.
    if (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY))
        if (const DWORD denied = detail::checkSettingsWritable())
            return LONG(denied);
    LONG answer = ERROR_SUCCESS;
    // The handle's own key is looked up first, to tell a deleted key from a missing subkey. With
    // an empty subKey both paths are the same, so only ERROR_KEY_DELETED can come of it.
    const DWORD err = detail::readSettings([&](const SettingsKey& root, const SettingsKeeping&) {
        if (!find(root, base->path))
            answer = ERROR_KEY_DELETED;
        else if (!find(root, base->path + *sub))
            answer = ERROR_FILE_NOT_FOUND;
    });
    if (err != ERROR_SUCCESS)
        return LONG(err);
    if (answer == ERROR_SUCCESS)
        *result = hand(RegKey{base->path + *sub, access});
    return answer;
}

LONG RegCreateKeyEx(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM access, const void*, HKEY* result,
                    DWORD* disposition)
{
    const auto base = resolve(key);
    if (!base)
        return ERROR_INVALID_HANDLE;
    const auto sub = splitPath(subKey);
    if (!result || !sub)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    // The right to create is asked of the given handle even when the whole path turns out to
    // exist; naming the key itself needs no such right.
    if (!sub->isEmpty())
        if (const LONG denied = checkWrite(*base, KEY_CREATE_SUB_KEY))
            return denied;
    if (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY))
        if (const DWORD denied = detail::checkSettingsWritable())
            return LONG(denied);
    bool created = false;
    const DWORD err = detail::changeSettings([&](SettingsKey& root, bool& changed) -> DWORD {
        SettingsKey* k = findForChange(root, base->path);
        if (!k)
            return ERROR_KEY_DELETED;
        // Once one name is missing, those after it are missing too, each made inside the key just
        // added. `next` is taken after push_back, which may move the list's elements.
        for (const QString& name : *sub) {
            SettingsKey* next = k->key(name);
            if (!next) {
                k->keys.push_back(SettingsKey{name, {}, {}});
                next = &k->keys.back();
                created = true;
            }
            k = next;
        }
        // When the whole path existed, nothing is written; otherwise all new keys go to the file
        // in one write.
        changed = created;
        return ERROR_SUCCESS;
    });
    if (err != ERROR_SUCCESS)
        return LONG(err);
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = hand(RegKey{base->path + *sub, access});
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    if (isRoot(key))
        return ERROR_SUCCESS;
    Handles& h = handles();
    std::lock_guard lock(h.mutex);
    // Erasing comes first and decides: a handle closed twice is no longer in the set and is not
    // deleted again.
    if (!h.open.erase(key))
        return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, LPCWSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    const auto k = resolve(key);
    if (!k)
        return ERROR_INVALID_HANDLE;
    // Without a size there would be no telling how much the buffer holds.
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    if (!(k->access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    LONG answer = ERROR_SUCCESS;
    const DWORD err = detail::readSettings([&](const SettingsKey& root, const SettingsKeeping&) {
        const SettingsKey* found = find(root, k->path);
        const SettingsValue* v = found ? found->value(nameOf(valueName)) : nullptr;
        if (!found || !v) {
            answer = found ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
            return;
        }
        if (type)
            *type = v->type;
        const auto needed = DWORD(v->data.size());
        // *size is the buffer's room here and becomes the value's size only afterwards, so the
        // order matters. A 10-byte value with *size 4 leaves the buffer untouched, answers
        // ERROR_MORE_DATA and sets *size to 10.
        if (data && *size < needed)
            answer = ERROR_MORE_DATA;
        else if (data)
            std::memcpy(data, v->data.constData(), needed);
        if (size)
            *size = needed;
    });
    // The callback does not run when the store cannot be read, so `answer` counts only without an
    // error.
    return err != ERROR_SUCCESS ? LONG(err) : answer;
}

LONG RegSetValueEx(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    const auto k = resolve(key);
    if (!k)
        return ERROR_INVALID_HANDLE;
    const bool typeOk =
        type == REG_SZ || type == REG_EXPAND_SZ || type == REG_BINARY || (type == REG_DWORD && size == 4);
    // Null data with size 0 is allowed and stores an empty value; a REG_DWORD must come with 4
    // bytes.
    if (!typeOk || (!data && size > 0))
        return ERROR_INVALID_PARAMETER;
    if (const LONG denied = checkWrite(*k, KEY_SET_VALUE))
        return denied;
    SettingsValue value{nameOf(valueName), type,
                        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))};
    return LONG(detail::changeSettings([&](SettingsKey& root, bool& changed) -> DWORD {
        SettingsKey* found = findForChange(root, k->path);
        if (!found)
            return ERROR_KEY_DELETED;
        if (SettingsValue* old = found->value(value.name)) {
            // The name keeps the spelling it was first stored with.
            value.name = old->name;
            // Compared after the stored name is taken over, so a different spelling alone is no
            // change, and setting the same type and bytes again writes nothing.
            changed = !(*old == value);
            *old = value;
        } else {
            found->values.push_back(value);
            changed = true;
        }
        return ERROR_SUCCESS;
    }));
}

LONG RegDeleteValue(HKEY key, LPCWSTR valueName)
{
    const auto k = resolve(key);
    if (!k)
        return ERROR_INVALID_HANDLE;
    if (const LONG denied = checkWrite(*k, KEY_SET_VALUE))
        return denied;
    const QString name = nameOf(valueName);
    return LONG(detail::changeSettings([&](SettingsKey& root, bool& changed) -> DWORD {
        SettingsKey* found = findForChange(root, k->path);
        if (!found)
            return ERROR_KEY_DELETED;
        const SettingsValue* v = found->value(name);
        if (!v)
            return ERROR_FILE_NOT_FOUND;
        // `v` points into the list itself, so its distance from data() is its index: 2 for the
        // third value.
        found->values.erase(found->values.begin() + (v - found->values.data()));
        changed = true;
        return ERROR_SUCCESS;
    }));
}

LONG RegDeleteKey(HKEY key, LPCWSTR subKey)
{
    const auto k = resolve(key);
    if (!k)
        return ERROR_INVALID_HANDLE;
    const auto sub = splitPath(subKey);
    // The key of the handle itself cannot be deleted this way, and so neither can a root.
    if (!sub || sub->isEmpty())
        return ERROR_INVALID_PARAMETER;
    return LONG(detail::changeSettings([&](SettingsKey& root, bool& changed) -> DWORD {
        if (!findForChange(root, k->path))
            return ERROR_KEY_DELETED;
        // For the subKey "A\B\C" the parent is A\B below the handle's key and the target C. For a
        // single name mid() gives an empty list, and the parent is the handle's key.
        SettingsKey* parent = findForChange(root, k->path + sub->mid(0, sub->size() - 1));
        SettingsKey* target = parent ? parent->key(sub->back()) : nullptr;
        if (!target)
            return ERROR_FILE_NOT_FOUND;
        // Only subkeys stand in the way; nothing is deleted recursively.
        if (!target->keys.empty())
            return ERROR_ACCESS_DENIED;
        parent->keys.erase(parent->keys.begin() + (target - parent->keys.data()));
        changed = true;
        return ERROR_SUCCESS;
    }));
}

std::optional<UserKey> readUserKey(LPCWSTR subKey, LONG* error)
{
    const auto path = splitPath(subKey);
    LONG answer = path ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
    std::optional<UserKey> out;
    if (path)
        answer = LONG(detail::readSettings([&](const SettingsKey& root, const SettingsKeeping& keeping) {
            // A null or empty subKey reads the whole user root. A missing key is no error: it
            // gives an empty key along with the keeping from the same read.
            const SettingsKey* key = find(root, QStringList{kUserRoot} + *path);
            out = UserKey{key ? *key : SettingsKey{}, keeping};
        }));
    if (error)
        *error = answer;
    return answer == ERROR_SUCCESS ? out : std::nullopt;
}

namespace {

// Whether the store can keep the key as it is: names as the registry takes them, none twice.
bool storable(const SettingsKey& key)
{
    // Each value is compared with those before it, so every pair is tried once: in "a", "b", "A"
    // the third meets the first and fails. An empty value name passes, being the default value's.
    for (auto v = key.values.begin(); v != key.values.end(); ++v) {
        const bool typeOk = v->type == REG_SZ || v->type == REG_EXPAND_SZ || v->type == REG_BINARY ||
                            (v->type == REG_DWORD && v->data.size() == 4);
        if (!typeOk || std::any_of(key.values.begin(), v, [&](const SettingsValue& before) {
                return before.name.compare(v->name, Qt::CaseInsensitive) == 0;
            }))
            return false;
    }
    // Names of subkeys are checked by their parent, so the name of the key passed in at the top is
    // not looked at.
    for (auto k = key.keys.begin(); k != key.keys.end(); ++k)
        if (k->name.isEmpty() || k->name.size() > 255 || k->name.contains(QLatin1Char('\\')) ||
            !storable(*k) || std::any_of(key.keys.begin(), k, [&](const SettingsKey& before) {
                return before.name.compare(k->name, Qt::CaseInsensitive) == 0;
            }))
            return false;
    return true;
}

} // namespace

LONG replaceUserKeyPrivately(LPCWSTR subKey, const SettingsKey& key)
{
    const auto path = splitPath(subKey);
    // An empty path is refused, so the user root itself cannot be replaced. All checks come before
    // the store is touched.
    if (!path || path->isEmpty() || !storable(key))
        return ERROR_INVALID_PARAMETER;
    if (const DWORD denied = detail::checkSettingsWritable())
        return LONG(denied);
    return LONG(detail::changeSettings(
        [&](SettingsKey& root, bool& changed) -> DWORD {
            // Never null, since findForChange makes a missing root and the path has no further
            // names.
            SettingsKey* k = findForChange(root, {kUserRoot});
            for (const QString& name : *path) {
                SettingsKey* next = k->key(name);
                if (!next) {
                    k->keys.push_back(SettingsKey{name, {}, {}});
                    next = &k->keys.back();
                }
                k = next;
            }
            // Only the contents are replaced; a key that existed keeps its own name and spelling.
            k->values = key.values;
            k->keys = key.keys;
            // Written even when it held the same: the file's permissions change with it.
            changed = true;
            return ERROR_SUCCESS;
        },
        detail::NewFile::OwnerOnly));
}

std::optional<detail::SettingsValue> lastGoodValue(HKEY root, LPCWSTR subKey, LPCWSTR valueName)
{
    const auto path = splitPath(subKey);
    // Handles from RegOpenKeyEx are refused. Without this test, anything but HKEY_LOCAL_MACHINE
    // would be taken for the user root below.
    if (!isRoot(root) || !path)
        return std::nullopt;
    const std::optional<SettingsKey> tree = detail::lastGoodSettings();
    const SettingsKey* key =
        tree ? tree->key(root == HKEY_LOCAL_MACHINE ? kMachineRoot : kUserRoot) : nullptr;
    // A null key is carried through the remaining names, so a missing copy, root or key ends the
    // same way.
    for (const QString& name : *path)
        key = key ? key->key(name) : nullptr;
    const SettingsValue* value =
        key ? key->value(valueName ? QString::fromUtf16(valueName) : QString()) : nullptr;
    // Copied out, because the tree it lies in ends with this call.
    return value ? std::optional<SettingsValue>(*value) : std::nullopt;
}

} // namespace plat
