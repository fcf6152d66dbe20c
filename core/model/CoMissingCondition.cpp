#include "core/model/CoMissingCondition.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoArchive.h"
#include "core/model/CoInstanceSet.h"

#include <string_view>

namespace {

constexpr plat::UINT kExclamationOk = 0x30;

// Stand-ins share their type ids with the modules' objects.
CoInstanceSet& standIns()
{
    // Never destroyed: objects may still leave it while statics are torn down.
    static auto* set = new CoInstanceSet;
    return *set;
}

bool isOneOf(const CoArchiveNode& node, std::int32_t dataId, std::initializer_list<std::u16string_view> names)
{
    if (node.DataID != dataId)
        return false;
    for (const std::u16string_view name : names) {
        if (node.Name == name)
            return true;
    }
    return false;
}

// Everything but what the item base and its collection write themselves.
bool keepInItem(const CoArchiveNode& node)
{
    return !isOneOf(node, DID_STRING, {u"Name", u"SubName", u"Memo", u"Detail"}) &&
           !isOneOf(node, DID_INT,
                    {u"Order", u"IsUse", u"Level", u"IsHint", u"IsTemplate", u"IsHigh", u"AllStaffs",
                     u"Staff", u"Except", u"Weeks", u"StaffPermit", u"TotalPermit", u"PermitPoint"});
}

bool keepInSet(const CoArchiveNode& node)
{
    return !isOneOf(node, DID_STRING, {u"Name"}) &&
           !isOneOf(node, DID_INT, {u"Order", u"IsUse", u"LastID"}) &&
           !isOneOf(node, COT_CONDITIONITEM, {u"ConditionItem"});
}

bool has(CoArchive* archive, const char16_t* name)
{
    return archive->GetDataSize(name, DID_INT, 1) > 0;
}

// The values every condition item writes whatever its module, one bit each.
struct BaseLeaf
{
    const char16_t* name;
    std::int32_t dataId;
};
constexpr BaseLeaf kItemLeaves[] = {
    {u"Name", DID_STRING}, {u"SubName", DID_STRING}, {u"Memo", DID_STRING},    {u"Detail", DID_STRING},
    {u"Level", DID_INT},   {u"IsHint", DID_INT},     {u"IsTemplate", DID_INT}, {u"IsHigh", DID_INT},
};
constexpr std::uint32_t kAllItemLeaves = (1u << std::size(kItemLeaves)) - 1;

} // namespace

// ---- CoMissingConditionItem

CoMissingConditionItem::CoMissingConditionItem(CoScheduleInterface* owner) : CoConditionItem(owner)
{
    standIns().add(this);
}

CoMissingConditionItem::~CoMissingConditionItem()
{
    standIns().remove(this);
}

BOOL CoMissingConditionItem::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    if (archive->IsLoading()) {
        m_kept.capture(archive, keepInItem);
        // Without the module the stored leaves are the only record of what the kind uses, so
        // storing writes back exactly those.
        m_capabilities = (has(archive, u"AllStaffs") ? CapStaff : 0) |
                         (has(archive, u"Weeks") ? CapWeeks : 0) |
                         (has(archive, u"StaffPermit") ? CapPermits : 0);
        m_leavesRead = 0;
        for (std::size_t i = 0; i < std::size(kItemLeaves); ++i) {
            if (archive->GetDataSize(kItemLeaves[i].name, kItemLeaves[i].dataId, 1) > 0)
                m_leavesRead |= 1u << i;
        }
        return CoConditionItem::Serialize(archive);
    }
    m_kept.replay(archive);
    const BOOL result = CoConditionItem::Serialize(archive);
    // What the file did not hold, the module's defaults must fill once it is back, not the
    // stand-in's: such values are marked so that they are left out.
    for (std::size_t i = 0; i < std::size(kItemLeaves); ++i) {
        if (!(m_leavesRead & (1u << i))) {
            std::int32_t marked = std::int32_t(1u | ITEMID_DELETED);
            archive->ExchangeBytes(kItemLeaves[i].name, kItemLeaves[i].dataId, nullptr, 0, &marked);
        }
    }
    return result;
}

BOOL CoMissingConditionItem::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoMissingConditionItem(m_owner);
    copy->CopyConditionFields(*this);
    copy->m_kept = m_kept;
    copy->m_leavesRead = m_leavesRead;
    *out = copy;
    return 1;
}

BOOL CoMissingConditionItem::CopyFrom(const CoItem* source)
{
    if (!source || source->GetType() != COT_CONDITIONITEM)
        return 0;
    CopyConditionFields(*static_cast<const CoConditionItem*>(source));
    if (standIns().contains(source)) {
        m_kept = static_cast<const CoMissingConditionItem*>(source)->m_kept;
        m_leavesRead = static_cast<const CoMissingConditionItem*>(source)->m_leavesRead;
    } else {
        m_kept.clear();
        m_leavesRead = kAllItemLeaves; // a module's item holds every one of them
    }
    return 1;
}

BOOL CoMissingConditionItem::Edit(plat::HWND parent, BOOL, BOOL)
{
    if (m_owner)
        m_owner->ShowMessage(parent, QString::fromUtf16(kMissingModuleText), kExclamationOk);
    return 0;
}

// ---- CoMissingConditionSet

CoMissingConditionSet::CoMissingConditionSet(CoScheduleInterface* owner) : CoConditionSet(owner, QString())
{
    standIns().add(this);
}

CoMissingConditionSet::~CoMissingConditionSet()
{
    standIns().remove(this);
}

BOOL CoMissingConditionSet::GetIsUse() const
{
    return 0;
}

BOOL CoMissingConditionSet::ShowAbout(std::intptr_t, std::intptr_t)
{
    return 1;
}

CoConditionItem* CoMissingConditionSet::MakeItem()
{
    return new CoMissingConditionItem(m_owner);
}

BOOL CoMissingConditionSet::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    if (archive->IsLoading()) {
        m_kept.capture(archive, keepInSet);
        m_nameRead = m_nameRead || archive->GetString(u"Name") != nullptr;
    } else {
        m_kept.replay(archive);
        // The collection wrote what GetIsUse answers; the file keeps what the user chose.
        if (archive->GetDataSize(u"IsUse", DID_INT, 1) > 0) {
            std::int32_t isUse = m_isUse;
            archive->ExchangeInt(u"IsUse", &isUse);
        }
        // A set made in place of a missing module read no name: the module's own default name
        // must be what it reads once it is back.
        if (!m_nameRead)
            return CoCollection::Serialize(archive);
    }
    return CoConditionSet::Serialize(archive);
}

BOOL CoMissingConditionSet::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoMissingConditionSet(m_owner);
    copy->Assign(*this);
    copy->m_kept = m_kept;
    copy->m_nameRead = m_nameRead;
    *out = copy;
    return 1;
}

BOOL CoMissingConditionSet::CopyFrom(const CoItem* source)
{
    if (!source || source->GetType() != COT_CONDITIONSET)
        return 0;
    Assign(*static_cast<const CoConditionSet*>(source));
    if (standIns().contains(source)) {
        m_kept = static_cast<const CoMissingConditionSet*>(source)->m_kept;
        m_nameRead = static_cast<const CoMissingConditionSet*>(source)->m_nameRead;
    } else {
        m_kept.clear();
        m_nameRead = true; // the name of a module's set is one it holds
    }
    return 1;
}
