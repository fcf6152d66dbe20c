/*
 * Holds the settings that condition items share, stores and loads them, and gives neutral answers
 * that derived kinds override. m_capabilities decides which optional groups of values Serialize
 * exchanges, and together with m_allStaffs whether the two staff lists count at all. Those lists
 * are changed by single steps in SetStaffTarget or rebuilt whole from grid marks in SaveStaffGrid,
 * and are read back by GetStaffTarget and LoadStaffGrid. The engine hooks near the end change
 * nothing in the run, so a derived kind overrides just the ones it needs.
 */
#include "core/model/CoConditionItem.h"

#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/interfaces/StaffMarkGrid.h"
#include "core/model/CoArchive.h"
#include "core/model/CoDuty.h"
#include "core/model/CoItemFields.h"
#include "core/model/CoWarning.h"

#include <algorithm>

namespace {

bool contains(const std::vector<std::int32_t>& list, int id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Reduces a BOOL to exactly 0 or 1, so a caller passing 5 sets the same value as one passing 1.
BOOL flag(BOOL value)
{
    return value ? 1 : 0;
}

} // namespace

CoConditionItem::CoConditionItem(CoScheduleInterface* owner)
{
    // During construction this virtual call reaches this class's version, not a derived override,
    // so a derived constructor has to set its own defaults.
    ResetDefaults();
    m_owner = owner;
}

CoConditionItem::~CoConditionItem() = default;

// Also drops the engine pointer and sets m_capabilities back to CapAll, so a kind that supports
// fewer groups must narrow them again after calling this.
void CoConditionItem::ResetDefaults()
{
    CoItem::Init();
    m_name = QStringLiteral("新しい条件");
    m_subName.clear();
    m_memo.clear();
    m_detail.clear();
    m_level = 0;
    m_isHint = 0;
    m_isTemplate = 1;
    m_isHigh = 0;
    m_engine = nullptr;
    m_staff.clear();
    m_except.clear();
    m_allStaffs = 1;
    m_weeks = kEveryDay;
    m_staffPermit = 0;
    m_totalPermit = 0;
    m_permitPoint = 0;
    m_capabilities = CapAll;
}

// Assigns the members directly instead of going through the setters. The engine pointer is shared
// with the source, not duplicated, and the capabilities come along, so the copy stores the same
// groups of values.
void CoConditionItem::CopyConditionFields(const CoConditionItem& source)
{
    m_name = source.m_name;
    m_subName = source.m_subName;
    m_memo = source.m_memo;
    m_detail = source.m_detail;
    m_level = source.m_level;
    m_isHint = source.m_isHint;
    m_isHigh = source.m_isHigh;
    m_isTemplate = source.m_isTemplate;
    m_engine = source.m_engine;
    m_allStaffs = source.m_allStaffs;
    m_staff = source.m_staff;
    m_except = source.m_except;
    m_weeks = source.m_weeks;
    m_staffPermit = source.m_staffPermit;
    m_totalPermit = source.m_totalPermit;
    m_permitPoint = source.m_permitPoint;
    m_capabilities = source.m_capabilities;
    CopyFields(source);
}

int CoConditionItem::GetType() const
{
    return COT_CONDITIONITEM;
}

// One routine serves both directions: the Exchange calls write when storing and read when loading,
// and only the steps that differ test the direction.
BOOL CoConditionItem::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    const bool storing = archive->IsStoring();
    coitem::exchangeText(archive, u"Name", m_name);
    coitem::exchangeText(archive, u"SubName", m_subName);
    coitem::exchangeText(archive, u"Memo", m_memo);
    coitem::exchangeText(archive, u"Detail", m_detail);
    archive->ExchangeInt(u"Level", &m_level);
    archive->ExchangeInt(u"IsHint", &m_isHint);
    archive->ExchangeInt(u"IsTemplate", &m_isTemplate);
    // A module may compute the flag from its own values.
    if (storing)
        m_isHigh = GetIsHigh();
    archive->ExchangeInt(u"IsHigh", &m_isHigh);
    if (m_capabilities & CapStaff) {
        // Must come before the lists, because a load uses the flag just read to decide whether to
        // read them.
        archive->ExchangeInt(u"AllStaffs", &m_allStaffs);
        if (storing) {
            if (m_allStaffs) {
                // Takes lists stored earlier out of the archive once everyone is targeted. The
                // lists in memory stay as they are.
                archive->RemoveAll(u"Staff", DID_INT);
                archive->RemoveAll(u"Except", DID_INT);
            } else {
                coitem::storeIntList(archive, u"Staff", m_staff);
                coitem::storeIntList(archive, u"Except", m_except);
            }
        } else if (!m_allStaffs) {
            coitem::loadIntList(archive, u"Staff", m_staff);
            coitem::loadIntList(archive, u"Except", m_except);
        }
    }
    if (m_capabilities & CapWeeks)
        archive->ExchangeDword(u"Weeks", &m_weeks);
    if (m_capabilities & CapPermits) {
        archive->ExchangeInt(u"StaffPermit", &m_staffPermit);
        archive->ExchangeInt(u"TotalPermit", &m_totalPermit);
        archive->ExchangeInt(u"PermitPoint", &m_permitPoint);
    }
    return FinishSerialize(archive);
}

