#pragma once
// A duty pattern: for each targeted staff member, duties must come in a given order on
// consecutive days. Each pair of neighbouring positions has a link kind: forward (a duty of the
// first position must be followed by one of the second), backward (a duty of the second must be
// preceded by one of the first), both, or a precondition that decides whether the window is
// looked at. Every broken link counts, except that one unbroken run of a two-way link counts once.
#include "plugins/conditions/common/DutyLists.h"
#include "plugins/conditions/common/SequenceItem.h"

#include <array>
#include <vector>

class CoWarningItem;

class CoDutyPatternItem : public SequenceItemOf<CoDutyPatternItem>
{
  public:
    // The link kinds stored in Check1..Check4.
    enum Link : int { NoLink = 0, Forward = 1, Backward = 2, Both = 3, Precondition = 4 };
    static constexpr int kLinks = FiveDutyLists::kLists - 1;

    explicit CoDutyPatternItem(CoScheduleInterface* owner = nullptr);
    ~CoDutyPatternItem() override;
    void Assign(const CoDutyPatternItem& source);

    BOOL Serialize(CoArchive* archive) override;
    int GetDutyCount() const override;
    int GetDuty(int index) const override;
    int GetDaysBefore() const override;
    int GetDaysAfter() const override;
    int GetWorkSize(int rows, int columns, int duties) const override;
    BOOL Prepare(CalcContext* context) override;
    BOOL Restrict(CalcContext* context) override;
    int Evaluate(CalcContext* context, CalcWork* work) override;
    int EvaluateChange(CalcContext* context, CalcWork* work) override;
    int CountViolations(CoWarningSet* warnings) override;

    const FiveDutyLists& lists() const { return m_lists; }
    BOOL SetList(int k, const FiveDutyLists::List& duties);
    // Link k (0..3) joins positions k and k + 1; 0 outside.
    int GetCheck(int k) const { return k >= 0 && k < kLinks ? m_check[std::size_t(k)] : 0; }
    BOOL SetCheck(int k, int kind);

    // The service's roster: kept links and broken ones; warnings only with a warning item.
    struct Listing
    {
        int warnings = 0;
        int kept = 0;
        int violated = 0;
    };
    Listing list(CoWarningItem* into);

    // Name and Memo from the settings.
    void BuildTexts();

  protected:
    int countRow(const CalcContext* context, CalcWork* work) const override;
    int runItemDialog(CoConditionItem& clone, bool readOnly) override;

  private:
    bool excluded(int column) const { return m_columnExcluded[std::size_t(column)] != 0; }
    // The walk's links, by the link kinds alone.
    int walkedLinks() const;
    bool windowOpen(const int* row, int start) const;
    bool forwardBroken(const int* row, int k, int c0) const;
    bool backwardBroken(const int* row, int k, int c0) const;
    void restrictRow(CalcContext* context, int row, int start) const;
    // carry: bit k, the two-way link k was broken backward in the window before.
    WindowResult window(const int* row, int start, unsigned carry) const;
    // Every window start of a row, with the windows whose result reads column.
    WindowSpan windows(int column) const;

    FiveDutyLists m_lists;
    std::array<int, kLinks> m_check{};
    // The run members.
    PositionFlags m_flags;
    int m_length = 0;
    int m_firstStart = 0;
    int m_lastStart = -1;
    int m_walked = 0;                // links of the precondition walk
    std::vector<int> m_preconditions; // the precondition links among them
    std::vector<int> m_windowShut;    // by start column: a walked day is left out
};
