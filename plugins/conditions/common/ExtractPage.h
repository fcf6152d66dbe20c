#pragma once
// The extraction wizard page of a condition kind, on the clone of the set its extraction hands
// it: "次へ" becomes "完了" on the last page, "戻る" shows only when a page lies before, and the
// page ends with 1 after the kind has put its proposals into the clone, 3 back or 2 cancel.
#include "plugins/conditions/common/ConditionDialog.h"

class CoConditionSet;

namespace cond {

class ExtractPage : public ConditionDialog
{
  public:
    // Page flags: a next page follows, a previous one exists.
    enum : int { kHasNext = 1, kHasPrevious = 2 };
    enum : int { kNext = 1, kCancel = 2, kBack = 3 };

    ExtractPage(const plat::DialogTemplate& dialogTemplate, CoConditionSet& clone, int kind, int pageFlags);

  protected:
    // The page frame; a kind's initDialog calls it first.
    void initPage();
    // The kind's proposals into the clone.
    virtual void apply() = 0;

    bool command(int id, int code) override;
    void onOk() override;
    void onCancel() override { end(kCancel); }

    CoConditionSet& m_clone;
    int m_pageFlags;
};

} // namespace cond
