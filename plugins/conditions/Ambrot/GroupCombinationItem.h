#pragma once
// A required group combination: on the listed duties, everybody holding a group item of list 1
// has somebody else holding one of list 2 on a listed duty the same day; with Join, the other
// way round too.
#include "plugins/conditions/common/CopiedItem.h"
#include "plugins/conditions/common/GroupPairItem.h"

class CoWarningItem;

class GroupCombinationItem : public CopiedItem<GroupCombinationItem, GroupPairItem>
{
  public:
    explicit GroupCombinationItem(CoScheduleInterface* owner = nullptr);

    BOOL Serialize(CoArchive* archive) override;
    int CountViolations(CoWarningSet* warnings) override;
    BOOL Restrict(CalcContext* context) override;
    BOOL Edit(plat::HWND parent, BOOL isTemplate, BOOL readOnly) override;

    // The report without warnings: the people without a partner and those with one.
    struct Counts
    {
        int missing = 0;
        int partnered = 0;
    };
    Counts CountMissing();

    int GetJoin() const { return m_join; }
    BOOL SetJoin(int join);
    void BuildName();

  protected:
    friend class CopiedItem<GroupCombinationItem, GroupPairItem>;
    ~GroupCombinationItem() override = default;
    void Assign(const GroupCombinationItem& source);
    int judgeColumn(const CalcContext* context, CalcWork* work, int column) const override;

  private:
    Counts report(CoWarningItem* into);

    std::int32_t m_join = 0;
};
