/*
 * Counts pairs of consecutive days off per staff row and scores how far a row falls short of the
 * pairs, weekend pairs and free pairs the settings require. Prepare turns the settings into lookup
 * tables; Evaluate counts whole rows and keeps the counts in the work area; EvaluateChange moves
 * those counts around one altered cell, so it needs both to have run. The listing takes another
 * path: forEachCounted reads the schedule service by day and feeds list and lowestPairs. Both
 * paths count through HolidayTally, each with its own day reader, so the rules for a pair exist
 * once.
 */
#include "plugins/conditions/Holidays/ConsecutiveHolidaysItem.h"

#include "core/interfaces/CalcRecords.h"
#include "core/interfaces/CoEngine.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoItemFields.h"
#include "core/model/CoRosterCell.h"
#include "core/model/CoWarning.h"
#include "plugins/conditions/Holidays/HolidayTally.h"
#include "plugins/conditions/common/ConditionWarning.h"
#include "plugins/conditions/common/HeadcountReport.h"
#include "plugins/conditions/common/ScratchRecords.h"

#include <algorithm>

namespace {

bool contains(const std::vector<std::int32_t>& list, int id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

constexpr int kSaturday = 6;

} // namespace

// A staff row of the run as the tally reads it: as the roster holds it, or with one column's duty
// taken as another (the row before a change).
class ConsecutiveHolidaysItem::RunDays
{
  public:
    // Keeps a pointer into the run's roster, not a copy, so it reads the row as it stands and must
    // not outlive the context.
    RunDays(const ConsecutiveHolidaysItem& item, const CalcContext* ctx, int row, int column = -1,
            int duty = 0)
        : m_item(item), m_row(ctx->Roster[row]), m_columns(ctx->ColumnCount), m_column(column), m_duty(duty)
    {
    }
    bool off(int j) const { return flag(m_item.m_off, j); }
    bool before(int j) const { return flag(m_item.m_before, j); }
    bool after(int j) const { return flag(m_item.m_after, j); }
    bool saturday(int j) const { return j >= 0 && j < m_columns && m_item.m_saturday[std::size_t(j)]; }

  private:
    bool flag(const std::vector<int>& flags, int j) const
    {
        // The range test has to come first: the scans also ask for days beside a pair, such as j -
        // 1 at column 0, and those read as unflagged instead of indexing outside the row.
        return j >= 0 && j < m_columns && flags[std::size_t(j == m_column ? m_duty : m_row[j])] != 0;
    }
    const ConsecutiveHolidaysItem& m_item;
    const int* m_row;
    int m_columns;
    int m_column;
    int m_duty;
};

ConsecutiveHolidaysItem::ConsecutiveHolidaysItem(CoScheduleInterface* owner) : SequenceItemOf(owner)
{
    m_name = QStringLiteral("新しい連休条件");
}

ConsecutiveHolidaysItem::~ConsecutiveHolidaysItem() = default;

void ConsecutiveHolidaysItem::Assign(const ConsecutiveHolidaysItem& source)
{
    m_settings = source.m_settings;
    CopyConditionFields(source);
}

BOOL ConsecutiveHolidaysItem::SetSettings(const Settings& settings)
{
    return coitem::setField(this, m_settings, settings);
}

BOOL ConsecutiveHolidaysItem::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    Settings& s = m_settings;
    coitem::exchangeIntList(archive, u"Duty", s.duty);
    coitem::exchangeIntValue(archive, u"HolidaysCount", s.holidaysCount);
    coitem::exchangeIntValue(archive, u"WeekEndHolidays", s.weekEndHolidays);
    coitem::exchangeIntValue(archive, u"WeekEndHolidaysCount", s.weekEndHolidaysCount);
    coitem::exchangeIntList(archive, u"ForbidDuty1", s.forbidDuty1);
    coitem::exchangeIntList(archive, u"ForbidDuty2", s.forbidDuty2);
    coitem::exchangeIntValue(archive, u"FreeHolidayCount", s.freeHolidayCount);
    coitem::exchangeIntValue(archive, u"CountBorder", s.countBorder);
    coitem::exchangeIntValue(archive, u"Decentralize", s.decentralize);
    return CoConditionItem::Serialize(archive);
}

int ConsecutiveHolidaysItem::GetDaysBefore() const
{
    return m_settings.countBorder ? 1 : 0;
}

int ConsecutiveHolidaysItem::GetDaysAfter() const
{
    return 0;
}

