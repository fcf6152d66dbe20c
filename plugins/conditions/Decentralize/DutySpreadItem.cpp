/*
 * Compares how often the chosen duties fall in the first and in the second half of the period, and
 * treats a row as violated when the counts differ by more than m_difference. walkHalves sorts the
 * days into halves for the calculation side (Restrict on a ForbiddenTable, judgeRow on a roster)
 * and for the schedule side (halvesDifference, behind report and LargestDifference). The middle
 * day is held back until the other days are counted, then addMiddle places it. The schedule side
 * also credits empty days to the lighter half, which judgeRow does not do.
 */
#include "plugins/conditions/Decentralize/DutySpreadItem.h"

#include "core/interfaces/CalcRecords.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CalcHelpers.h"
#include "core/model/CoArchive.h"
#include "core/model/CoItemFields.h"
#include "core/model/CoWarning.h"

#include "plugins/conditions/common/ConditionWarning.h"
#include "plugins/conditions/common/HeadcountReport.h"

#include <QStringList>

#include <cstdlib>

namespace {

// The middle day's units go to the smaller half once every other day is counted, to the second
// when both are equal.
void addMiddle(int& first, int& second, int units)
{
    // Counts 2 and 3 with one unit become 3 and 3; counts 2 and 2 become 2 and 3.
    for (; units > 0; --units)
        ++(first < second ? first : second);
}

} // namespace

DutySpreadItem::DutySpreadItem(CoScheduleInterface* owner) : CopiedItem(owner)
{
    m_name = QStringLiteral("新しい勤務の分散化 ");
}

void DutySpreadItem::Assign(const DutySpreadItem& source)
{
    // m_columns is not copied, because it is scratch space that judgeRow clears before each use.
    m_difference = source.m_difference;
    m_duty = source.m_duty;
    CopyConditionFields(source);
}

BOOL DutySpreadItem::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    coitem::exchangeIntList(archive, u"Duty", m_duty);
    // Loading starts from the default of 2 again, not from the value the item held before.
    if (archive->IsLoading())
        m_difference = 2;
    coitem::exchangeIntValue(archive, u"Difference", m_difference);
    return CoConditionItem::Serialize(archive);
}

BOOL DutySpreadItem::SetDifference(int difference)
{
    return coitem::setField(this, m_difference, std::int32_t(difference));
}

void DutySpreadItem::BuildName()
{
    QStringList duties;
    for (const std::int32_t duty : m_duty)
        duties << QStringLiteral("<Duty>%1</Duty>").arg(duty);
    SetName(duties.join(QStringLiteral("、")) + QStringLiteral("の前半と後半の回数の差を %1回までとする").arg(m_difference));
}

void DutySpreadItem::BuildMemo()
{
    SetMemo(m_totalPermit != 0 ? QStringLiteral("許容回数があります") : QString());
}

void DutySpreadItem::walkHalves(int first, int last, const std::function<void(int, Half)>& visit)
{
    // A single day would otherwise meet the middle test below. Days 0 to 4 are visited as 0, 4, 1,
    // 3 and then 2 as the middle; days 0 to 3 as 0, 3, 1, 2 with no middle.
    if (last <= first)
        return;
    int front = first, back = last;
    for (; front < back; ++front, --back) {
        visit(front, FirstHalf);
        visit(back, SecondHalf);
    }
    if (front == back)
        visit(front, Middle);
}

BOOL DutySpreadItem::Restrict(CalcContext* ctx)
{
    if (m_level != 0 || m_isHint)
        return 1;
    ForbiddenTable table(ctx);
    const int* flags = m_dutyFlags.data();
    std::vector<int> open[2];
    int done = 0;
    for (int r = 0; r < ctx->StaffCount; ++r) {
        if (m_rowExcluded[std::size_t(r)])
            continue;
        int forced[2] = {0, 0}, openCount[2] = {0, 0}, forcedMiddle = 0;
        open[0].clear();
        open[1].clear();
        walkHalves(ctx->PeriodFirstColumn, ctx->PeriodLastColumn, [&](int c, Half half) {
            if (!table.Any(r, c, flags, 0, 1))
                return;
            const bool isOpen = table.Any(r, c, flags, 0, 0);
            if (half == Middle) {
                // An open middle day can help either half, so both get it as room. It stays out of
                // the open lists, so the loop that forbids unlisted duties never touches it.
                if (isOpen)
                    ++openCount[0], ++openCount[1];
                else
                    forcedMiddle = 1;
            } else if (isOpen) {
                ++openCount[half];
                open[half].push_back(c);
            } else {
                ++forced[half];
            }
        });
        addMiddle(forced[0], forced[1], forcedMiddle);
        // The heavier half and the lighter one that must make up for it.
        const int heavy = forced[0] > forced[1] ? 0 : 1;
        const int light = 1 - heavy;
        // The chosen duties the lighter half still needs to come within the limit. With 5 forced
        // against 1 and a difference of 2, the gap is 2; zero or less means that the forced days
        // alone keep the rule.
        const int gap = forced[heavy] - m_difference - forced[light];
        if (done >= m_totalPermit && gap > openCount[light])
            return 0;
        // With exactly as many open days as needed, none of them can be spared, so the lighter
        // half's open days are narrowed to the chosen duties.
        if (gap == openCount[light]) {
            for (const int c : open[light])
                table.ForbidUnlisted(r, c, flags);
        }
        ++done;
    }
    return 1;
}

