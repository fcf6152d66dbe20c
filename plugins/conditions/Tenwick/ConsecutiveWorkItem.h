#pragma once
// Consecutive working days: no targeted staff member may work more than a number of days in a
// row. A day holding one of the item's rest duties, or nothing, is a day off; every working day
// beyond the limit counts.
#include "plugins/conditions/common/SequenceItem.h"

#include <cstdint>
#include <vector>

class CoWarningItem;

class ConsecutiveWorkItem : public SequenceItemOf<ConsecutiveWorkItem>
{
  public:
    using Ids = std::vector<std::int32_t>;

    explicit ConsecutiveWorkItem(CoScheduleInterface* owner = nullptr);
    ~ConsecutiveWorkItem() override;
    void Assign(const ConsecutiveWorkItem& source);

    BOOL Serialize(CoArchive* archive) override;
    int GetDutyCount() const override;
    int GetDuty(int index) const override;
    int GetDaysBefore() const override;
    int GetDaysAfter() const override;
    BOOL Prepare(CalcContext* context) override;
    BOOL Restrict(CalcContext* context) override;
    int Evaluate(CalcContext* context, CalcWork* work) override;
    int EvaluateChange(CalcContext* context, CalcWork* work) override;
    int CountViolations(CoWarningSet* warnings) override;

    int GetDays() const { return m_days; }
    BOOL SetDays(int days);
    const Ids& GetRestDuties() const { return m_duty; }
    BOOL SetRestDuties(const Ids& duties);

    // The runs beyond the limit in the service's roster; warnings only with a warning item.
    struct Listing
    {
        int warnings = 0;
        int kept = 0;     // days examined that end no run beyond the limit
        int violated = 0; // runs beyond the limit
    };
    Listing list(CoWarningItem* into);

    // The Name from the settings.
    void UpdateName();

  protected:
    int countRow(const CalcContext* context, CalcWork* work) const override;
    int runItemDialog(CoConditionItem& clone, bool readOnly) override;

  private:
    bool rest(int duty) const { return m_rest[std::size_t(duty)] != 0; }

    int m_days = 6;
    Ids m_duty;
    // The run tables.
    std::vector<int> m_rest;
    int m_first = 0;
    int m_last = 0;
};
