/*
 * Answers questions about a staff member's wishes on a date, all through one lookup that passes
 * over items not in use. Where several wishes match, they are numbered from 0 in set order, and
 * the functions without an index take the first.
 */
#include "plugins/conditions/Request/CoRequestSet.h"

CoRequestItem* CoRequestSet::wish(int staffId, PackedDate date, int index) const
{
    for (int k = 0; k < GetCount(); ++k) {
        auto* item = static_cast<CoRequestItem*>(GetItem(k));
        if (!item || !item->GetIsUse() || item->GetStaff() != staffId || !item->covers(date))
            continue;
        if (index-- == 0)
            return item;
    }
    return nullptr;
}

BOOL CoRequestSet::HasWish(int staffId, PackedDate date) const
{
    return wish(staffId, date, 0) ? 1 : 0;
}

// Returns -1 for no wish, because 0 is a real level.
int CoRequestSet::GetWishLevel(int staffId, PackedDate date) const
{
    const CoRequestItem* item = wish(staffId, date, 0);
    return item ? item->GetLevel() : -1;
}

BOOL CoRequestSet::EditWish(plat::HWND parent, int staffId, PackedDate date, BOOL readOnly)
{
    if (CoRequestItem* item = wish(staffId, date, 0))
        return item->EditPreset(parent, staffId, date, readOnly);
    // Remembered before AddNew, so that a cancelled dialog can restore the flag after the new item
    // is removed.
    const BOOL keep = IsModified();
    CoItem* added = nullptr;
    if (!AddNew(&added) || !added)
        return 0;
    const BOOL result = static_cast<CoRequestItem*>(added)->EditPreset(parent, staffId, date, readOnly);
    if (!result) {
        // Relies on AddNew having put the item at the end.
        Remove(GetCount() - 1);
        SetModified(keep);
    }
    return result;
}

int CoRequestSet::CountWishes(int staffId, PackedDate date) const
{
    int count = 0;
    while (wish(staffId, date, count))
        ++count;
    return count;
}

QString CoRequestSet::GetWishName(int staffId, PackedDate date, int index) const
{
    const CoRequestItem* item = wish(staffId, date, index);
    return item ? item->GetName() : QString();
}

int CoRequestSet::GetWishLevelAt(int staffId, PackedDate date, int index) const
{
    const CoRequestItem* item = wish(staffId, date, index);
    return item ? item->GetLevel() : -1;
}
