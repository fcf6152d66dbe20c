/*
 * Turns the warning list of a check into rows that can be drawn, printed and toggled. Update
 * prunes the caller's list in place, builds one node per set, item and warning to hold the
 * expansion, and lays out m_full, the rows of the fully expanded tree. rebuildVisible then picks
 * from m_full the indexes of the rows not hidden by a collapsed node, and runs again after each
 * toggle. A visible row number therefore goes through FullIndex before it reaches an object. The
 * rows point into the caller's list and into m_root, so Update has to run again when either would
 * change.
 */
#include "app/violations/ViolationTree.h"

#include "core/model/CoConditionItem.h"
#include "core/model/CoWarning.h"

namespace {

// The cast is unchecked, so the caller has to name the type the collection really holds.
template <typename T> T* child(const CoCollection* parent, int index)
{
    return static_cast<T*>(parent->GetItem(index));
}

// The tree's level of an item: a missing item counts as the most severe level.
int levelOf(const CoWarningItem* item)
{
    const CoConditionItem* condition = item->GetConditionItem();
    const int level = condition ? condition->GetLevel() : 0;
    // Folds each value other than 1 and 2 into 0, which keeps the result a valid index into the
    // count arrays.
    return level == 1 || level == 2 ? level : 0;
}

// An only child is both first and last: index 0 of count 1 gives 0x1000 | 0x2000 = 0x3000.
int positionFlags(int index, int count)
{
    return (index == 0 ? VRF_FIRST : 0) | (index == count - 1 ? VRF_LAST : 0);
}

} // namespace

QString violationItemText(const CoWarningItem* item)
{
    const CoConditionItem* condition = item ? item->GetConditionItem() : nullptr;
    if (!condition)
        return QString();
    const QString sub = condition->GetSubName();
    return sub.isEmpty() ? condition->GetName() : QStringLiteral("%1 ( %2 )").arg(condition->GetName(), sub);
}

void ViolationTree::Update(CoWarningSets* list)
{
    m_list = list;
    // Discards the old nodes and with them the expansion, so each update starts with everything
    // open.
    m_root = Node{};
    m_full.clear();
    m_shown.fill(0);
    m_allowed.fill(0);
    if (!list) {
        rebuildVisible();
        return;
    }
    // Both loops run backwards because a removal shifts the entries behind it. Items go before
    // their set is tested, so a set that loses its last item here is removed as well.
    for (int s = list->GetCount() - 1; s >= 0; --s) {
        auto* set = child<CoWarningSet>(list, s);
        for (int i = set->GetCount() - 1; i >= 0; --i)
            if (child<CoCollection>(set, i)->GetCount() == 0)
                set->Remove(i);
        if (set->GetCount() == 0)
            list->Remove(s);
    }
    m_root.children.resize(std::size_t(list->GetCount()));
    for (int s = 0; s < list->GetCount(); ++s) {
        auto* set = child<CoWarningSet>(list, s);
        Node& setNode = m_root.children[std::size_t(s)];
        for (int i = 0; i < set->GetCount();) {
            auto* item = child<CoWarningItem>(set, i);
            const CoConditionItem* condition = item->GetConditionItem();
            if (condition && condition->GetIsHint()) {
                // The next item moves into position i, so i is not advanced. This happens after
                // the empty sets were pruned: a set holding nothing but hints keeps its row, which
                // Locate marks VRF_EMPTY.
                set->Remove(i);
                continue;
            }
            const std::size_t b = std::size_t(levelOf(item));
            // Nodes are added just for the items that stay, so node i of the set matches item i in
            // the layout pass below.
            Node& itemNode = setNode.children.emplace_back();
            m_shown[b] += item->GetCount();
            itemNode.children.resize(std::size_t(item->GetCount()));
            // Warnings whose own level is 3 move from the shown count to the allowed one, under
            // the level of their item. An item of level 1 with five warnings, two of them of level
            // 3, adds 3 to shown and 2 to allowed; the two counts don't overlap.
            for (int w = 0; w < item->GetCount(); ++w)
                if (child<CoWarning>(item, w)->GetLevel() == 3) {
                    --m_shown[b];
                    ++m_allowed[b];
                }
            ++i;
        }
    }
    // Rows are laid out once the list no longer changes, so that the node pointers stay put.
    for (int s = 0; s < list->GetCount(); ++s) {
        auto* set = child<CoWarningSet>(list, s);
        Node& setNode = m_root.children[std::size_t(s)];
        m_full.push_back(
            {{VRF_SET | positionFlags(s, list->GetCount()), set, nullptr, nullptr}, &setNode, 0});
        for (int i = 0; i < set->GetCount(); ++i) {
            auto* item = child<CoWarningItem>(set, i);
            Node& itemNode = setNode.children[std::size_t(i)];
            const bool lastItem = i == set->GetCount() - 1;
            m_full.push_back(
                {{VRF_ITEM | positionFlags(i, set->GetCount()), set, item, nullptr}, &itemNode, 1});
            // VRF_PARENTHASNEXT tells a warning row that its item has a later sibling in the set.
            for (int w = 0; w < item->GetCount(); ++w)
                m_full.push_back(
                    {{VRF_WARNING | positionFlags(w, item->GetCount()) | (lastItem ? 0 : VRF_PARENTHASNEXT),
                      set, item, child<CoWarning>(item, w)},
                     &itemNode.children[std::size_t(w)],
                     2});
        }
    }
    rebuildVisible();
}

