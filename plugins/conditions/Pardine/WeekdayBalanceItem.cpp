/*
 * Checks that each targeted person works the chosen duties between a lower and an upper number of
 * times on the selected days of the period. Prepare turns the day mask into excluded columns,
 * which Restrict and the judge methods then use. judgeRow leaves each row's count in the work
 * area, from which judgeChange goes on after a single change. The roster side, StaffCounts and
 * report, picks its days with the same selected test but reads duties through the owner and lets
 * open days help to reach the lower bound.
 */
#include "plugins/conditions/Pardine/WeekdayBalanceItem.h"

#include "core/interfaces/CalcRecords.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CalcHelpers.h"
#include "core/model/CoArchive.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoItemFields.h"
#include "core/model/CoWarning.h"

#include "plugins/conditions/common/ConditionWarning.h"
#include "plugins/conditions/common/HeadcountReport.h"
#include "plugins/conditions/common/ScratchRecords.h"

#include <QStringList>

WeekdayBalanceItem::WeekdayBalanceItem(CoScheduleInterface* owner) : CopiedItem(owner)
{
    m_name = QStringLiteral("新しい勤務曜日の平均化");
}

// A field added to this class has to be copied here as well, or the copies that dialogs work on
// would lose it.
void WeekdayBalanceItem::Assign(const WeekdayBalanceItem& source)
{
    m_countBegin = source.m_countBegin;
    m_countEnd = source.m_countEnd;
    m_duty = source.m_duty;
    CopyConditionFields(source);
}

BOOL WeekdayBalanceItem::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    coitem::exchangeIntList(archive, u"Duty", m_duty);
    // Cleared before loading, so that a bound set earlier cannot survive a record that has none.
    if (archive->IsLoading())
        m_countBegin = m_countEnd = 0;
    coitem::exchangeIntValue(archive, u"CountBegin", m_countBegin);
    coitem::exchangeIntValue(archive, u"CountEnd", m_countEnd);
    return CoConditionItem::Serialize(archive);
}

BOOL WeekdayBalanceItem::SetCounts(int begin, int end)
{
    coitem::setField(this, m_countBegin, std::int32_t(begin));
    return coitem::setField(this, m_countEnd, std::int32_t(end));
}

// Bit 0 of the mask is Sunday, bits 1 to 5 are Monday to Friday, bit 6 is Saturday, and bits 8 to
// 14 stand for holidays. A mask of 0x3E gives the one word for weekdays, while 0x41 names Saturday
// and then Sunday.
void WeekdayBalanceItem::BuildName()
{
    DWORD mask = m_weeks;
    QString name;
    const auto append = [&](const char16_t* word) {
        if (!name.isEmpty())
            name += QStringLiteral("と");
        name += QString::fromUtf16(word);
    };
    if ((mask & 0x7F) == 0x7F) {
        name = QStringLiteral("平日,土,日,祝日");
        // The name for the full week already speaks of all these days, so their bits are removed
        // to keep the steps below from appending them again.
        mask &= ~DWORD(0x7F7F);
    }
    if ((mask & 0x3E) == 0x3E) {
        append(u"平日");
    } else {
        const char16_t* days[] = {u"月曜日", u"火曜日", u"水曜日", u"木曜日", u"金曜日"};
        for (int bit = 1; bit <= 5; ++bit) {
            if (mask & (1u << bit))
                append(days[bit - 1]);
        }
    }
    if (mask & 0x40)
        append(u"土曜日");
    if (mask & 0x01)
        append(u"日曜日");
    if (mask & 0x7F00)
        append(u"祝日");
    if (!name.isEmpty())
        name += QStringLiteral("の");
    QStringList duties;
    for (const std::int32_t duty : m_duty)
        duties << QStringLiteral("<Duty>%1</Duty>").arg(duty);
    name += duties.join(QStringLiteral("と")) +
            QStringLiteral("を %1回から %2回までとする").arg(quint32(m_countBegin)).arg(quint32(m_countEnd));
    SetName(name);
}

// Both bounds belong to the allowed range: with 2 to 4, the counts 2 and 4 are fine, 1 and 5 are
// not. Compared as unsigned, an upper bound of -1 is the largest number and sets no limit.
bool WeekdayBalanceItem::outside(int count) const
{
    return std::uint32_t(count) < std::uint32_t(m_countBegin) || std::uint32_t(count) > std::uint32_t(m_countEnd);
}

WeekdayBalanceItem::Standing WeekdayBalanceItem::standing(int count) const
{
    if (!outside(count))
        return Standing::Within;
    // The count is known to be outside here, so whatever is not above the upper bound must be
    // below the lower one.
    return std::uint32_t(count) > std::uint32_t(m_countEnd) ? Standing::Over : Standing::Short;
}

bool WeekdayBalanceItem::selected(int day) const
{
    // A day without day information matches no week rule.
    const CoDateInfo* info = m_owner ? m_owner->GetDayInfo(day) : nullptr;
    return info && info->MatchesWeekMask(m_weeks);
}

