#pragma once
// The violation window's tree over the warning list of the last check: condition sets, their
// condition items and the items' violations, with the expansion of each set and item and the
// violations counted per level. A warning item may have no condition item behind it; its row
// then shows and prints without the item's texts.
#include <QString>

#include <array>
#include <vector>

class CoWarning;
class CoWarningItem;
class CoWarningSet;
class CoWarningSets;

// What the tree tells of a row.
enum ViolationRowFlag : int {
    VRF_SET = 0x1,
    VRF_WARNING = 0x2,
    VRF_ITEM = 0x4,
    VRF_EXPANDED = 0x10,
    VRF_COLLAPSED = 0x20,
    VRF_EMPTY = 0x100,
    VRF_FIRST = 0x1000,
    VRF_LAST = 0x2000,
    VRF_PARENTHASNEXT = 0x10000,
};

struct ViolationRow
{
    int flags = 0;
    CoWarningSet* set = nullptr;
    CoWarningItem* item = nullptr;
    CoWarning* warning = nullptr;
};

// The text of a warning item's condition item, "name ( sub-name )" or the name alone; empty when
// there is no condition item behind it.
QString violationItemText(const CoWarningItem* item);

class ViolationTree
{
  public:
    static constexpr int kLevels = 3;

    // Prunes the list (items without violations, then sets without items), drops the hint
    // items, counts the violations per level and expands every node. A null list empties it.
    void Update(CoWarningSets* list);
    CoWarningSets* list() const { return m_list; }

    // The rows the tree shows in its current expansion.
    int VisibleRowCount() const { return int(m_visible.size()); }
    // The visible row's index in the fully expanded tree; -1 past the last row.
    int FullIndex(int visibleRow) const;
    // The object of a row of the fully expanded tree, with its kind and position flags.
    bool NodeOfRow(int fullIndex, ViolationRow* row) const;
    // A visible row with its kind, position and expansion flags.
    bool Locate(int visibleRow, ViolationRow* row) const;
    // Flips the expansion of a set or item row; false for a violation row or past the end.
    bool Toggle(int visibleRow);

    // Shown violations of a level, and those of them the conditions allow (own level 3).
    int Shown(int level) const { return level >= 0 && level < kLevels ? m_shown[std::size_t(level)] : 0; }
    int Allowed(int level) const { return level >= 0 && level < kLevels ? m_allowed[std::size_t(level)] : 0; }

  private:
    struct Node
    {
        bool expanded = true;
        std::vector<Node> children;
    };
    struct FullRow
    {
        ViolationRow row;
        Node* node = nullptr;
        int depth = 0;
    };
    void rebuildVisible();

    CoWarningSets* m_list = nullptr;
    Node m_root;
    std::vector<FullRow> m_full;
    std::vector<int> m_visible; // full index of each visible row
    std::array<int, kLevels> m_shown{};
    std::array<int, kLevels> m_allowed{};
};
