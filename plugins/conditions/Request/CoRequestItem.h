#pragma once
// One wish of one staff member: on one of its dates (alternatives) a pattern of one to five
// consecutive days, each day a list of acceptable duties, or with Negative a pattern the staff
// member asks not to get. An unfulfilled wish is one violation.
#include "plugins/conditions/common/DutyLists.h"
#include "plugins/conditions/common/SequenceItem.h"

#include <cstdint>
#include <vector>

class CoWarningItem;

class CoRequestItem : public SequenceItemOf<CoRequestItem>
{
  public:
    explicit CoRequestItem(CoScheduleInterface* owner = nullptr);
    ~CoRequestItem() override;
    void Assign(const CoRequestItem& source);

    BOOL Serialize(CoArchive* archive) override;
    int GetDutyCount() const override;
    int GetDuty(int index) const override;
    int GetDaysAfter() const override;
    int CountViolations(CoWarningSet* warnings) override;
    BOOL Prepare(CalcContext* context) override;
    BOOL Restrict(CalcContext* context) override;
    BOOL GetRefusal(int* staffId, PackedDate* date, int* dutyId, QString* reason) const override;
    int Evaluate(CalcContext* context, CalcWork* work) override;
    int EvaluateChange(CalcContext* context, CalcWork* work) override;

    // The wish dialog with the staff member and date filled in for a new wish (0: none).
    BOOL EditPreset(plat::HWND parent, int staffId, PackedDate date, BOOL readOnly);
    // The Name from the settings.
    void UpdateName();
    // Whether the wish covers the date: one of its dates plus 0 .. pattern length - 1 days.
    bool covers(PackedDate date) const;

    const FiveDutyLists& lists() const { return m_lists; }
    BOOL SetList(int k, const FiveDutyLists::List& duties);
    const std::vector<PackedDate>& GetDates() const { return m_dates; }
    BOOL SetDates(const std::vector<PackedDate>& dates);
    int GetStaff() const { return m_staffId; }
    BOOL SetStaff(int staffId);
    BOOL GetNegative() const { return m_negative; }
    BOOL SetNegative(BOOL negative);

    // For tests of a run: the item's row, -1 when it takes no part; whether the restriction
    // has settled the wish (the allowed duties can only fulfil it, or nothing can).
    int runRow() const { return m_row; }
    bool decided() const { return m_decided; }

  protected:
    // Edit opens the wish dialog with nothing filled in.
    int runItemDialog(CoConditionItem& clone, bool readOnly) override;
    // The wish dialog on the clone: plat::IDOK or plat::IDCANCEL.
    virtual int runWishDialog(CoRequestItem& clone, int staffId, PackedDate date, bool readOnly);

  private:
    // Score, hit flag and marks of the item's row; 1 when the row's state changed.
    int judge(const CalcContext* context, CalcWork* work) const;
    bool satisfied(const CalcContext* context) const;
    // Restrict's answer 0, with the day and duty it is about: for a wanted wish the first day of
    // its first date that can take no wanted duty, for an unwanted one its first date.
    BOOL refuse(CalcContext* context);

    FiveDutyLists m_lists;
    std::vector<PackedDate> m_dates;
    std::int32_t m_staffId = 0;
    BOOL m_negative = 0;

    // The run members.
    PositionFlags m_flags;
    int m_length = 0;
    int m_row = -1;
    // Settled by the restriction: no further restriction. The evaluations go on, so that they
    // judge any roster, also one the restriction no longer allows, as they would otherwise.
    bool m_decided = false;
    std::vector<int> m_columns;         // of the dates whose whole pattern lies within the run
    std::vector<PackedDate> m_runDates; // those dates, beside their columns
    std::vector<int> m_covered;
    // What the last refusal is about.
    struct Refusal
    {
        PackedDate date = 0;
        int dutyId = 0;
        QString reason;
    };
    Refusal m_refusal;
};
