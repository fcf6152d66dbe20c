/*
 * Checks the days between duties twice over: for the calculation on prepared tables, and for the
 * warning report on the owner's roster. Prepare has to run before countRow, EvaluateChange and
 * restrictRow, as it turns the duty ids into flags by duty index; list needs no tables and
 * compares the ids directly. Both counts take their verdict from intervalscan, while restrictRow
 * restates the same rules as bans on single cells, so a change to the walk has to be carried over
 * there by hand.
 */
#include "plugins/conditions/Sorvil/DutyIntervalItem.h"

#include "core/interfaces/CalcRecords.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CalcHelpers.h"
#include "core/model/CoItemFields.h"
#include "core/model/CoWarning.h"
#include "plugins/conditions/Sorvil/IntervalScan.h"
#include "plugins/conditions/common/ConditionWarning.h"
#include "plugins/conditions/common/DutyLists.h"
#include "plugins/conditions/common/HeadcountReport.h"

#include <QStringList>

#include <algorithm>

namespace {

// Ids 0 to 2 never count as a listed duty: the listing reads them as no duty.
constexpr int kLastUnlistedDutyId = 2;

// Keeps the tables in step with list(), which reads such days as empty: {1, 7, 9} becomes {7, 9}.
DutyIntervalItem::Ids listedIds(const DutyIntervalItem::Ids& ids)
{
    DutyIntervalItem::Ids out;
    std::copy_if(ids.begin(), ids.end(), std::back_inserter(out),
                 [](std::int32_t id) { return id > kLastUnlistedDutyId; });
    return out;
}

bool contains(const DutyIntervalItem::Ids& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// An empty list would still give an empty Duty tag, so BuildName tests for that first.
QString joined(const DutyIntervalItem::Ids& ids)
{
    QStringList out;
    for (const std::int32_t id : ids)
        out << QString::number(id);
    return QStringLiteral("<Duty>") + out.join(QStringLiteral(",")) + QStringLiteral("</Duty>");
}

} // namespace

DutyIntervalItem::DutyIntervalItem(CoScheduleInterface* owner) : SequenceItemOf(owner)
{
    m_name = QStringLiteral("新しい勤務間隔");
}

DutyIntervalItem::~DutyIntervalItem() = default;

// The flag tables are left out: a copy has to go through Prepare before it can count or restrict.
void DutyIntervalItem::Assign(const DutyIntervalItem& source)
{
    m_from = source.m_from;
    m_to = source.m_to;
    m_width = source.m_width;
    CopyConditionFields(source);
}

BOOL DutyIntervalItem::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    coitem::exchangeIntList(archive, u"DutyList1", m_from);
    coitem::exchangeIntList(archive, u"DutyList2", m_to);
    coitem::exchangeIntValue(archive, u"DutyWidth", m_width);
    return CoConditionItem::Serialize(archive);
}

BOOL DutyIntervalItem::SetFromDuties(const Ids& duties)
{
    return coitem::setField(this, m_from, duties);
}

BOOL DutyIntervalItem::SetToDuties(const Ids& duties)
{
    return coitem::setField(this, m_to, duties);
}

BOOL DutyIntervalItem::SetDutyWidth(int width)
{
    return coitem::setField(this, m_width, width);
}

int DutyIntervalItem::GetDutyCount() const
{
    return int(m_from.size() + m_to.size());
}

// Runs through the from duties and then the to duties as one list: with {5, 6} and {7}, index 2
// gives 7. An index out of range gives 0; a duty of both lists turns up twice.
int DutyIntervalItem::GetDuty(int index) const
{
    if (index < 0 || index >= GetDutyCount())
        return 0;
    const std::size_t i = std::size_t(index);
    return i < m_from.size() ? m_from[i] : m_to[i - m_from.size()];
}

// A short interval has its to duty at most m_width days after its from duty, so the same reach
// serves in both directions.
int DutyIntervalItem::GetDaysBefore() const
{
    return m_width;
}

int DutyIntervalItem::GetDaysAfter() const
{
    return m_width;
}

BOOL DutyIntervalItem::Prepare(CalcContext* ctx)
{
    m_fromFlags = dutyIndexFlags(listedIds(m_from), m_engine, ctx->DutyCount);
    m_toFlags = dutyIndexFlags(listedIds(m_to), m_engine, ctx->DutyCount);
    m_kind.assign(m_fromFlags.size(), 0);
    m_anyFlags.assign(m_fromFlags.size(), 0);
    for (std::size_t d = 0; d < m_kind.size(); ++d) {
        // A duty of both lists gets both bits, 1 | 2 = 3, which the walk needs to check it first
        // and then open a new interval with it.
        m_kind[d] = (m_fromFlags[d] ? intervalscan::From : 0) | (m_toFlags[d] ? intervalscan::To : 0);
        m_anyFlags[d] = m_kind[d] != 0 ? 1 : 0;
    }
    prepareExclusions(ctx);
    return 1;
}