BOOL ConsecutiveHolidaysItem::Prepare(CalcContext* ctx)
{
    const std::size_t duties = std::size_t(ctx->DutyCount);
    // Turns duty ids into flags by the run's duty index, so that a cell is tested with one lookup.
    // An id without an index in range is dropped, and one listed twice sets the same flag.
    const auto flags = [&](const Ids& ids) {
        std::vector<int> out(duties, 0);
        for (const std::int32_t id : ids) {
            const int index = m_engine ? m_engine->GetDutyIndex(id) : -1;
            if (index >= 0 && index < int(duties))
                out[std::size_t(index)] = 1;
        }
        return out;
    };
    m_off = flags(m_settings.duty);
    // An empty cell is a day off, as the listing reads a cell without a duty.
    if (!m_off.empty())
        m_off[0] = 1;
    m_before = flags(m_settings.forbidDuty1);
    m_after = flags(m_settings.forbidDuty2);
    m_saturday.assign(std::size_t(ctx->ColumnCount), 0);
    for (int c = 0; c < ctx->ColumnCount; ++c) {
        const CoCalendarDay* day = m_owner ? m_owner->GetDay(ctx->FirstDay + c) : nullptr;
        m_saturday[std::size_t(c)] = day && day->GetWeekday() == kSaturday ? 1 : 0;
    }
    Requirement required;
    required.pairs = m_settings.holidaysCount;
    // A requirement left at -1 is neither counted nor checked later. The weekend one needs both
    // its switch and a count other than 0.
    if (m_settings.weekEndHolidays && m_settings.weekEndHolidaysCount != 0)
        required.weekend = m_settings.weekEndHolidaysCount;
    if (m_settings.freeHolidayCount != 0)
        required.free = m_settings.freeHolidayCount;
    m_required.assign(std::size_t(ctx->StaffCount), Requirement{});
    if (m_allStaffs) {
        std::fill(m_required.begin(), m_required.end(), required);
    } else if (m_engine) {
        for (const std::int32_t id : m_staff) {
            const int row = m_engine->GetStaffIndex(id);
            if (row >= 0 && row < ctx->StaffCount)
                m_required[std::size_t(row)] = required;
        }
    }
    // The evaluation skips rows by this flag. Requiring 0 pairs does not exclude a row, which can
    // still miss its weekend or free pairs.
    m_rowExcluded.assign(std::size_t(ctx->StaffCount), 0);
    for (int r = 0; r < ctx->StaffCount; ++r)
        m_rowExcluded[std::size_t(r)] = m_required[std::size_t(r)].pairs < 0 ? 1 : 0;
    return 1;
}

int ConsecutiveHolidaysItem::GetWorkSize(int rows, int, int) const
{
    return ScratchRecords<RowPairs>::bytes(rows);
}

int ConsecutiveHolidaysItem::firstStart(const CalcContext* ctx) const
{
    // With the border day counted and the period at column 1, the scan starts at column 0. The
    // maximum covers a run without a column before the period.
    return std::max(0, ctx->PeriodFirstColumn - (m_settings.countBorder ? 1 : 0));
}

int ConsecutiveHolidaysItem::violations(const CalcContext* ctx, const RunDays& days, const Requirement& need,
                                        const RowPairs& counted) const
{
    // A surplus does not offset a shortfall elsewhere: needing 3 pairs, 1 weekend and 2 free, a
    // row with 4, 0 and 1 gives 0 + 1 + 1 = 2.
    int v = std::max(0, need.pairs - counted.pairs);
    if (need.weekend >= 0)
        v += std::max(0, need.weekend - counted.weekend);
    if (need.free >= 0)
        v += std::max(0, need.free - counted.free);
    if (v == 0 && spreads(need))
        v = HolidayTally::halvesWithoutPair(days, firstStart(ctx), ctx->PeriodFirstColumn,
                                            ctx->PeriodLastColumn);
    return v;
}

