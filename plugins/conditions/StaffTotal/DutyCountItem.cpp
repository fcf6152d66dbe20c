/*
 * Limits how often staff members work duties from a chosen set, with one record for everybody or
 * one per person. A record holds the entered policy beside the limits in effect, Min and Max,
 * which RenewLimits() derives from it. Prepare() turns them into row limits in half units and must
 * run before Restrict(), Evaluate() and EvaluateChange(), which rely on its tables.
 * EvaluateChange() only adjusts the totals that Evaluate() left in the work area.
 * CountViolations() goes its own way: it reads the records and the schedule directly and writes
 * the warnings.
 */
#include "plugins/conditions/StaffTotal/DutyCountItem.h"

#include "core/interfaces/CalcRecords.h"
#include "core/interfaces/CoEngine.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CalcHelpers.h"
#include "core/model/CoArchive.h"
#include "core/model/CoDuty.h"
#include "core/model/CoItemFields.h"
#include "core/model/CoWarning.h"

#include "plugins/conditions/common/ConditionWarning.h"
#include "plugins/conditions/common/HeadcountReport.h"

#include <QStringList>

#include <algorithm>

namespace {

// Whole counts from half units, rounded up.
int wholeUp(int halfUnits)
{
    // Three half units, one and a half duties, become 2, and a single one becomes 1, so even the
    // smallest breach costs something.
    return (halfUnits + 1) / 2;
}

int doubled(int limit)
{
    // A limit of 3 duties becomes 6 half units. A missing one stays -1 and 0 stays 0, so the two
    // remain distinct.
    return limit < 0 ? -1 : 2 * limit;
}

} // namespace

DutyCountItem::DutyCountItem(CoScheduleInterface* owner) : CopiedItem(owner)
{
    m_name = QStringLiteral("新しい勤務回数");
    m_capabilities = 0;
}

void DutyCountItem::Assign(const DutyCountItem& source)
{
    m_duty = source.m_duty;
    m_records = source.m_records;
    m_all = source.m_all;
    m_halfCount = source.m_halfCount;
    CopyConditionFields(source);
}

// Records are stored as parallel lists, one per field, whose entries share an index starting at 1.
// Only the form in use is saved, the common record or the individual ones; the other is lost on
// loading.
BOOL DutyCountItem::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    // The order must match that of the pointers in fields(), since both are walked with the same
    // index. Staff has to stay first, because loading uses it to find the end.
    static constexpr const char16_t* kNames[] = {u"Staff", u"Kind", u"SetMin", u"SetMax", u"Week", u"Min", u"Max"};
    const auto fields = [](StaffCountRecord& r) {
        return std::array<std::int32_t*, 7>{&r.Staff, &r.Kind, &r.SetMin, &r.SetMax, &r.Week, &r.Min, &r.Max};
    };
    if (archive->IsStoring()) {
        coitem::exchangeIntValue(archive, u"AllStaffs", m_allStaffs);
        coitem::storeIntList(archive, u"Duty", m_duty);
        std::vector<StaffCountRecord*> stored;
        if (m_allStaffs)
            stored.push_back(&m_all);
        else
            for (StaffCountRecord& record : m_records)
                stored.push_back(&record);
        // As many records as before are written in place; otherwise none of the old may stay.
        if (!std::all_of(std::begin(kNames), std::end(kNames),
                         [&](const char16_t* name) { return coitem::hasIntLeaves(archive, name, stored.size()); })) {
            for (const char16_t* name : kNames)
                archive->RemoveAll(name, DID_INT);
        }
        for (std::size_t k = 0; k < stored.size(); ++k) {
            const auto values = fields(*stored[k]);
            for (std::size_t f = 0; f < values.size(); ++f) {
                // The index is passed by address, so each call gets a fresh variable; loading
                // resets its own for the same reason.
                std::int32_t itemId = std::int32_t(k + 1);
                archive->ExchangeInt(kNames[f], values[f], &itemId);
            }
        }
        coitem::exchangeIntValue(archive, u"HalfCount", m_halfCount);
    } else {
        // Set before reading, so that the item's former mode cannot linger; everybody is the
        // default.
        m_allStaffs = 1;
        coitem::exchangeIntValue(archive, u"AllStaffs", m_allStaffs);
        coitem::loadIntList(archive, u"Duty", m_duty);
        std::vector<StaffCountRecord> loaded;
        for (std::int32_t k = 1;; ++k) {
            StaffCountRecord record;
            const auto values = fields(record);
            std::int32_t itemId = k;
            // No record count is stored. The first index without a Staff entry ends the list, so
            // the numbering must have no gaps.
            if (!archive->ExchangeInt(kNames[0], values[0], &itemId))
                break;
            for (std::size_t f = 1; f < values.size(); ++f) {
                itemId = k;
                archive->ExchangeInt(kNames[f], values[f], &itemId);
            }
            loaded.push_back(record);
        }
        // Both forms are cleared before one is filled, so nothing of the item's earlier content
        // remains in the other.
        m_all = StaffCountRecord();
        m_records.clear();
        if (m_allStaffs) {
            if (!loaded.empty())
                m_all = loaded.front();
        } else {
            m_records = std::move(loaded);
        }
        m_halfCount = 0;
        coitem::exchangeIntValue(archive, u"HalfCount", m_halfCount);
    }
    return CoConditionItem::Serialize(archive);
}

