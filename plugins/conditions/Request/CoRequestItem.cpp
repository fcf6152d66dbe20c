/*
 * Stores one staff member's wish, narrows a calculation run by it and judges rosters against it.
 * Prepare has to come first in a run: it turns the staff id and dates into a row and columns, and
 * Restrict, Evaluate and EvaluateChange work from those. Restrict forbids duties and may end in a
 * refusal, which GetRefusal hands out until the next Prepare. CountViolations does not need
 * Prepare, since it reads the saved dates and asks the owner for the cells.
 */
#include "plugins/conditions/Request/CoRequestItem.h"

#include "core/interfaces/CalcRecords.h"
#include "core/interfaces/CoEngine.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CalcHelpers.h"
#include "core/model/CoDate.h"
#include "core/model/CoItemFields.h"
#include "core/model/CoWarning.h"
#include "platform/dialogs/Dialog.h"
#include "plugins/conditions/Request/WishDlg.h"
#include "plugins/conditions/Request/WishReach.h"
#include "plugins/conditions/common/ConditionWarning.h"
#include "plugins/conditions/common/HeadcountReport.h"

#include <QStringList>

#include <algorithm>

CoRequestItem::CoRequestItem(CoScheduleInterface* owner) : SequenceItemOf(owner)
{
    m_name = QStringLiteral("新しい希望勤務");
    m_isTemplate = 0;
    // The wish's staff member is its own; no selection, weekdays or allowances.
    m_capabilities = 0;
}

CoRequestItem::~CoRequestItem() = default;

// Copies the settings but none of the run members, so a copy needs its own Prepare before it can
// be evaluated.
void CoRequestItem::Assign(const CoRequestItem& source)
{
    m_staffId = source.m_staffId;
    m_dates = source.m_dates;
    m_lists = source.m_lists;
    m_negative = source.m_negative;
    CopyConditionFields(source);
}

BOOL CoRequestItem::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    std::int32_t one = 1;
    DWORD staff = DWORD(m_staffId);
    archive->ExchangeDword(u"Staff", &staff, &one);
    m_staffId = std::int32_t(staff);
    if (archive->IsStoring()) {
        // Only dates behind the list's end need removing; the others are written in place.
        if (archive->NextItemID(u"Date", DID_DATE, std::int32_t(m_dates.size())) != 0)
            archive->RemoveAll(u"Date", DID_DATE);
        for (std::size_t k = 0; k < m_dates.size(); ++k) {
            std::int32_t id = std::int32_t(k + 1);
            archive->ExchangeDate(u"Date", &m_dates[k], &id);
        }
    } else {
        m_dates.clear();
        // Ids run from 1 without gaps, as the storing branch writes them, so the first id that
        // cannot be read ends the list.
        for (std::int32_t id = 1;; ++id) {
            std::int32_t itemId = id;
            PackedDate date = 0;
            if (!archive->ExchangeDate(u"Date", &date, &itemId))
                break;
            m_dates.push_back(date);
        }
    }
    m_lists.exchange(archive);
    // The id is passed by pointer, so it is set afresh before it is used again.
    one = 1;
    archive->ExchangeInt(u"Negative", &m_negative, &one);
    return CoConditionItem::Serialize(archive);
}

// Returns 0 only for a position out of range; setting an equal list succeeds without marking the
// item modified.
BOOL CoRequestItem::SetList(int k, const FiveDutyLists::List& duties)
{
    if (k < 0 || k >= FiveDutyLists::kLists)
        return 0;
    if (m_lists.list(k) != duties) {
        m_lists.setList(k, duties);
        SetModified(1);
    }
    return 1;
}

BOOL CoRequestItem::SetDates(const std::vector<PackedDate>& dates)
{
    return coitem::setField(this, m_dates, dates);
}

BOOL CoRequestItem::SetStaff(int staffId)
{
    return coitem::setField(this, m_staffId, std::int32_t(staffId));
}

BOOL CoRequestItem::SetNegative(BOOL negative)
{
    // Reduced to 0 or 1, so that two different non-zero values do not count as a change.
    return coitem::setField(this, m_negative, negative ? 1 : 0);
}

