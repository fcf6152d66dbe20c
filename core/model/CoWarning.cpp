/*
 * Holds the result of a check as a tree: sets contain items, items contain warnings, and warnings
 * contain positions made of a date, a staff member and a duty. Each collection creates its
 * children with its own owner and itself as parent. Clone makes an empty object of the same class
 * and fills it through CopyFrom, which checks the type before anything is copied. Sets and items
 * refer to their condition twice, by an ID that is stored and by a pointer that is not.
 */
#include "core/model/CoWarning.h"

#include "core/model/CoArchive.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoItemFields.h"

namespace {

// A result tree is cloned whole; each level makes its copy the same way.
template <class T> BOOL cloneInto(const T& source, CoItem** out, T* copy)
{
    // The caller's new object exists before this test runs, so it has to be given up here when
    // there is nowhere to return it.
    if (!out) {
        copy->Delete();
        return 0;
    }
    // Source and copy are of the same class, so the type check in CopyFrom lets the values
    // through.
    copy->CopyFrom(&source);
    *out = copy;
    return 1;
}

// Gives null for a null source or a different type id, which lets each CopyFrom refuse before it
// changes anything. The cast is valid only while no two classes that use it share an id.
template <class T> const T* sameClass(const CoItem* self, const CoItem* source)
{
    if (!source || source->GetType() != self->GetType())
        return nullptr;
    return static_cast<const T*>(source);
}

void putText(CoArchive* archive, const char16_t* name, const QString& text)
{
    // QString keeps its text as 16-bit units ending in a zero, so the cast changes only the
    // pointer's type. The pointer is good only while the text lives, which for a temporary passed
    // in is until this call returns.
    archive->PutString(name, reinterpret_cast<const char16_t*>(text.utf16()));
}

} // namespace

// ---- CoWarningPos

CoWarningPos::CoWarningPos(CoScheduleInterface* owner)
{
    m_owner = owner;
}

CoWarningPos::~CoWarningPos() = default;

int CoWarningPos::GetType() const
{
    return COT_WARNINGPOS;
}

// The one list of what a copied position takes over; a new field needs a line here and one in
// Serialize.
void CoWarningPos::Assign(const CoWarningPos& source)
{
    m_date = source.m_date;
    m_staff = source.m_staff;
    m_duty = source.m_duty;
    CopyFields(source);
}

BOOL CoWarningPos::Clone(CoItem** out) const
{
    return cloneInto(*this, out, new CoWarningPos(m_owner));
}

BOOL CoWarningPos::CopyFrom(const CoItem* source)
{
    const auto* from = sameClass<CoWarningPos>(this, source);
    if (!from)
        return 0;
    Assign(*from);
    return 1;
}

BOOL CoWarningPos::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    // The date is exchanged as a plain integer, unlike in CoGroupHistory, which uses ExchangeDate.
    // Changing the call may change the stored form.
    archive->ExchangeInt(u"Date", &m_date);
    archive->ExchangeInt(u"Staff", &m_staff);
    archive->ExchangeInt(u"Duty", &m_duty);
    return FinishSerialize(archive);
}

int CoWarningPos::GetDate() const
{
    return m_date;
}

BOOL CoWarningPos::SetDate(int date)
{
    return coitem::setField(this, m_date, date);
}

int CoWarningPos::GetStaff() const
{
    return m_staff;
}

BOOL CoWarningPos::SetStaff(int staff)
{
    return coitem::setField(this, m_staff, staff);
}

int CoWarningPos::GetDuty() const
{
    return m_duty;
}

BOOL CoWarningPos::SetDuty(int duty)
{
    return coitem::setField(this, m_duty, duty);
}

// ---- CoWarning

CoWarning::CoWarning(CoScheduleInterface* owner)
    : CoCollection(owner, u"WarningPos", COT_WARNINGPOS), m_name(QStringLiteral("新しい違反"))
{
}

CoWarning::~CoWarning() = default;

int CoWarning::GetType() const
{
    return COT_WARNING;
}

CoItem* CoWarning::CreateItem()
{
    auto* pos = new CoWarningPos(m_owner);
    // The link to the parent is made before the child is handed out, so the receiver never sees
    // one without it.
    pos->SetParent(this);
    return pos;
}

void CoWarning::Assign(const CoWarning& source)
{
    // The warning's own values are copied first, then its positions through CopyItems.
    m_level = source.m_level;
    m_name = source.m_name;
    m_memo = source.m_memo;
    m_type = source.m_type;
    CopyItems(source);
}

BOOL CoWarning::Clone(CoItem** out) const
{
    return cloneInto(*this, out, new CoWarning(m_owner));
}

BOOL CoWarning::CopyFrom(const CoItem* source)
{
    const auto* from = sameClass<CoWarning>(this, source);
    if (!from)
        return 0;
    Assign(*from);
    return 1;
}

BOOL CoWarning::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    archive->ExchangeInt(u"Level", &m_level);
    coitem::exchangeText(archive, u"Name", m_name);
    coitem::exchangeText(archive, u"Memo", m_memo);
    archive->ExchangeInt(u"Type", &m_type);
    // The warning's own values come before its positions. The base class continues with those,
    // whereas CoWarningPos has no children and ends with FinishSerialize itself.
    return CoCollection::Serialize(archive);
}

int CoWarning::GetLevel() const
{
    return m_level;
}

BOOL CoWarning::SetLevel(int level)
{
    return coitem::setField(this, m_level, level);
}

QString CoWarning::GetName() const
{
    return m_name;
}

BOOL CoWarning::SetName(const QString& name)
{
    return coitem::setField(this, m_name, name);
}

