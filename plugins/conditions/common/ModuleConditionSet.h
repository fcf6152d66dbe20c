#pragma once
// What every condition module's set shares: its kind name from construction, the features it
// offers, whether its items hold per-day limits, the about box, and copies of its own class.
#include "core/model/CoConditionSet.h"

class ModuleConditionSet : public CoConditionSet
{
  public:
    BOOL ShowAbout(std::intptr_t, std::intptr_t) override;
    BOOL IsSupported(int feature) const override;
    BOOL HasDayRanges() const override;

  protected:
    // extracts: the kind offers the extraction wizard.
    ModuleConditionSet(const QString& name, bool extracts, bool dayRanges);
    ~ModuleConditionSet() override;

  private:
    bool m_extracts;
    bool m_dayRanges;
};

// The data-object operations of a module's set class Self whose items are of class Item.
template <class Self, class Item> class ModuleConditionSetOf : public ModuleConditionSet
{
  public:
    BOOL Clone(CoItem** out) const override
    {
        if (!out)
            return 0;
        auto* copy = new Self;
        copy->SetOwner(m_owner);
        copy->Assign(*this);
        *out = copy;
        return 1;
    }
    BOOL CopyFrom(const CoItem* source) override
    {
        if (!source || source->GetType() != GetType())
            return 0;
        Assign(*static_cast<const CoConditionSet*>(source));
        return 1;
    }

  protected:
    using ModuleConditionSet::ModuleConditionSet;
    CoConditionItem* MakeItem() override { return new Item(m_owner); }
};
