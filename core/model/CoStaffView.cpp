/*
 * Filters a staff list once, at construction, into a list of borrowed pointers, and passes
 * storing, adding and removing on to the staff list. A later change to a member's history does not
 * move that member in or out; that takes a new view. The view keeps a bare pointer to the staff
 * list, which therefore has to outlive its use.
 */
#include "core/model/CoStaffView.h"

#include "core/model/CoInstanceSet.h"
#include "core/model/CoStaff.h"

namespace {

// A staff list has the views' type id.
CoInstanceSet& views()
{
    // Never destroyed: objects may still leave it while statics are torn down.
    static auto* set = new CoInstanceSet;
    return *set;
}

} // namespace

CoStaffView::CoStaffView(CoStaffs* staffs, int wardId, PackedDate first, PackedDate last)
    : CoCollection(staffs ? staffs->GetOwner() : nullptr, u"Staff", COT_STAFF), m_staffs(staffs),
      m_wardId(wardId), m_first(first), m_last(last)
{
    // The members belong to the staff list, so ownership is switched off before the first one is
    // put in.
    m_ownsItems = false;
    views().add(this);
    if (!staffs)
        return;
    for (int i = 0; i < staffs->GetCount(); ++i) {
        auto* staff = static_cast<CoStaff*>(staffs->GetItem(i));
        if (staff->IsInSectionDuring(wardId, first, last))
            m_items.push_back(staff);
    }
}

CoStaffView::~CoStaffView()
{
    views().remove(this);
}

int CoStaffView::GetType() const
{
    return COT_STAFFS;
}

BOOL CoStaffView::Serialize(CoArchive* archive)
{
    if (!archive || !m_staffs)
        return 0;
    m_staffs->Serialize(archive);
    return FinishSerialize(archive);
}

BOOL CoStaffView::IsModified() const
{
    return m_modified || (m_staffs && m_staffs->IsModified()) ? 1 : 0;
}

BOOL CoStaffView::EndStore(BOOL written)
{
    if (m_staffs)
        m_staffs->EndStore(written);
    return CoCollection::EndStore(written);
}

BOOL CoStaffView::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoStaffView(m_staffs, m_wardId, m_first, m_last);
    // The constructor has filtered the staff list afresh; this puts back the members and order
    // this view really has, including those added since it was built.
    copy->m_items = m_items;
    *out = copy;
    return 1;
}

BOOL CoStaffView::CopyFrom(const CoItem* source)
{
    if (source == this)
        return 1;
    // COT_STAFFS is also the id of a real staff list, so only the registered address proves that
    // the cast below is valid.
    if (!source || !views().contains(source))
        return 0;
    const auto* view = static_cast<const CoStaffView*>(source);
    m_staffs = view->m_staffs;
    m_wardId = view->m_wardId;
    m_first = view->m_first;
    m_last = view->m_last;
    m_items = view->m_items;
    m_owner = view->m_owner;
    return 1;
}

BOOL CoStaffView::AddNew(CoItem** out)
{
    if (out)
        *out = nullptr;
    if (!m_staffs)
        return 0;
    CoItem* staff = nullptr;
    const BOOL result = m_staffs->AddNew(&staff);
    if (result && staff) {
        // The new member is shown without being tested against the ward and the days.
        m_items.push_back(staff);
        m_modified = 1;
    }
    if (out)
        *out = staff;
    return result;
}

BOOL CoStaffView::Remove(int index)
{
    if (!liveIndex(index))
        return 0;
    CoItem* staff = m_items[size_t(index)];
    m_items.erase(m_items.begin() + index);
    if (m_staffs) {
        // The index counts places in the view, so the member's place in the staff list is looked
        // up by pointer: the view's first member may be the list's fifth.
        const int at = m_staffs->IndexOf(staff);
        if (at >= 0)
            m_staffs->Remove(at);
    }
    m_modified = 1;
    return 1;
}

void CoStaffView::renumber()
{
    // Order is kept in the shared staff member, so two views of one staff list overwrite each
    // other's numbers.
    for (int k = 0; k < liveCount(); ++k)
        m_items[size_t(k)]->SetOrder(k + 1);
}

BOOL CoStaffView::SortByOrder()
{
    CoCollection::SortByOrder();
    renumber();
    return 1;
}

BOOL CoStaffView::Move(int from, int to)
{
    if (!CoCollection::Move(from, to))
        return 0;
    renumber();
    return 1;
}
