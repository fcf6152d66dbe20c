#pragma once
// The item dialog of the kinds that limit a number of days (the interval between duties, the
// consecutive working days): the standard advanced dialog whose OK writes the kind's memo, the
// advice from the places the item keeps and breaks, and Cancel's look at the typed number.
#include "plugins/conditions/common/SequenceDialog.h"

#include <utility>

namespace seqdlg {

class LimitItemDlg : public SequenceItemDlg
{
  protected:
    struct Limit
    {
        int field = 0;          // the number of days
        bool countsAtCancel = false; // a typed number, which marks nothing, counts at Cancel
        const plat::DialogTemplate* advancedForm = nullptr;
        AdvancedIds advancedIds;
        const char16_t* remedy = u""; // the first advice when the breaks are few
    };

    LimitItemDlg(const plat::DialogTemplate& form, CoConditionItem& edited, bool readOnly, const CommonIds& ids,
                 const Limit& limit);

    // The places a clone with the dialog's values keeps and breaks.
    virtual std::pair<int, int> listing(CoConditionItem& clone) const = 0;
    // The memo the advanced dialog's OK writes.
    virtual QString memo() const = 0;
    // The number Cancel compares with: call when the field is loaded.
    void rememberLimit() { m_loaded = number(m_limit.field).value_or(0); }

  private:
    void runAdvanced() final;
    void beforeCancel() final;
    void advise() final;

    Limit m_limit;
    int m_loaded = 0;
};

} // namespace seqdlg
