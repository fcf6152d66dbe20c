#pragma once
// The family of the conditions that judge each staff row's chosen duties over the period as a
// whole, one penalty point per row in violation, less the total allowance: the chosen duties,
// the rows the staff selection leaves out, and the evaluation frame. A row's judgement is the
// kind's own.
#include "core/model/CoConditionItem.h"

#include <vector>

class DutyRowItem : public CoConditionItem
{
  public:
    int GetDutyCount() const override;
    // 0 for an index outside the list.
    int GetDuty(int index) const override;
    int GetAxis() const override;
    BOOL Prepare(CalcContext* context) override;
    int Evaluate(CalcContext* context, CalcWork* work) override;
    int EvaluateChange(CalcContext* context, CalcWork* work) override;

    const std::vector<std::int32_t>& GetDuties() const { return m_duty; }
    BOOL SetDuties(const std::vector<std::int32_t>& duties);

    // The score of a number of rows in violation: never below 0.
    static int permitted(int violations, int totalPermit);

  protected:
    explicit DutyRowItem(CoScheduleInterface* owner);
    ~DutyRowItem() override = default;

    // Whether a change in the column can concern the kind.
    virtual bool countsColumn(const CalcContext* context, int column) const = 0;
    // 1 when the row violates the item, else 0; writes the row's marks (cleared on entry).
    virtual int judgeRow(const CalcContext* context, CalcWork* work, int row) = 0;
    // The same after the context's change of one counted cell of the row, from one chosen duty to
    // an unchosen or back; by default the row judged anew.
    virtual int judgeChange(const CalcContext* context, CalcWork* work, int row);
    // The row's marks cleared and judgeRow.
    int judgeAnew(const CalcContext* context, CalcWork* work, int row);

    bool listed(int dutyIndex) const { return m_dutyFlags[std::size_t(dutyIndex)] != 0; }
    bool chosen(int dutyId) const;
    // How many chosen duties the cell's duty id equals.
    int chosenCount(int dutyId) const;
    // The report's level of a warning.
    virtual int warningLevel() const { return m_isHint ? 4 : m_level; }

    std::vector<std::int32_t> m_duty;
    std::vector<int> m_dutyFlags;
    std::vector<int> m_rowExcluded;

  private:
    void keepRow(CalcWork* work, int row, int value);
};
