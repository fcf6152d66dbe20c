#pragma once
// The family of the group combination conditions: on the listed duties, people holding a group
// item of list 1 and people holding one of list 2 (items of one group set) are judged by who
// works the same day. The family keeps the stored lists, the group check, the run tables and
// the evaluation frame; each kind judges a day column and writes its own report.
#include "core/model/CoConditionItem.h"

#include <vector>

class CoCalendarDay;

class GroupPairItem : public CoConditionItem
{
  public:
    BOOL UsesGroupSet(int groupSetId) const override;
    // 1 when the group set exists and holds every id of both lists.
    BOOL CheckGroups() const override;
    int GetDutyCount() const override;
    // 0 for an index outside the list.
    int GetDuty(int index) const override;
    int GetAxis() const override;
    BOOL Prepare(CalcContext* context) override;
    int Evaluate(CalcContext* context, CalcWork* work) override;
    int EvaluateChange(CalcContext* context, CalcWork* work) override;

    const std::vector<std::int32_t>& GetDuties() const { return m_duty; }
    BOOL SetDuties(const std::vector<std::int32_t>& duties);
    int GetGroupSet() const { return m_groupSet; }
    BOOL SetGroupSet(int groupSetId);
    const std::vector<std::int32_t>& GetGroupList1() const { return m_list1; }
    const std::vector<std::int32_t>& GetGroupList2() const { return m_list2; }
    BOOL SetGroupLists(const std::vector<std::int32_t>& list1, const std::vector<std::int32_t>& list2);

    // For tests of the prepared tables.
    bool rowExcluded(int row) const { return m_rowExcluded[std::size_t(row)] != 0; }
    bool columnExcluded(int column) const { return m_columnExcluded[std::size_t(column)] != 0; }
    bool inList1(int row) const { return m_inList1[std::size_t(row)] != 0; }
    bool inList2(int row) const { return m_inList2[std::size_t(row)] != 0; }

  protected:
    explicit GroupPairItem(CoScheduleInterface* owner);
    ~GroupPairItem() override = default;
    void AssignPair(const GroupPairItem& source);

    // The duties and the lists in the archive, around the kind's own values.
    void exchangeDuties(CoArchive* archive);
    void exchangeGroupSet(CoArchive* archive);
    void exchangeLists(CoArchive* archive);

    // The penalty of column c (the context's ChangedColumn) from the roster; writes its marks.
    virtual int judgeColumn(const CalcContext* context, CalcWork* work, int column) const = 0;

    // The markup of the listed duties, the group set and the lists; the connector follows a
    // list 1 that is not empty (when needsList2, only when list 2 is not empty either).
    QString pairName(const QString& connector, bool needsList2, const QString& ending) const;

    // The report's view of a day: null when it has no day information or is not selected.
    const CoCalendarDay* reportedDay(int day) const;
    bool listedDuty(int dutyId) const;
    bool listed(int dutyIndex) const { return m_dutyFlags[std::size_t(dutyIndex)] != 0; }
    static bool contains(const std::vector<std::int32_t>& list, int id);

    std::vector<std::int32_t> m_duty;
    std::int32_t m_groupSet = 0;
    std::vector<std::int32_t> m_list1;
    std::vector<std::int32_t> m_list2;

    // The run tables.
    std::vector<int> m_dutyFlags;
    std::vector<int> m_rowExcluded;
    std::vector<int> m_inList1;
    std::vector<int> m_inList2;
    std::vector<int> m_columnExcluded;

  private:
    // Keeps the column's value in the kept-up total and the score.
    void keepColumn(CalcWork* work, int column, int value) const;
};
