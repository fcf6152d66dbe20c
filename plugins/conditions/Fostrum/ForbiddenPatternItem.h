#pragma once
// A forbidden duty sequence: for each targeted staff member, a pattern of two to five days (each
// day a set of duties) must not occur on consecutive days. Occurrences may overlap and each
// counts; the allowances per staff member and in total apply.
#include "plugins/conditions/common/DutyLists.h"
#include "plugins/conditions/common/SequenceItem.h"

class CoWarningItem;

class ForbiddenPatternItem : public SequenceItemOf<ForbiddenPatternItem>
{
  public:
    explicit ForbiddenPatternItem(CoScheduleInterface* owner = nullptr);
    ~ForbiddenPatternItem() override;
    void Assign(const ForbiddenPatternItem& source);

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

    // The occurrences in the service's roster; warnings only with a warning item.
    struct Listing
    {
        int warnings = 0;
        int occurrences = 0;
        int firstEntryHits = 0; // minus the occurrences
    };
    Listing list(CoWarningItem* into);

    // Name and Memo from the settings.
    void BuildTexts();

  protected:
    int countRow(const CalcContext* context, CalcWork* work) const override;
    int runItemDialog(CoConditionItem& clone, bool readOnly) override;

  private:
    bool windowMatches(const int* row, int start) const;
    int firstStart(const CalcContext* context) const;
    // Every window start of a row, with the windows through column.
    WindowSpan windows(const CalcContext* context, int column) const;
    WindowResult window(const int* row, int start) const;

    FiveDutyLists m_lists;
    PositionFlags m_flags;
    int m_length = 0;
};
