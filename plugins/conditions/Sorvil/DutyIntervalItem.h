#pragma once
// Interval between duties: after a duty of the first list, a duty of the second list may only
// come when at least a number of days lie between them; the missing days count.
#include "plugins/conditions/common/SequenceItem.h"

#include <cstdint>
#include <vector>

class CoWarningItem;

class DutyIntervalItem : public SequenceItemOf<DutyIntervalItem>
{
  public:
    using Ids = std::vector<std::int32_t>;

    explicit DutyIntervalItem(CoScheduleInterface* owner = nullptr);
    ~DutyIntervalItem() override;
    void Assign(const DutyIntervalItem& source);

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

    const Ids& GetFromDuties() const { return m_from; }
    BOOL SetFromDuties(const Ids& duties);
    const Ids& GetToDuties() const { return m_to; }
    BOOL SetToDuties(const Ids& duties);
    int GetDutyWidth() const { return m_width; }
    BOOL SetDutyWidth(int width);

    // The intervals in the service's roster; warnings only with a warning item.
    struct Listing
    {
        int warnings = 0;
        int kept = 0;     // intervals checked and kept
        int violated = 0; // intervals too short
    };
    Listing list(CoWarningItem* into);

    // The Name from the settings.
    void BuildName();

  protected:
    int countRow(const CalcContext* context, CalcWork* work) const override;
    int runItemDialog(CoConditionItem& clone, bool readOnly) override;

  private:
    // From/To bits of a duty index in a column; a column outside the weekdays holds neither.
    int kindAt(int column, int duty) const
    {
        return m_columnExcluded[std::size_t(column)] ? 0 : m_kind[std::size_t(duty)];
    }
    int scanStart(const CalcContext* context) const;
    void restrictRow(CalcContext* context, int row) const;

    Ids m_from;
    Ids m_to;
    int m_width = 2;
    // The run tables: From/To bits per duty index, and flags of either.
    std::vector<int> m_kind, m_fromFlags, m_toFlags, m_anyFlags;
};