BOOL WeekdayBalanceItem::Prepare(CalcContext* ctx)
{
    DutyRowItem::Prepare(ctx);
    // All columns start as excluded, so those before the period stay out even when their weekday
    // matches. The later ones are opened by the week mask, with FirstDay turning a column into a
    // day.
    m_columnExcluded.assign(std::size_t(ctx->ColumnCount), 1);
    for (int c = ctx->PeriodFirstColumn; c < ctx->ColumnCount; ++c)
        m_columnExcluded[std::size_t(c)] = selected(ctx->FirstDay + c) ? 0 : 1;
    return 1;
}

bool WeekdayBalanceItem::countsColumn(const CalcContext*, int c) const
{
    return !m_columnExcluded[std::size_t(c)];
}

BOOL WeekdayBalanceItem::Restrict(CalcContext* ctx)
{
    // Only a level 0 item that is not a hint restricts the table; 1 means that nothing stands
    // against a roster, 0 below means the item cannot be met.
    if (m_level != 0 || m_isHint)
        return 1;
    ForbiddenTable table(ctx);
    const int* flags = m_dutyFlags.data();
    std::vector<int> open;
    for (int r = 0; r < ctx->StaffCount; ++r) {
        if (m_rowExcluded[std::size_t(r)])
            continue;
        int forced = 0;
        open.clear();
        for (int c = ctx->PeriodFirstColumn; c <= ctx->PeriodLastColumn; ++c) {
            // Columns where no chosen duty is possible add nothing. Of the others, those with no
            // alternative are forced, and those that could also take another duty are open.
            if (m_columnExcluded[std::size_t(c)] || !table.Any(r, c, flags, 0, 1))
                continue;
            if (table.Any(r, c, flags, 0, 0))
                open.push_back(c);
            else
                ++forced;
        }
        // With both bounds 0 the chosen duties are not allowed at all, so they are removed from
        // every open cell instead of being counted.
        if (m_countBegin == 0 && m_countEnd == 0) {
            // A cell bound to a chosen duty breaks the item; forbidding it there would leave the
            // cell without any duty instead.
            if (forced > 0)
                return 0;
            for (const int c : open)
                table.ForbidListed(r, c, flags);
            continue;
        }
        // The most this person can reach. With a lower bound of 3, one forced and one open cell
        // give 2, which can never suffice; with an upper bound of 2, three forced cells are
        // already too many.
        const int possible = forced + int(open.size());
        if (std::uint32_t(possible) < std::uint32_t(m_countBegin) ||
            std::uint32_t(forced) > std::uint32_t(m_countEnd))
            return 0;
        // Each open cell is needed to reach the lower bound, so the other duties are closed there.
        // With a lower bound of 3, one forced and two open cells give exactly 3.
        if (possible == m_countBegin) {
            for (const int c : open)
                table.ForbidUnlisted(r, c, flags);
        }
    }
    return 1;
}

int WeekdayBalanceItem::GetWorkSize(int rows, int, int) const
{
    // Room for one count per row, which judgeRow writes and judgeChange reads back.
    return ScratchRecords<int>::bytes(rows);
}

// Counts the whole row and stores the count before anything else, even for a row within the
// bounds, because judgeChange builds on it. The result is 0 or 1, however far the count lies
// outside.
int WeekdayBalanceItem::judgeRow(const CalcContext* ctx, CalcWork* work, int r)
{
    int n = 0;
    for (int c = ctx->PeriodFirstColumn; c <= ctx->PeriodLastColumn; ++c) {
        if (!m_columnExcluded[std::size_t(c)] && listed(ctx->Roster[r][c]))
            ++n;
    }
    ScratchRecords<int>::set(work, r, n);
    const Standing now = standing(n);
    if (now == Standing::Within)
        return 0;
    if (ctx->WantMarks) {
        for (int c = ctx->PeriodFirstColumn; c <= ctx->PeriodLastColumn; ++c) {
            // Short: the cells that could take a chosen duty; over: every counted cell.
            if (!m_columnExcluded[std::size_t(c)] && (now == Standing::Over || !listed(ctx->Roster[r][c])))
                work->Marks[r][c] = 1;
        }
    }
    return 1;
}

// Takes the stored count one step up or down instead of reading the row again. This holds only if
// the row was judged before and the changed cell lies in a counted column and moved between a
// listed and an unlisted duty; any other change would shift the count wrongly.
int WeekdayBalanceItem::judgeChange(const CalcContext* ctx, CalcWork* work, int r)
{
    const int before = ScratchRecords<int>::get(work, r);
    const int n = before + (listed(ctx->NewDuty) ? 1 : -1);
    const Standing now = standing(n);
    // Which cells are marked depends on the standing, so a change of it needs the full row. With
    // bounds 2 to 4, going from 4 to 5 judges anew, while 5 to 6 stays over and just stores the
    // count.
    if (now != standing(before))
        return judgeAnew(ctx, work, r);
    ScratchRecords<int>::set(work, r, n);
    // Short, only the changed cell's mark follows its duty; over, every counted cell stays marked.
    if (now == Standing::Short && ctx->WantMarks)
        work->Marks[r][ctx->ChangedColumn] = listed(ctx->NewDuty) ? 0 : 1;
    return now == Standing::Within ? 0 : 1;
}

