/*
 * Holds a ward's name, folder and period settings, and the collection of wards. A CoSection
 * exchanges its settings with the archive by name and remembers the folder it was loaded with.
 * CoSections keeps one extra ward outside its children, so lookup, copying and a change of owner
 * each handle that ward separately from the work of the base collection.
 */
#include "core/model/CoSection.h"

#include "core/model/CoArchive.h"
#include "core/model/CoItemFields.h"

CoSection::CoSection(CoScheduleInterface* owner) : m_name(QStringLiteral("新しい病棟"))
{
    m_owner = owner;
}

CoSection::~CoSection() = default;

int CoSection::GetType() const
{
    return COT_SECTION;
}

void CoSection::Assign(const CoSection& source)
{
    m_name = source.m_name;
    m_folder = source.m_folder;
    // A rename still pending on the source stays visible on the copy.
    m_oldFolder = source.m_oldFolder;
    m_range = source.m_range;
    m_fourWeekStart = source.m_fourWeekStart;
    m_monthStart = source.m_monthStart;
    m_use4WeekSep = source.m_use4WeekSep;
    m_isNormal = source.m_isNormal;
    m_isMonthNext = source.m_isMonthNext;
    CopyFields(source);
}

BOOL CoSection::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoSection;
    copy->Assign(*this);
    *out = copy;
    return 1;
}

BOOL CoSection::CopyFrom(const CoItem* source)
{
    if (!source || source->GetType() != GetType())
        return 0;
    Assign(*static_cast<const CoSection*>(source));
    return 1;
}

BOOL CoSection::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    coitem::exchangeText(archive, u"Name", m_name);
    coitem::exchangeText(archive, u"Folder", m_folder);
    // Not done when storing, so a difference from m_folder outlasts the store, until SetOldFolder
    // or a new load evens it out.
    if (archive->IsLoading())
        m_oldFolder = m_folder;
    archive->ExchangeDword(u"Range", &m_range);
    archive->ExchangeDate(u"FourWeekStart", &m_fourWeekStart);
    archive->ExchangeInt(u"MonthStart", &m_monthStart);
    archive->ExchangeInt(u"IsMonthNext", &m_isMonthNext);
    archive->ExchangeInt(u"Use4WeekSep", &m_use4WeekSep);
    archive->ExchangeInt(u"IsNormal", &m_isNormal);
    return FinishSerialize(archive);
}

BOOL CoSection::MakeFolderName(QString& text) const
{
    // Dots and both slashes are in the set, so the result is a single path part: "3F/A.1" becomes
    // "3F_A_1".
    static const QString forbidden = QStringLiteral("\"*./:<>?\\|");
    // Edits the caller's text in place and keeps its length; an empty text stays empty. Different
    // names can come out equal, as "A/B" and "A:B" both give "A_B".
    for (QChar& c : text) {
        if (forbidden.contains(c))
            c = u'_';
    }
    return 1;
}

QString CoSection::GetName() const
{
    return m_name;
}
BOOL CoSection::SetName(const QString& name)
{
    return coitem::setField(this, m_name, name);
}
QString CoSection::GetFolder() const
{
    return m_folder;
}
BOOL CoSection::SetFolder(const QString& folder)
{
    return coitem::setField(this, m_folder, folder);
}
QString CoSection::GetOldFolder() const
{
    return m_oldFolder;
}
BOOL CoSection::SetOldFolder(const QString& folder)
{
    return coitem::setField(this, m_oldFolder, folder);
}
DWORD CoSection::GetRange() const
{
    return m_range;
}
BOOL CoSection::SetRange(DWORD range)
{
    return coitem::setField(this, m_range, range);
}
PackedDate CoSection::GetFourWeekStart() const
{
    return m_fourWeekStart;
}
BOOL CoSection::SetFourWeekStart(PackedDate date)
{
    return coitem::setField(this, m_fourWeekStart, date);
}
BOOL CoSection::GetUse4WeekSep() const
{
    return m_use4WeekSep;
}
BOOL CoSection::SetUse4WeekSep(BOOL use)
{
    return coitem::setField(this, m_use4WeekSep, use);
}
int CoSection::GetMonthStart() const
{
    return m_monthStart;
}
BOOL CoSection::SetMonthStart(int day)
{
    return coitem::setField(this, m_monthStart, day);
}
BOOL CoSection::GetIsNormal() const
{
    return m_isNormal;
}
BOOL CoSection::SetIsNormal(BOOL normal)
{
    return coitem::setField(this, m_isNormal, normal);
}
BOOL CoSection::GetIsMonthNext() const
{
    return m_isMonthNext;
}
BOOL CoSection::SetIsMonthNext(BOOL next)
{
    return coitem::setField(this, m_isMonthNext, next);
}

CoSections::CoSections(CoScheduleInterface* owner) : CoCollection(owner, u"Section", COT_SECTION)
{
    // Made here and not through CreateItem, so it is given no parent and does not join the
    // children. Its ID must stay the one GetByID tests for.
    m_common = new CoSection(owner);
    m_common->m_id = 1;
    m_common->m_folder = QStringLiteral("Common");
    m_common->m_embedded = 1;
}

CoSections::~CoSections()
{
    m_common->m_embedded = 0;
    m_common->Delete();
}

int CoSections::GetType() const
{
    return COT_SECTIONS;
}

CoItem* CoSections::CreateItem()
{
    auto* section = new CoSection(m_owner);
    section->SetParent(this);
    return section;
}

void CoSections::copyFrom(const CoSections& source)
{
    // Stops before CopyItems would have the same collection as source and target.
    if (&source == this)
        return;
    CopyItems(source);
    // Overwrites the existing common ward instead of replacing it, so pointers from GetCommon stay
    // valid.
    m_common->Assign(*source.m_common);
}

BOOL CoSections::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    // The constructor makes the copy a common ward of its own, which copyFrom then fills, so the
    // two collections do not share one.
    auto* copy = new CoSections(m_owner);
    copy->copyFrom(*this);
    *out = copy;
    return 1;
}

BOOL CoSections::CopyFrom(const CoItem* source)
{
    if (!source || source->GetType() != GetType())
        return 0;
    copyFrom(*static_cast<const CoSections*>(source));
    return 1;
}

BOOL CoSections::SetOwner(CoScheduleInterface* owner)
{
    // The common ward is not among the children, so it has to be told of the new owner here.
    m_common->SetOwner(owner);
    return CoCollection::SetOwner(owner);
}

CoItem* CoSections::GetByID(int id) const
{
    // ID 1 is answered before the children are searched, so a child with that ID would not be
    // found this way.
    return id == 1 ? m_common : CoCollection::GetByID(id);
}