void ConsecutiveHolidaysItem::markCells(const CalcContext* ctx, CalcWork* work, const RunDays& days,
                                        const Requirement& need, int from, int to) const
{
    from = std::max(from, 0);
    to = std::min(to, ctx->ColumnCount - 1);
    // The row comes from ctx->ChangedRow, not from a parameter, so Evaluate has to set that field
    // before it calls.
    int* marks = work->Marks[ctx->ChangedRow];
    std::fill(marks + from, marks + to + 1, 0);
    const auto mark = [&](int j) {
        if (j >= from && j <= to)
            marks[j] = 1;
    };
    // A pair starting at j marks from j - 1 to j + 2.
    const int last = std::min(ctx->PeriodLastColumn - 1, to + 1);
    // Seen from the cells, starts from - 2 to to + 1 can reach the range: with from = to = 5, the
    // start at 3 reaches 5 as j + 2 and the start at 6 as j - 1. Starts outside the counted days
    // are left out.
    for (int j = std::max(firstStart(ctx), from - 2); j <= last; ++j) {
        if (days.off(j) && !days.off(j - 1) && !days.off(j + 1)) {
            mark(j - 1);
            mark(j);
            mark(j + 1);
        }
        if (need.weekend >= 0 && days.saturday(j) && !(days.off(j) && days.off(j + 1))) {
            if (!days.off(j))
                mark(j);
            if (!days.off(j + 1))
                mark(j + 1);
        }
        // A pair that is off but not free marks the neighbouring duty that spoils it. This depends
        // on free pairs being required, not on the row being short of them.
        if (need.free >= 0 && days.off(j) && days.off(j + 1)) {
            if (days.before(j - 1))
                mark(j - 1);
            if (days.after(j + 2))
                mark(j + 2);
        }
    }
}

void ConsecutiveHolidaysItem::keepRow(CalcWork* work, int n, int value) const
{
    // The total moves by the row's difference, so no other row is read: a total of 7 with a row
    // going from 2 to 3 becomes 8. RowState must still hold the old value here, hence the order.
    work->RawTotal += value - work->RowState[n];
    work->RowState[n] = value;
    work->RowPenalty[n] = value;
    work->RowHit[n] = value > 0 ? 1 : 0;
    work->Score = m_isHint ? 0 : work->RawTotal;
}

int ConsecutiveHolidaysItem::Evaluate(CalcContext* ctx, CalcWork* work)
{
    const int start = firstStart(ctx);
    const int last = ctx->PeriodLastColumn;
    for (int r = 0; r < ctx->StaffCount; ++r) {
        if (m_rowExcluded[std::size_t(r)])
            continue;
        ctx->ChangedRow = r;
        const Requirement& need = m_required[std::size_t(r)];
        const RunDays days(*this, ctx, r);
        RowPairs counted;
        counted.pairs =
            HolidayTally::greedy(start, last, [&](int j) { return HolidayTally::pairAt(days, j); });
        // Weekend pairs have their own scan and are no subset of the pairs counted above. With
        // only Friday to Sunday off, the pair scan takes Friday and Saturday, while this one takes
        // Saturday and Sunday, so both counts are 1.
        if (need.weekend >= 0)
            counted.weekend =
                HolidayTally::greedy(start, last, [&](int j) { return HolidayTally::weekendAt(days, j); });
        if (need.free >= 0)
            counted.free =
                HolidayTally::greedy(start, last, [&](int j) { return HolidayTally::freeAt(days, j); });
        ScratchRecords<RowPairs>::set(work, r, counted);
        const int v = violations(ctx, days, need, counted);
        if (ctx->WantMarks) {
            std::fill_n(work->Marks[r], ctx->ColumnCount, 0);
            if (v > 0)
                markCells(ctx, work, days, need, 0, ctx->ColumnCount - 1);
        }
        keepRow(work, r, v);
    }
    return work->Score;
}