BOOL CoConditionItem::GetIsTemplate() const
{
    return m_isTemplate;
}

BOOL CoConditionItem::SetIsTemplate(BOOL isTemplate)
{
    return coitem::setField(this, m_isTemplate, flag(isTemplate));
}

QString CoConditionItem::GetName() const
{
    return m_name;
}

BOOL CoConditionItem::SetName(const QString& name)
{
    return coitem::setField(this, m_name, name);
}

int CoConditionItem::GetLevel() const
{
    return m_level;
}

BOOL CoConditionItem::SetLevel(int level)
{
    if (level < 0 || level > 2)
        return 0;
    return coitem::setField(this, m_level, std::int32_t(level));
}

BOOL CoConditionItem::GetIsHint() const
{
    return m_isHint;
}

BOOL CoConditionItem::SetIsHint(BOOL isHint)
{
    return coitem::setField(this, m_isHint, flag(isHint));
}

QString CoConditionItem::GetSubName() const
{
    return m_subName;
}

BOOL CoConditionItem::SetSubName(const QString& subName)
{
    return coitem::setField(this, m_subName, subName);
}

QString CoConditionItem::GetMemo() const
{
    return m_memo;
}

BOOL CoConditionItem::SetMemo(const QString& memo)
{
    return coitem::setField(this, m_memo, memo);
}

BOOL CoConditionItem::GetIsHigh() const
{
    return m_isHigh;
}

BOOL CoConditionItem::SetIsHigh(BOOL isHigh)
{
    return coitem::setField(this, m_isHigh, flag(isHigh));
}

QString CoConditionItem::GetDetail() const
{
    return m_detail;
}

BOOL CoConditionItem::SetDetail(const QString& detail)
{
    return coitem::setField(this, m_detail, detail);
}

BOOL CoConditionItem::GetAllStaffs() const
{
    return m_allStaffs;
}

// Switches the flag only. The lists keep their IDs, so turning it off again in the same session
// brings the old selection back.
BOOL CoConditionItem::SetAllStaffs(BOOL allStaffs)
{
    return coitem::setField(this, m_allStaffs, flag(allStaffs));
}

// The included list is searched first and therefore wins. With m_staff {3} and m_except {3, 5}, ID
// 3 gives 1, ID 5 gives 0 and ID 9 gives 2.
int CoConditionItem::GetStaffTarget(int staffId) const
{
    if (!selectsStaff())
        return TargetIncluded;
    if (contains(m_staff, staffId))
        return TargetIncluded;
    if (contains(m_except, staffId))
        return TargetExcluded;
    return TargetUnlisted;
}