void ViolationTree::rebuildVisible()
{
    m_visible.clear();
    // A collapsed node hides the rows deeper than itself up to the next row at its depth or above.
    int hiddenBelow = -1;
    for (std::size_t f = 0; f < m_full.size(); ++f) {
        const FullRow& r = m_full[f];
        // With an item of depth 1 collapsed, its warnings of depth 2 are skipped until a row of
        // depth 1 or 0 ends the hiding. Nodes inside a collapsed set keep their own state and show
        // it again when the set opens.
        if (hiddenBelow >= 0 && r.depth > hiddenBelow)
            continue;
        hiddenBelow = -1;
        m_visible.push_back(int(f));
        if (!(r.row.flags & VRF_WARNING) && !r.node->expanded)
            hiddenBelow = r.depth;
    }
}

int ViolationTree::FullIndex(int visibleRow) const
{
    if (visibleRow < 0 || visibleRow >= VisibleRowCount())
        return -1;
    return m_visible[std::size_t(visibleRow)];
}

bool ViolationTree::NodeOfRow(int fullIndex, ViolationRow* row) const
{
    if (fullIndex < 0 || fullIndex >= int(m_full.size()))
        return false;
    *row = m_full[std::size_t(fullIndex)].row;
    return true;
}

// Adds what NodeOfRow leaves out, the expansion state, to a copy of the row; the flags stored in
// m_full stay free of it.
bool ViolationTree::Locate(int visibleRow, ViolationRow* row) const
{
    const int full = FullIndex(visibleRow);
    if (full < 0)
        return false;
    const FullRow& r = m_full[std::size_t(full)];
    *row = r.row;
    if (!(r.row.flags & VRF_WARNING)) {
        row->flags |= r.node->expanded ? VRF_EXPANDED : VRF_COLLAPSED;
        if (r.node->children.empty())
            row->flags |= VRF_EMPTY;
    }
    return true;
}

// Just the list of visible rows is rebuilt; m_full and the counts stay. Row numbers below the
// toggled row are no longer valid afterwards.
bool ViolationTree::Toggle(int visibleRow)
{
    const int full = FullIndex(visibleRow);
    if (full < 0 || (m_full[std::size_t(full)].row.flags & VRF_WARNING))
        return false;
    Node* node = m_full[std::size_t(full)].node;
    node->expanded = !node->expanded;
    rebuildVisible();
    return true;
}