int CoRequestItem::GetDutyCount() const
{
    return m_lists.dutyCount();
}

int CoRequestItem::GetDuty(int index) const
{
    return m_lists.duty(index);
}

int CoRequestItem::GetDaysAfter() const
{
    return m_lists.length() - 1;
}

int CoRequestItem::runItemDialog(CoConditionItem& clone, bool readOnly)
{
    return runWishDialog(static_cast<CoRequestItem&>(clone), 0, 0, readOnly);
}

BOOL CoRequestItem::EditPreset(plat::HWND, int staffId, PackedDate date, BOOL readOnly)
{
    return editOnClone(readOnly != 0, [&](CoConditionItem& clone) {
        return runWishDialog(static_cast<CoRequestItem&>(clone), staffId, date, readOnly != 0);
    });
}

int CoRequestItem::runWishDialog(CoRequestItem& clone, int staffId, PackedDate date, bool readOnly)
{
    return int(request::CoModifyDlg(clone, staffId, date, readOnly).DoModal());
}

// Walks the calendar days of each pattern: a date on the 10th with length 3 covers the 10th, 11th
// and 12th. A length of 0 covers nothing.
bool CoRequestItem::covers(PackedDate date) const
{
    const int length = m_lists.length();
    for (const PackedDate first : m_dates) {
        CoDate day = CoDate::FromPacked(first);
        for (int k = 0; k < length && !day.IsEmpty(); ++k, day.Increment()) {
            if (day.Pack() == date)
                return true;
        }
    }
    return false;
}

// The name holds tags with the staff id and day indexes, not finished text. A date becomes -1 when
// there is no owner to ask.
void CoRequestItem::UpdateName()
{
    QString name = QStringLiteral("<Staff>%1</Staff>さん、").arg(m_staffId);
    QStringList dates;
    for (const PackedDate date : m_dates)
        dates << QStringLiteral("<Date>%1</Date>").arg(m_owner ? m_owner->GetDayIndex(date) : -1);
    name += dates.join(QStringLiteral("か"));
    name += m_lists.list(1).empty() ? QStringLiteral("に、") : QStringLiteral("から、");
    QStringList positions;
    // Wanted duties are alternatives and are joined by "or"; unwanted ones are all to be avoided
    // and are joined by "and".
    const QString joint = m_negative ? QStringLiteral("と") : QStringLiteral("か");
    for (int k = 0; k < m_lists.length(); ++k)
        positions << m_lists.markup(k, joint);
    name += positions.join(QStringLiteral(" - "));
    if (m_negative)
        name += QStringLiteral("以外");
    SetName(name + QStringLiteral("を希望"));
}

BOOL CoRequestItem::Prepare(CalcContext* ctx)
{
    m_length = m_lists.length();
    m_flags.build(m_lists, m_engine, ctx->DutyCount);
    m_decided = false;
    m_row = m_engine ? m_engine->GetStaffIndex(m_staffId) : -1;
    if (m_row >= ctx->StaffCount)
        m_row = -1;
    // A stale date whose pattern does not lie within the run is left out; a wish with dates
    // none of which does takes no part.
    m_columns.clear();
    m_runDates.clear();
    m_refusal = {};
    for (const PackedDate date : m_dates) {
        const int c = m_engine ? m_engine->GetDateIndex(date) : -1;
        // The last pattern day must not pass LastColumn: with length 3 and LastColumn 30, column
        // 28 fits and 29 does not. The max keeps a length of 0 from admitting column 31.
        if (c >= 0 && c + std::max(m_length, 1) - 1 <= ctx->LastColumn) {
            m_columns.push_back(c);
            m_runDates.push_back(date);
        }
    }
    // A wish without any dates keeps its row, so that Restrict can refuse it.
    if (!m_dates.empty() && m_columns.empty())
        m_row = -1;
    m_covered.assign(std::size_t(ctx->ColumnCount), 0);
    for (const int c : m_columns) {
        for (int j = 0; j < m_length; ++j)
            m_covered[std::size_t(c + j)] = 1;
    }
    return 1;
}

