#pragma once
// A group head-count condition: on every day the item's week mask selects, the number of people
// holding one of the listed group items of one group set who work one of the listed duties lies
// between one minimum and one maximum.
#include "plugins/conditions/common/DayLimitItem.h"
#include "plugins/conditions/common/HeadcountRun.h"

#include <vector>

class CoWarningItem;

class GroupHeadcountItem : public DayLimitItem
{
  public:
    explicit GroupHeadcountItem(CoScheduleInterface* owner = nullptr);

    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    // 0 unless the person holds one of the listed group items at the period's beginning; then
    // the staff selection's answer.
    int GetStaffTarget(int staffId) const override;
    BOOL UsesGroupSet(int groupSetId) const override;
    BOOL CheckGroups() const override;
    int GetDutyCount() const override;
    int GetDuty(int index) const override;
    // The edit dialog on a working copy.
    BOOL Edit(plat::HWND parent, BOOL isTemplate, BOOL readOnly) override;
    int CountViolations(CoWarningSet* warnings) override;
    int GetAxis() const override;
    int GetWorkSize(int rows, int columns, int duties) const override;
    BOOL Prepare(CalcContext* context) override;
    BOOL Restrict(CalcContext* context) override;
    int Evaluate(CalcContext* context, CalcWork* work) override;
    int EvaluateChange(CalcContext* context, CalcWork* work) override;
    int GetDayMin(int day) const override;
    int GetDayMax(int day) const override;

    // The report without warnings: the selected days without violation and the violations.
    struct Counts
    {
        int cleanDays = 0;
        int violations = 0;
    };
    Counts CountDays();

    void BuildName();
    void BuildMemo();

    const std::vector<std::int32_t>& GetDuties() const { return m_duty; }
    BOOL SetDuties(const std::vector<std::int32_t>& duties);
    int GetGroupSet() const { return m_groupSet; }
    BOOL SetGroupSet(int groupSetId);
    const std::vector<std::int32_t>& GetGroupItems() const { return m_groupItems; }
    BOOL SetGroupItems(const std::vector<std::int32_t>& groupItems);
    int GetMin() const { return m_min; }
    int GetMax() const { return m_max; }
    BOOL SetLimits(int min, int max);

    const HeadcountRun& run() const { return m_run; }

  protected:
    ~GroupHeadcountItem() override;
    void Assign(const GroupHeadcountItem& source);

  private:
    // With a warning item, also the warnings.
    Counts report(CoWarningItem* into);
    bool selected(int day) const;

    std::vector<std::int32_t> m_duty;
    std::int32_t m_groupSet = 0;
    std::vector<std::int32_t> m_groupItems;
    std::int32_t m_min = -1;
    std::int32_t m_max = -1;
    HeadcountRun m_run;
};
