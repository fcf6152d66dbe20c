/*
 * Searches the roster for duty sequences that are rare or missing and turns them into texts or
 * proposed conditions. The item dialog takes engineDuties, then pairsInRoster, and hands both
 * results to pairsText or triplesText, so the table's indexes must belong to the same duty list.
 * The extraction page calls analyse, which builds candidates from the chosen duties, counts them,
 * compares them with the existing rows and adds what is left as new rows. intervalPattern keeps
 * out sequences that belong to the interval condition, and proposalInfo words the flags that
 * analyse sets.
 */
#include "plugins/conditions/Fostrum/ForbiddenExtraction.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoCollection.h"
#include "core/model/CoDuty.h"

#include <algorithm>

namespace forbidden {

namespace {

// The limit is inclusive: a sequence found 5 times is still proposed, one found 6 times is not.
constexpr int kMostOccurrences = 5;

QString firstLine()
{
    return QStringLiteral("このスケジュールから抽出される禁止勤務は以下のとおりです。\r\n");
}

struct Period
{
    int first = 0;
    int last = -1;
};

Period period(CoScheduleInterface* service)
{
    return {service->GetPeriodInfo(SPQ_FIRST), service->GetPeriodInfo(SPQ_LAST)};
}

// Whether some staff position has the duties on consecutive days inside the period.
bool occurs(CoScheduleInterface* service, const std::vector<int>& sequence)
{
    const Period p = period(service);
    const int length = int(sequence.size());
    for (int s = 0; s < service->GetStaffCount(); ++s) {
        // The whole sequence must fit in the period. For days 0 to 29 and three duties the last
        // start is day 27; a period shorter than the sequence gives no start and so no occurrence.
        for (int d = p.first; d + length - 1 <= p.last; ++d) {
            int k = 0;
            while (k < length && service->GetCellDuty(d + k, s) == sequence[std::size_t(k)])
                ++k;
            if (k == length)
                return true;
        }
    }
    return false;
}

bool matches(const FiveDutyLists& lists, const std::vector<int>& sequence)
{
    // Lengths must agree, so a pair never matches an item of three lists, even where its duties
    // fit the first two.
    if (lists.length() != int(sequence.size()))
        return false;
    for (std::size_t k = 0; k < sequence.size(); ++k) {
        const FiveDutyLists::List& list = lists.list(int(k));
        if (std::find(list.begin(), list.end(), sequence[k]) == list.end())
            return false;
    }
    return true;
}

bool contains(const std::vector<int>& longer, const std::vector<int>& shorter)
{
    // The shorter sequence must appear as an unbroken run: 1, 2, 3 contains 2, 3 but not 1, 3.
    return std::search(longer.begin(), longer.end(), shorter.begin(), shorter.end()) != longer.end();
}

} // namespace

std::vector<DutyName> engineDuties(CoScheduleInterface* service)
{
    std::vector<DutyName> out;
    CoDuties* duties = nullptr;
    if (!service || !service->GetDuties(&duties, 1) || !duties)
        return out;
    for (int i = 0; i < duties->GetCount(); ++i) {
        const auto* duty = static_cast<const CoDuty*>(duties->GetItem(i));
        // Read as signed, the value is negative exactly when its highest bit is set, so this tests
        // that one bit.
        if (duty && duty->GetIsUse() && std::int32_t(duty->GetShiftClasses()) < 0)
            out.push_back({duty->GetID(), duty->GetName()});
    }
    return out;
}

PairTable pairsInRoster(CoScheduleInterface* service, const std::vector<DutyName>& duties)
{
    const std::size_t n = duties.size();
    PairTable pairs(n, std::vector<int>(n, 0));
    // The order counts, so a before b and b before a are separate entries, and a duty followed by
    // itself is tested too.
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b)
            pairs[a][b] = occurs(service, {duties[a].id, duties[b].id}) ? 1 : 0;
    return pairs;
}

QString pairsText(const std::vector<DutyName>& duties, const PairTable& pairs)
{
    QString text = firstLine();
    bool any = false;
    for (std::size_t a = 0; a < duties.size(); ++a) {
        for (std::size_t b = 0; b < duties.size(); ++b) {
            if (pairs[a][b])
                continue;
            if (any)
                text += QStringLiteral("、");
            text += duties[a].name + QStringLiteral("と") + duties[b].name;
            any = true;
        }
    }
    // When no pair is missing, the heading line stands alone without the closing mark.
    return any ? text + QStringLiteral("。") : text;
}

QString triplesText(CoScheduleInterface* service, const std::vector<DutyName>& duties, const PairTable& pairs)
{
    QString text = firstLine();
    bool any = false;
    const std::size_t n = duties.size();
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = 0; b < n; ++b) {
            for (std::size_t c = 0; c < n; ++c) {
                // A triple holding a pair that never occurs is forbidden by the pair already.
                if (!pairs[a][b] || !pairs[b][c])
                    continue;
                if (occurs(service, {duties[a].id, duties[b].id, duties[c].id}))
                    continue;
                if (any)
                    text += QStringLiteral("、\r\n");
                text += duties[a].name + QStringLiteral("と") + duties[b].name + QStringLiteral("と") +
                        duties[c].name;
                any = true;
            }
        }
    }
    return any ? text + QStringLiteral("。") : text;
}

