#pragma once
// The base of every condition item: the values every condition has, their archive form, the
// staff selection, the violation-report frame, the template step and the default answers of
// the engine hooks. Each condition module derives its own item from it.
#include "core/model/CoItem.h"
#include "platform/windows/Messages.h"

#include <QString>

#include <vector>

class CoEngine;
class CoWarningSet;
struct CalcContext;
struct CalcWork;
namespace plat {
struct HWND__;
using HWND = HWND__*;
} // namespace plat
namespace grid {
class StaffMarkGrid;
}

class CoConditionItem : public CoItem
{
  public:
    // Capability bits: which of the generic values the kind uses (and stores).
    enum : int { CapStaff = 0x1, CapWeeks = 0x2, CapPermits = 0x4, CapAll = 0xFF };
    // Modes of SetStaffTarget and answers of GetStaffTarget.
    enum : int { TargetExcluded = 0, TargetIncluded = 1, TargetUnlisted = 2 };
    static constexpr std::int32_t kEveryDay = 0x7F7F;

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;

    virtual BOOL GetIsTemplate() const;
    virtual BOOL SetIsTemplate(BOOL isTemplate);
    virtual QString GetName() const;
    virtual BOOL SetName(const QString& name);
    virtual int GetLevel() const;
    // 0 for a level outside 0..2.
    virtual BOOL SetLevel(int level);
    virtual BOOL GetIsHint() const;
    virtual BOOL SetIsHint(BOOL isHint);
    virtual QString GetSubName() const;
    virtual BOOL SetSubName(const QString& subName);
    virtual QString GetMemo() const;
    virtual BOOL SetMemo(const QString& memo);
    virtual BOOL GetIsHigh() const;
    virtual BOOL SetIsHigh(BOOL isHigh);
    virtual QString GetDetail() const;
    virtual BOOL SetDetail(const QString& detail);
    virtual BOOL GetAllStaffs() const;
    virtual int GetStaffTarget(int staffId) const;
    virtual BOOL SetStaffTarget(int staffId, int mode);
    virtual int CountViolations(CoWarningSet* warnings);
    virtual BOOL UsesGroupSet(int groupSetId) const;
    virtual BOOL CheckGroups() const;
    virtual int GetDutyCount() const;
    virtual int GetDuty(int index) const;
    virtual BOOL CheckDuties() const;
    // 1 when the user accepted changes.
    virtual BOOL Edit(plat::HWND parent, BOOL isTemplate, BOOL readOnly);
    virtual CoEngine* GetEngine() const;
    virtual BOOL SetEngine(CoEngine* engine);
    virtual BOOL ApplyTemplate(PackedDate firstDay);
    // A null text when the setting can work.
    virtual QString GetSettingProblem() const;
    // The engine hooks (the records and the run order: core/interfaces/CalcRecords.h). Days the
    // item reads before and after the period; the engine takes the larger of the two after.
    virtual int GetDaysBefore() const;
    virtual int GetDaysAfter() const;
    virtual int GetExtraDaysAfter() const;
    // Bytes of CalcWork::Scratch the item wants.
    virtual int GetWorkSize(int rows, int columns, int duties) const;
    // 1 = scores staff rows, 0 = day columns, 2 = day columns evaluated last; any other answer
    // leaves the item out of the run.
    virtual int GetAxis() const;
    // Builds the item's lookup tables through the engine's index maps, once per run, on the
    // caller's thread; the answer is ignored.
    virtual BOOL Prepare(CalcContext* context);
    // Absolute items only: forbids what can no longer be placed. 0: the roster cannot satisfy
    // the item.
    virtual BOOL Restrict(CalcContext* context);
    // After Restrict answered 0, for the message that stops the run: the staff member, date and
    // duty the refusal is about (0 where it names none) and why, with what the user can do.
    // 0: the item has nothing to add to its set's name.
    // out: staffId, date, dutyId, reason
    virtual BOOL GetRefusal(int* staffId, PackedDate* date, int* dutyId, QString* reason) const;
    // Score, marks and hit flags of the whole roster, on the engine's worker thread; the answer
    // is ignored.
    virtual int Evaluate(CalcContext* context, CalcWork* work);
    virtual int EvaluateReserved(CalcContext* context, CalcWork* work);
    // After one cell changed: CALC_UNCHANGED (0) the change does not concern the item,
    // CALC_CHANGED (1) only the changed column (row) may have new marks, CALC_CHANGED_MORE (2)
    // other columns (rows) changed too, told through the delta arrays.
    virtual int EvaluateChange(CalcContext* context, CalcWork* work);
    virtual BOOL FinishReserved(CalcContext* context);

    // Used by the modules' items and dialogs.
    virtual void ResetDefaults();
    virtual void CopyConditionFields(const CoConditionItem& source);
    virtual BOOL SetAllStaffs(BOOL allStaffs);
    // The staff grid of an edit dialog, a "Vantor Grid" in staff-group mode: its marks show the
    // selection (1 targeted, 0 excluded, 2 unlisted) and are read back into the lists.
    virtual BOOL LoadStaffGrid(plat::HWND grid) const;
    virtual BOOL SaveStaffGrid(plat::HWND grid);
    BOOL LoadStaffGrid(grid::StaffMarkGrid* grid) const;
    BOOL SaveStaffGrid(grid::StaffMarkGrid* grid);
    virtual DWORD GetWeeks() const;
    virtual BOOL SetWeeks(DWORD weeks);
    virtual BOOL GetPermitPoint() const;
    virtual BOOL SetPermitPoint(BOOL permitPoint);
    virtual int GetStaffPermit() const;
    virtual BOOL SetStaffPermit(int permit);
    virtual int GetTotalPermit() const;
    virtual BOOL SetTotalPermit(int permit);

    const std::vector<std::int32_t>& GetStaffList() const { return m_staff; }
    const std::vector<std::int32_t>& GetExceptList() const { return m_except; }
    int GetCapabilities() const { return m_capabilities; }

  protected:
    explicit CoConditionItem(CoScheduleInterface* owner = nullptr);
    ~CoConditionItem() override;

    // Whether the staff selection decides anything for this item.
    bool selectsStaff() const { return (m_capabilities & CapStaff) && !m_allStaffs; }

    QString m_name;
    QString m_subName;
    QString m_memo;
    QString m_detail;
    std::int32_t m_level = 0;
    BOOL m_isHint = 0;
    BOOL m_isTemplate = 1;
    BOOL m_isHigh = 0;
    CoEngine* m_engine = nullptr;
    std::vector<std::int32_t> m_staff;
    std::vector<std::int32_t> m_except;
    BOOL m_allStaffs = 1;
    DWORD m_weeks = kEveryDay;
    std::int32_t m_staffPermit = 0;
    std::int32_t m_totalPermit = 0;
    BOOL m_permitPoint = 0;
    int m_capabilities = CapAll;
};