BOOL CoRequestItem::Restrict(CalcContext* ctx)
{
    // Only level 0 forbids duties; wishes of other levels are merely scored.
    if (m_level != 0 || m_row < 0 || m_decided)
        return 1;
    if (m_columns.empty()) {
        m_decided = true;
        m_refusal.reason = request::noDateReason();
        return 0;
    }
    ForbiddenTable table(ctx);
    const int r = m_row;
    if (!m_negative) {
        // A date is possible when each of its days still allows a listed duty, and certain when no
        // day allows an unlisted one as well.
        int possible = 0, certain = 0, only = -1;
        for (const int c : m_columns) {
            bool can = true, sure = true;
            for (int j = 0; j < m_length; ++j) {
                can = can && table.Any(r, c + j, m_flags.position(j), 0, 1);
                sure = sure && !table.Any(r, c + j, m_flags.position(j), 0, 0);
            }
            if (can) {
                ++possible;
                only = c;
                certain += sure ? 1 : 0;
            }
        }
        if (possible == 0)
            return refuse(ctx);
        // With a single possible date the pattern must go there: if only column 4 is left and the
        // length is 2, columns 4 and 5 lose their unlisted duties. With several possible dates and
        // none certain nothing may be forbidden yet, so the wish stays undecided for a later call.
        if (possible == 1) {
            for (int j = 0; j < m_length; ++j)
                table.ForbidUnlisted(r, only + j, m_flags.position(j));
            m_decided = true;
        } else if (certain > 0) {
            m_decided = true;
        }
        return 1;
    }
    // An unwanted pattern is escaped on a date when at least one of its days still allows an
    // unlisted duty.
    int escapes = 0, only = -1;
    for (const int c : m_columns) {
        bool can = false;
        for (int j = 0; j < m_length && !can; ++j)
            can = table.Any(r, c + j, m_flags.position(j), 0, 0);
        if (can) {
            ++escapes;
            only = c;
        }
    }
    if (escapes == 0)
        return refuse(ctx);
    if (escapes == 1) {
        // Any one day off the pattern fulfils the wish: only a single day that can still leave
        // it must. Forbidding the pattern on every day would also forbid rosters that keep it.
        int open = 0, day = -1;
        for (int j = 0; j < m_length; ++j) {
            if (table.Any(r, only + j, m_flags.position(j), 0, 0)) {
                ++open;
                day = j;
            }
        }
        // If the date starts at column 6 and only day 1 is open, the listed duties are forbidden
        // at column 7.
        if (open == 1) {
            table.ForbidListed(r, only + day, m_flags.position(day));
            m_decided = true;
        }
    }
    return 1;
}

// Needs at least one column, which Restrict has checked before it calls this.
BOOL CoRequestItem::refuse(CalcContext* ctx)
{
    m_decided = true;
    int day = 0;
    if (!m_negative) {
        const ForbiddenTable table(ctx);
        // The last day is not tested: no date was possible, so if the earlier days can all take a
        // wanted duty, the last one is the blocked day.
        while (day + 1 < m_length && table.Any(m_row, m_columns.front() + day, m_flags.position(day), 0, 1))
            ++day;
    }
    const FiveDutyLists::List& wished = m_lists.list(day);
    CoDate date = CoDate::FromPacked(m_runDates.front());
    for (int k = 0; k < day; ++k)
        date.Increment();
    m_refusal.date = date.Pack();
    m_refusal.dutyId = wished.empty() ? 0 : wished.front();
    const QString names = m_negative ? QString() : request::neverPlacedNames(m_owner, wished);
    m_refusal.reason =
        names.isEmpty() ? request::blockedReason(m_negative != 0) : request::neverPlacedReason(names);
    return 0;
}

BOOL CoRequestItem::GetRefusal(int* staffId, PackedDate* date, int* dutyId, QString* reason) const
{
    // An empty reason means that there was no refusal, so every refusal has to set one. Each
    // output pointer may be null.
    if (m_refusal.reason.isEmpty())
        return 0;
    if (staffId)
        *staffId = m_staffId;
    if (date)
        *date = m_refusal.date;
    if (dutyId)
        *dutyId = m_refusal.dutyId;
    if (reason)
        *reason = m_refusal.reason;
    return 1;
}

