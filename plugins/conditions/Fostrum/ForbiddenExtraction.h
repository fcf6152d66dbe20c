#pragma once
// What the forbidden-sequence dialogs read from the service's roster: the duty pairs and triples
// of the engine-assigned duties that never occur (the item dialog's two quick extractions), and
// the proposals of the extraction page: existing items with the occurrences they meet, and new
// sequences of two or three chosen duties that occur at most five times.
#include "plugins/conditions/Fostrum/ForbiddenPatternItem.h"
#include "plugins/conditions/common/SequenceExtractPage.h"

#include <QString>

#include <vector>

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

// A sequence the interval condition expresses better: three or more positions, the first and the
// last only night duties, those between only other duties.
bool intervalPattern(CoScheduleInterface* service, const FiveDutyLists& lists);

// The flags of a row of the page's condition list.
struct Proposal
{
    enum : unsigned { New = seqext::kNew, UnknownDuty = seqext::kUnknownDuty, Interval = 0x4, Reconsider = 0x8 };
};

// The last applicable information text of a row.
QString proposalInfo(unsigned flags);
// The sequence of a row's item.
const FiveDutyLists& listsOf(const seqext::Record& row);

// The analysis with the chosen duties (ids, in the order of the duty list): the existing rows
// count the occurrences they meet, and sequences of two or three chosen duties that occur at
// most five times are proposed.
void analyse(seqext::Records& records, const std::vector<int>& chosen);

} // namespace forbidden
