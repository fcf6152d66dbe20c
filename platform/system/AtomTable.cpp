/*
 * Hands out numbers for names by position in a list that only grows, so a number stays valid for
 * the life of the table.
 */
#include "platform/system/AtomTable.h"

#include "platform/system/SysError.h"
#include "platform/system/Thread.h"

namespace plat {

namespace detail {

UINT AtomTable::add(const QString& name)
{
    if (name.isEmpty())
        return 0;
    const QString folded = name.toCaseFolded();
    const SuspensionHold hold;
    std::lock_guard lock(mutex_);
    // Looked up before the capacity check, so a known name is still found in a full table: "Foo",
    // then "FOO", both give 0xC000 if first.
    if (auto it = byFolded_.constFind(folded); it != byFolded_.cend())
        return *it;
    if (names_.size() >= capacity_)
        return 0;
    const UINT atom = kFirstAtom + UINT(names_.size());
    names_.push_back(name);
    byFolded_.insert(folded, atom);
    return atom;
}

std::optional<QString> AtomTable::name(UINT atom) const
{
    const SuspensionHold hold;
    std::lock_guard lock(mutex_);
    // The lower bound is tested first because the unsigned subtraction would wrap.
    if (atom < kFirstAtom || atom - kFirstAtom >= names_.size())
        return std::nullopt;
    return names_[atom - kFirstAtom];
}

AtomTable& registeredNames()
{
    static AtomTable table;
    return table;
}

} // namespace detail

UINT RegisterWindowMessage(LPCWSTR name)
{
    const UINT atom = name ? detail::registeredNames().add(QString::fromUtf16(name)) : 0;
    if (!atom)
        SetLastError(name && *name ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER);
    return atom;
}

} // namespace plat
