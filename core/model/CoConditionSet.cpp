/*
 * Shared behaviour of the condition sets: a named collection of condition items that passes one
 * engine on to its items. Items enter through CreateItem, which has the derived class make the
 * object and then ties it to the set. Loading, copying and SetEngine each finish by giving the
 * items the set's engine, so set and items agree on it. CountViolations and ApplyTemplate fan out
 * over the live items and gather the outcome. The per-entry methods hold neutral defaults for
 * derived sets to override.
 */
#include "core/model/CoConditionSet.h"

#include "core/model/CoArchive.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoWarning.h"

CoConditionSet::CoConditionSet(CoScheduleInterface* owner, const QString& name)
    : CoCollection(owner, u"ConditionItem", COT_CONDITIONITEM), m_name(name)
{
}

CoConditionSet::~CoConditionSet() = default;

int CoConditionSet::GetType() const
{
    return COT_CONDITIONSET;
}

// MakeItem supplies the derived class's item. When it yields null, nothing is wired up and null
// goes back to the caller.
CoItem* CoConditionSet::CreateItem()
{
    CoConditionItem* item = MakeItem();
    if (!item)
        return nullptr;
    item->SetOwner(m_owner);
    item->SetEngine(m_engine);
    item->SetParent(this);
    return item;
}

void CoConditionSet::Assign(const CoConditionSet& source)
{
    m_name = source.m_name;
    m_versionMajor = source.m_versionMajor;
    m_versionMinor = source.m_versionMinor;
    CopyItems(source);
    // The copies keep the source's engine, which this set does not have.
    for (CoItem* item : m_items)
        static_cast<CoConditionItem*>(item)->SetEngine(m_engine);
}

// One routine for both directions. On loading, a missing "Name" leaves the present name in place,
// so the one given to the constructor survives. The version numbers are not exchanged here.
BOOL CoConditionSet::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    if (archive->IsStoring()) {
        archive->PutString(u"Name", reinterpret_cast<const char16_t*>(m_name.utf16()));
    } else if (const char16_t* name = archive->GetString(u"Name")) {
        m_name = QString::fromUtf16(name);
    }
    const BOOL result = CoCollection::Serialize(archive);
    // Runs after the base has read the items, since they have to exist before they can take the
    // engine. It does not depend on the base's result.
    if (archive->IsLoading()) {
        for (CoItem* item : m_items)
            static_cast<CoConditionItem*>(item)->SetEngine(m_engine);
    }
    return result;
}

QString CoConditionSet::GetName() const
{
    return m_name;
}

BOOL CoConditionSet::ShowAbout(std::intptr_t, std::intptr_t)
{
    return 0;
}

// Feature 2 is the one answered with yes; FeatureExtract (1) gives 0, so a derived set that can
// extract has to override this.
BOOL CoConditionSet::IsSupported(int feature) const
{
    return feature == 2 ? 1 : 0;
}

CoEngine* CoConditionSet::GetEngine() const
{
    return m_engine;
}

BOOL CoConditionSet::SetEngine(CoEngine* engine)
{
    m_engine = engine;
    for (CoItem* item : m_items)
        static_cast<CoConditionItem*>(item)->SetEngine(engine);
    return 1;
}

// The warning set is added before any item is counted, so it stays in the collection even when the
// total is 0. Its ID and back pointer are filled in first because each item receives it. With live
// items finding 2 and 1 violations and a third not in use, the result is 3.
int CoConditionSet::CountViolations(CoWarningSets* warnings)
{
    if (!warnings)
        return 0;
    CoItem* added = nullptr;
    if (!warnings->AddNew(&added) || !added)
        return 0;
    auto* warningSet = static_cast<CoWarningSet*>(added);
    warningSet->SetConditionSetID(GetID());
    warningSet->SetConditionSet(this);
    int total = 0;
    for (int i = 0; i < liveCount(); ++i) {
        auto* item = static_cast<CoConditionItem*>(m_items[i]);
        if (item->GetIsUse())
            total += item->CountViolations(warningSet);
    }
    return total;
}

int CoConditionSet::GetInterfaceVersion() const
{
    return 3;
}

int CoConditionSet::GetVersionMajor() const
{
    return m_versionMajor;
}

int CoConditionSet::GetVersionMinor() const
{
    return m_versionMinor;
}

BOOL CoConditionSet::HasDayRanges() const
{
    return 0;
}

// The items' own results are not looked at: the set is marked modified and 1 is returned even when
// it has no live items.
BOOL CoConditionSet::ApplyTemplate(PackedDate firstDay)
{
    for (int i = 0; i < liveCount(); ++i)
        static_cast<CoConditionItem*>(m_items[i])->ApplyTemplate(firstDay);
    m_modified = 1;
    return 1;
}

int CoConditionSet::Extract(plat::HWND, int)
{
    return 1;
}

BOOL CoConditionSet::HoldsItems() const
{
    return 1;
}

// No entries by default, so there is no valid index for the per-entry methods below. A derived set
// that reports entries gets their fixed answers for whatever it leaves alone: no extra days, no
// work size, and preparing and finishing that succeed without doing anything.
int CoConditionSet::GetEntryCount() const
{
    return 0;
}

int CoConditionSet::GetDaysBeforeAt(int) const
{
    return 0;
}

int CoConditionSet::GetDaysAfterAt(int) const
{
    return 0;
}

int CoConditionSet::GetExtraDaysAfterAt(int) const
{
    return 0;
}

int CoConditionSet::GetWorkSizeAt(int, int, int, int) const
{
    return 0;
}

int CoConditionSet::GetAxisAt(int) const
{
    return 1;
}

int CoConditionSet::GetLevelAt(int) const
{
    return 2;
}

BOOL CoConditionSet::PrepareAt(int, CalcContext*)
{
    return 1;
}

BOOL CoConditionSet::RestrictAt(int, CalcContext*)
{
    return 0;
}

int CoConditionSet::EvaluateAt(int, CalcContext*, CalcWork*)
{
    return 0;
}

int CoConditionSet::EvaluateReservedAt(int, CalcContext*, CalcWork*)
{
    return 0;
}

int CoConditionSet::EvaluateChangeAt(int, CalcContext*, CalcWork*)
{
    return 0;
}

BOOL CoConditionSet::FinishReservedAt(int, CalcContext*)
{
    return 1;
}