bool intervalPattern(CoScheduleInterface* service, const FiveDutyLists& lists)
{
    const int length = lists.length();
    CoDuties* duties = nullptr;
    // Below three positions there is nothing between the first and the last, so the sequence
    // cannot describe an interval.
    if (length < 3 || !service || !service->GetDuties(&duties, 0) || !duties)
        return false;
    enum class Kind { Night, Other, Neither };
    const auto kindOf = [&](const FiveDutyLists::List& list) {
        bool night = false, other = false;
        for (const std::int32_t id : list) {
            const auto* duty = static_cast<const CoDuty*>(duties->GetByID(id));
            if (!duty)
                continue;
            (duty->GetShiftClasses() & CoDuty::ShiftNight ? night : other) = true;
        }
        // A list that mixes both kinds, is empty or holds only unknown ids becomes Neither, and
        // one such list makes the whole pattern fail.
        return night && !other ? Kind::Night : other && !night ? Kind::Other : Kind::Neither;
    };
    if (kindOf(lists.list(0)) != Kind::Night || kindOf(lists.list(length - 1)) != Kind::Night)
        return false;
    for (int k = 1; k < length - 1; ++k)
        if (kindOf(lists.list(k)) != Kind::Other)
            return false;
    return true;
}

QString proposalInfo(unsigned flags)
{
    // The tests run by priority and the first hit wins. A row flagged with both Interval and
    // Reconsider shows the text for Reconsider; a new row with no other flag shows nothing.
    if (flags & Proposal::UnknownDuty)
        return QStringLiteral("存在しない勤務が含まれています");
    if (flags & Proposal::Reconsider)
        return QStringLiteral("再考の余地があります");
    if (flags & Proposal::Interval)
        return QStringLiteral("勤務間隔で設定します");
    if (!(flags & Proposal::New))
        return QStringLiteral("既存の条件");
    return QString();
}

const FiveDutyLists& listsOf(const seqext::Record& row)
{
    // The cast relies on the page's rows holding only items of this kind.
    return static_cast<const ForbiddenPatternItem&>(*row.item).lists();
}

namespace {

struct Candidate
{
    std::vector<int> duties;
    int count = 0;
    bool covered = false;
    bool subsumed = false;
};

void count(CoScheduleInterface* service, std::vector<Candidate>& candidates)
{
    for (const std::vector<int>& row : seqext::periodRows(service)) {
        for (Candidate& c : candidates) {
            const std::size_t length = c.duties.size();
            // Overlapping hits count separately: three equal duties in a row hold the pair of that
            // duty twice. Adding the length to d, instead of subtracting it from the size, avoids
            // unsigned wraparound for short rows.
            for (std::size_t d = 0; d + length <= row.size(); ++d)
                if (std::equal(c.duties.begin(), c.duties.end(), row.begin() + std::ptrdiff_t(d)))
                    ++c.count;
        }
    }
}

} // namespace

void analyse(seqext::Records& records, const std::vector<int>& chosen)
{
    CoScheduleInterface* service = records.service();
    records.restart(~0u);

    // Pairs must come before triples, because the later search for subsumed candidates looks only
    // forward. Three chosen duties give 9 pairs and 27 triples, so the work grows with the cube of
    // the choice.
    std::vector<Candidate> candidates;
    for (const int a : chosen)
        for (const int b : chosen)
            candidates.push_back({{a, b}});
    for (const int a : chosen)
        for (const int b : chosen)
            for (const int c : chosen)
                candidates.push_back({{a, b, c}});
    count(service, candidates);

    for (Candidate& c : candidates) {
        for (seqext::Record& row : records.rows()) {
            if (matches(listsOf(row), c.duties)) {
                // A row whose lists hold several duties sums the hits of each candidate it
                // matches. This runs before proposals are added, so new rows do not mark their own
                // candidates as covered.
                row.count += c.count;
                c.covered = true;
            }
        }
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // Only a sequence that never occurs makes longer ones redundant: if 1, 2 is missing,
        // forbidding it also rules out 1, 2, 5. A pair found even once leaves its triples as
        // candidates.
        if (candidates[i].count != 0)
            continue;
        for (std::size_t j = i + 1; j < candidates.size(); ++j) {
            Candidate& later = candidates[j];
            if (later.count == 0 && later.duties.size() > candidates[i].duties.size() &&
                contains(later.duties, candidates[i].duties))
                later.subsumed = true;
        }
    }
    for (const Candidate& c : candidates) {
        if (c.count > kMostOccurrences || c.covered || c.subsumed)
            continue;
        CoItemPtr<CoConditionItem> made(new ForbiddenPatternItem(service));
        auto& item = static_cast<ForbiddenPatternItem&>(*made);
        for (std::size_t k = 0; k < c.duties.size(); ++k)
            item.SetList(int(k), {c.duties[k]});
        item.BuildTexts();
        // The test reads the item's lists, so it has to follow SetList. Leaving here lets the
        // owning pointer discard the item before it reaches the records.
        if (intervalPattern(service, item.lists()))
            continue;
        if (c.count > 0) {
            // The roster has it already: proposed gently and left out.
            item.SetLevel(1);
            item.SetIsUse(0);
        }
        records.add(std::move(made));
        // The count goes to the last row, which must be the one just added; nothing may be
        // inserted between these two lines.
        records.rows().back().count = c.count;
    }
    for (seqext::Record& row : records.rows()) {
        if (intervalPattern(service, listsOf(row))) {
            row.item->SetIsUse(0);
            row.flags |= Proposal::Interval;
        }
        if (!row.isNew()) {
            // Clearing the flag first keeps an old mark from surviving a new analysis. Only an
            // existing row at level 0 that the roster already breaks gets it again.
            row.flags &= ~unsigned(Proposal::Reconsider);
            if (row.count > 0 && row.item->GetLevel() == 0)
                row.flags |= Proposal::Reconsider;
        }
    }
}

} // namespace forbidden
