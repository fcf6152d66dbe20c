#pragma once
// What the condition list's tests and benchmark build on: condition sets of a missing kind under
// a name of their own, and the rows of a list window as its row model would locate them.
#include "app/conditions/ConditionPaper.h"
#include "core/model/CoMissingCondition.h"

#include <QString>

#include <vector>

namespace condtest {

class NamedSet : public CoMissingConditionSet
{
  public:
    NamedSet(CoScheduleInterface* owner, const QString& name) : CoMissingConditionSet(owner)
    {
        m_name = name;
    }
};

class Rows : public ConditionListRows
{
  public:
    struct Row
    {
        int flags;
        CoConditionSet* set;
        CoConditionItem* item;
    };
    bool showsTemplate() const override { return isTemplate; }
    int rowCount() const override { return int(rows.size()); }
    bool locate(int row, int* flags, CoConditionSet** set, CoConditionItem** item) const override
    {
        if (row < 0 || row >= rowCount())
            return false;
        *flags = rows[std::size_t(row)].flags;
        *set = rows[std::size_t(row)].set;
        *item = rows[std::size_t(row)].item;
        return true;
    }

    bool isTemplate = false;
    std::vector<Row> rows;
};

} // namespace condtest
