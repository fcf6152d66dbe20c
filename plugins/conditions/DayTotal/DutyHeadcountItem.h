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
    BOOL SetRanges(const std::vector<Limits>& ranges);
    // A changed pattern reaches the days that still hold what the pattern `before` gave them; a
    // day set to limits of its own keeps them. Answers how many days changed.
    int FollowPattern(const Pattern& before);
    // How many days hold limits other than the pattern gives them: days set by hand.
    int CountOwnDays() const;

    const HeadcountRun& run() const { return m_run; }

  protected:
    ~DutyHeadcountItem() override;
    void Assign(const DutyHeadcountItem& source);

  private:
    // The pattern entry of a day: holidays by their own entry, other days by weekday.
    int patternEntry(int day) const;
    // What a pattern gives the range entry k.
    Limits patternDay(const Pattern& pattern, int k) const;

    std::vector<std::int32_t> m_duty;
    std::array<Limits, 8> m_pattern;
    std::vector<Limits> m_range;
    HeadcountRun m_run;
};
