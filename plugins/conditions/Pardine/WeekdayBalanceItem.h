#pragma once
// A weekday balance condition: for every targeted staff member, the number of the period's days
// that match the week mask and carry one of the chosen duties lies between two bounds.
#include "plugins/conditions/common/CopiedItem.h"
#include "plugins/conditions/common/DutyRowItem.h"

#include <vector>

class CoWarningItem;

class WeekdayBalanceItem : public CopiedItem<WeekdayBalanceItem, DutyRowItem>
{
  public:
    explicit WeekdayBalanceItem(CoScheduleInterface* owner = nullptr);

    BOOL Serialize(CoArchive* archive) override;
    int CountViolations(CoWarningSet* warnings) override;
    BOOL Prepare(CalcContext* context) override;
    BOOL Restrict(CalcContext* context) override;
    // Room for every row's count, which a change moves.
    int GetWorkSize(int rows, int columns, int duties) const override;

    // The report without warnings: targeted staff members without and with a violation.
    struct Counts
    {
        int good = 0;
        int bad = 0;
    };
    Counts CountStaff();
    // Each targeted staff member's count as the report judges it, in staff order.
    std::vector<int> StaffCounts() const;
    BOOL Edit(plat::HWND parent, BOOL isTemplate, BOOL readOnly) override;

    int GetCountBegin() const { return m_countBegin; }
    int GetCountEnd() const { return m_countEnd; }
    BOOL SetCounts(int begin, int end);
    void BuildName();

  protected:
    friend class CopiedItem<WeekdayBalanceItem, DutyRowItem>;
    ~WeekdayBalanceItem() override = default;
    void Assign(const WeekdayBalanceItem& source);
    bool countsColumn(const CalcContext* context, int column) const override;
    int judgeRow(const CalcContext* context, CalcWork* work, int row) override;
    int judgeChange(const CalcContext* context, CalcWork* work, int row) override;

  private:
    // The bounds are compared as unsigned numbers.
    bool outside(int count) const;
    // Where a count stands: the marks of a row differ by it.
    enum class Standing { Within, Short, Over };
    Standing standing(int count) const;
    bool selected(int day) const;
    Counts report(CoWarningItem* into);
    int staffCount(int position, const std::vector<int>& days) const;

    std::int32_t m_countBegin = 0;
    std::int32_t m_countEnd = 0;
    std::vector<int> m_columnExcluded;
};
