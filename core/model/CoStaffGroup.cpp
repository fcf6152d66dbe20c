/*
 * Keeps one staff member's dated group set entries in a single list and tells which item of a set
 * holds on a given day. FindEntry compares dates for equality, while FindEntryAt walks the list
 * from its end and trusts the order that SortByDate leaves. So the list has to be sorted again
 * after an entry is added or its set or date changes, before an item in force is asked for.
 */
#include "core/model/CoStaffGroup.h"

#include "core/model/CoArchive.h"
#include "core/model/CoItemFields.h"

#include <utility>

CoGroupHistory::CoGroupHistory(CoScheduleInterface* owner)
{
    m_owner = owner;
}

CoGroupHistory::~CoGroupHistory() = default;

int CoGroupHistory::GetType() const
{
    return COT_GROUPHISTORY;
}

// Shared by Clone and CopyFrom, so a field added to the class has to be copied here as well as
// exchanged in Serialize.
void CoGroupHistory::Assign(const CoGroupHistory& source)
{
    m_groupSet = source.m_groupSet;
    m_date = source.m_date;
    m_groupItem = source.m_groupItem;
    CopyFields(source);
}

BOOL CoGroupHistory::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoGroupHistory;
    copy->Assign(*this);
    *out = copy;
    return 1;
}

BOOL CoGroupHistory::CopyFrom(const CoItem* source)
{
    // The cast below rests on this type check; a refused source leaves the entry as it was.
    if (!source || source->GetType() != GetType())
        return 0;
    Assign(*static_cast<const CoGroupHistory*>(source));
    return 1;
}

BOOL CoGroupHistory::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    archive->ExchangeInt(u"GroupSet", &m_groupSet);
    archive->ExchangeDate(u"Date", &m_date);
    archive->ExchangeInt(u"GroupItem", &m_groupItem);
    return FinishSerialize(archive);
}

int CoGroupHistory::GetGroupSet() const
{
    return m_groupSet;
}
BOOL CoGroupHistory::SetGroupSet(int groupSet)
{
    return coitem::setField(this, m_groupSet, groupSet);
}
PackedDate CoGroupHistory::GetDate() const
{
    return m_date;
}
BOOL CoGroupHistory::SetDate(PackedDate date)
{
    return coitem::setField(this, m_date, date);
}
int CoGroupHistory::GetGroupItem() const
{
    return m_groupItem;
}
BOOL CoGroupHistory::SetGroupItem(int groupItem)
{
    return coitem::setField(this, m_groupItem, groupItem);
}

CoStaffGroup::CoStaffGroup(CoScheduleInterface* owner)
    : CoCollectionOf(owner, u"GroupHistory", COT_GROUPHISTORY)
{
}

CoStaffGroup::~CoStaffGroup() = default;

int CoStaffGroup::GetType() const
{
    return COT_STAFFGROUP;
}

BOOL CoStaffGroup::SortByOrder()
{
    // Existing Order values are overwritten, not followed, so a sort asked for through the base
    // class still leaves the order FindEntryAt needs.
    return SortByDate();
}

BOOL CoStaffGroup::SortByDate()
{
    // Unsigned comparison puts a negative set or date behind all the others.
    const auto after = [](const CoGroupHistory* a, const CoGroupHistory* b) {
        const auto setA = std::uint32_t(a->GetGroupSet());
        const auto setB = std::uint32_t(b->GetGroupSet());
        return setA > setB || (setA == setB && std::uint32_t(a->GetDate()) > std::uint32_t(b->GetDate()));
    };
    const int count = liveCount();
    // Set 2 on 5 Jan, set 1 on 9 Jan, set 1 on 3 Jan becomes set 1 on 3 Jan, set 1 on 9 Jan, set 2
    // on 5 Jan, numbered 1 to 3. Entries equal in set and date may change places, and with them
    // the one FindEntry returns.
    for (int j = 0; j + 1 < count; ++j) {
        for (int i = j + 1; i < count; ++i) {
            if (after(entry(j), entry(i)))
                std::swap(m_items[size_t(j)], m_items[size_t(i)]);
        }
    }
    for (int k = 0; k < count; ++k)
        m_items[size_t(k)]->SetOrder(k + 1);
    m_modified = 1;
    return 1;
}

CoGroupHistory* CoStaffGroup::FindEntry(int groupSet, PackedDate date) const
{
    for (int i = 0; i < liveCount(); ++i) {
        if (entry(i)->GetGroupSet() == groupSet && entry(i)->GetDate() == date)
            return entry(i);
    }
    return nullptr;
}

CoGroupHistory* CoStaffGroup::FindEntryAt(int groupSet, PackedDate date) const
{
    // With entries on 1 April and 1 July, a day in June passes over July and returns April. A day
    // in March passes over both, and the last one noted, April, is returned.
    CoGroupHistory* nearestFront = nullptr;
    for (int i = liveCount() - 1; i >= 0; --i) {
        CoGroupHistory* e = entry(i);
        if (e->GetGroupSet() != groupSet)
            continue;
        if (std::uint32_t(e->GetDate()) <= std::uint32_t(date))
            return e;
        nearestFront = e;
    }
    return nearestFront;
}

int CoStaffGroup::GetGroupItem(int groupSet, PackedDate date) const
{
    const CoGroupHistory* e = FindEntry(groupSet, date);
    return e ? e->GetGroupItem() : 0;
}

int CoStaffGroup::GetGroupItemAt(int groupSet, PackedDate date) const
{
    const CoGroupHistory* e = FindEntryAt(groupSet, date);
    // 0 can also be the item of an entry that was found; HasGroupSet tells the two cases apart.
    return e ? e->GetGroupItem() : 0;
}

BOOL CoStaffGroup::HasGroupSet(int groupSet) const
{
    for (int i = 0; i < liveCount(); ++i) {
        if (entry(i)->GetGroupSet() == groupSet)
            return 1;
    }
    return 0;
}

CoStaffGroups::CoStaffGroups(CoScheduleInterface* owner)
    : CoCollectionOf(owner, u"StaffGroup", COT_STAFFGROUP)
{
}

CoStaffGroups::~CoStaffGroups() = default;

int CoStaffGroups::GetType() const
{
    return COT_STAFFGROUPS;
}
