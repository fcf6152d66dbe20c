#pragma once
// The data-object part of a test module's object that keeps nothing but the base fields.
#include "core/model/CoArchive.h"
#include "core/model/CoItem.h"

template <class Self, class Base> class PlainObject : public Base
{
  public:
    BOOL Serialize(CoArchive* archive) override { return this->FinishSerialize(archive); }
    BOOL Clone(CoItem** out) const override
    {
        if (!out)
            return 0;
        auto* copy = new Self;
        copy->CopyFields(*this);
        *out = copy;
        return 1;
    }
    BOOL CopyFrom(const CoItem* source) override
    {
        if (!source || source->GetType() != this->GetType())
            return 0;
        this->CopyFields(*source);
        return 1;
    }
};
