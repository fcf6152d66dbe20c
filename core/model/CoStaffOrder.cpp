/*
 * Keeps the lines of a staff listing and finds the line of a given member. A line refers to its
 * member by number, not by pointer, so a lookup compares numbers and says nothing about whether
 * that member still exists.
 */
#include "core/model/CoStaffOrder.h"

#include "core/model/CoArchive.h"
#include "core/model/CoItemFields.h"

CoStaffOrder::CoStaffOrder(CoScheduleInterface* owner)
{
    m_owner = owner;
}

CoStaffOrder::~CoStaffOrder() = default;

int CoStaffOrder::GetType() const
{
    return COT_STAFFORDER;
}

// Clone and CopyFrom both copy through here, so they cannot differ in what they take over.
void CoStaffOrder::Assign(const CoStaffOrder& source)
{
    m_staff = source.m_staff;
    m_newPage = source.m_newPage;
    CopyFields(source);
}

BOOL CoStaffOrder::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoStaffOrder;
    copy->Assign(*this);
    *out = copy;
    return 1;
}

BOOL CoStaffOrder::CopyFrom(const CoItem* source)
{
    // Without the matching type id the cast below would read another class's memory.
    if (!source || source->GetType() != GetType())
        return 0;
    Assign(*static_cast<const CoStaffOrder*>(source));
    return 1;
}

BOOL CoStaffOrder::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    archive->ExchangeDword(u"Staff", &m_staff);
    archive->ExchangeInt(u"NewPage", &m_newPage);
    return FinishSerialize(archive);
}

DWORD CoStaffOrder::GetStaff() const
{
    return m_staff;
}
BOOL CoStaffOrder::SetStaff(DWORD staff)
{
    return coitem::setField(this, m_staff, staff);
}
int CoStaffOrder::GetNewPage() const
{
    return m_newPage;
}
BOOL CoStaffOrder::SetNewPage(int newPage)
{
    return coitem::setField(this, m_newPage, newPage);
}

CoStaffOrders::CoStaffOrders(CoScheduleInterface* owner)
    : CoCollectionOf(owner, u"StaffOrder", COT_STAFFORDER)
{
}

CoStaffOrders::~CoStaffOrders() = default;

int CoStaffOrders::GetType() const
{
    return COT_STAFFORDERS;
}

// A linear search in list order, so of two lines for one member the earlier wins. Asking for staff
// 0 returns the first blank line, not null.
CoStaffOrder* FindStaffOrder(const CoCollection* orders, DWORD staff)
{
    if (!orders)
        return nullptr;
    for (int i = 0; i < orders->GetCount(); ++i) {
        CoItem* item = orders->GetItem(i);
        // The parameter admits a collection of other items, so the type is checked before the cast
        // and strangers are skipped.
        if (item->GetType() == COT_STAFFORDER && static_cast<CoStaffOrder*>(item)->GetStaff() == staff)
            return static_cast<CoStaffOrder*>(item);
    }
    return nullptr;
}