// Recounts only around the changed column and adds the difference to the row's kept counts. The
// roster must already hold NewDuty, while the work area must still match the row with OldDuty. A
// return of CALC_UNCHANGED leaves the work area as it was.
int ConsecutiveHolidaysItem::EvaluateChange(CalcContext* ctx, CalcWork* work)
{
    const int n = ctx->ChangedRow;
    if (m_rowExcluded[std::size_t(n)])
        return CALC_UNCHANGED;
    // Two duties that read alike as off, before- and after-duties change nothing.
    const auto same = [&](const std::vector<int>& flags) {
        return flags[std::size_t(ctx->OldDuty)] == flags[std::size_t(ctx->NewDuty)];
    };
    const bool offAlike = same(m_off);
    if (offAlike && same(m_before) && same(m_after))
        return CALC_UNCHANGED;
    const Requirement& need = m_required[std::size_t(n)];
    const int k = ctx->ChangedColumn;
    const int start = firstStart(ctx);
    const RunDays days(*this, ctx, n), was(*this, ctx, n, k, ctx->OldDuty);
    const auto move = [&](int lo, int hi, auto test) {
        return HolidayTally::moved(
            start, ctx->PeriodLastColumn, lo, hi, [&](int j) { return test(days, j); },
            [&](int j) { return test(was, j); });
    };
    const RowPairs before = ScratchRecords<RowPairs>::get(work, n);
    RowPairs counted = before;
    // A pair at j reads off days j and j + 1; a free pair also j - 1 and j + 2.
    if (!offAlike) {
        // Say columns 3, 4 and 6 are off, 2 and 7 are worked, and 5 becomes off. Starts 4 and 5
        // are passed, and moved widens them to 3..5. After the change that stretch holds pairs 3-4
        // and 5-6, before it only 3-4, so the count rises by 1.
        counted.pairs += move(k - 1, k, [](const RunDays& d, int j) { return HolidayTally::pairAt(d, j); });
        if (need.weekend >= 0)
            counted.weekend +=
                move(k - 1, k, [](const RunDays& d, int j) { return HolidayTally::weekendAt(d, j); });
    }
    // Kept outside the off test above: swapping a before-duty for another worked duty moves no
    // pair, but can make the following pair free.
    if (need.free >= 0)
        counted.free +=
            move(k - 2, k + 1, [](const RunDays& d, int j) { return HolidayTally::freeAt(d, j); });
    const int v = violations(ctx, days, need, counted);
    const int kept = work->RowState[n];
    bool remarked = false;
    if (ctx->WantMarks) {
        int* marks = work->Marks[n];
        if (v == 0) {
            remarked = kept > 0;
            if (remarked)
                std::fill_n(marks, ctx->ColumnCount, 0);
        } else if (kept == 0) {
            // The row had no violation and so no marks; those far from the change have to be drawn
            // now as well.
            markCells(ctx, work, days, need, 0, ctx->ColumnCount - 1);
            remarked = true;
        } else {
            // Only the cells within three days of the change can take other marks.
            const int from = std::max(k - 3, 0), to = std::min(k + 3, ctx->ColumnCount - 1);
            // The change at k is read by starts k - 2 to k + 1, and a start j marks j - 1 to j +
            // 2. Marks can therefore differ from k - 3 to k + 3, which is seven cells at most.
            int saved[7];
            std::copy(marks + from, marks + to + 1, saved);
            markCells(ctx, work, days, need, from, to);
            remarked = !std::equal(marks + from, marks + to + 1, saved);
        }
    }
    // Moved counts must be stored even if the violations stay equal. With 2 pairs needed, going
    // from 4 to 3 gives 0 both times, but a kept 4 would put the next change one pair off.
    if (!remarked && v == kept && counted == before)
        return CALC_UNCHANGED;
    ScratchRecords<RowPairs>::set(work, n, counted);
    keepRow(work, n, v);
    return CALC_CHANGED;
}

namespace {

// One staff member's days as the service shows them.
class ServiceDays
{
  public:
    ServiceDays(CoScheduleInterface* service, int position, const ConsecutiveHolidaysItem::Settings& s)
        : m_service(service), m_position(position), m_settings(s)
    {
    }
    bool off(int d) const
    {
        // The service gives duty ids, not run indices, so the settings' lists are searched
        // directly. Duty 0 is the empty cell, which Prepare flags as off too.
        const int duty = m_service->GetCellDuty(d, m_position);
        return duty == 0 || contains(m_settings.duty, duty);
    }
    bool before(int d) const { return contains(m_settings.forbidDuty1, m_service->GetCellDuty(d, m_position)); }
    bool after(int d) const { return contains(m_settings.forbidDuty2, m_service->GetCellDuty(d, m_position)); }
    bool saturday(int d) const
    {
        const CoCalendarDay* day = m_service->GetDay(d);
        return day && day->GetWeekday() == kSaturday;
    }

  private:
    CoScheduleInterface* m_service;
    int m_position;
    const ConsecutiveHolidaysItem::Settings& m_settings;
};

} // namespace

