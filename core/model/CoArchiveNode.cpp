/*
 * Finds and appends the children of one element by name, DataID and ItemID, and steps through
 * their ItemIDs in rising order. Lists under 16 children are scanned directly; longer ones use an
 * index that is made at the first lookup and shared by FindChild and NextItemID, each bringing its
 * own half up to date before reading it. AppendChild leaves the index alone, since the next lookup
 * notices the longer list. Other changes to the list need InvalidateIndex, because the index holds
 * positions and counts.
 */
#include "core/model/CoArchive.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace {

// Below this many children a scan is cheaper than keeping an index.
constexpr std::size_t kIndexThreshold = 16;

} // namespace

struct CoArchiveChildIndex
{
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
            std::uint64_t h = std::hash<std::u16string_view>()(k.name);
            // DataID fills the upper half of the word and ItemID the lower. In the product DataID
            // reaches only bits 32 and up, while the slot is picked from the low bits, so the
            // shifts below fold the upper bits down. Without them, children that differ in DataID
            // alone would all start at the same slot.
            h ^= (std::uint64_t(std::uint32_t(k.dataId)) << 32 | std::uint32_t(k.itemId)) *
                 0x9E3779B97F4A7C15ull;
            h ^= h >> 29;
            h *= 0xBF58476D1CE4E5B9ull;
            return std::size_t(h ^ (h >> 32));
        }
    };

    // Open addressing over the children's positions: one allocation for the whole table, and a
    // probe touches only a few neighbouring slots.
    class FirstChildTable
    {
      public:
        // The first live child under the key, or null.
        CoArchiveNode* find(const std::vector<std::unique_ptr<CoArchiveNode>>& children, const ChildKey& key,
                            std::size_t hash) const
        {
            if (m_slots.empty())
                return nullptr;
            // The loop ends because cover leaves more than half of the slots empty, so a probe
            // must meet one. The mask wraps from the last slot to the first.
            for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
                const Slot& slot = m_slots[i];
                if (slot.position == 0)
                    return nullptr;
                // Comparing the stored 32 bits first avoids touching the child for most foreign
                // slots; equal bits prove nothing, so the fields are compared as well.
                if (slot.hash == std::uint32_t(hash)) {
                    CoArchiveNode* child = children[slot.position - 1].get();
                    if (child->DataID == key.dataId && child->ItemID == key.itemId && child->Name == key.name)
                        return child;
                }
            }
        }
        // Enters the children from covered on; a key already present keeps its first child.
        void cover(const std::vector<std::unique_ptr<CoArchiveNode>>& children, std::size_t& covered)
        {
            // Grows before the table is half full. With 16 children 34 slots are wanted, so the
            // size becomes 64; that lasts up to 31 children, and the 32nd wants 66 and brings 128.
            // A power of two is needed for the mask, and since a new size moves the slots, all
            // children are entered again from the first.
            if ((children.size() + 1) * 2 > m_slots.size()) {
                std::size_t size = 32;
                while (size < (children.size() + 1) * 2)
                    size *= 2;
                m_slots.assign(size, Slot{});
                m_mask = size - 1;
                covered = 0;
            }
            for (; covered < children.size(); ++covered) {
                const CoArchiveNode* child = children[covered].get();
                // A deleted child takes no slot, so it cannot hide a live one, but covered still
                // passes it.
                if (std::uint32_t(child->ItemID) & ITEMID_DELETED)
                    continue;
                const ChildKey key{child->Name, child->DataID, child->ItemID};
                const std::size_t hash = ChildKeyHash()(key);
                std::size_t i = hash & m_mask;
                for (;; i = (i + 1) & m_mask) {
                    const Slot& slot = m_slots[i];
                    if (slot.position == 0)
                        break;
                    if (slot.hash == std::uint32_t(hash)) {
                        const CoArchiveNode* other = children[slot.position - 1].get();
                        if (other->DataID == key.dataId && other->ItemID == key.itemId &&
                            other->Name == key.name)
                            break;
                    }
                }
                // The probe stopped either at an empty slot or at an earlier child with the same
                // key, which must stay.
                if (m_slots[i].position == 0)
                    m_slots[i] = Slot{std::uint32_t(hash), std::uint32_t(covered + 1)};
            }
        }

      private:
        struct Slot
        {
            std::uint32_t hash = 0;
            std::uint32_t position = 0; // the child's index + 1; 0 is an empty slot
        };
        std::vector<Slot> m_slots;
        std::size_t m_mask = 0;
    };

    FirstChildTable first;
    std::size_t covered = 0; // children already entered
    // Sorted ItemIDs per (name, DataID), rebuilt when children were added since.
    std::unordered_map<ChildKey, std::vector<std::uint32_t>, ChildKeyHash> ids;
    std::size_t idsCovered = 0;
};

// Defaulted here because CoArchiveChildIndex is complete at this point, which destroying m_index
// requires.
CoArchiveNode::CoArchiveNode() = default;
CoArchiveNode::~CoArchiveNode() = default;
CoArchiveNode::CoArchiveNode(CoArchiveNode&&) noexcept = default;
CoArchiveNode& CoArchiveNode::operator=(CoArchiveNode&&) noexcept = default;

// Call this after removing, reordering or renumbering children. Lookups compare nothing but counts
// to detect change, so an ItemID altered in a list of the same length would go unseen.
void CoArchiveNode::InvalidateIndex() const
{
    m_index.reset();
}

// Although const, this may build or extend m_index, so two threads must not search the same node
// at once.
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
    m_index->first.cover(Children, m_index->covered);
    const CoArchiveChildIndex::ChildKey key{name, dataId, itemId};
    return m_index->first.find(Children, key, CoArchiveChildIndex::ChildKeyHash()(key));
}

// Does not look for an existing child with the same key. The returned pointer stays valid while
// the list grows, since the vector moves the owning pointers and not the nodes.
CoArchiveNode* CoArchiveNode::AppendChild(std::u16string_view name, std::int32_t dataId, std::int32_t itemId)
{
    auto node = std::make_unique<CoArchiveNode>();
    node->DataID = dataId;
    node->ItemID = itemId;
    node->Name = name;
    Children.push_back(std::move(node));
    return Children.back().get();
}

// Gives the smallest ItemID above after, compared unsigned and without the deleted mark, or 0 when
// there is none. Deleted children are reported too: with IDs 3, 5 and a deleted 7, starting from 3
// gives 5, then 7, then 0. Equal IDs come up once.
std::int32_t CoArchiveNode::NextItemID(std::u16string_view name, std::int32_t dataId,
                                       std::int32_t after) const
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
            m_index->ids[CoArchiveChildIndex::ChildKey{child->Name, child->DataID, 0}].push_back(
                std::uint32_t(child->ItemID) & ~ITEMID_DELETED);
        for (auto& entry : m_index->ids)
            std::sort(entry.second.begin(), entry.second.end());
        m_index->idsCovered = Children.size();
    }
    // The lists are grouped by name and DataID, so the ItemID part of the key is 0 here just as
    // when they were filled.
    const auto it = m_index->ids.find(CoArchiveChildIndex::ChildKey{name, dataId, 0});
    if (it == m_index->ids.end())
        return 0;
    const auto next = std::upper_bound(it->second.begin(), it->second.end(), floor);
    return next == it->second.end() ? 0 : std::int32_t(*next);
}
