#pragma once
#include "core/model/CoCollection.h"

// The copying and the child factory of a collection whose children are all of one class and
// that holds nothing but its children. Self is the concrete collection, made with its owner.
template <class Self, class Child> class CoCollectionOf : public CoCollection
{
  public:
    BOOL Clone(CoItem** out) const override
    {
        if (!out)
            return 0;
        auto* copy = new Self(m_owner);
        copy->CopyItems(*this);
        *out = copy;
        return 1;
    }
    BOOL CopyFrom(const CoItem* source) override
    {
        if (!source || source->GetType() != GetType())
            return 0;
        if (source != this)
            CopyItems(*static_cast<const CoCollection*>(source));
        return 1;
    }

  protected:
    using CoCollection::CoCollection;

    CoItem* CreateItem() override
    {
        auto* child = new Child(m_owner);
        child->SetParent(this);
        return child;
    }
};
