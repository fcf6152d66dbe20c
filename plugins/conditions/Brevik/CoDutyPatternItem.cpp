/*
 * Tests whether consecutive days of a person follow a pattern of up to five duty lists, slid as a
 * window over the days. Each link between neighbouring positions asks for the next day, the
 * previous day or both, or is a precondition that decides whether the window counts at all.
 * Prepare derives the flags, window limits and shut windows, so it has to run before scoring and
 * Restrict. list applies the same rules to the owner's schedule, without Prepare, for warnings and
 * advice; a change to a link rule therefore concerns forwardBroken, backwardBroken, restrictRow
 * and list together.
 */
#include "plugins/conditions/Brevik/CoDutyPatternItem.h"

#include "core/interfaces/CalcRecords.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CalcHelpers.h"
#include "core/model/CoItemFields.h"
#include "core/model/CoWarning.h"
#include "plugins/conditions/common/ConditionWarning.h"
#include "plugins/conditions/common/HeadcountReport.h"

#include <QStringList>

#include <algorithm>

namespace {
// The names the links are stored under, in the order of m_check; a renamed entry no longer matches
// items stored before.
const char16_t* const kCheckNames[CoDutyPatternItem::kLinks] = {u"Check1", u"Check2", u"Check3", u"Check4"};

// Results of one test of the listing.
enum Result { Kept = 1, Broken = 2, NotApplicable = 3 };
} // namespace

CoDutyPatternItem::CoDutyPatternItem(CoScheduleInterface* owner) : SequenceItemOf(owner)
{
    m_name = QStringLiteral("新しい勤務パターン");
}

CoDutyPatternItem::~CoDutyPatternItem() = default;

// A new field of the pattern belongs here as well as in Serialize, or copies would lose it.
void CoDutyPatternItem::Assign(const CoDutyPatternItem& source)
{
    m_lists = source.m_lists;
    m_check = source.m_check;
    CopyConditionFields(source);
}

BOOL CoDutyPatternItem::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    m_lists.exchange(archive);
    for (int k = 0; k < kLinks; ++k)
        coitem::exchangeIntValue(archive, kCheckNames[k], m_check[std::size_t(k)]);
    return CoConditionItem::Serialize(archive);
}

// An index outside the five lists is refused with 0. An equal list returns 1 too, but leaves the
// modified flag alone.
BOOL CoDutyPatternItem::SetList(int k, const FiveDutyLists::List& duties)
{
    if (k < 0 || k >= FiveDutyLists::kLists)
        return 0;
    if (m_lists.list(k) != duties) {
        m_lists.setList(k, duties);
        SetModified(1);
    }
    return 1;
}

BOOL CoDutyPatternItem::SetCheck(int k, int kind)
{
    if (k < 0 || k >= kLinks)
        return 0;
    return coitem::setField(this, m_check[std::size_t(k)], kind);
}

int CoDutyPatternItem::GetDutyCount() const
{
    return m_lists.dutyCount();
}

int CoDutyPatternItem::GetDuty(int index) const
{
    return m_lists.duty(index);
}

int CoDutyPatternItem::GetDaysBefore() const
{
    // One day more than the pattern, for the look-back of the second-day reading.
    return m_lists.length();
}

// A window of three positions reaches 2 days beyond its first; the lower bound keeps an empty
// pattern from asking for -1.
int CoDutyPatternItem::GetDaysAfter() const
{
    return std::max(0, m_lists.length() - 1);
}

int CoDutyPatternItem::GetWorkSize(int rows, int columns, int) const
{
    return windowBytes(rows, columns);
}

// The order matters: the window limits need m_length, the shut windows need the excluded columns
// and m_walked. With three positions, PeriodFirstColumn 3 and LastColumn 33, windows start from 1
// to 30: the first one ends on column 3, and the last covers 30 to 32 and leaves 33 for the look
// ahead.
BOOL CoDutyPatternItem::Prepare(CalcContext* ctx)
{
    m_length = m_lists.length();
    // The run may hold fewer days before the period than the pattern looks back.
    m_firstStart = std::max(0, ctx->PeriodFirstColumn - m_length + 1);
    // The backward reading looks one day past the window.
    m_lastStart = ctx->LastColumn - m_length;
    m_flags.build(m_lists, m_engine, ctx->DutyCount);
    prepareExclusions(ctx);
    m_walked = walkedLinks();
    m_preconditions.clear();
    for (int k = 0; k < m_walked; ++k) {
        if (m_check[std::size_t(k)] == Precondition)
            m_preconditions.push_back(k);
    }
    // Indexed by start column from 0, so the entries below m_firstStart are unused. A window is
    // shut if one of its m_walked + 1 walked days is excluded; an excluded day behind those skips
    // just the links that touch it.
    m_windowShut.assign(std::size_t(std::max(0, m_lastStart + 1)), 0);
    for (int s = m_firstStart; s <= m_lastStart && m_walked > 0; ++s) {
        const auto walked = m_columnExcluded.begin() + s;
        m_windowShut[std::size_t(s)] = std::find(walked, walked + m_walked + 1, 1) != walked + m_walked + 1;
    }
    return 1;
}

