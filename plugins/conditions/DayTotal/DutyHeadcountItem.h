#pragma once
// A duty head-count condition: on every day, the number of people on one of the listed duties
// lies between a minimum and a maximum. Templates hold the limits per weekday and for holidays;
// a period item holds one pair per day from the current period's first day to the next
// period's last, expanded from the pattern.
#include "plugins/conditions/common/DayLimitItem.h"
#include "plugins/conditions/common/HeadcountRun.h"

#include <array>
#include <utility>
#include <vector>

class DutyHeadcountItem : public DayLimitItem
{
  public:
    static constexpr int kHolidayEntry = 7;               // pattern entries 0..6 are Sunday..Saturday
    using Limits = std::pair<std::int32_t, std::int32_t>; // min, max; -1 none
    using Pattern = std::array<Limits, 8>;

    explicit DutyHeadcountItem(CoScheduleInterface* owner = nullptr);

    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    // The edit dialog on a working copy; the template flag shows the weekday pattern alone.
    BOOL Edit(plat::HWND parent, BOOL isTemplate, BOOL readOnly) override;
    int CountViolations(CoWarningSet* warnings) override;
    int GetDutyCount() const override;
    // 0 for an index outside the list.
    int GetDuty(int index) const override;
    BOOL ApplyTemplate(PackedDate firstDay) override;
    int GetAxis() const override;
    int GetWorkSize(int rows, int columns, int duties) const override;
    BOOL Prepare(CalcContext* context) override;
    BOOL Restrict(CalcContext* context) override;
    int Evaluate(CalcContext* context, CalcWork* work) override;
    int EvaluateChange(CalcContext* context, CalcWork* work) override;
    int GetDayMin(int day) const override;
    int GetDayMax(int day) const override;

    // The generated name of the listed duties.
    void BuildName();

    const std::vector<std::int32_t>& GetDuties() const { return m_duty; }
    BOOL SetDuties(const std::vector<std::int32_t>& duties);
    Limits GetPattern(int entry) const;
    // 0 for an entry outside 0..7.
    BOOL SetPattern(int entry, int min, int max);
    const Pattern& GetPatternEntries() const { return m_pattern; }
    const std::vector<Limits>& GetRanges() const { return m_range; }
    // Ranges from elsewhere: which days were set by hand is not known, as for a file that did not
    // keep it.
    BOOL SetRanges(const std::vector<Limits>& ranges);
    // Range entry k typed by the user: other limits than it holds make it a day set by hand.
    BOOL TypeDay(int k, int min, int max);
    // A changed pattern reaches the days not set by hand, which the pattern `before` gave their
    // limits; a day set by hand keeps its own. Answers how many days changed.
    int FollowPattern(const Pattern& before);
    // Whether range entry k was set by hand. An item of a file that did not keep it takes a day
    // that differs from the pattern for one.
    bool IsOwnDay(int k) const;
    int CountOwnDays() const;
    // Every day of the current and next period holds what the pattern gives it and none is set
    // by hand: expanding the pattern changes nothing.
    bool HoldsPattern() const;

    const HeadcountRun& run() const { return m_run; }

  protected:
    ~DutyHeadcountItem() override;
    void Assign(const DutyHeadcountItem& source);

  private:
    // The pattern entry of a day: holidays by their own entry, other days by weekday.
    int patternEntry(int day) const;
    // What a pattern gives the range entry k.
    Limits patternDay(const Pattern& pattern, int k) const;
    // The marks of the days set by hand, taken from the pattern the days followed where the
    // item does not know them.
    void knowOwnDays(const Pattern& followed);

    std::vector<std::int32_t> m_duty;
    std::array<Limits, 8> m_pattern;
    std::vector<Limits> m_range;
    // 1 per range entry set by hand ("RangeOwn"); another size than the ranges': not known.
    std::vector<std::int32_t> m_own;
    HeadcountRun m_run;
};