// In individual mode having a record is what includes a person, even if that record sets no limit.
int DutyCountItem::GetStaffTarget(int staffId) const
{
    if (m_allStaffs)
        return TargetIncluded;
    return std::any_of(m_records.begin(), m_records.end(), [&](const auto& r) { return r.Staff == staffId; })
               ? TargetIncluded
               : TargetExcluded;
}

// Refuses every change, because GetStaffTarget() derives the targets from the mode and the
// records.
BOOL DutyCountItem::SetStaffTarget(int, int)
{
    return 0;
}

int DutyCountItem::GetDutyCount() const
{
    return int(m_duty.size());
}

int DutyCountItem::GetDuty(int index) const
{
    return index >= 0 && index < int(m_duty.size()) ? m_duty[std::size_t(index)] : 0;
}

BOOL DutyCountItem::SetDuties(const std::vector<std::int32_t>& duties)
{
    return coitem::setField(this, m_duty, duties);
}

BOOL DutyCountItem::SetAllRecord(const StaffCountRecord& record)
{
    return coitem::setField(this, m_all, record);
}

BOOL DutyCountItem::SetRecords(const std::vector<StaffCountRecord>& records)
{
    return coitem::setField(this, m_records, records);
}

BOOL DutyCountItem::SetHalfCount(BOOL halfCount)
{
    return coitem::setField(this, m_halfCount, halfCount ? 1 : 0);
}

// Finds the record that governs a person, which is the common one while the item applies to
// everybody. Otherwise a missing record gives null, or with findOrAdd a new one copied from the
// common record. The pointer holds only until another record is added.
StaffCountRecord* DutyCountItem::applying(int staffId, bool findOrAdd)
{
    if (m_allStaffs)
        return &m_all;
    for (StaffCountRecord& record : m_records) {
        if (record.Staff == staffId)
            return &record;
    }
    if (!findOrAdd)
        return nullptr;
    StaffCountRecord& added = m_records.emplace_back(m_all);
    added.Staff = staffId;
    return &added;
}

// Unlike applying(), this ignores the mode, so the dialog can create individual records before it
// switches over. An addition may move the vector and invalidate references returned earlier.
StaffCountRecord& DutyCountItem::PersonRecord(int staffId)
{
    for (StaffCountRecord& record : m_records) {
        if (record.Staff == staffId)
            return record;
    }
    StaffCountRecord& added = m_records.emplace_back(m_all);
    added.Staff = staffId;
    return added;
}

// A duty that cannot be looked up counts as a whole one.
bool DutyCountItem::halfDuty(int dutyId) const
{
    CoDuties* duties = nullptr;
    if (!m_owner || !m_owner->GetDuties(&duties, 0) || !duties)
        return false;
    const auto* duty = static_cast<const CoDuty*>(duties->GetByID(dutyId));
    return duty && (duty->GetShiftClasses() & kHalfDay);
}