// Precondition links are walked up to the first link of another kind behind them; a window is
// looked at only when their days hold their positions and no walked day is left out.
int CoDutyPatternItem::walkedLinks() const
{
    // Kinds precondition, precondition, forward give 2, so days s to s + 2 must be usable. A
    // forward link followed by a precondition gives 2 as well, because links in front of the group
    // are walked too. Without a precondition all links are walked.
    bool grouped = false;
    for (int k = 0; k + 1 < m_length; ++k) {
        const int kind = m_check[std::size_t(k)];
        if (grouped && kind != Precondition)
            return k;
        grouped = grouped || kind == Precondition;
    }
    return std::max(0, m_length - 1);
}

bool CoDutyPatternItem::windowOpen(const int* row, int s) const
{
    if (m_windowShut[std::size_t(s)])
        return false;
    // Both days of each precondition link must hold their positions; an empty day does so only if
    // the flags list duty 0.
    for (const int k : m_preconditions) {
        if (!m_flags.at(k, row[s + k]) || !m_flags.at(k + 1, row[s + k + 1]))
            return false;
    }
    return true;
}

// A day of position k followed by a filled day outside position k + 1, unless the day can be
// read as the second day of a pattern that started the day before (an empty day before counts).
bool CoDutyPatternItem::forwardBroken(const int* row, int k, int c0) const
{
    const int c1 = c0 + 1;
    if (!m_flags.at(k, row[c0]) || m_flags.at(k + 1, row[c1]) || row[c1] == 0)
        return false;
    // Example with lists {1, 2} and {2, 3} and days 1, 2, 5: the 2 is in the first list and 5 is
    // not in the second, yet the 2 already completes the pattern begun by the 1, so nothing is
    // broken.
    const int b = c0 - 1;
    const bool secondDay = b >= 0 && !excluded(b) && (row[b] == 0 || m_flags.at(k, row[b])) &&
                           m_flags.at(k + 1, row[c0]);
    return !secondDay;
}

bool CoDutyPatternItem::backwardBroken(const int* row, int k, int c0) const
{
    const int c1 = c0 + 1;
    if (!m_flags.at(k + 1, row[c1]) || m_flags.at(k, row[c0]) || row[c0] == 0)
        return false;
    // The mirror image: the day at c1 may be the first day of a pattern that goes on at a, one day
    // behind the pair. For the last link that is the day after the window, which m_lastStart keeps
    // within the columns.
    const int a = c1 + 1;
    const bool firstDay = a < int(m_columnExcluded.size()) && !excluded(a) &&
                          (row[a] == 0 || m_flags.at(k + 1, row[a])) && m_flags.at(k, row[c1]);
    return !firstDay;
}

// Judges all links of one window. previous holds one bit per link from the window before, carry
// the bits for the next one, and marks one bit per day of the window.
SequenceItem::WindowResult CoDutyPatternItem::window(const int* row, int s, unsigned previous) const
{
    WindowResult result;
    if (!windowOpen(row, s))
        return result;
    for (int k = 0; k + 1 < m_length; ++k) {
        const int c0 = s + k;
        if (excluded(c0) || excluded(c0 + 1))
            continue;
        const int kind = m_check[std::size_t(k)];
        // The two directions cannot both break on one link: forward needs the second day outside
        // its position, backward needs it inside. Skipping the second test therefore loses no
        // carry.
        bool broken = (kind & Forward) && forwardBroken(row, k, c0);
        if (!broken && (kind & Backward) && backwardBroken(row, k, c0)) {
            broken = true;
            // Example with list {1} on both sides and days 5, 1, 5: the first window breaks
            // backward at the 1 and sets the bit, the next breaks forward at the same 1. It is
            // marked again but counted once.
            if (kind == Both)
                result.carry |= 1u << k;
        }
        if (!broken)
            continue;
        // One unbroken run of a two-way link counts once.
        if (!(kind == Both && (previous & (1u << k))))
            ++result.counted;
        // Two neighbouring bits, for the days at k and k + 1.
        result.marks |= 3u << k;
    }
    return result;
}

