#pragma once
// A forbidden group combination: on the listed duties, nobody holding a group item of list 1
// works the same day as somebody else holding one of list 2.
#include "plugins/conditions/common/CopiedItem.h"
#include "plugins/conditions/common/GroupPairItem.h"

class CoWarningItem;

class ForbiddenGroupCombinationItem : public CopiedItem<ForbiddenGroupCombinationItem, GroupPairItem>
{
  public:
    explicit ForbiddenGroupCombinationItem(CoScheduleInterface* owner = nullptr);

    BOOL Serialize(CoArchive* archive) override;
    int CountViolations(CoWarningSet* warnings) override;
    BOOL Restrict(CalcContext* context) override;
    BOOL Edit(plat::HWND parent, BOOL isTemplate, BOOL readOnly) override;

    // The report without warnings: the pairs found and the list-1 people on a listed duty
    // without a partner.
    struct Counts
    {
        int pairs = 0;
        int balance = 0;
    };
    Counts CountPairs();

    void BuildName();

  protected:
    friend class CopiedItem<ForbiddenGroupCombinationItem, GroupPairItem>;
    ~ForbiddenGroupCombinationItem() override = default;
    void Assign(const ForbiddenGroupCombinationItem& source);
    int judgeColumn(const CalcContext* context, CalcWork* work, int column) const override;

  private:
    Counts report(CoWarningItem* into);
};