// Each day is tested once against the combined mask, so a holiday that falls on a chosen Sunday
// counts once, not twice. Saturday and Sunday together give 0x4040 | 0x0101 = 0x4141.
int DutyCountItem::CountWeekDays(int week) const
{
    DWORD mask = 0;
    if (week & WeekSaturday)
        mask |= 0x4040;
    if (week & WeekSunday)
        mask |= 0x0101;
    if (week & WeekHoliday)
        mask |= 0x7F00;
    if (!m_owner || mask == 0)
        return 0;
    const int first = m_owner->GetPeriodInfo(SPQ_FIRST);
    const int last = m_owner->GetPeriodInfo(SPQ_LAST);
    int count = 0;
    // A negative first day means there is no period; the loop then does not run and the count is
    // 0.
    for (int d = first; first >= 0 && d <= last; ++d)
        count += m_owner->MatchesWeekMask(d, mask) ? 1 : 0;
    return count;
}

// Weekday limits are recounted in either case, as they depend on the period. With onlyWeekdays
// false, given limits are copied from the entered ones and all other policies fall to -1, which
// also discards computed averages. Callers that need the averages must pass true.
void DutyCountItem::RenewLimits(bool onlyWeekdays)
{
    const auto renew = [&](StaffCountRecord& r) {
        if (r.Kind == SCK_WEEKDAYS) {
            r.Min = r.Max = CountWeekDays(r.Week);
        } else if (!onlyWeekdays) {
            r.Min = r.Kind == SCK_GIVEN ? r.SetMin : -1;
            r.Max = r.Kind == SCK_GIVEN ? r.SetMax : -1;
        }
    };
    if (m_allStaffs)
        renew(m_all);
    else
        std::for_each(m_records.begin(), m_records.end(), renew);
}

// Limits are derived for the actual period first, which also resets averages to -1; the averages
// are computed after that, as the reverse order would wipe them out.
BOOL DutyCountItem::ApplyTemplate(PackedDate)
{
    RenewLimits(false);
    m_isTemplate = 0;
    SetModified(1);
    ComputeAverages(nullptr);
    return 1;
}

void DutyCountItem::BuildName()
{
    QStringList pieces;
    // The name holds duty ids in tags, not duty names: duties 3 and 5 give
    // "<Duty>3</Duty>＋<Duty>5</Duty>の回数".
    for (const std::int32_t duty : m_duty)
        pieces << QStringLiteral("<Duty>%1</Duty>").arg(duty);
    SetName(pieces.join(QStringLiteral("＋")) + QStringLiteral("の回数"));
}

void DutyCountItem::BuildMemo()
{
    SetMemo(m_halfCount ? QStringLiteral("半日設定があります") : QString());
}

// Returns an empty text when nothing is wrong. An average with both limits at -1 has not been
// computed yet.
QString DutyCountItem::GetSettingProblem() const
{
    const QString unset = QStringLiteral("平均化回数が未設定です");
    const int positions = m_owner ? m_owner->GetStaffCount() : 0;
    if (m_allStaffs) {
        if (m_all.Kind == SCK_AVERAGE && m_all.Min == -1 && m_all.Max == -1)
            return unset;
        // One common limit does not suit people whose membership changes, so they are to be set
        // individually. Without a limit the question does not arise and the loop is skipped.
        for (int p = 0; m_all.Kind != SCK_NOLIMIT && p < positions; ++p) {
            if (m_owner->GetStaffId(p) != 0 && m_owner->HasMembershipChange(p))
                return QStringLiteral("中途の人は個別に設定して下さい");
        }
        return QString();
    }
    for (const StaffCountRecord& r : m_records) {
        if (r.Kind != SCK_AVERAGE || r.Min != -1 || r.Max != -1)
            continue;
        const int position = m_owner ? m_owner->GetStaffPosition(r.Staff) : -1;
        // A missing average matters only for people who are members in the period; records of
        // others are passed over.
        if (position >= 0 && m_owner->IsMemberInPeriod(position, 1))
            return unset;
    }
    return QString();
}

// A listed duty counts 2, a listed half-day duty 1 and any other 0, which keeps the sums in whole
// numbers. The index must lie within the duty count that Prepare() sized the flags for.
int DutyCountItem::weight(int dutyIndex) const
{
    if (!m_dutyFlags[std::size_t(dutyIndex)])
        return 0;
    return m_halfFlags[std::size_t(dutyIndex)] ? 1 : 2;
}

