#pragma once
// What the forbidden-sequence dialogs read from the service's roster: the duty pairs and triples
// of the engine-assigned duties that never occur (the item dialog's two quick extractions), and
// the proposals of the extraction page: existing items with the occurrences they meet, and new
// sequences of two or three chosen duties that occur at most five times.
#include "plugins/conditions/Fostrum/ForbiddenPatternItem.h"

#include <QString>

#include <vector>

class CoCollection;
class CoScheduleInterface;

namespace forbidden {

struct DutyName
{
    int id = 0;
    QString name;
};

// The common duties in use whose ShiftClasses is negative, in the duty list's order.
std::vector<DutyName> engineDuties(CoScheduleInterface* service);

// pairs[a][b]: 1 when some staff position has duty a on a day of the period and b the next day.
using PairTable = std::vector<std::vector<int>>;
PairTable pairsInRoster(CoScheduleInterface* service, const std::vector<DutyName>& duties);
// "このスケジュールから抽出される禁止勤務は..." with every pair that never occurs.
QString pairsText(const std::vector<DutyName>& duties, const PairTable& pairs);
// The same with every triple that occurs nowhere and holds no pair that never occurs.
QString triplesText(CoScheduleInterface* service, const std::vector<DutyName>& duties,
                    const PairTable& pairs);

// The ward duties other than the blank one that occur in a cell of the period, in duty order.
std::vector<int> usedDuties(CoScheduleInterface* service);

// A sequence the interval condition expresses better: three or more positions, the first and the
// last only night duties, those between only other duties.
bool intervalPattern(CoScheduleInterface* service, const FiveDutyLists& lists);

// One row of the page's condition list.
struct Proposal
{
    enum : unsigned { New = 0x1, Interval = 0x2, UnknownDuty = 0x4, Reconsider = 0x8 };
    CoItemPtr<ForbiddenPatternItem> item;
    const ForbiddenPatternItem* source = nullptr; // null for a new one
    unsigned flags = 0;
    int count = 0;
};

// The last applicable information text of a row.
QString proposalInfo(unsigned flags);

class Extraction
{
  public:
    // set: the set clone the page works on; its items become the existing rows.
    Extraction(CoScheduleInterface* service, CoCollection& set);

    const std::vector<int>& used() const { return m_used; }
    std::vector<Proposal>& proposals() { return m_proposals; }
    // The analysis with the chosen duties (ids, in the order of the duty list).
    void analyse(const std::vector<int>& chosen);
    // Replaces the set's items by the existing rows and the new ones in use.
    void apply();

  private:
    struct Candidate
    {
        std::vector<int> duties;
        int count = 0;
        bool covered = false;
        bool subsumed = false;
    };
    void count(std::vector<Candidate>& candidates) const;

    CoScheduleInterface* m_service;
    CoCollection& m_set;
    std::vector<int> m_used;
    std::vector<Proposal> m_proposals;
};

} // namespace forbidden
