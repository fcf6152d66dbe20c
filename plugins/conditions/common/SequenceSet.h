#pragma once
// The set of a sequence or request condition kind: its name, whether it offers the extraction
// page and whether its about box shows the name.
#include "plugins/conditions/common/ModuleConditionSet.h"

#include "platform/dialogs/MessageBox.h"

template <class Self, class Item> class SequenceSet : public ModuleConditionSetOf<Self, Item>
{
  public:
    BOOL ShowAbout(std::intptr_t a, std::intptr_t b) override
    {
        return m_aboutBox ? ModuleConditionSet::ShowAbout(a, b) : 0;
    }

  protected:
    SequenceSet(const QString& name, bool extracts, bool aboutBox)
        : ModuleConditionSetOf<Self, Item>(name, extracts, false), m_aboutBox(aboutBox)
    {
    }

  private:
    bool m_aboutBox;
};

// The set of a kind with an extraction page: the page runs on a clone of the set, whose
// proposals are copied back on 次へ or 完了.
template <class Self, class Item> class ExtractingSequenceSet : public SequenceSet<Self, Item>
{
  public:
    // 1 next, 3 back, 2 cancel; pageFlags bit 0: a next page follows, bit 1: a previous one exists.
    int Extract(plat::HWND, int pageFlags) override
    {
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
    explicit ExtractingSequenceSet(const QString& name) : SequenceSet<Self, Item>(name, true, false) {}
    virtual int runExtractPage(Self& clone, int pageFlags) = 0;
};
