/*
 * Translates between list row numbers and set or item positions by walking the groups from the
 * top, adding one row for each set plus its items when expanded. No row number is stored, so a
 * changed count or expansion shifts later rows at the next call. The three vectors run in
 * parallel: adding, erasing or swapping a group touches all three, so one index fits each.
 */
#include "app/conditions/ConditionRowModel.h"

#include <algorithm>
#include <utility>

void ConditionRowModel::Clear()
{
    Expanded.clear();
    KindID.clear();
    ItemCount.clear();
}

int ConditionRowModel::Append(int group, int kind, int expanded, int count)
{
    if (group >= GroupCount()) {
        Expanded.push_back(expanded);
        KindID.push_back(kind);
        ItemCount.push_back(count);
    }
    return GroupCount();
}

// With an expanded group of 2 items and then a collapsed one of 3, row 2 is item 2 - 0 - 1 = 1 of
// the first group, flagged last; row 3 is the second set's row and row 4 returns false. A null
// `out` only asks whether the row exists.
bool ConditionRowModel::Locate(int row, Place* out) const
{
    if (row < 0)
        return false;
    int first = 0;
    for (int g = 0; g < GroupCount(); ++g) {
        const int items = Expanded[g] ? ItemCount[g] : 0;
        if (row == first) {
            if (out) {
                int flags = CRF_SET | (Expanded[g] ? CRF_EXPANDED : CRF_COLLAPSED);
                if (ItemCount[g] == 0)
                    flags |= CRF_EMPTY;
                *out = Place{flags, g, 0};
            }
            return true;
        }
        if (row <= first + items) {
            const int item = row - first - 1;
            if (out) {
                int flags = CRF_ITEM;
                if (item == 0)
                    flags |= CRF_FIRST;
                if (item == ItemCount[g] - 1)
                    flags |= CRF_LAST;
                *out = Place{flags, g, item};
            }
            return true;
        }
        first += 1 + items;
    }
    return false;
}

// Inverse of Locate for a visible row. The expansion of `group` itself is not tested, so the
// caller must know it is expanded before asking for an item's row.
int ConditionRowModel::RowOf(int flags, int group, int item) const
{
    int row = 0;
    for (int g = 0; g < std::min(group, GroupCount()); ++g)
        row += 1 + (Expanded[g] ? ItemCount[g] : 0);
    if (!(flags & CRF_SET))
        row += item + 1;
    return row;
}

void ConditionRowModel::AddItem(int group)
{
    if (valid(group))
        ++ItemCount[group];
}

void ConditionRowModel::RemoveItem(int group)
{
    if (valid(group))
        ItemCount[group] = std::max(0, ItemCount[group] - 1);
}

// The first group of this kind takes the item; without one, a new expanded group goes to the end.
void ConditionRowModel::AddItemOfKind(int kind)
{
    const auto it = std::find(KindID.begin(), KindID.end(), kind);
    if (it != KindID.end()) {
        ++ItemCount[std::size_t(it - KindID.begin())];
        return;
    }
    Expanded.push_back(1);
    KindID.push_back(kind);
    ItemCount.push_back(1);
}

void ConditionRowModel::RemoveGroup(int group)
{
    if (!valid(group))
        return;
    Expanded.erase(Expanded.begin() + group);
    KindID.erase(KindID.begin() + group);
    ItemCount.erase(ItemCount.begin() + group);
}

void ConditionRowModel::SwapGroups(int a, int b)
{
    if (!valid(a) || !valid(b))
        return;
    std::swap(Expanded[a], Expanded[b]);
    std::swap(KindID[a], KindID[b]);
    std::swap(ItemCount[a], ItemCount[b]);
}

void ConditionRowModel::Expand(int group)
{
    if (valid(group))
        Expanded[group] = 1;
}

void ConditionRowModel::Collapse(int group)
{
    if (valid(group))
        Expanded[group] = 0;
}

int ConditionRowModel::RowCount() const
{
    int rows = 0;
    for (int g = 0; g < GroupCount(); ++g)
        rows += 1 + (Expanded[g] ? ItemCount[g] : 0);
    return rows;
}
