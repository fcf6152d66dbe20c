#pragma once
// The live objects of one core class, for telling them apart from objects of other classes that
// share their type id without asking the type system about objects from other modules.
#include <mutex>
#include <unordered_set>

class CoItem;

class CoInstanceSet
{
  public:
    void add(const CoItem* item)
    {
        std::lock_guard lock(m_mutex);
        m_items.insert(item);
    }
    void remove(const CoItem* item)
    {
        std::lock_guard lock(m_mutex);
        m_items.erase(item);
    }
    bool contains(const CoItem* item) const
    {
        std::lock_guard lock(m_mutex);
        return m_items.count(item) != 0;
    }

  private:
    mutable std::mutex m_mutex;
    std::unordered_set<const CoItem*> m_items;
};