SequenceItem::WindowSpan CoDutyPatternItem::windows(int column) const
{
    // A window reads the day before it and the day after it; what it counts also depends on
    // what the window before hands on, which reads the day before that one.
    WindowSpan span;
    // With three positions and column 10 this gives windows 7 to 12. Window 7 covers 7 to 9 and
    // looks ahead to 10; window 12 takes the carry of window 11, which looks back to 10. A
    // narrower span would leave stale counts after a change.
    span.first = column - m_length;
    span.last = column + 2;
    span.lowest = m_firstStart;
    span.highest = m_lastStart;
    span.cells = std::max(m_length, 1);
    span.carries = true;
    return span;
}

int CoDutyPatternItem::countRow(const CalcContext* ctx, CalcWork* work) const
{
    return countWindows(ctx, work, windows(0),
                        [this](const int* row, int s, unsigned carry) { return window(row, s, carry); });
}

int CoDutyPatternItem::Evaluate(CalcContext* ctx, CalcWork* work)
{
    return evaluateRows(ctx, work);
}

// Returns early where the change cannot alter a window; otherwise the windows that can see the
// column are settled again with the same function that countRow uses.
int CoDutyPatternItem::EvaluateChange(CalcContext* ctx, CalcWork* work)
{
    if (m_rowExcluded[std::size_t(ctx->ChangedRow)])
        return CALC_UNCHANGED;
    // A left-out day is never read; windows that start earlier still read the changed day,
    // whatever lies behind it.
    if (m_columnExcluded[std::size_t(ctx->ChangedColumn)])
        return CALC_UNCHANGED;
    // An empty day is read too: it is accepted where a listed duty would be required.
    const auto matters = [this](int duty) { return duty == 0 || m_flags.anyAt(duty); };
    // Two filled duties that stand in none of the lists read alike, so changing 7 to 8 is skipped
    // if neither is listed. Changing 7 to empty is not, since an empty neighbour lifts a break.
    if (!matters(ctx->OldDuty) && !matters(ctx->NewDuty))
        return CALC_UNCHANGED;
    return settleChangedWindows(ctx, work, windows(ctx->ChangedColumn),
                                [this](const int* row, int s, unsigned carry) { return window(row, s, carry); });
}

// Uses the limits and flags from Prepare. Fewer than two positions have no link, so there is
// nothing to narrow.
BOOL CoDutyPatternItem::Restrict(CalcContext* ctx)
{
    if (!restricts() || m_length < 2)
        return 1;
    for (int r = 0; r < ctx->StaffCount; ++r) {
        if (m_rowExcluded[std::size_t(r)])
            continue;
        for (int s = m_firstStart; s <= m_lastStart; ++s)
            restrictRow(ctx, r, s);
    }
    return 1;
}

