#pragma once
// Warning lists as a check builds them, made by hand: sets of condition items of a given level,
// hint items, and items whose condition item is gone.
#include "app/conditions/tests/ConditionFixture.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoWarning.h"

#include <QString>

#include <memory>
#include <vector>

namespace violtest {

// A warning list with the condition sets and items its entries refer to, all freed together.
class ListBuilder
{
  public:
    explicit ListBuilder(CoScheduleInterface* owner) : m_owner(owner), m_list(new CoWarningSets(nullptr)) {}
    ~ListBuilder()
    {
        m_list->Delete();
        for (CoConditionSet* set : m_sets)
            set->Delete();
    }
    ListBuilder(const ListBuilder&) = delete;
    ListBuilder& operator=(const ListBuilder&) = delete;

    CoWarningSets* list() const { return m_list; }

    // A warning set for a new condition set of that name.
    CoWarningSet* set(const QString& name)
    {
        auto* condition = new condtest::NamedSet(m_owner, name);
        m_sets.push_back(condition);
        CoItem* made = nullptr;
        m_list->AddNew(&made);
        auto* set = static_cast<CoWarningSet*>(made);
        set->SetConditionSet(condition);
        return set;
    }
    // A warning item under `set` for a new condition item (none when `name` is null).
    CoWarningItem* item(CoWarningSet* set, const QString& name, int level = 0, bool hint = false,
                        const QString& subName = QString())
    {
        CoItem* made = nullptr;
        set->AddNew(&made);
        auto* item = static_cast<CoWarningItem*>(made);
        if (name.isNull())
            return item;
        CoItem* condition = nullptr;
        set->GetConditionSet()->AddNew(&condition);
        auto* c = static_cast<CoConditionItem*>(condition);
        c->SetName(name);
        c->SetSubName(subName);
        c->SetLevel(level);
        c->SetIsHint(hint ? 1 : 0);
        item->SetConditionItem(c);
        return item;
    }
    // Violations of these own levels under `item`.
    CoWarningItem* warnings(CoWarningItem* item, std::initializer_list<int> levels, const QString& name = {})
    {
        for (int level : levels) {
            CoItem* made = nullptr;
            item->AddNew(&made);
            auto* warning = static_cast<CoWarning*>(made);
            warning->SetLevel(level);
            warning->SetName(name.isNull() ? QStringLiteral("違反%1").arg(item->GetCount()) : name);
        }
        return item;
    }

  private:
    CoScheduleInterface* m_owner;
    CoWarningSets* m_list;
    std::vector<CoConditionSet*> m_sets;
};

} // namespace violtest
