/*
 * Keeps limits on how many people work the listed duties each day, and checks a schedule against
 * them. The limits exist in two forms: a pattern of eight entries for weekdays and holidays, and a
 * range with one pair per day. ApplyTemplate expands the pattern into the range; after that
 * TypeDay and FollowPattern change single days, and the marks in m_own, parallel to the range,
 * tell hand-set days from those that follow the pattern. Prepare loads the range into m_run, which
 * Restrict, Evaluate and EvaluateChange then work with, so it has to run before them.
 * CountViolations does not use m_run but counts through HeadcountReport.
 */
#include "plugins/conditions/DayTotal/DutyHeadcountItem.h"

#include "core/interfaces/CoEngine.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoArchive.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoInstanceSet.h"
#include "core/model/CoItemFields.h"
#include "core/model/CoWarning.h"

#include "plugins/conditions/common/HeadcountReport.h"
#include <QStringList>

namespace {

// Limits count only when they are 0 or more, so a maximum of 0 is a real limit that allows nobody,
// while -1 leaves that side open.
constexpr DutyHeadcountItem::Limits kNoLimits{-1, -1};

// Items of this class, told apart from other condition items without the type system.
CoInstanceSet& instances()
{
    // Never destroyed: items may still leave it while statics are torn down.
    static auto* set = new CoInstanceSet;
    return *set;
}

} // namespace

DutyHeadcountItem::DutyHeadcountItem(CoScheduleInterface* owner) : DayLimitItem(owner)
{
    m_name = QStringLiteral("新しい勤務人数");
    m_capabilities = CapStaff;
    m_pattern.fill(kNoLimits);
    // Copies made by Clone pass through this constructor too, so CopyFrom accepts them as sources.
    instances().add(this);
}

DutyHeadcountItem::~DutyHeadcountItem()
{
    // A stale address left in the set could later belong to another kind of object, which CopyFrom
    // would then cast wrongly.
    instances().remove(this);
}

// The range and its marks are copied together because they are matched by index. The run state is
// left out; Prepare fills it.
void DutyHeadcountItem::Assign(const DutyHeadcountItem& source)
{
    m_duty = source.m_duty;
    m_pattern = source.m_pattern;
    m_range = source.m_range;
    m_own = source.m_own;
    CopyConditionFields(source);
}

BOOL DutyHeadcountItem::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new DutyHeadcountItem(m_owner);
    copy->Assign(*this);
    *out = copy;
    return 1;
}

BOOL DutyHeadcountItem::CopyFrom(const CoItem* source)
{
    // Membership in the set is what makes the static_cast below valid, so this test has to come
    // first.
    if (!source || !instances().contains(source))
        return 0;
    Assign(*static_cast<const DutyHeadcountItem*>(source));
    return 1;
}