int DutySpreadItem::judgeRow(const CalcContext* ctx, CalcWork* work, int r)
{
    int count[2] = {0, 0}, middle = 0;
    m_columns.clear();
    walkHalves(ctx->PeriodFirstColumn, ctx->PeriodLastColumn, [&](int c, Half half) {
        if (!listed(ctx->Roster[r][c]))
            return;
        m_columns.push_back(c);
        if (half == Middle)
            middle = 1;
        else
            ++count[half];
    });
    addMiddle(count[0], count[1], middle);
    if (std::abs(count[0] - count[1]) <= m_difference)
        return 0;
    // The marks cover the chosen duties of both halves and the middle day, since the violation
    // belongs to the row as a whole. The row counts as 1 however far the limit is exceeded.
    if (ctx->WantMarks) {
        for (const int c : m_columns)
            work->Marks[r][c] = 1;
    }
    return 1;
}

int DutySpreadItem::halvesDifference(int position, int first, int last) const
{
    int count[2] = {0, 0}, open[2] = {0, 0}, middle = 0;
    walkHalves(first, last, [&](int d, Half half) {
        const int duty = m_owner->GetCellDuty(d, position);
        if (half == Middle)
            // An empty middle day may still take one chosen duty, not one of each.
            middle = duty == 0 ? std::min<int>(1, int(m_duty.size())) : chosenCount(duty);
        else if (duty == 0)
            ++open[half];
        else
            count[half] += chosenCount(duty);
    });
    addMiddle(count[0], count[1], middle);
    // The lighter half is filled from its empty days up to the heavier.
    if (count[0] < count[1])
        count[0] = std::min(count[0] + open[0], count[1]);
    else if (count[1] < count[0])
        count[1] = std::min(count[1] + open[1], count[0]);
    return std::abs(count[0] - count[1]);
}

int DutySpreadItem::LargestDifference() const
{
    int largest = 0;
    if (!m_owner)
        return largest;
    const int first = m_owner->GetPeriodInfo(SPQ_FIRST);
    const int last = m_owner->GetPeriodInfo(SPQ_LAST);
    // Staff targets are not looked at here, unlike in report, so an excluded person can supply the
    // largest value.
    for (int p = 0; p < m_owner->GetStaffCount(); ++p)
        largest = std::max(largest, halvesDifference(p, first, last));
    return largest;
}

DutySpreadItem::Counts DutySpreadItem::report(CoWarningItem* into)
{
    Counts counts;
    if (!m_owner)
        return counts;
    const int first = m_owner->GetPeriodInfo(SPQ_FIRST);
    const int last = m_owner->GetPeriodInfo(SPQ_LAST);
    const int staff = m_owner->GetStaffCount();
    for (int p = 0; p < staff; ++p) {
        const int id = m_owner->GetStaffId(p);
        if (id == 0 || GetStaffTarget(id) != TargetIncluded)
            continue;
        // Each targeted person is first counted as good, and the bad ones are taken off after the
        // loop: 10 targeted with 3 over the limit end as 7 good and 3 bad.
        ++counts.good;
        const int difference = halvesDifference(p, first, last);
        if (difference <= m_difference)
            continue;
        ++counts.bad;
        CoWarning* warning = conditionwarning::add(into, warningLevel(), m_name, m_subName, CoWarning::TypeCells);
        // The person is already counted as bad here, so the counts come out the same with or
        // without a warning to fill.
        if (!warning)
            continue;
        for (int d = first; d <= last; ++d) {
            for (int k = chosenCount(m_owner->GetCellDuty(d, p)); k > 0; --k)
                conditionwarning::addPosition(warning, p, d);
        }
        warning->SetName(QStringLiteral("<Staff>%1</Staff>さん、勤務が分散していません").arg(id));
    }
    counts.good -= counts.bad;
    return counts;
}

DutySpreadItem::Counts DutySpreadItem::CountStaff()
{
    return report(nullptr);
}

int DutySpreadItem::CountViolations(CoWarningSet* warnings)
{
    // The counts that report returns are dropped here; the lambda runs it for the warnings it
    // adds.
    return HeadcountReport::countViolations(*this, warnings, [this](CoWarningItem* into) { report(into); });
}