// Builds the tables by engine index: which duties count, the limits of each row in half units, and
// the cells and rows left out.
BOOL DutyCountItem::Prepare(CalcContext* ctx)
{
    RenewLimits(true);
    m_restrictReady = false;
    const std::size_t duties = std::size_t(ctx->DutyCount), rows = std::size_t(ctx->StaffCount);
    m_dutyFlags.assign(duties, 0);
    m_halfFlags.assign(duties, 0);
    for (const std::int32_t id : m_duty) {
        // Duties the engine does not know are skipped, and so are people without a row further
        // down.
        const int index = m_engine ? m_engine->GetDutyIndex(id) : -1;
        if (index < 0 || index >= ctx->DutyCount)
            continue;
        m_dutyFlags[std::size_t(index)] = 1;
        m_halfFlags[std::size_t(index)] = m_halfCount && halfDuty(id) ? 1 : 0;
    }
    // Rows start without limits, so a person without an individual record drops out of the
    // calculation below.
    m_rowMin.assign(rows, -1);
    m_rowMax.assign(rows, -1);
    if (m_allStaffs) {
        std::fill(m_rowMin.begin(), m_rowMin.end(), doubled(m_all.Min));
        std::fill(m_rowMax.begin(), m_rowMax.end(), doubled(m_all.Max));
    } else {
        for (const StaffCountRecord& r : m_records) {
            const int row = m_engine ? m_engine->GetStaffIndex(r.Staff) : -1;
            if (row < 0 || row >= ctx->StaffCount)
                continue;
            m_rowMin[std::size_t(row)] = doubled(r.Min);
            m_rowMax[std::size_t(row)] = doubled(r.Max);
        }
    }
    m_excluded.Resize(ctx->StaffCount, ctx->ColumnCount);
    m_rowDone.assign(rows, 0);
    // A settled row needs both marks: Evaluate() skips it by m_rowDone, while EvaluateChange()
    // looks only at the excluded cells.
    const auto settle = [&](int row) {
        m_rowDone[std::size_t(row)] = 1;
        m_excluded.FillRow(row, 1);
    };
    for (std::size_t r = 0; r < rows; ++r) {
        if (m_rowMin[r] < 0 && m_rowMax[r] < 0)
            settle(int(r));
    }
    const int positions = m_owner ? m_owner->GetStaffCount() : 0;
    for (int p = 0; p < positions; ++p) {
        const int id = m_owner->GetStaffId(p);
        const int row = id != 0 && m_engine ? m_engine->GetStaffIndex(id) : -1;
        // People who are not members in the period are settled even if a limit was set for them.
        if (row >= 0 && row < ctx->StaffCount && !m_owner->IsMemberInPeriod(p, 1))
            settle(row);
    }
    for (int c = 0; c < ctx->ColumnCount; ++c) {
        if (c < ctx->PeriodFirstColumn || c > ctx->PeriodLastColumn)
            m_excluded.FillColumn(c, 1);
    }
    return 1;
}

