/*
 * Scores staff rows for conditions and runs their editing on a clone. prepareExclusions must run
 * before evaluateRows, which indexes the row table for the context's whole staff; freeExclusions
 * empties both tables again. Each remaining row passes through the kind's countRow, and its count
 * is settled against the allowances.
 */
#include "plugins/conditions/common/SequenceItem.h"

#include "core/interfaces/CalcRecords.h"
#include "core/interfaces/CoEngine.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoDateInfo.h"
#include "platform/dialogs/Dialog.h"
#include "plugins/conditions/common/ConditionDialog.h"

BOOL SequenceItem::Edit(plat::HWND, BOOL, BOOL readOnly)
{
    return editOnClone(readOnly != 0, [this, readOnly](CoConditionItem& clone) {
        return runItemDialog(clone, readOnly != 0);
    });
}

BOOL SequenceItem::editOnClone(bool readOnly, const std::function<int(CoConditionItem&)>& run)
{
    return cond::editWorkingCopy(*this, readOnly,
                                 [&](CoConditionItem& clone) { return plat::INT_PTR(run(clone)); });
}

void SequenceItem::prepareExclusions(const CalcContext* ctx)
{
    m_rowExcluded.assign(std::size_t(ctx->StaffCount), 0);
    if (selectsStaff() && m_engine) {
        for (const std::int32_t id : m_except) {
            const int row = m_engine->GetStaffIndex(id);
            // Ids that resolve to no row of this context are skipped.
            if (row >= 0 && row < ctx->StaffCount)
                m_rowExcluded[std::size_t(row)] = 1;
        }
    }
    m_columnExcluded.assign(std::size_t(ctx->ColumnCount), 0);
    for (int c = 0; c < ctx->ColumnCount; ++c) {
        const CoDateInfo* info = m_owner ? m_owner->GetDayInfo(ctx->FirstDay + c) : nullptr;
        // Column c is day FirstDay + c: with FirstDay 100, column 3 asks for day 103. Without an
        // owner all columns end up excluded.
        m_columnExcluded[std::size_t(c)] = info && info->MatchesWeekMask(m_weeks) ? 0 : 1;
    }
}

void SequenceItem::freeExclusions()
{
    m_rowExcluded = {};
    m_columnExcluded = {};
}

int SequenceItem::countRow(const CalcContext*, CalcWork*) const
{
    return 0;
}

StaffAllowance SequenceItem::allowance() const
{
    return StaffAllowance{m_staffPermit, m_totalPermit, m_permitPoint != 0, m_isHint != 0};
}

int SequenceItem::evaluateRows(CalcContext* ctx, CalcWork* work) const
{
    for (int r = 0; r < ctx->StaffCount; ++r) {
        if (m_rowExcluded[std::size_t(r)])
            continue;
        // countRow and settle take the row from the context, so ChangedRow is overwritten here and
        // keeps the last row scored.
        ctx->ChangedRow = r;
        settleChangedRow(ctx, work);
    }
    return 0;
}

// Does not consult the exclusion table; evaluateRows skips excluded rows before calling it.
int SequenceItem::settleChangedRow(const CalcContext* ctx, CalcWork* work) const
{
    const int count = countRow(ctx, work);
    return allowance().settle(work, ctx->ChangedRow, count, ctx->StaffCount);
}

QString SequenceItem::allowanceMemo() const
{
    QString memo;
    if (m_staffPermit != 0)
        memo += QStringLiteral("許容回数");
    if (m_weeks != kEveryDay) {
        // The separator appears only when both parts do: 許容回数、曜日の指定があります.
        if (!memo.isEmpty())
            memo += QStringLiteral("、");
        memo += QStringLiteral("曜日の指定");
    }
    if (!memo.isEmpty())
        memo += QStringLiteral("があります");
    return memo;
}