BOOL DutyHeadcountItem::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    coitem::exchangeIntList(archive, u"Duty", m_duty);
    if (archive->IsStoring()) {
        // Stored ids start at 1: Sunday, entry 0, goes under id 1 and the holiday entry 7 under id
        // 8.
        for (std::int32_t k = 0; k < std::int32_t(m_pattern.size()); ++k) {
            std::int32_t id = k + 1;
            archive->ExchangeInt(u"PatternMin", &m_pattern[std::size_t(k)].first, &id);
            archive->ExchangeInt(u"PatternMax", &m_pattern[std::size_t(k)].second, &id);
        }
        // Ranges of the length stored before are written in place.
        if (!coitem::hasIntLeaves(archive, u"RangeMin", m_range.size()) ||
            !coitem::hasIntLeaves(archive, u"RangeMax", m_range.size())) {
            // Loading reads on until a minimum is missing, so the tail of a longer stored range
            // would come back as extra days if it stayed in the archive.
            archive->RemoveAll(u"RangeMin", DID_INT);
            archive->RemoveAll(u"RangeMax", DID_INT);
        }
        for (std::size_t k = 0; k < m_range.size(); ++k) {
            std::int32_t id = std::int32_t(k + 1);
            archive->ExchangeInt(u"RangeMin", &m_range[k].first, &id);
            archive->ExchangeInt(u"RangeMax", &m_range[k].second, &id);
        }
        // Files written before the marks were kept have none; such an item keeps none either.
        if (m_own.size() == m_range.size() && !m_range.empty())
            coitem::storeIntList(archive, u"RangeOwn", m_own);
        else
            archive->RemoveAll(u"RangeOwn", DID_INT);
    } else {
        for (std::int32_t k = 0; k < std::int32_t(m_pattern.size()); ++k) {
            std::int32_t id = k + 1;
            // Starts from no limits, so that an entry the archive lacks does not keep what the
            // item held before loading.
            Limits limits = kNoLimits;
            archive->ExchangeInt(u"PatternMin", &limits.first, &id);
            archive->ExchangeInt(u"PatternMax", &limits.second, &id);
            m_pattern[std::size_t(k)] = limits;
        }
        // The entries end at the first missing minimum; a missing maximum repeats the one before.
        m_range.clear();
        // Declared outside the loop so that it carries over: minimums 2, 2, 3 with a single
        // maximum 5 under id 1 load as (2,5), (2,5), (3,5).
        std::int32_t max = -1;
        for (std::int32_t id = 1;; ++id) {
            std::int32_t min = -1;
            std::int32_t itemId = id;
            if (!archive->ExchangeInt(u"RangeMin", &min, &itemId))
                break;
            archive->ExchangeInt(u"RangeMax", &max, &itemId);
            m_range.emplace_back(min, max);
        }
        // Marks of another length cannot be matched to days. Clearing them puts the item in the
        // "not known" state that IsOwnDay and knowOwnDays resolve by comparing with a pattern.
        coitem::loadIntList(archive, u"RangeOwn", m_own);
        if (m_own.size() != m_range.size())
            m_own.clear();
    }
    return CoConditionItem::Serialize(archive);
}

int DutyHeadcountItem::GetDutyCount() const
{
    return int(m_duty.size());
}

int DutyHeadcountItem::GetDuty(int index) const
{
    return index >= 0 && index < int(m_duty.size()) ? m_duty[std::size_t(index)] : 0;
}

BOOL DutyHeadcountItem::SetDuties(const std::vector<std::int32_t>& duties)
{
    return coitem::setField(this, m_duty, duties);
}

DutyHeadcountItem::Limits DutyHeadcountItem::GetPattern(int entry) const
{
    return entry >= 0 && entry < int(m_pattern.size()) ? m_pattern[std::size_t(entry)] : kNoLimits;
}

BOOL DutyHeadcountItem::SetPattern(int entry, int min, int max)
{
    if (entry < 0 || entry >= int(m_pattern.size()))
        return 0;
    return coitem::setField(this, m_pattern[std::size_t(entry)], Limits(min, max));
}

BOOL DutyHeadcountItem::SetRanges(const std::vector<Limits>& ranges)
{
    // Must be compared before setField overwrites the range. Setting equal ranges keeps the marks.
    if (m_range != ranges)
        m_own.clear();
    return coitem::setField(this, m_range, ranges);
}

// Answers -1 without an owner or a calendar day. A holiday wins over its weekday, so a Monday
// holiday gives 7, not 1. Callers index the pattern with any result that is not negative, so the
// weekday has to stay within 0..6.
int DutyHeadcountItem::patternEntry(int day) const
{
    const CoCalendarDay* calendarDay = m_owner ? m_owner->GetDay(day) : nullptr;
    if (!calendarDay)
        return -1;
    const CoDateInfo* info = calendarDay->GetDateInfo();
    if (info && info->IsHoliday())
        return kHolidayEntry;
    return calendarDay->GetWeekday();
}

// Entry k stands for the day k after the period's first: with a first day of 40, k = 3 looks up
// day 43.
DutyHeadcountItem::Limits DutyHeadcountItem::patternDay(const Pattern& pattern, int k) const
{
    const int entry = m_owner ? patternEntry(m_owner->GetPeriodInfo(SPQ_FIRST) + k) : -1;
    return entry >= 0 ? pattern[std::size_t(entry)] : kNoLimits;
}

// Does nothing when there is already one mark per entry. Otherwise a day holding (2,3) where the
// followed pattern gives (1,3) is marked as set by hand, and a day equal to the pattern is not.
void DutyHeadcountItem::knowOwnDays(const Pattern& followed)
{
    if (m_own.size() == m_range.size())
        return;
    m_own.assign(m_range.size(), 0);
    for (std::size_t k = 0; k < m_range.size(); ++k)
        m_own[k] = m_range[k] != patternDay(followed, int(k)) ? 1 : 0;
}