// Narrows the table of possible duties as far as the limits compel it and returns 0 when a limit
// can no longer be met. For each row it counts the cells that can still take a listed duty and
// those that can take nothing else.
BOOL DutyCountItem::Restrict(CalcContext* ctx)
{
    // Only level 0 without the hint flag may forbid duties. Half counting is left out because the
    // sums below add 2 for each cell, which a half-day duty would falsify.
    if (m_level != 0 || m_isHint || m_halfCount)
        return 1;
    // The working copies are made once after Prepare() and then keep their progress over repeated
    // calls. Evaluate() needs the original tables, so these must not be narrowed themselves.
    if (!m_restrictReady) {
        m_restrictExcluded.Resize(m_excluded.RowCount, m_excluded.ColumnCount);
        for (int r = 0; r < m_excluded.RowCount; ++r)
            for (int c = 0; c < m_excluded.ColumnCount; ++c)
                m_restrictExcluded.Set(r, c, m_excluded.Get(r, c));
        m_restrictDone = m_rowDone;
        m_restrictMin = m_rowMin;
        m_restrictMax = m_rowMax;
        m_restrictReady = true;
    }
    ForbiddenTable table(ctx);
    const int* flags = m_dutyFlags.data();
    for (int r = 0; r < ctx->StaffCount; ++r) {
        if (m_restrictDone[std::size_t(r)])
            continue;
        int possible = 0, forced = 0;
        for (int c = ctx->PeriodFirstColumn; c <= ctx->PeriodLastColumn; ++c) {
            if (m_restrictExcluded.Get(r, c))
                continue;
            // A cell where no listed duty is possible any more adds nothing to the count, so it
            // stays out of later passes too.
            if (!table.Any(r, c, flags, 0, 1)) {
                m_restrictExcluded.Set(r, c, 1);
                continue;
            }
            possible += 2;
            if (!table.Any(r, c, flags, 0, 0))
                forced += 2;
        }
        int& min = m_restrictMin[std::size_t(r)];
        int& max = m_restrictMax[std::size_t(r)];
        const auto eachCell = [&](auto&& fn) {
            for (int c = ctx->PeriodFirstColumn; c <= ctx->PeriodLastColumn; ++c) {
                if (!m_restrictExcluded.Get(r, c))
                    fn(c);
            }
        };
        if (min >= 0) {
            if (possible < min)
                return 0;
            // With a minimum of 3 duties, 6 units, and just three cells left that can take one,
            // each of them must take one. All unlisted duties are forbidden there and the minimum
            // is settled.
            if (possible == min) {
                min = -1;
                eachCell([&](int c) { table.ForbidUnlisted(r, c, flags); });
            }
            // The minimum is tested again since the step above may have cleared it. Enough forced
            // cells meet it without further action.
            if (min >= 0 && forced >= min)
                min = -1;
        }
        if (max >= 0) {
            if (forced > max)
                return 0;
            if (forced == max) {
                max = -1;
                eachCell([&](int c) {
                    // Forced cells are left alone: forbidding the listed duties there would leave
                    // them with nothing. Only the undecided cells lose them once the forced ones
                    // use up the maximum.
                    if (table.Any(r, c, flags, 0, 0))
                        table.ForbidListed(r, c, flags);
                });
            }
            // If even all possible cells together stay within the maximum, it cannot be broken any
            // more.
            if (max >= 0 && possible <= max)
                max = -1;
        }
        if (min < 0 && max < 0) {
            m_restrictDone[std::size_t(r)] = 1;
            m_restrictExcluded.FillRow(r, 1);
        }
    }
    return 1;
}

// Turns a row's count in half units into whole duties of shortage or excess. With a minimum of 10
// units and a count of 7, the 3 missing units cost 2.
int DutyCountItem::penalty(const CalcContext* ctx, CalcWork* work, int r, int count) const
{
    const int min = m_rowMin[std::size_t(r)];
    const int max = m_rowMax[std::size_t(r)];
    // A maximum of 0 is a limit, as in the restriction and the report; a minimum of 0 none.
    const int shortBy = min > 0 && count < min ? wholeUp(min - count) : 0;
    const int overBy = max >= 0 && count > max ? wholeUp(count - max) : 0;
    // A stored minimum above the maximum breaks both: each cell takes the penalty of the limit it
    // works against, the row the excess.
    if (ctx->WantMarks && (shortBy || overBy)) {
        for (int c = ctx->PeriodFirstColumn; c <= ctx->PeriodLastColumn; ++c) {
            // Under an excess the listed duties are marked, under a shortage the other cells, as
            // those are the ones whose change would help.
            const int mark = m_dutyFlags[std::size_t(ctx->Roster[r][c])] != 0 ? overBy : shortBy;
            if (mark && !m_excluded.Get(r, c))
                work->Marks[r][c] = mark;
        }
    }
    return overBy ? overBy : shortBy;
}

int DutyCountItem::Evaluate(CalcContext* ctx, CalcWork* work)
{
    int score = 0;
    for (int r = 0; r < ctx->StaffCount; ++r) {
        work->RowPenalty[r] = 0;
        work->RowState[r] = 0;
        work->RowHit[r] = 0;
        std::fill(work->Marks[r], work->Marks[r] + ctx->ColumnCount, 0);
        if (m_rowDone[std::size_t(r)])
            continue;
        int count = 0;
        for (int c = ctx->PeriodFirstColumn; c <= ctx->PeriodLastColumn; ++c) {
            if (!m_excluded.Get(r, c))
                count += weight(ctx->Roster[r][c]);
        }
        // The count is kept for EvaluateChange(), which adds the difference to it rather than
        // counting the row again.
        work->RowState[r] = count;
        const int p = penalty(ctx, work, r, count);
        work->RowPenalty[r] = p;
        work->RowHit[r] = p > 0 ? 1 : 0;
        score += p;
    }
    // A hint adds nothing to the score, though its rows keep their penalties and marks.
    work->Score = m_isHint ? 0 : score;
    return work->Score;
}