// Starting m_width columns early catches from duties before the period that are still too close to
// its first day: with width 2 and the period at column 10, one in column 8 leaves a single day
// before a to duty in 10, while one in column 7 leaves two and is kept.
int DutyIntervalItem::scanStart(const CalcContext* ctx) const
{
    return std::max(0, ctx->PeriodFirstColumn - m_width);
}

int DutyIntervalItem::countRow(const CalcContext* ctx, CalcWork* work) const
{
    const int n = ctx->ChangedRow;
    int* marks = work->Marks[n];
    if (ctx->WantMarks)
        std::fill_n(marks, ctx->ColumnCount, 0);
    int count = 0;
    const int* roster = ctx->Roster[n];
    intervalscan::walk(
        scanStart(ctx), ctx->LastColumn, [&](int c) { return kindAt(c, roster[c]); },
        [&](int c, int between) {
            const int missing = intervalscan::missing(between, m_width);
            if (missing == 0)
                return;
            count += missing;
            // The days between lead back from the to duty to its from duty: a to duty in column 7
            // after one free day marks 5 and 7, and adds 1 at width 2.
            if (ctx->WantMarks)
                marks[c - between - 1] = marks[c] = 1;
        });
    return count;
}

int DutyIntervalItem::Evaluate(CalcContext* ctx, CalcWork* work)
{
    return evaluateRows(ctx, work);
}

// The walk sees a duty only through its bits, so swapping two duties with equal bits cannot alter
// the count, nor can a change in an excluded row or column.
int DutyIntervalItem::EvaluateChange(CalcContext* ctx, CalcWork* work)
{
    // A duty of both lists differs from a duty of either one.
    if (m_rowExcluded[std::size_t(ctx->ChangedRow)] || m_columnExcluded[std::size_t(ctx->ChangedColumn)] ||
        m_kind[std::size_t(ctx->OldDuty)] == m_kind[std::size_t(ctx->NewDuty)])
        return CALC_UNCHANGED;
    return settleChangedRow(ctx, work);
}

BOOL DutyIntervalItem::Restrict(CalcContext* ctx)
{
    if (!restricts())
        return 1;
    for (int r = 0; r < ctx->StaffCount; ++r) {
        if (!m_rowExcluded[std::size_t(r)])
            restrictRow(ctx, r);
    }
    return 1;
}

void DutyIntervalItem::restrictRow(CalcContext* ctx, int r) const
{
    ForbiddenTable table(ctx);
    const int first = scanStart(ctx);
    const int last = ctx->LastColumn;
    const int width = m_width;
    const auto excluded = [&](int x) { return m_columnExcluded[std::size_t(x)] != 0; };
    // Whether the cell can only hold duties of the list (it counts as that kind of day).
    const auto only = [&](int x, const std::vector<int>& flags) {
        return !excluded(x) && !table.Any(r, x, flags.data(), 0, 0);
    };
    const auto noListed = [&](int x) { return excluded(x) || !table.Any(r, x, m_anyFlags.data(), 0, 1); };
    const auto canFrom = [&](int x) { return !excluded(x) && table.Any(r, x, m_fromFlags.data(), 0, 1); };

    // A from duty, then a day without listed duties: a to duty within the width is short until
    // another from duty could begin a new interval.
    for (int x = first; x + 2 <= last; ++x) {
        // The day after must be free of listed duties, as a to duty reached through an unbroken
        // run is not checked. With width 3 and x = 5, columns 7 and 8 lose their to duties; column
        // 9 would leave three days and is not touched.
        if (!only(x, m_fromFlags) || !noListed(x + 1))
            continue;
        // A to duty there is checked; a from duty there would begin a new interval.
        for (int y = x + 2; y <= std::min(x + width, last); ++y) {
            if (excluded(y))
                continue;
            // Asked before the ban, which may take away a duty of both lists and so change the
            // answer.
            const bool resets = canFrom(y);
            table.ForbidListed(r, y, m_toFlags.data());
            if (resets)
                break;
        }
    }
    // A to duty after a day without listed duties: no from duty within the width before it.
    for (int x = std::max(first + 2, ctx->PeriodFirstColumn); x <= last; ++x) {
        if (!only(x, m_toFlags) || !noListed(x - 1))
            continue;
        // At width 3 and x = 10 this reaches columns 8 and 7; a from duty in 6 would leave three
        // days between.
        for (int y = x - 2; y >= std::max(x - width, first); --y) {
            if (!excluded(y))
                table.ForbidListed(r, y, m_fromFlags.data());
        }
    }
    // A from and a to duty too close, with no day between that could begin a new interval: the
    // days between must keep the run of listed duties unbroken.
    for (int t = first; t <= last; ++t) {
        if (!only(t, m_toFlags))
            continue;
        for (int f = t - 1; f >= std::max(t - width, first); --f) {
            if (!canFrom(f))
                continue;
            if (f <= t - 2 && only(f, m_fromFlags)) {
                // At width 3 with f = 8 and t = 10, an unlisted column 9 would leave one day
                // between, so it has to hold a listed duty.
                for (int y = f + 1; y < t; ++y) {
                    if (!excluded(y))
                        table.ForbidUnlisted(r, y, m_anyFlags.data());
                }
            }
            // Only the nearest day that can hold a from duty is decided on. If it might hold
            // something else, nothing is certain, and looking further back would ignore that it
            // could begin the interval anew.
            break;
        }
    }
}