// Moving an ID from included to excluded takes two calls with mode 0: the first removes it from
// m_staff, leaving it unlisted, and the second adds it to m_except. Asking for the state it
// already has changes nothing and still answers 1.
BOOL CoConditionItem::SetStaffTarget(int staffId, int mode)
{
    if (!selectsStaff())
        return 0;
    // An ID listed on the other side is only taken out: the user steps through "unlisted".
    if (contains(m_staff, staffId)) {
        if (mode != TargetIncluded) {
            // Removes each occurrence, so an ID listed twice does not stay included.
            std::erase(m_staff, staffId);
            SetModified(1);
        }
        return 1;
    }
    if (contains(m_except, staffId)) {
        if (mode != TargetExcluded) {
            std::erase(m_except, staffId);
            SetModified(1);
        }
        return 1;
    }
    // The ID is on neither list here, so TargetUnlisted needs no change and adding cannot create a
    // duplicate.
    if (mode == TargetIncluded) {
        m_staff.push_back(staffId);
        SetModified(1);
    } else if (mode == TargetExcluded) {
        m_except.push_back(staffId);
        SetModified(1);
    }
    return 1;
}

BOOL CoConditionItem::LoadStaffGrid(plat::HWND grid) const
{
    if (!plat::IsWindow(grid))
        return 0;
    // Wraps the window for the length of the call, so both overloads share one implementation.
    GridWindowMarks marks(grid);
    return LoadStaffGrid(&marks);
}

BOOL CoConditionItem::SaveStaffGrid(plat::HWND grid)
{
    if (!plat::IsWindow(grid))
        return 0;
    GridWindowMarks marks(grid);
    return SaveStaffGrid(&marks);
}

BOOL CoConditionItem::LoadStaffGrid(grid::StaffMarkGrid* grid) const
{
    if (!grid)
        return 0;
    const int rows = grid->rowCount();
    if (!selectsStaff()) {
        for (int row = 0; row < rows; ++row)
            grid->setMark(row, grid::MarkOn);
        return 1;
    }
    // Greys each row first, so marks from an earlier selection do not survive on rows that neither
    // list names.
    for (int row = 0; row < rows; ++row)
        grid->setMark(row, grid::MarkGrey);
    // Exclusions first, so that an ID on both lists shows as included, as GetStaffTarget answers.
    for (const std::int32_t id : m_except)
        grid->setMarkById(id, grid::MarkOff);
    for (const std::int32_t id : m_staff)
        grid->setMarkById(id, grid::MarkOn);
    return 1;
}

// Rebuilds both lists from the grid, so an ID without a row drops out. Rows 7 on, 8 grey and 9 off
// give m_staff {7} and m_except {9}. m_allStaffs is left alone.
BOOL CoConditionItem::SaveStaffGrid(grid::StaffMarkGrid* grid)
{
    if (!grid)
        return 0;
    std::vector<std::int32_t> staff;
    std::vector<std::int32_t> except;
    const int rows = grid->rowCount();
    for (int row = 0; row < rows; ++row) {
        // An ID of 0 counts as "no such mark on this row" and never enters a list.
        if (const int id = grid->markedId(row, grid::MarkOn))
            staff.push_back(id);
    }
    for (int row = 0; row < rows; ++row) {
        if (const int id = grid->markedId(row, grid::MarkOff))
            except.push_back(id);
    }
    coitem::setField(this, m_staff, staff);
    coitem::setField(this, m_except, except);
    return 1;
}

// Adds one warning entry tied to this condition and returns 0, since the base counts no violations
// itself.
int CoConditionItem::CountViolations(CoWarningSet* warnings)
{
    if (!warnings)
        return 0;
    CoItem* added = nullptr;
    if (!warnings->AddNew(&added) || !added)
        return 0;
    // The cast relies on the set creating CoWarningItem children.
    auto* item = static_cast<CoWarningItem*>(added);
    item->SetConditionItemID(GetID());
    item->SetConditionItem(this);
    return 0;
}

BOOL CoConditionItem::UsesGroupSet(int) const
{
    return 0;
}

BOOL CoConditionItem::CheckGroups() const
{
    return 1;
}

int CoConditionItem::GetDutyCount() const
{
    return 0;
}

// A kind that raises GetDutyCount must override this too, or CheckDuties looks up ID 0 for each
// index.
int CoConditionItem::GetDuty(int) const
{
    return 0;
}

