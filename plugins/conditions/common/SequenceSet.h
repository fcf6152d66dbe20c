#pragma once
// The set of a sequence or request condition kind: its name, whether it offers the extraction
// page, whether its about box shows the name, and the extraction frame that runs the page on a
// clone of the set and copies back what the page proposed.
#include "plugins/conditions/common/ModuleConditionSet.h"

#include "platform/dialogs/MessageBox.h"

template <class Self, class Item> class SequenceSet : public ModuleConditionSetOf<Self, Item>
{
  public:
    BOOL ShowAbout(std::intptr_t a, std::intptr_t b) override
    {
        return m_aboutBox ? ModuleConditionSet::ShowAbout(a, b) : 0;
    }

    // 1 next, 3 back, 2 cancel; pageFlags bit 0: a next page follows, bit 1: a previous one exists.
    int Extract(plat::HWND parent, int pageFlags) override
    {
        if (!this->IsSupported(CoConditionSet::FeatureExtract))
            return CoConditionSet::Extract(parent, pageFlags);
        CoItem* made = nullptr;
        if (!this->Clone(&made) || !made)
            return 2;
        CoItemPtr<Self> clone(static_cast<Self*>(made));
        clone->SetModified(0);
        const int result = runExtractPage(*clone, pageFlags);
        // A page that proposed nothing leaves the set as it was.
        if (result == 1 && clone->IsModified()) {
            this->CopyFrom(clone.get());
            this->MarkModified();
        }
        return result;
    }

  protected:
    SequenceSet(const QString& name, bool extracts, bool aboutBox)
        : ModuleConditionSetOf<Self, Item>(name, extracts, false), m_aboutBox(aboutBox)
    {
    }
    // The kind's extraction page on the clone; until a kind has one it proposes nothing.
    virtual int runExtractPage(Self&, int) { return 1; }

  private:
    bool m_aboutBox;
};
