#pragma once
// A duty count per staff member: how often a person works one of the listed duties in the period
// lies between a minimum and a maximum, chosen per person or once for everybody by a policy: no
// limit, the number of chosen day kinds, counts given by the user, or an average of the day
// head-count conditions of the same duties. Optionally half-day duties count one half.
#include "core/model/CoConditionItem.h"
#include "core/model/IntMatrix.h"
#include "plugins/conditions/common/CopiedItem.h"

#include <vector>

class CoWarningItem;

struct StaffCountRecord
{
    std::int32_t Staff = 0;
    std::int32_t Kind = 3;
    std::int32_t SetMin = -1;
    std::int32_t SetMax = -1;
    std::int32_t Week = 0;
    std::int32_t Min = -1;
    std::int32_t Max = -1;
    bool operator==(const StaffCountRecord&) const = default;
};

class DutyCountItem : public CopiedItem<DutyCountItem, CoConditionItem>
{
  public:
    enum : int { SCK_NOLIMIT = 0, SCK_WEEKDAYS = 1, SCK_GIVEN = 2, SCK_AVERAGE = 3 };
    enum : int { WeekSaturday = 0x1, WeekSunday = 0x2, WeekHoliday = 0x4 };
    static constexpr DWORD kHalfDay = 0x8000; // of a duty's shift classes

    explicit DutyCountItem(CoScheduleInterface* owner = nullptr);

    BOOL Serialize(CoArchive* archive) override;
    BOOL Edit(plat::HWND parent, BOOL isTemplate, BOOL readOnly) override;
    // 1 while AllStaffs is set or the person has a record of his own.
    int GetStaffTarget(int staffId) const override;
    BOOL SetStaffTarget(int staffId, int mode) override;
    int CountViolations(CoWarningSet* warnings) override;
    int GetDutyCount() const override;
    int GetDuty(int index) const override;
    BOOL ApplyTemplate(PackedDate firstDay) override;
    QString GetSettingProblem() const override;
    BOOL Prepare(CalcContext* context) override;
    BOOL Restrict(CalcContext* context) override;
    int Evaluate(CalcContext* context, CalcWork* work) override;
    int EvaluateChange(CalcContext* context, CalcWork* work) override;

    const std::vector<std::int32_t>& GetDuties() const { return m_duty; }
    BOOL SetDuties(const std::vector<std::int32_t>& duties);
    const StaffCountRecord& GetAllRecord() const { return m_all; }
    BOOL SetAllRecord(const StaffCountRecord& record);
    const std::vector<StaffCountRecord>& GetRecords() const { return m_records; }
    BOOL SetRecords(const std::vector<StaffCountRecord>& records);
    // The person's own record, a copy of the all-staff record when he had none.
    StaffCountRecord& PersonRecord(int staffId);
    BOOL GetHalfCount() const { return m_halfCount; }
    BOOL SetHalfCount(BOOL halfCount);

    // The number of the period's days of the kinds in week.
    int CountWeekDays(int week) const;
    // The limits in force by every record's policy; onlyWeekdays: the day-kind policy only.
    void RenewLimits(bool onlyWeekdays);
    // The limits of the averaging records from the head-count conditions of the same duties.
    // With a window, the lists used or the lack of them are told in messages.
    void ComputeAverages(plat::HWND window);

    void BuildName();
    void BuildMemo();

  protected:
    friend class CopiedItem<DutyCountItem, CoConditionItem>;
    ~DutyCountItem() override = default;
    void Assign(const DutyCountItem& source);

  private:
    // The record that applies to the person; findOrAdd: a person without one gets a copy of the
    // all-staff record while AllStaffs is 0.
    StaffCountRecord* applying(int staffId, bool findOrAdd);
    bool halfDuty(int dutyId) const;
    // Half units of one cell's duty index in a run.
    int weight(int dutyIndex) const;
    int penalty(const CalcContext* context, CalcWork* work, int row, int count) const;

    std::vector<std::int32_t> m_duty;
    std::vector<StaffCountRecord> m_records;
    StaffCountRecord m_all;
    BOOL m_halfCount = 0;

    // The run.
    std::vector<int> m_dutyFlags;
    std::vector<int> m_halfFlags;
    IntMatrix m_excluded;
    std::vector<int> m_rowDone;
    std::vector<int> m_rowMin;
    std::vector<int> m_rowMax;
    // The restriction's working copies, so that evaluations keep the limits as prepared.
    IntMatrix m_restrictExcluded;
    std::vector<int> m_restrictDone;
    std::vector<int> m_restrictMin;
    std::vector<int> m_restrictMax;
    bool m_restrictReady = false;
};
