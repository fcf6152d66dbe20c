#pragma once
// What the sequence and request conditions share: editing on a clone that is copied back only
// when the dialog ends with OK, the run tables of the staff rows and day columns an item leaves
// out, and the evaluation frame of the items that score staff rows through the allowance
// bookkeeping.
#include "core/model/CoConditionItem.h"
#include "core/model/CoInstanceSet.h"
#include "plugins/conditions/common/StaffAllowance.h"

#include <functional>
#include <vector>

class SequenceItem : public CoConditionItem
{
  public:
    // The item dialog runs on a clone; 1 when it ended with OK on an editable item.
    BOOL Edit(plat::Window* parent, BOOL isTemplate, BOOL readOnly) override;

    // For tests of the prepared tables.
    bool rowExcluded(int row) const { return m_rowExcluded[std::size_t(row)] != 0; }
    bool columnExcluded(int column) const { return m_columnExcluded[std::size_t(column)] != 0; }

  protected:
    explicit SequenceItem(CoScheduleInterface* owner) : CoConditionItem(owner) {}
    ~SequenceItem() override = default;

    // The item dialog on the clone: plat::IDOK or plat::IDCANCEL. The dialogs are the kind's
    // own; until a kind has one, nothing is edited.
    virtual int runItemDialog(CoConditionItem& clone, bool readOnly);
    // Clone, run, and on OK assign the clone back keeping the modified flag of either.
    BOOL editOnClone(bool readOnly, const std::function<int(CoConditionItem&)>& run);

    // Rows of the exclude list (with a staff selection) and columns whose day does not match
    // the item's weekdays; a day without day information matches no weekday rule.
    void prepareExclusions(const CalcContext* context);
    void freeExclusions();

    // The staff-row frame: violations of the context's ChangedRow, its marks written.
    virtual int countRow(const CalcContext* context, CalcWork* work) const;
    // Every row not excluded through countRow and the allowance; answers 0.
    int evaluateRows(CalcContext* context, CalcWork* work) const;
    // The changed row through countRow and the allowance: 1 or 2.
    int settleChangedRow(const CalcContext* context, CalcWork* work) const;
    StaffAllowance allowance() const;
    // Whether the absolute restriction applies: level 0, no hint, no allowance per person.
    bool restricts() const { return m_level == 0 && !m_isHint && m_staffPermit <= 0; }
    int warningLevel() const { return m_isHint ? 4 : m_level; }
    // The Memo the advanced settings leave: whether allowances or weekdays are set.
    QString allowanceMemo() const;

    std::vector<int> m_rowExcluded;
    std::vector<int> m_columnExcluded;
};

// Clone and CopyFrom of a kind's item class Self, told apart from other items by its live
// instances.
template <class Self, class Base = SequenceItem> class SequenceItemOf : public Base
{
  public:
    BOOL Clone(CoItem** out) const override
    {
        if (!out)
            return 0;
        auto* copy = new Self(this->m_owner);
        copy->Assign(static_cast<const Self&>(*this));
        *out = copy;
        return 1;
    }
    BOOL CopyFrom(const CoItem* source) override
    {
        if (!source || !instances().contains(source))
            return 0;
        static_cast<Self*>(this)->Assign(*static_cast<const Self*>(source));
        return 1;
    }
    static bool isInstance(const CoItem* item) { return instances().contains(item); }

  protected:
    explicit SequenceItemOf(CoScheduleInterface* owner) : Base(owner) { instances().add(this); }
    ~SequenceItemOf() override { instances().remove(this); }

  private:
    static CoInstanceSet& instances()
    {
        // Never destroyed: items may still leave it while statics are torn down.
        static auto* set = new CoInstanceSet;
        return *set;
    }
};
