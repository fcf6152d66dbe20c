/*
 * Implements a two-level classification: items with a full and a short name, sets that have such
 * names themselves and hold the items, and the list of sets. Clone creates a new object and fills
 * it through Assign, which CopyFrom also uses once the type ids agree. Serialize passes the names
 * to the archive and then leaves the rest to the base class. The name setters all go through
 * coitem::setField, which also receives the object being changed.
 */
#include "core/model/CoGroup.h"

#include "core/model/CoArchive.h"
#include "core/model/CoItemFields.h"

CoGroupItem::CoGroupItem(CoScheduleInterface* owner)
    : m_fullName(QStringLiteral("新しいアイテム")), m_name(QStringLiteral("新アイテム"))
{
    m_owner = owner;
}

CoGroupItem::~CoGroupItem() = default;

int CoGroupItem::GetType() const
{
    return COT_GROUPITEM;
}

void CoGroupItem::Assign(const CoGroupItem& source)
{
    m_name = source.m_name;
    m_fullName = source.m_fullName;
    CopyFields(source);
}

BOOL CoGroupItem::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    // Created without an owner, so CopyFields in Assign gives the copy the source's owner and
    // parent along with its ID and flags.
    auto* copy = new CoGroupItem;
    copy->Assign(*this);
    *out = copy;
    return 1;
}

BOOL CoGroupItem::CopyFrom(const CoItem* source)
{
    // The type id must be compared before the static_cast below, which checks nothing itself.
    if (!source || source->GetType() != GetType())
        return 0;
    Assign(*static_cast<const CoGroupItem*>(source));
    return 1;
}

BOOL CoGroupItem::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    coitem::exchangeText(archive, u"FullName", m_fullName);
    coitem::exchangeText(archive, u"Name", m_name);
    return FinishSerialize(archive);
}

QString CoGroupItem::GetFullName() const
{
    return m_fullName;
}
BOOL CoGroupItem::SetFullName(const QString& name)
{
    return coitem::setField(this, m_fullName, name);
}
QString CoGroupItem::GetName() const
{
    return m_name;
}
BOOL CoGroupItem::SetName(const QString& name)
{
    return coitem::setField(this, m_name, name);
}

CoGroupSet::CoGroupSet(CoScheduleInterface* owner)
    : CoCollection(owner, u"GroupItem", COT_GROUPITEM), m_fullName(QStringLiteral("新しいユニット")),
      m_name(QStringLiteral("新ユニット"))
{
}

CoGroupSet::~CoGroupSet() = default;

int CoGroupSet::GetType() const
{
    return COT_GROUPSET;
}

CoItem* CoGroupSet::CreateItem()
{
    // The new item gets the set's owner and has the set as its parent before the caller sees it.
    auto* item = new CoGroupItem(m_owner);
    item->SetParent(this);
    return item;
}

void CoGroupSet::Assign(const CoGroupSet& source)
{
    // Keeps CopyItems from being given the same set as both source and target.
    if (&source == this)
        return;
    m_name = source.m_name;
    m_fullName = source.m_fullName;
    CopyItems(source);
}

BOOL CoGroupSet::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    // The owner is passed here because Assign copies only the names and the items and makes no
    // CopyFields call of its own.
    auto* copy = new CoGroupSet(m_owner);
    copy->Assign(*this);
    *out = copy;
    return 1;
}

BOOL CoGroupSet::CopyFrom(const CoItem* source)
{
    if (!source || source->GetType() != GetType())
        return 0;
    Assign(*static_cast<const CoGroupSet*>(source));
    return 1;
}

BOOL CoGroupSet::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    coitem::exchangeText(archive, u"FullName", m_fullName);
    coitem::exchangeText(archive, u"Name", m_name);
    return CoCollection::Serialize(archive);
}

QString CoGroupSet::GetFullName() const
{
    return m_fullName;
}
BOOL CoGroupSet::SetFullName(const QString& name)
{
    return coitem::setField(this, m_fullName, name);
}
QString CoGroupSet::GetName() const
{
    return m_name;
}
BOOL CoGroupSet::SetName(const QString& name)
{
    return coitem::setField(this, m_name, name);
}

CoGroupSets::CoGroupSets(CoScheduleInterface* owner) : CoCollectionOf(owner, u"GroupSet", COT_GROUPSET) {}

CoGroupSets::~CoGroupSets() = default;

int CoGroupSets::GetType() const
{
    return COT_GROUPSETS;
}
