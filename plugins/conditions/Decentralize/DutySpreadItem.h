#pragma once
// A spreading condition: for every targeted staff member, the chosen duties of the first half of
// the period and those of the second half differ by at most Difference.
#include "plugins/conditions/common/CopiedItem.h"
#include "plugins/conditions/common/DutyRowItem.h"

#include <functional>

class CoWarningItem;

class DutySpreadItem : public CopiedItem<DutySpreadItem, DutyRowItem>
{
  public:
    explicit DutySpreadItem(CoScheduleInterface* owner = nullptr);

    BOOL Serialize(CoArchive* archive) override;
    int CountViolations(CoWarningSet* warnings) override;
    BOOL Restrict(CalcContext* context) override;

    // The report without warnings: targeted staff members without and with a violation.
    struct Counts
    {
        int good = 0;
        int bad = 0;
    };
    Counts CountStaff();
    // The largest difference between the halves over every line of the staff order.
    int LargestDifference() const;
    BOOL Edit(plat::HWND parent, BOOL isTemplate, BOOL readOnly) override;

    int GetDifference() const { return m_difference; }
    BOOL SetDifference(int difference);
    void BuildName();
    void BuildMemo();

    // The halves of the days first..last: walked inward from both ends at the same pace, the
    // front days are half 0, the back days half 1, the middle day of an odd count is half 2;
    // a single day belongs to no half.
    enum Half { FirstHalf = 0, SecondHalf = 1, Middle = 2 };
    static void walkHalves(int first, int last, const std::function<void(int index, Half half)>& visit);

  protected:
    friend class CopiedItem<DutySpreadItem, DutyRowItem>;
    ~DutySpreadItem() override = default;
    void Assign(const DutySpreadItem& source);
    bool countsColumn(const CalcContext*, int) const override { return true; }
    int judgeRow(const CalcContext* context, CalcWork* work, int row) override;

  private:
    Counts report(CoWarningItem* into);
    // The difference between the halves of one position, the lighter filled from its empty days.
    int halvesDifference(int position, int first, int last) const;

    std::int32_t m_difference = 2;
    std::vector<int> m_columns; // reused by the evaluation
};