ConsecutiveHolidaysItem::Listing ConsecutiveHolidaysItem::list(CoWarningItem* into)
{
    Listing result;
    if (!m_owner)
        return result;
    const Settings& s = m_settings;
    const int level = warningLevel();
    const bool spreading = s.decentralize && s.holidaysCount >= 2;
    forEachCounted(spreading, [&](int p, int id, const HolidayTally& t) {
        const QString who = QStringLiteral("<Staff>%1</Staff>さん、").arg(id);
        std::vector<QString> texts;
        // A member short of pairs gets this text alone. With enough pairs the weekend and free
        // texts can both appear, so one violated member may add two; the spreading text needs
        // neither to apply.
        if (t.pairs < s.holidaysCount) {
            texts.push_back(who + QStringLiteral("連休が%1回足りません").arg(s.holidaysCount - t.pairs));
        } else {
            if (s.weekEndHolidays && t.weekendPairs < s.weekEndHolidaysCount)
                texts.push_back(who + QStringLiteral("土日連休が%1回足りません").arg(s.weekEndHolidaysCount - t.weekendPairs));
            if (s.freeHolidayCount != 0 && t.freePairs < s.freeHolidayCount)
                texts.push_back(who + QStringLiteral("フリー連休が%1回足りません").arg(s.freeHolidayCount - t.freePairs));
            if (texts.empty() && spreading && t.halvesWithout > 0)
                texts.push_back(who + QStringLiteral("連休が分散していません"));
        }
        if (texts.empty()) {
            ++result.kept;
            return;
        }
        ++result.violated;
        CoWarning* warning = nullptr;
        for (const QString& text : texts)
            warning = conditionwarning::add(into, level, text, text, 0);
        if (warning) {
            warning->SetWarningType(CoWarning::TypeStaffCount);
            for (const std::int32_t duty : s.duty)
                conditionwarning::addPosition(warning, p, -1, duty);
        }
    });
    result.warnings = into ? into->GetCount() : 0;
    return result;
}

ConsecutiveHolidaysItem::Lowest ConsecutiveHolidaysItem::lowestPairs() const
{
    // The staff and days the check counts, so that the lowest figure and the check agree.
    Lowest lowest;
    // Spreading is not asked for, as none of the three figures uses it. Weekend and free pairs are
    // tallied even where the settings require none.
    forEachCounted(false, [&](int, int, const HolidayTally& t) {
        lowest.pairs = std::min(lowest.pairs, t.pairs);
        lowest.weekend = std::min(lowest.weekend, t.weekendPairs);
        lowest.free = std::min(lowest.free, t.freePairs);
    });
    return lowest;
}

void ConsecutiveHolidaysItem::forEachCounted(
    bool spreading, const std::function<void(int, int, const HolidayTally&)>& take) const
{
    if (!m_owner)
        return;
    const Settings& s = m_settings;
    const int first = m_owner->GetPeriodInfo(SPQ_FIRST);
    const int last = m_owner->GetPeriodInfo(SPQ_LAST);
    const auto member = [&](int day, int p) {
        const CoRosterCell* cell = m_owner->GetCell(day, p);
        return cell && !cell->GetNonMember();
    };
    for (int p = 0; p < m_owner->GetStaffCount(); ++p) {
        const int id = m_owner->GetStaffId(p);
        if (id == 0)
            continue;
        // The border day can start a pair only for someone who was already a member on it; for
        // others the scan begins with the period.
        const int start = s.countBorder && member(first - 1, p) ? first - 1 : first;
        bool away = false;
        // With all staff selected, one scanned day without membership drops the position. With a
        // chosen staff list the loop does not run and the target test alone decides.
        for (int d = start; m_allStaffs && d <= last - 1 && !away; ++d)
            away = !member(d, p);
        if (away || GetStaffTarget(id) != TargetIncluded)
            continue;
        take(p, id, HolidayTally::count(ServiceDays(m_owner, p, s), start, first, last, spreading));
    }
}

int ConsecutiveHolidaysItem::CountViolations(CoWarningSet* warnings)
{
    CoWarningItem* into = HeadcountReport::addWarningItem(*this, warnings);
    return into ? list(into).warnings : 0;
}

void ConsecutiveHolidaysItem::BuildTexts()
{
    const Settings& s = m_settings;
    // The name carries the pairs and weekend pairs; free pairs and spreading go into the memo,
    // joined by a comma only when both are present.
    QString name = QStringLiteral("%1回連休をつける").arg(s.holidaysCount);
    if (s.weekEndHolidays)
        name += QStringLiteral("、但しそのうち%1回は土日の連休にする").arg(s.weekEndHolidaysCount);
    SetName(name);
    QString memo;
    if (s.freeHolidayCount != 0)
        memo = QStringLiteral("%1回フリー連休をつける").arg(s.freeHolidayCount);
    if (s.decentralize && s.holidaysCount > 1) {
        if (!memo.isEmpty())
            memo += QStringLiteral("、");
        memo += QStringLiteral("分散化する");
    }
    SetMemo(memo);
}
