#pragma once
// The data-object copies of a module's item class Self, derived from Base: Clone makes a new
// Self, CopyFrom takes only items of that class, told apart without the type system. Self
// provides Assign(const Self&) and befriends this class.
#include "core/model/CoInstanceSet.h"
#include "core/model/CoItem.h"

class CoScheduleInterface;

template <class Self, class Base> class CopiedItem : public Base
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

  protected:
    explicit CopiedItem(CoScheduleInterface* owner) : Base(owner) { instances().add(this); }
    ~CopiedItem() override { instances().remove(this); }

  private:
    static CoInstanceSet& instances()
    {
        // Never destroyed: items may still leave it while statics are torn down.
        static auto* set = new CoInstanceSet;
        return *set;
    }
};