// Adds each warning at the allowed level and keeps its pointer, because whether it is permitted is
// known only after the person's whole row, and then the whole roster, has been counted.
DutyIntervalItem::Listing DutyIntervalItem::list(CoWarningItem* into)
{
    Listing result;
    if (!m_owner)
        return result;
    const int level = warningLevel();
    const int allowedLevel = m_isHint ? 4 : 3;
    // Reaches m_width days beyond both ends of the period so that intervals crossing an edge are
    // seen too.
    const int first = m_owner->GetPeriodInfo(SPQ_FIRST) - m_width;
    const int last = m_owner->GetPeriodInfo(SPQ_LAST) + m_width;
    int totalMild = 0;
    int totalSerious = 0;
    int checked = 0;
    std::vector<CoWarning*> all;
    const int positions = m_owner->GetStaffCount();
    for (int p = 0; p < positions; ++p) {
        const int id = m_owner->GetStaffId(p);
        if (id == 0 || GetStaffTarget(id) != TargetIncluded)
            continue;
        const std::size_t mine = all.size();
        int mild = 0;
        int serious = 0;
        const auto kind = [&](int d) {
            const int duty = m_owner->GetCellDuty(d, p);
            if (duty <= kLastUnlistedDutyId || !m_owner->MatchesWeekMask(d, m_weeks))
                return int(intervalscan::None);
            return (contains(m_from, duty) ? intervalscan::From : 0) | (contains(m_to, duty) ? intervalscan::To : 0);
        };
        intervalscan::walk(first, last, kind, [&](int d, int between) {
            ++checked;
            const int missing = intervalscan::missing(between, m_width);
            if (missing == 0)
                return;
            ++result.violated;
            // One missing day is mild and can be permitted, two or more are serious: width 3 with
            // one free day misses 2.
            ++(missing > 1 ? serious : mild);
            const int from = d - between - 1;
            CoWarning* warning = conditionwarning::add(
                into, allowedLevel,
                QStringLiteral("<Staff>%1</Staff>さん、<Date>%2</Date>から勤務間隔が%3日足りません").arg(id).arg(from).arg(missing),
                m_subName, CoWarning::TypeCells);
            for (int k = from; k <= d; ++k)
                conditionwarning::addPosition(warning, p, k);
            if (warning)
                all.push_back(warning);
        });
        if (serious > 0 || mild > m_staffPermit) {
            for (std::size_t w = mine; w < all.size(); ++w)
                all[w]->SetLevel(level);
            // The mild ones of a person already raised leave the roster's mild total, so they do
            // not use up m_totalPermit.
            serious += mild;
            mild = 0;
        }
        totalMild += mild;
        totalSerious += serious;
    }
    if (totalMild > m_totalPermit && into) {
        if (m_totalPermit != 0) {
            conditionwarning::add(into, level,
                                  totalSerious > 0
                                      ? QStringLiteral("許容できない（設定より２日以上間隔が短い）エラーが存在しました")
                                      : QStringLiteral("エラーの数が全体の許容回数をこえました"),
                                  m_subName, 0);
        }
        // Beyond the total permit every warning in the item is raised, also those within their
        // person's permit.
        for (int w = 0; w < into->GetCount(); ++w)
            static_cast<CoWarning*>(into->GetItem(w))->SetLevel(level);
    }
    result.warnings = into ? into->GetCount() : 0;
    result.kept = checked - result.violated;
    return result;
}

// Gives the number of warnings, the overall one included, not of missing days; without a warning
// item nothing is listed and the result is 0.
int DutyIntervalItem::CountViolations(CoWarningSet* warnings)
{
    CoWarningItem* into = HeadcountReport::addWarningItem(*this, warnings);
    return into ? list(into).warnings : 0;
}

void DutyIntervalItem::BuildName()
{
    QString name;
    if (!m_from.empty())
        name += joined(m_from) + (m_to.empty() ? QString() : QStringLiteral("と"));
    if (!m_to.empty())
        name += joined(m_to);
    SetName(name + QStringLiteral("の間隔を %1日あける").arg(m_width));
}