// Narrows the cells of one window so that none of its links can break, wherever every roster
// the table still allows would break it; the window only when its precondition is certain.
void CoDutyPatternItem::restrictRow(CalcContext* ctx, int r, int s) const
{
    ForbiddenTable table(ctx);
    // only asks whether the day is certain to hold position k, allows whether it still can. Cells
    // are narrowed on certainty, while a mere possibility of an excuse holds the narrowing back.
    const auto only = [&](int x, int k) { return table.Any(r, x, m_flags.position(k), 0, 0) == 0; };
    const auto allows = [&](int x, int k) { return table.Any(r, x, m_flags.position(k), 0, 1) != 0; };
    // Days off the ward and empty days before the period can only stay empty.
    const auto mayBeEmpty = [&](int x) { return ctx->Forbidden[r][x][0] == 0; };
    // Only a duty in both positions can be read as the second or first day of a shifted pattern.
    // Duty 0 is left out because it means an empty day.
    const auto shared = [&](int k) {
        for (int d = 1; d < ctx->DutyCount; ++d) {
            if (m_flags.at(k, d) && m_flags.at(k + 1, d))
                return true;
        }
        return false;
    };
    if (m_windowShut[std::size_t(s)])
        return;
    for (const int k : m_preconditions) {
        if (!only(s + k, k) || !only(s + k + 1, k + 1))
            return;
    }
    for (int k = 0; k + 1 < m_length; ++k) {
        const int c0 = s + k, c1 = c0 + 1;
        if (excluded(c0) || excluded(c1))
            continue;
        const int kind = m_check[std::size_t(k)];
        if (kind & Forward) {
            const int b = c0 - 1;
            // Takes the excuse of forwardBroken as met as soon as it is still possible, so no
            // roster that would count as kept is forbidden.
            const bool secondDay =
                b >= 0 && !excluded(b) && (allows(b, k) || mayBeEmpty(b)) && allows(c0, k + 1);
            // Example with lists {1} and {2}: once c0 can only be 1, c1 is held to 2. The allows
            // test matters: if 2 were already forbidden there, this step would take the remaining
            // duties away as well.
            if (only(c0, k) && allows(c1, k + 1) && !secondDay)
                table.ForbidUnlisted(r, c1, m_flags.position(k + 1));
            // The other way round: if c1 can be neither 2 nor empty, a 1 at c0 would be sure to
            // break, so it is forbidden. Days before the period are not narrowed by this step.
            if (!allows(c1, k + 1) && !mayBeEmpty(c1) && c0 >= ctx->PeriodFirstColumn && !shared(k))
                table.ForbidListed(r, c0, m_flags.position(k));
        }
        if (kind & Backward) {
            const int a = c1 + 1;
            const bool firstDay = a < ctx->ColumnCount && !excluded(a) && (allows(a, k + 1) || mayBeEmpty(a)) &&
                                  allows(c1, k);
            if (only(c1, k + 1) && allows(c0, k) && !firstDay)
                table.ForbidUnlisted(r, c0, m_flags.position(k));
            if (!allows(c0, k) && !mayBeEmpty(c0) && c0 >= ctx->PeriodFirstColumn && !shared(k))
                table.ForbidListed(r, c1, m_flags.position(k + 1));
        }
    }
}