BOOL DutyHeadcountItem::TypeDay(int k, int min, int max)
{
    if (k < 0 || k >= int(m_range.size()))
        return 0;
    const Limits typed(min, max);
    // Typing the limits a day already holds does not mark it, so it goes on following the pattern.
    if (m_range[std::size_t(k)] == typed)
        return 1;
    // Gives m_own one mark per entry; without this the write to m_own[k] below could fall outside
    // an empty vector.
    knowOwnDays(m_pattern);
    m_range[std::size_t(k)] = typed;
    m_own[std::size_t(k)] = 1;
    SetModified(1);
    return 1;
}

// Expects m_pattern to hold the new pattern already. If Mondays go from (2,4) to (3,4), a Monday
// that followed the pattern is updated, while one typed as (5,5) stays.
int DutyHeadcountItem::FollowPattern(const Pattern& before)
{
    if (before == m_pattern)
        return 0;
    // Unknown marks have to be derived from the old pattern: against the new one, each day that
    // should now change would look set by hand and be skipped.
    knowOwnDays(before);
    int changed = 0;
    for (std::size_t k = 0; k < m_range.size(); ++k) {
        const Limits now = patternDay(m_pattern, int(k));
        if (!m_own[k] && m_range[k] != now) {
            m_range[k] = now;
            ++changed;
        }
    }
    if (changed)
        SetModified(1);
    return changed;
}

bool DutyHeadcountItem::IsOwnDay(int k) const
{
    if (k < 0 || k >= int(m_range.size()))
        return false;
    if (m_own.size() == m_range.size())
        return m_own[std::size_t(k)] != 0;
    // Without marks the answer depends on the current pattern and can change when SetPattern is
    // called.
    return m_range[std::size_t(k)] != patternDay(m_pattern, k);
}

int DutyHeadcountItem::CountOwnDays() const
{
    int own = 0;
    for (int k = 0; k < int(m_range.size()); ++k)
        own += IsOwnDay(k) ? 1 : 0;
    return own;
}

bool DutyHeadcountItem::HoldsPattern() const
{
    if (m_isTemplate || !m_owner)
        return false;
    // Both end days belong to the range, hence the 1: days 31 to 91 make 61 entries.
    const int days = m_owner->GetPeriodInfo(SPQ_NEXTLAST) - m_owner->GetPeriodInfo(SPQ_FIRST) + 1;
    if (int(m_range.size()) != days)
        return false;
    // A hand-set day fails even if its limits equal the pattern's, because expanding would wipe
    // its mark.
    for (int k = 0; k < days; ++k)
        if (IsOwnDay(k) || m_range[std::size_t(k)] != patternDay(m_pattern, k))
            return false;
    return true;
}

// The date argument is not used; the days come from the owner. Without an owner, or with a
// negative first day, the range ends up empty.
BOOL DutyHeadcountItem::ApplyTemplate(PackedDate)
{
    // The expansion always starts from the pattern: earlier per-day edits are overwritten.
    m_range.clear();
    if (m_owner) {
        const int first = m_owner->GetPeriodInfo(SPQ_FIRST);
        const int last = m_owner->GetPeriodInfo(SPQ_NEXTLAST);
        for (int day = first; first >= 0 && day <= last; ++day) {
            const int entry = patternEntry(day);
            // A day without a pattern entry still gets a pair, so that later days keep their
            // index.
            m_range.push_back(entry >= 0 ? m_pattern[std::size_t(entry)] : kNoLimits);
        }
    }
    // A full list of zeros says that no day is set by hand, which differs from an empty list,
    // where that is not known.
    m_own.assign(m_range.size(), 0);
    m_isTemplate = 0;
    SetModified(1);
    return 1;
}

// A template answers from the pattern by calendar day, a period item from the range by offset.
// Days outside the range give -1.
int DutyHeadcountItem::GetDayMin(int day) const
{
    if (m_isTemplate) {
        const int entry = patternEntry(day);
        return entry >= 0 ? m_pattern[std::size_t(entry)].first : -1;
    }
    const int k = m_owner ? day - m_owner->GetPeriodInfo(SPQ_FIRST) : -1;
    return k >= 0 && k < int(m_range.size()) ? m_range[std::size_t(k)].first : -1;
}

