#pragma once
// Consecutive days off: every targeted staff member gets, within the period, a number of pairs of
// consecutive days off, optionally some on a Saturday and Sunday, some "free" (not right after
// or before given duties), and with two or more pairs one in each half of the period.
#include "plugins/conditions/common/SequenceItem.h"

#include <cstdint>
#include <functional>
#include <vector>

class CoWarningItem;
struct HolidayTally;

class ConsecutiveHolidaysItem : public SequenceItemOf<ConsecutiveHolidaysItem>
{
  public:
    using Ids = std::vector<std::int32_t>;

    explicit ConsecutiveHolidaysItem(CoScheduleInterface* owner = nullptr);
    ~ConsecutiveHolidaysItem() override;
    void Assign(const ConsecutiveHolidaysItem& source);

    BOOL Serialize(CoArchive* archive) override;
    int GetDaysBefore() const override;
    int GetDaysAfter() const override;
    // Room for every row's pair counts, which a change moves.
    int GetWorkSize(int rows, int columns, int duties) const override;
    BOOL Prepare(CalcContext* context) override;
    int Evaluate(CalcContext* context, CalcWork* work) override;
    int EvaluateChange(CalcContext* context, CalcWork* work) override;
    int CountViolations(CoWarningSet* warnings) override;

    // The settings.
    struct Settings
    {
        Ids duty;                    // duties that count as a day off
        int holidaysCount = 1;       // pairs in the period
        int weekEndHolidays = 0;     // some pairs on a Saturday and Sunday
        int weekEndHolidaysCount = 0;
        int freeHolidayCount = 0;    // pairs without a before-duty before and an after-duty after
        Ids forbidDuty1;             // before-duties
        Ids forbidDuty2;             // after-duties
        int countBorder = 1;         // the day before the period may start a pair
        int decentralize = 0;        // a pair in each half of the period
        bool operator==(const Settings&) const = default;
    };
    const Settings& settings() const { return m_settings; }
    BOOL SetSettings(const Settings& settings);

    // The staff members that miss a requirement in the service's roster; warnings only with a
    // warning item.
    struct Listing
    {
        int warnings = 0;
        int kept = 0;     // targeted staff members without a violation
        int violated = 0; // with one
    };
    Listing list(CoWarningItem* into);
    // The lowest pair counts (all, weekend, free) of the staff members the check counts, over the
    // days it counts; 99 each without one.
    struct Lowest
    {
        int pairs = 99, weekend = 99, free = 99;
    };
    Lowest lowestPairs() const;

    // Name and Memo from the settings.
    void BuildTexts();

  protected:
    int runItemDialog(CoConditionItem& clone, bool readOnly) override;

  private:
    // Each staff position the check counts (a targeted member over the whole period), with its
    // staff id and its pairs from the border day when the item counts it.
    void forEachCounted(bool spreading, const std::function<void(int, int, const HolidayTally&)>& take) const;
    struct Requirement
    {
        int pairs = -1, weekend = -1, free = -1; // -1 none
    };
    class RunDays;
    // A row's pair counts as the work area keeps them; the counts not required stay 0.
    struct RowPairs
    {
        int pairs = 0, weekend = 0, free = 0;
        bool operator==(const RowPairs&) const = default;
    };
    int firstStart(const CalcContext* context) const;
    bool spreads(const Requirement& need) const { return m_settings.decentralize && need.pairs >= 2; }
    // The row's violations: its shortfalls, or without one the halves lacking a pair.
    int violations(const CalcContext* context, const RunDays& days, const Requirement& need,
                   const RowPairs& counted) const;
    // The marks of the row's cells from..to (clipped to the columns), from every reason reaching them.
    void markCells(const CalcContext* context, CalcWork* work, const RunDays& days, const Requirement& need,
                   int from, int to) const;
    void keepRow(CalcWork* work, int row, int value) const;

    Settings m_settings;
    // The run tables.
    std::vector<int> m_off, m_before, m_after, m_saturday;
    std::vector<Requirement> m_required;
};
