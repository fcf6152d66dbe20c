#pragma once
// What the engine tests share: condition sets of toy items in a collection, an engine of the
// test search on a FakeWard, and waiting for its worker.
#include "core/model/CoConditionSet.h"
#include "core/model/CoModuleCollection.h"
#include "plugins/engines/common/tests/RandomSearch.h"
#include "testing/FakeWard.h"
#include "testing/tests/ToyConditions.h"

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace enginetest {

// A set whose new items the test makes.
class ToySet : public CoConditionSet
{
  public:
    ToySet(CoScheduleInterface* owner, const QString& name) : CoConditionSet(owner, name) {}
    BOOL Clone(CoItem**) const override { return 0; }
    BOOL CopyFrom(const CoItem*) override { return 0; }
    template <class Item, class... Args> Item* add(Args... args)
    {
        m_make = [=, this] { return new Item(m_owner, args...); };
        CoItem* item = nullptr;
        AddNew(&item);
        return static_cast<Item*>(item);
    }

  protected:
    CoConditionItem* MakeItem() override { return m_make(); }

  private:
    std::function<CoConditionItem*()> m_make;
};

// The collection handed to Start, over sets the test owns.
class Sets : public CoConditionSets
{
  public:
    explicit Sets(CoScheduleInterface* owner) : CoConditionSets(owner) {}
    int GetCount() const override { return int(m_sets.size()); }
    CoItem* GetItem(int index) const override { return m_sets.at(size_t(index)).get(); }
    ToySet* add(const QString& name)
    {
        m_sets.emplace_back(new ToySet(m_owner, name));
        return m_sets.back().get();
    }

  private:
    std::vector<CoItemPtr<ToySet>> m_sets;
};

template <class T> CoItemPtr<T> make(CoScheduleInterface* owner)
{
    CoItemPtr<T> p(new T(owner));
    return p;
}

inline CoItemPtr<testengine::RandomEngine> makeEngine(CoScheduleInterface* owner, int steps, int capacity = 1)
{
    CoItemPtr<testengine::RandomEngine> engine(new testengine::RandomEngine);
    engine->SetOwner(owner);
    engine->steps = steps;
    engine->capacity = capacity;
    return engine;
}

// Until the worker has ended by itself; false after the limit.
inline bool waitForEnd(CoEngine* engine, int seconds = 60)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (engine->IsRunning()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace enginetest