// Counts the chosen duties on the given days. With a lower bound of 5, three worked and four open
// days give 5, not 7; with only one open day the result is 4 and stays short.
int WeekdayBalanceItem::staffCount(int position, const std::vector<int>& days) const
{
    int count = 0, open = 0;
    for (const int d : days) {
        const int duty = m_owner->GetCellDuty(d, position);
        if (duty == 0)
            ++open;
        else
            count += chosenCount(duty);
    }
    // Open days may still take a chosen duty, up to the lower bound.
    if (std::uint32_t(count) < std::uint32_t(m_countBegin))
        count = int(std::min<std::int64_t>(std::int64_t(count) + open, std::uint32_t(m_countBegin)));
    return count;
}

// One count for each targeted person, in roster order; positions without staff are left out. The
// days are picked once beforehand, as they are the same for everybody. A negative first day
// selects none.
std::vector<int> WeekdayBalanceItem::StaffCounts() const
{
    std::vector<int> counts;
    if (!m_owner)
        return counts;
    const int first = m_owner->GetPeriodInfo(SPQ_FIRST);
    const int last = m_owner->GetPeriodInfo(SPQ_LAST);
    std::vector<int> days;
    for (int d = first; first >= 0 && d <= last; ++d) {
        if (selected(d))
            days.push_back(d);
    }
    for (int p = 0; p < m_owner->GetStaffCount(); ++p) {
        const int id = m_owner->GetStaffId(p);
        if (id != 0 && GetStaffTarget(id) == TargetIncluded)
            counts.push_back(staffCount(p, days));
    }
    return counts;
}

// Counts the targeted people within and outside the bounds, and adds a warning for each one
// outside if a warning item is given.
WeekdayBalanceItem::Counts WeekdayBalanceItem::report(CoWarningItem* into)
{
    Counts counts;
    if (!m_owner)
        return counts;
    const int first = m_owner->GetPeriodInfo(SPQ_FIRST);
    const int last = m_owner->GetPeriodInfo(SPQ_LAST);
    const int staff = m_owner->GetStaffCount();
    std::vector<int> days;
    for (int d = first; first >= 0 && d <= last; ++d) {
        if (selected(d))
            days.push_back(d);
    }
    for (int p = 0; p < staff; ++p) {
        const int id = m_owner->GetStaffId(p);
        if (id == 0 || GetStaffTarget(id) != TargetIncluded)
            continue;
        const int count = staffCount(p, days);
        // Every targeted person is first counted as good, and those outside are taken off at the
        // end: ten people with three outside leave seven.
        ++counts.good;
        if (!outside(count))
            continue;
        ++counts.bad;
        // Comes after the count, so a call that wants only the numbers still gets them in full.
        if (!into)
            continue;
        // Hint items keep their own level here.
        CoWarning* warning = conditionwarning::add(into, m_level, m_name, m_subName, CoWarning::TypeCells);
        if (!warning)
            continue;
        const bool shortOf = std::uint32_t(count) < std::uint32_t(m_countBegin);
        for (const int d : days) {
            const int duty = m_owner->GetCellDuty(d, p);
            // Somebody short gets each selected day once, since any of them might have helped.
            // Somebody over gets a day as often as it counts toward the total, and not at all
            // without a chosen duty.
            for (int k = shortOf ? 1 : chosenCount(duty); k > 0; --k)
                conditionwarning::addPosition(warning, p, d);
        }
        // Tells the distance to the bound that was missed: with 2 to 4, a count of 1 is one short
        // and a count of 6 is two too many.
        const QString text = shortOf ? QStringLiteral("%1回足りません").arg(m_countBegin - count)
                                     : QStringLiteral("%1回多いです").arg(count - m_countEnd);
        // Replaces the item's name given when the warning was added, so that the entry names the
        // person and the difference.
        warning->SetName(QStringLiteral("<Staff>%1</Staff>さん、平均化設定より").arg(id) + text);
    }
    counts.good -= counts.bad;
    return counts;
}

WeekdayBalanceItem::Counts WeekdayBalanceItem::CountStaff()
{
    // Uses the same walk as the warnings, so the numbers in the advice match the people who would
    // be reported.
    return report(nullptr);
}

int WeekdayBalanceItem::CountViolations(CoWarningSet* warnings)
{
    // The counts report returns are dropped here; only the warnings it adds to the given item
    // matter.
    return HeadcountReport::countViolations(*this, warnings, [this](CoWarningItem* into) { report(into); });
}