bool CoRequestItem::satisfied(const CalcContext* ctx) const
{
    const int* duty = ctx->Roster[m_row];
    if (!m_negative) {
        if (m_columns.empty())
            return false;
        if (m_length == 0)
            return true;
        for (const int c : m_columns) {
            bool all = true;
            for (int j = 0; j < m_length && all; ++j)
                all = m_flags.at(j, duty[c + j]);
            if (all)
                return true;
        }
        return false;
    }
    // One unlisted duty on any date is enough: with a date at column 3 and length 2, a listed duty
    // at 3 and an unlisted one at 4 fulfil the wish.
    for (const int c : m_columns) {
        for (int j = 0; j < m_length; ++j) {
            if (!m_flags.at(j, duty[c + j]))
                return true;
        }
    }
    return false;
}

int CoRequestItem::judge(const CalcContext* ctx, CalcWork* work) const
{
    const int n = m_row;
    const int hitBefore = work->RowHit[n];
    const int scoreBefore = work->Score;
    const bool ok = satisfied(ctx);
    work->RowPenalty[n] = ok ? 0 : 1;
    work->RowHit[n] = ok ? 0 : 1;
    // A hint adds nothing to the score but still sets RowHit, which is why the return value
    // compares both.
    work->Score = ok || m_isHint ? 0 : 1;
    if (ctx->WantMarks) {
        // The whole row is written, so marks of an earlier judgement disappear once the wish is
        // fulfilled.
        for (int c = 0; c < ctx->ColumnCount; ++c)
            work->Marks[n][c] = ok ? 0 : m_covered[std::size_t(c)];
    }
    return work->RowHit[n] != hitBefore || work->Score != scoreBefore ? CALC_CHANGED : CALC_UNCHANGED;
}

int CoRequestItem::Evaluate(CalcContext* ctx, CalcWork* work)
{
    if (m_row < 0)
        return 0;
    ctx->ChangedRow = m_row;
    return judge(ctx, work);
}

int CoRequestItem::EvaluateChange(CalcContext* ctx, CalcWork* work)
{
    // The verdict depends only on the covered cells of this row, so other changes leave it as it
    // was. The test of m_row comes first because m_covered is empty before Prepare.
    if (m_row < 0 || m_row != ctx->ChangedRow || !m_covered[std::size_t(ctx->ChangedColumn)])
        return CALC_UNCHANGED;
    return judge(ctx, work);
}

int CoRequestItem::CountViolations(CoWarningSet* warnings)
{
    CoWarningItem* into = HeadcountReport::addWarningItem(*this, warnings);
    if (!into || !m_owner)
        return 0;
    const int position = m_owner->GetStaffPosition(m_staffId);
    if (position < 0)
        return 0;
    const int length = m_lists.length();
    int matching = 0;
    std::vector<int> days;
    for (const PackedDate date : m_dates) {
        const int day = m_owner->GetDayIndex(date);
        // A date the service does not know is no day of the roster: it matches nothing.
        if (day < 0)
            continue;
        days.push_back(day);
        bool match = true;
        for (int j = 0; j < length && match; ++j) {
            const int duty = m_owner->GetCellDuty(day + j, position);
            const FiveDutyLists::List& list = m_lists.list(j);
            // Duties 0 and 1 never cause a violation by themselves: they match a wanted pattern
            // and break an unwanted one.
            if (duty == 0 || duty == 1)
                match = !m_negative;
            else
                match = std::find(list.begin(), list.end(), duty) != list.end();
        }
        matching += match ? 1 : 0;
    }
    // The unwanted case compares with all dates, including those skipped above: of two dates with
    // one unknown, at most one matches, so there is no violation.
    const bool violated = m_negative ? matching == int(m_dates.size()) : matching == 0;
    if (violated) {
        CoWarning* warning = conditionwarning::add(into, warningLevel(), QStringLiteral("希望に反します"),
                                                   m_subName, CoWarning::TypeCells);
        // One warning stands for the whole wish and points to the pattern days of all known dates.
        for (const int day : days) {
            for (int j = 0; j < length; ++j)
                conditionwarning::addPosition(warning, position, day + j);
        }
    }
    return into->GetCount();
}