BOOL CoConditionItem::CheckDuties() const
{
    const int count = GetDutyCount();
    // Tested before the owner, so an item without duties passes even when it has no owner.
    if (count <= 0)
        return 1;
    // Without the ward's duties none of the item's duties can be found.
    CoDuties* duties = nullptr;
    if (!m_owner || !m_owner->GetDuties(&duties, 0) || !duties)
        return 0;
    // One missing duty fails the whole check: with duties 4 and 9 and a ward that has only 4, the
    // loop stops at index 1.
    for (int i = 0; i < count; ++i) {
        if (duties->IndexOfID(GetDuty(i)) < 0)
            return 0;
    }
    return 1;
}

BOOL CoConditionItem::Edit(plat::HWND, BOOL, BOOL)
{
    return 0;
}

CoEngine* CoConditionItem::GetEngine() const
{
    return m_engine;
}

// Does not mark the item modified, because the engine pointer is not part of what Serialize
// stores. The item does not own the engine.
BOOL CoConditionItem::SetEngine(CoEngine* engine)
{
    m_engine = engine;
    return 1;
}

// Marks the item modified even if it was no template before. The date is unused here and serves
// overrides.
BOOL CoConditionItem::ApplyTemplate(PackedDate)
{
    m_isTemplate = 0;
    SetModified(1);
    return 1;
}

QString CoConditionItem::GetSettingProblem() const
{
    // A default QString is null, which means "no problem"; an override should return this rather
    // than an empty but non-null text.
    return QString();
}

int CoConditionItem::GetDaysBefore() const
{
    return 0;
}

int CoConditionItem::GetDaysAfter() const
{
    return 0;
}

int CoConditionItem::GetExtraDaysAfter() const
{
    return 0;
}

int CoConditionItem::GetWorkSize(int, int, int) const
{
    return 0;
}

// Puts an item that overrides nothing among the staff-row items, where its Evaluate scores 0.
int CoConditionItem::GetAxis() const
{
    return 1;
}

BOOL CoConditionItem::Prepare(CalcContext*)
{
    return 1;
}

// Must be 1 by default, since 0 would declare the roster impossible and stop the run.
BOOL CoConditionItem::Restrict(CalcContext*)
{
    return 1;
}

// Leaves the out parameters unwritten, so they mean nothing after a 0.
BOOL CoConditionItem::GetRefusal(int*, PackedDate*, int*, QString*) const
{
    return 0;
}

int CoConditionItem::Evaluate(CalcContext*, CalcWork*)
{
    return 0;
}

int CoConditionItem::EvaluateReserved(CalcContext*, CalcWork*)
{
    return 0;
}

// 0 is CALC_UNCHANGED. A kind with its own Evaluate needs its own version here as well, or edits
// of single cells would never update its score.
int CoConditionItem::EvaluateChange(CalcContext*, CalcWork*)
{
    return 0;
}

BOOL CoConditionItem::FinishReserved(CalcContext*)
{
    return 1;
}

DWORD CoConditionItem::GetWeeks() const
{
    return m_weeks;
}

// The value is stored only for kinds with CapWeeks; for others it lasts no longer than the object.
BOOL CoConditionItem::SetWeeks(DWORD weeks)
{
    return coitem::setField(this, m_weeks, weeks);
}

BOOL CoConditionItem::GetPermitPoint() const
{
    return m_permitPoint;
}

BOOL CoConditionItem::SetPermitPoint(BOOL permitPoint)
{
    return coitem::setField(this, m_permitPoint, flag(permitPoint));
}

int CoConditionItem::GetStaffPermit() const
{
    return m_staffPermit;
}

// Like the total permit and the permit point, this reaches the archive only with CapPermits.
BOOL CoConditionItem::SetStaffPermit(int permit)
{
    return coitem::setField(this, m_staffPermit, std::int32_t(permit));
}

int CoConditionItem::GetTotalPermit() const
{
    return m_totalPermit;
}

BOOL CoConditionItem::SetTotalPermit(int permit)
{
    return coitem::setField(this, m_totalPermit, std::int32_t(permit));
}