// Counts kept and broken links and, if into is given, adds the warnings. Without an owner or with
// fewer than two positions the result is all zeros.
CoDutyPatternItem::Listing CoDutyPatternItem::list(CoWarningItem* into)
{
    Listing result;
    const int length = m_lists.length();
    if (!m_owner || length < 2)
        return result;
    const int level = warningLevel();
    const int first = m_owner->GetPeriodInfo(SPQ_FIRST);
    const int last = m_owner->GetPeriodInfo(SPQ_LAST);
    // Shared by reference with cell, so the loop over people below assigns it and must not declare
    // its own p.
    int p = 0;
    const auto inWeeks = [this](int day) { return m_owner->MatchesWeekMask(day, m_weeks) == 1; };
    const auto cell = [this, &p](int day) { return m_owner->GetCellDuty(day, p); };
    const auto in = [this](int duty, int k) {
        const FiveDutyLists::List& list = m_lists.list(k);
        return std::find(list.begin(), list.end(), duty) != list.end();
    };
    // Day x of position j with its neighbour in direction e.
    const auto test = [&](int x, int j, int e) {
        if (!inWeeks(x) || !in(cell(x), j))
            return NotApplicable;
        // A neighbour on a weekday outside the mask cannot be judged, and the link counts as kept
        // rather than broken.
        if (!inWeeks(x + e))
            return Kept;
        const int neighbour = cell(x + e);
        if (neighbour == 0 || in(neighbour, j + e))
            return Kept;
        // The day read as the second day of a pattern seen from the other side.
        const int other = cell(x - e);
        if (inWeeks(x - e) && (other == 0 || in(other, j)) && in(cell(x), j + e))
            return Kept;
        return Broken;
    };
    // Does the work of walkedLinks, m_windowShut and windowOpen on the schedule: every walked day
    // must match the week mask, and precondition days must hold their positions.
    const auto open = [&](int d) {
        bool grouped = false;
        for (int k = 0; k + 1 < length; ++k) {
            const int kind = m_check[std::size_t(k)];
            if (grouped && kind != Precondition)
                break;
            if (!inWeeks(d + k) || !inWeeks(d + k + 1))
                return false;
            if (kind == Precondition) {
                grouped = true;
                if (!in(cell(d + k), k) || !in(cell(d + k + 1), k + 1))
                    return false;
            }
        }
        return true;
    };
    const int positions = m_owner->GetStaffCount();
    for (p = 0; p < positions; ++p) {
        const int id = m_owner->GetStaffId(p);
        if (id == 0 || GetStaffTarget(id) != TargetIncluded)
            continue;
        // Remembers where this person's warnings begin, so the allowance below softens no one
        // else's.
        const int before = into ? into->GetCount() : 0;
        int mine = 0;
        // Starts anew for each person. Inside the loop it is cleared before open is asked, so a
        // closed window ends a two-way run.
        unsigned current = 0;
        for (int d = first - length + 1; d <= last + length - 1; ++d) {
            const unsigned previous = current;
            current = 0;
            if (!open(d))
                continue;
            for (int k = 0; k + 1 < length; ++k) {
                const int kind = m_check[std::size_t(k)];
                const int f = kind & Forward ? test(d + k, k, +1) : NotApplicable;
                const int b = kind & Backward ? test(d + k + 1, k + 1, -1) : NotApplicable;
                if (kind == Both && b == Broken)
                    current |= 1u << k;
                // A two-way link that holds in both directions adds one to kept, not two; a link
                // that applies in neither adds nothing.
                if (f != Broken && b != Broken) {
                    if (f == Kept || b == Kept)
                        ++result.kept;
                    continue;
                }
                if (kind == Both && (previous & (1u << k))) {
                    // The run goes on: its first warning takes the cells.
                    auto* warning = into && into->GetCount() > 0
                                        ? static_cast<CoWarning*>(into->GetItem(into->GetCount() - 1))
                                        : nullptr;
                    conditionwarning::addPosition(warning, p, d + k);
                    conditionwarning::addPosition(warning, p, d + k + 1);
                    continue;
                }
                ++result.violated;
                ++mine;
                CoWarning* warning = conditionwarning::add(
                    into, level,
                    QStringLiteral("<Staff>%1</Staff>さんの<Date>%2</Date>が指定のパターンになっていません").arg(id).arg(d + k),
                    m_subName, CoWarning::TypeCells);
                conditionwarning::addPosition(warning, p, d + k);
                conditionwarning::addPosition(warning, p, d + k + 1);
            }
        }
        // With m_staffPermit 2, a person with two breaks has the warnings set to level 3, or 4 for
        // a hint; a third break leaves them all at the full level.
        if (into && mine > 0 && mine <= m_staffPermit) {
            for (int w = before; w < into->GetCount(); ++w)
                static_cast<CoWarning*>(into->GetItem(w))->SetLevel(m_isHint ? 4 : 3);
        }
    }
    // Has to come after all people, since it overrides the softened levels. With 2 allowed each
    // and 5 in total, three people with two breaks make 6: one more warning is added and all seven
    // get the full level.
    if (into && result.violated > m_totalPermit) {
        if (m_totalPermit != 0)
            conditionwarning::add(into, level, QStringLiteral("エラーの数が全体の許容回数を超えました"), m_subName, 0);
        for (int w = 0; w < into->GetCount(); ++w)
            static_cast<CoWarning*>(into->GetItem(w))->SetLevel(level);
    }
    // Counts warnings, not breaks, so the line about the total is included.
    result.warnings = into ? into->GetCount() : 0;
    return result;
}

// Without a warning item nothing is listed and the result is 0.
int CoDutyPatternItem::CountViolations(CoWarningSet* warnings)
{
    CoWarningItem* into = HeadcountReport::addWarningItem(*this, warnings);
    return into ? list(into).warnings : 0;
}

// Builds the name from duty ids in Duty tags joined by link signs. Empty positions are left out,
// and a sign appears only if the next list is filled.
void CoDutyPatternItem::BuildTexts()
{
    QString name;
    for (int k = 0; k < FiveDutyLists::kLists; ++k) {
        const FiveDutyLists::List& list = m_lists.list(k);
        if (list.empty())
            continue;
        QStringList ids;
        for (const std::int32_t id : list)
            ids << QString::number(id);
        name += QStringLiteral("<Duty>") + ids.join(QStringLiteral(",")) + QStringLiteral("</Duty>");
        if (k + 1 < FiveDutyLists::kLists && !m_lists.list(k + 1).empty()) {
            const int kind = m_check[std::size_t(k)];
            // Tested before the single directions because it contains both their bits and would
            // otherwise show as forward.
            if (kind == Both)
                name += QStringLiteral("＝");
            else if (kind & Forward)
                name += QStringLiteral("→");
            else if (kind & Backward)
                name += QStringLiteral("←");
            else if (kind & Precondition)
                name += QStringLiteral("－");
            else
                name += QStringLiteral("？");
        }
    }
    SetName(name + QStringLiteral("のパターンとする"));
    SetMemo(allowanceMemo());
}
