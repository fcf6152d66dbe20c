#pragma once
// The item of a module whose own conditions are not built yet: it keeps every stored value of
// such a condition so that nothing a file holds is lost, and has no dialog.
#include "core/model/CoMissingCondition.h"

class KeptConditionItem : public CoMissingConditionItem
{
  public:
    explicit KeptConditionItem(CoScheduleInterface* owner = nullptr) : CoMissingConditionItem(owner) {}

    BOOL Clone(CoItem** out) const override
    {
        if (!out)
            return 0;
        auto* copy = new KeptConditionItem(m_owner);
        copy->CopyFrom(this);
        *out = copy;
        return 1;
    }
    BOOL Edit(plat::HWND, BOOL, BOOL) override { return 0; }

  protected:
    ~KeptConditionItem() override = default;
};
