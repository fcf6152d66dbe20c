#include "core/model/CoArchive.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace {

// Below this many children a scan is cheaper than keeping an index.
constexpr std::size_t kIndexThreshold = 16;

struct ChildKey
{
    std::u16string_view name; // views the child's own name, which never changes
    std::int32_t dataId;
    std::int32_t itemId;
    bool operator==(const ChildKey&) const = default;
};

struct ChildKeyHash
{
    std::size_t operator()(const ChildKey& k) const
    {
        const std::size_t h = std::hash<std::u16string_view>()(k.name);
        return h ^ (std::size_t(std::uint32_t(k.dataId)) * 0x9E3779B97F4A7C15ull) ^
               (std::size_t(std::uint32_t(k.itemId)) << 17);
    }
};

} // namespace

struct CoArchiveChildIndex
{
    std::unordered_map<ChildKey, CoArchiveNode*, ChildKeyHash> first;
    std::size_t covered = 0; // children already entered
    // Sorted ItemIDs per (name, DataID), rebuilt when children were added since.
    std::unordered_map<ChildKey, std::vector<std::uint32_t>, ChildKeyHash> ids;
    std::size_t idsCovered = 0;
};

CoArchiveNode::CoArchiveNode() = default;
CoArchiveNode::~CoArchiveNode() = default;
CoArchiveNode::CoArchiveNode(CoArchiveNode&&) noexcept = default;
CoArchiveNode& CoArchiveNode::operator=(CoArchiveNode&&) noexcept = default;

void CoArchiveNode::InvalidateIndex() const
{
    m_index.reset();
}

CoArchiveNode* CoArchiveNode::FindChild(std::u16string_view name, std::int32_t dataId,
                                        std::int32_t itemId) const
{
    if (Children.size() < kIndexThreshold) {
        for (const auto& child : Children) {
            if (child->DataID == dataId && child->ItemID == itemId && child->Name == name)
                return child.get();
        }
        return nullptr;
    }
    if (!m_index)
        m_index = std::make_unique<CoArchiveChildIndex>();
    // Children appended since the last look are entered in order, so the first match wins.
    for (; m_index->covered < Children.size(); ++m_index->covered) {
        const CoArchiveNode* child = Children[m_index->covered].get();
        if (std::uint32_t(child->ItemID) & ITEMID_DELETED)
            continue;
        m_index->first.emplace(ChildKey{child->Name, child->DataID, child->ItemID},
                               const_cast<CoArchiveNode*>(child));
    }
    const auto it = m_index->first.find(ChildKey{name, dataId, itemId});
    return it == m_index->first.end() ? nullptr : it->second;
}

CoArchiveNode* CoArchiveNode::AppendChild(std::u16string_view name, std::int32_t dataId, std::int32_t itemId)
{
    auto node = std::make_unique<CoArchiveNode>();
    node->DataID = dataId;
    node->ItemID = itemId;
    node->Name = name;
    Children.push_back(std::move(node));
    return Children.back().get();
}

std::int32_t CoArchiveNode::NextItemID(std::u16string_view name, std::int32_t dataId, std::int32_t after) const
{
    const std::uint32_t floor = std::uint32_t(after);
    if (Children.size() < kIndexThreshold) {
        std::uint32_t best = 0;
        for (const auto& child : Children) {
            const std::uint32_t id = std::uint32_t(child->ItemID) & ~ITEMID_DELETED;
            if (child->DataID == dataId && id > floor && (best == 0 || id < best) && child->Name == name)
                best = id;
        }
        return std::int32_t(best);
    }
    // Walking all children by NextItemID stays linear in their number.
    if (!m_index)
        m_index = std::make_unique<CoArchiveChildIndex>();
    if (m_index->idsCovered != Children.size()) {
        m_index->ids.clear();
        for (const auto& child : Children)
            m_index->ids[ChildKey{child->Name, child->DataID, 0}].push_back(std::uint32_t(child->ItemID) &
                                                                              ~ITEMID_DELETED);
        for (auto& entry : m_index->ids)
            std::sort(entry.second.begin(), entry.second.end());
        m_index->idsCovered = Children.size();
    }
    const auto it = m_index->ids.find(ChildKey{name, dataId, 0});
    if (it == m_index->ids.end())
        return 0;
    const auto next = std::upper_bound(it->second.begin(), it->second.end(), floor);
    return next == it->second.end() ? 0 : std::int32_t(*next);
}