// Needs the row totals from a preceding Evaluate(). Settled rows need no test of their own, since
// Prepare() has excluded all their cells.
int DutyCountItem::EvaluateChange(CalcContext* ctx, CalcWork* work)
{
    const int r = ctx->ChangedRow;
    const int c = ctx->ChangedColumn;
    if (c < ctx->PeriodFirstColumn || c > ctx->PeriodLastColumn || m_excluded.Get(r, c))
        return CALC_UNCHANGED;
    const int before = weight(ctx->OldDuty);
    const int after = weight(ctx->NewDuty);
    // Swapping one listed whole duty for another changes no count, so penalty and marks stay
    // valid.
    if (before == after)
        return CALC_UNCHANGED;
    work->RowState[r] += after - before;
    // penalty() writes only nonzero marks, so those of the previous state have to be cleared
    // first.
    if (ctx->WantMarks)
        std::fill(work->Marks[r], work->Marks[r] + ctx->ColumnCount, 0);
    const int p = penalty(ctx, work, r, work->RowState[r]);
    // Only the row's share is exchanged: a score of 5 whose row goes from 2 to 1 becomes 4.
    work->Score = m_isHint ? 0 : work->Score + p - work->RowPenalty[r];
    work->RowPenalty[r] = p;
    work->RowHit[r] = p > 0 ? 1 : 0;
    return CALC_CHANGED;
}

// Checks the schedule in days and positions, without the tables from Prepare(), so weekday limits
// are recounted here first.
int DutyCountItem::CountViolations(CoWarningSet* warnings)
{
    RenewLimits(true);
    CoWarningItem* into = HeadcountReport::addWarningItem(*this, warnings);
    if (!into || !m_owner)
        return into ? into->GetCount() : 0;
    const int level = m_isHint ? 4 : m_level;
    const int first = m_owner->GetPeriodInfo(SPQ_FIRST);
    const int last = m_owner->GetPeriodInfo(SPQ_LAST);
    const int positions = m_owner->GetStaffCount();
    // Three units give 3 / 2 = 1 with the half text, hence 1.5; two units give a plain 1.
    const auto halves = [](int units, const char* whole, const char* half) {
        return QString::fromUtf8(units % 2 ? half : whole).arg(units / 2);
    };
    for (int p = 0; p < positions; ++p) {
        const int id = m_owner->GetStaffId(p);
        if (id == 0 || GetStaffTarget(id) != TargetIncluded)
            continue;
        const StaffCountRecord* record = applying(id, false);
        if (!record || (record->Min < 0 && record->Max < 0))
            continue;
        int count = 0, empty = 0;
        for (int d = first; first >= 0 && d <= last; ++d) {
            const int duty = m_owner->GetCellDuty(d, p);
            if (std::find(m_duty.begin(), m_duty.end(), duty) != m_duty.end())
                count += m_halfCount && halfDuty(duty) ? 1 : 2;
            else if (duty == 0 || duty == CoDuties::BlankID)
                empty += 2;
        }
        QStringList texts;
        // With a minimum of 5, three whole duties and one empty cell, 6 + 2 stays below 10 and one
        // duty is reported missing. Empty cells play no part in the maximum.
        if (record->Min >= 0 && count + empty < 2 * record->Min)
            texts << halves(2 * record->Min - empty - count, "%1回足りません", "%1.5回足りません");
        if (record->Max >= 0 && count > 2 * record->Max)
            texts << halves(count - 2 * record->Max, "%1回多いです", "%1.5回多いです");
        for (const QString& text : texts) {
            CoWarning* warning = conditionwarning::add(into, level, QStringLiteral("<Staff>%1</Staff>さん、").arg(id) + text,
                                                       m_subName, CoWarning::TypeStaffCount);
            // A position is added for each counted duty, tied to the person with -1 in place of a
            // day, since the breach concerns the period as a whole.
            for (const std::int32_t duty : m_duty)
                conditionwarning::addPosition(warning, p, -1, duty);
        }
    }
    return into->GetCount();
}