QString CoWarning::GetMemo() const
{
    return m_memo;
}

BOOL CoWarning::SetMemo(const QString& memo)
{
    return coitem::setField(this, m_memo, memo);
}

// Kept apart from GetType, whose class id sameClass compares: this number is data of the warning
// and has no part in type checks.
int CoWarning::GetWarningType() const
{
    return m_type;
}

BOOL CoWarning::SetWarningType(int type)
{
    return coitem::setField(this, m_type, type);
}

// ---- CoWarningItem

CoWarningItem::CoWarningItem(CoScheduleInterface* owner) : CoCollection(owner, u"Warning", COT_WARNING) {}

CoWarningItem::~CoWarningItem() = default;

int CoWarningItem::GetType() const
{
    return COT_WARNINGITEM;
}

CoItem* CoWarningItem::CreateItem()
{
    auto* warning = new CoWarning(m_owner);
    warning->SetParent(this);
    return warning;
}

void CoWarningItem::Assign(const CoWarningItem& source)
{
    m_itemId = source.m_itemId;
    // Only the pointer is copied, so original and copy refer to the same condition item, which has
    // to outlive both.
    m_item = source.m_item;
    CopyItems(source);
}

BOOL CoWarningItem::Clone(CoItem** out) const
{
    return cloneInto(*this, out, new CoWarningItem(m_owner));
}

BOOL CoWarningItem::CopyFrom(const CoItem* source)
{
    const auto* from = sameClass<CoWarningItem>(this, source);
    if (!from)
        return 0;
    Assign(*from);
    return 1;
}

BOOL CoWarningItem::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    // The ID is all that a load brings back of the condition. Loading leaves the pointer
    // untouched, so it has to be set through SetConditionItem afterwards.
    archive->ExchangeInt(u"ConditionItem", &m_itemId);
    // For readers of the file only; never read back.
    if (archive->IsStoring() && m_item) {
        putText(archive, u"Name", m_item->GetName());
        putText(archive, u"SubName", m_item->GetSubName());
    }
    return CoCollection::Serialize(archive);
}

int CoWarningItem::GetConditionItemID() const
{
    return m_itemId;
}

BOOL CoWarningItem::SetConditionItemID(int id)
{
    // The pointer is not adjusted to the new ID, nor the ID by SetConditionItem, so a caller that
    // changes one has to keep the other in step.
    return coitem::setField(this, m_itemId, id);
}

CoConditionItem* CoWarningItem::GetConditionItem() const
{
    return m_item;
}

BOOL CoWarningItem::SetConditionItem(CoConditionItem* item)
{
    return coitem::setField(this, m_item, item);
}

// ---- CoWarningSet

CoWarningSet::CoWarningSet(CoScheduleInterface* owner) : CoCollection(owner, u"WarningItem", COT_WARNINGITEM)
{
}

CoWarningSet::~CoWarningSet() = default;

int CoWarningSet::GetType() const
{
    return COT_WARNINGSET;
}

CoItem* CoWarningSet::CreateItem()
{
    auto* item = new CoWarningItem(m_owner);
    item->SetParent(this);
    return item;
}

void CoWarningSet::Assign(const CoWarningSet& source)
{
    m_setId = source.m_setId;
    // As with a warning item's condition, the copy shares the condition set and does not duplicate
    // it.
    m_set = source.m_set;
    CopyItems(source);
}

BOOL CoWarningSet::Clone(CoItem** out) const
{
    return cloneInto(*this, out, new CoWarningSet(m_owner));
}

BOOL CoWarningSet::CopyFrom(const CoItem* source)
{
    const auto* from = sameClass<CoWarningSet>(this, source);
    if (!from)
        return 0;
    Assign(*from);
    return 1;
}

BOOL CoWarningSet::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    archive->ExchangeInt(u"ConditionSet", &m_setId);
    // The name goes out only when a condition set is attached. With ID 7 and no pointer, a store
    // writes the 7 without a name, and a load reads the 7 back either way.
    if (archive->IsStoring() && m_set)
        putText(archive, u"Name", m_set->GetName());
    return CoCollection::Serialize(archive);
}

int CoWarningSet::GetConditionSetID() const
{
    return m_setId;
}

BOOL CoWarningSet::SetConditionSetID(int id)
{
    return coitem::setField(this, m_setId, id);
}

CoConditionSet* CoWarningSet::GetConditionSet() const
{
    return m_set;
}

BOOL CoWarningSet::SetConditionSet(CoConditionSet* set)
{
    // Does not touch the stored ID; SetConditionSetID has to be called as well if a later load is
    // to find the same set.
    return coitem::setField(this, m_set, set);
}

// ---- CoWarningSets

CoWarningSets::CoWarningSets(CoScheduleInterface* owner) : CoCollection(owner, u"WarningSet", COT_WARNINGSET)
{
}

CoWarningSets::~CoWarningSets() = default;

int CoWarningSets::GetType() const
{
    return COT_WARNINGSETS;
}

CoItem* CoWarningSets::CreateItem()
{
    auto* set = new CoWarningSet(m_owner);
    set->SetParent(this);
    return set;
}

BOOL CoWarningSets::Clone(CoItem** out) const
{
    return cloneInto(*this, out, new CoWarningSets(m_owner));
}

BOOL CoWarningSets::CopyFrom(const CoItem* source)
{
    if (!sameClass<CoWarningSets>(this, source))
        return 0;
    // This level has no values of its own, so copying the children is enough and no Assign is
    // needed. The check above has already shown that the cast fits.
    CopyItems(*static_cast<const CoWarningSets*>(source));
    return 1;
}
