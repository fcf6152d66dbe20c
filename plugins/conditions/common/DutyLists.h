#pragma once
// The five-position duty list of the sequence conditions: position k of a pattern is list k, the
// pattern ends at the first empty list (lists behind it still count as the item's duties), and
// the prepared flags tell per engine duty index which positions a duty belongs to.
#include "core/model/CoTypes.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class CoArchive;
class CoEngine;

class FiveDutyLists
{
  public:
    static constexpr int kLists = 5;
    using List = std::vector<std::int32_t>;

    const List& list(int k) const { return m_lists[std::size_t(k)]; }
    // 0 for k outside 0..4 (nothing stored).
    bool setList(int k, const List& duties);
    // Leading non-empty lists, 0..5.
    int length() const;
    // Entries of all five lists.
    int dutyCount() const;
    // Counting through list 1's entries first; 0 outside 0..dutyCount()-1.
    int duty(int index) const;
    // "DutyList1".."DutyList5" as int leaves with ItemIDs 1..n.
    void exchange(CoArchive* archive);
    bool operator==(const FiveDutyLists&) const = default;

    // The listed ids of list k as duty markup joined by the separator.
    QString markup(int k, const QString& separator) const;

  private:
    std::array<List, kLists> m_lists;
};

// Per engine duty index 1 for the duties of ids the engine knows, else 0.
std::vector<int> dutyIndexFlags(const std::vector<std::int32_t>& ids, const CoEngine* engine, int dutyCount);

// The flags Prepare builds from five lists: per position and for any position, by duty index.
class PositionFlags
{
  public:
    // Ids the engine does not know are left out; all five lists are mapped.
    void build(const FiveDutyLists& lists, const CoEngine* engine, int dutyCount);
    void clear();
    const int* position(int k) const { return m_position[std::size_t(k)].data(); }
    const int* any() const { return m_any.data(); }
    bool at(int k, int duty) const { return m_position[std::size_t(k)][std::size_t(duty)] != 0; }
    bool anyAt(int duty) const { return m_any[std::size_t(duty)] != 0; }

  private:
    std::array<std::vector<int>, FiveDutyLists::kLists> m_position;
    std::vector<int> m_any;
};