int DutyHeadcountItem::GetDayMax(int day) const
{
    if (m_isTemplate) {
        const int entry = patternEntry(day);
        return entry >= 0 ? m_pattern[std::size_t(entry)].second : -1;
    }
    const int k = m_owner ? day - m_owner->GetPeriodInfo(SPQ_FIRST) : -1;
    return k >= 0 && k < int(m_range.size()) ? m_range[std::size_t(k)].second : -1;
}

// The pieces are joined in list order; an empty duty list leaves only the suffix.
void DutyHeadcountItem::BuildName()
{
    QStringList pieces;
    for (const std::int32_t duty : m_duty)
        pieces << QStringLiteral("<Duty>%1</Duty>").arg(duty);
    SetName(pieces.join(QStringLiteral("＋")) + QStringLiteral("の人数"));
}

int DutyHeadcountItem::GetAxis() const
{
    return 0;
}

BOOL DutyHeadcountItem::Prepare(CalcContext* ctx)
{
    m_run.begin(ctx, m_engine, m_duty);
    if (selectsStaff() && m_engine) {
        // Only the excluded count out; people on neither list count for the engine.
        for (const std::int32_t id : m_except)
            m_run.excludeRow(m_engine->GetStaffIndex(id));
    }
    // Column PeriodFirstColumn + k takes range entry k. A limit on one side is enough to limit the
    // column; columns past the range or with neither limit are settled instead.
    for (int c = ctx->PeriodFirstColumn; c < ctx->ColumnCount; ++c) {
        const std::size_t k = std::size_t(c - ctx->PeriodFirstColumn);
        if (k < m_range.size() && (m_range[k].first >= 0 || m_range[k].second >= 0))
            m_run.limitColumn(c, m_range[k].first, m_range[k].second);
        else
            m_run.settleColumn(c);
    }
    return 1;
}

BOOL DutyHeadcountItem::Restrict(CalcContext* ctx)
{
    // Hints and conditions of any level but 0 restrict nothing and answer 1.
    if (m_level != 0 || m_isHint)
        return 1;
    return m_run.restrict(ctx);
}

int DutyHeadcountItem::GetWorkSize(int rows, int columns, int) const
{
    return HeadcountRun::workBytes(rows, columns);
}

int DutyHeadcountItem::Evaluate(CalcContext* ctx, CalcWork* work)
{
    return m_run.evaluate(ctx, work, m_isHint != 0);
}

int DutyHeadcountItem::EvaluateChange(CalcContext* ctx, CalcWork* work)
{
    return m_run.evaluateChange(ctx, work, m_isHint != 0);
}

int DutyHeadcountItem::CountViolations(CoWarningSet* warnings)
{
    CoWarningItem* into = HeadcountReport::addWarningItem(*this, warnings);
    if (!into || !m_owner)
        return 0;
    const int first = m_owner->GetPeriodInfo(SPQ_FIRST);
    const int last = m_owner->GetPeriodInfo(SPQ_LAST);
    if (first < 0 || last < first)
        return into->GetCount();
    // Short ranges are expanded from the pattern, which also makes the item a period item.
    if (int(m_range.size()) < last - first + 1)
        ApplyTemplate(m_owner->GetPeriodInfo(SPQ_BEGIN));
    // Hints are reported as level 4 whatever their own level is.
    const int level = m_isHint ? 4 : m_level;
    const HeadcountReport report(m_owner, *this, m_duty);
    // Only the current period is reported, though the range runs on into the next. The size test
    // guards against an expansion that gave fewer days.
    for (int day = first; day <= last && std::size_t(day - first) < m_range.size(); ++day) {
        const auto [min, max] = m_range[std::size_t(day - first)];
        const HeadcountReport::Day count = report.count(day);
        // Open people count towards the minimum but not against the maximum. With a minimum of 3,
        // one listed and one open, the shortage is 1; with a maximum of 2 and three listed, the
        // excess is 1.
        if (min >= 0 && count.listed + count.open < min)
            report.warn(into, level, day,
                        QStringLiteral("%1人足りません。").arg(min - count.open - count.listed));
        else if (max >= 0 && count.listed > max)
            report.warn(into, level, day, QStringLiteral("%1人多過ぎます。").arg(count.listed - max));
    }
    return into->GetCount();
}
