#pragma once
// The rows of the condition list: one entry per condition set of the shown collection, in
// collection order, with its expansion state, kind and item count. A set's row comes first,
// then, when it is expanded, one row per item. The model holds no pointer into the collection:
// every command that adds, removes or reorders sets or items updates it in the same step.
// Locate reports a row's flags as ConditionRowFlag bits.
#include "app/conditions/ConditionRow.h"

#include <vector>

class ConditionRowModel
{
  public:
    struct Place
    {
        int flags = 0;
        int group = 0;
        int item = 0; // 0 for a set row
    };

    void Clear();
    // Adds an entry at the end, only when `group` is not below the number of entries; returns
    // the number of entries.
    int Append(int group, int kind, int expanded, int count);
    // False when the row is past the last row (or negative).
    bool Locate(int row, Place* out) const;
    int RowOf(int flags, int group, int item) const;
    void AddItem(int group);
    void RemoveItem(int group);
    void AddItemOfKind(int kind);
    void RemoveGroup(int group);
    void SwapGroups(int a, int b);
    void Expand(int group);
    void Collapse(int group);
    int RowCount() const;

    int GroupCount() const { return int(Expanded.size()); }
    bool IsExpanded(int group) const { return valid(group) && Expanded[group] != 0; }
    int ItemCountOf(int group) const { return valid(group) ? ItemCount[group] : 0; }
    int KindOf(int group) const { return valid(group) ? KindID[group] : 0; }

    std::vector<int> Expanded;
    std::vector<int> KindID;
    std::vector<int> ItemCount;

  private:
    bool valid(int group) const { return group >= 0 && group < GroupCount(); }
};
