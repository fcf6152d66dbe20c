// The extraction page of the duty head-count kind: the duties worked in the current period to
// choose from, and proposals made from what the roster holds, checked against the kept items.
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoDuty.h"
#include "core/model/CoItemList.h"
#include "platform/dialogs/Dialog.h"
#include "plugins/conditions/DayTotal/DutyHeadcountItem.h"
#include "plugins/conditions/DayTotal/DutyHeadcountSet.h"
#include "plugins/conditions/DayTotal/DutyHeadcountTemplates.h"
#include "plugins/conditions/common/ExtractSupport.h"

#include <algorithm>

namespace daytotal {

using namespace plat;

namespace {

// Proposes head-count items from the roster. initDialog offers the worked duties and takes in the
// clone's items as proposals; analyse then adds one for each marked duty that no kept item lists,
// and runs checkDuties and observe on all of them. observe records the lowest and highest count
// per weekday and for holidays, from which made items get their pattern and against which kept
// items are judged. proposalText only reads these stored ranges and flags, so they must be up to
// date before the grid is refreshed.
enum Column : int { kFirstEntry = cond::kOwnColumns, kInfo = kFirstEntry + 8 };

} // namespace

CoExtractDlg::CoExtractDlg(DutyHeadcountSet& clone, int pageFlags)
    : ProposalPage(dialogTemplate(IDD), clone, kKind, pageFlags)
{
    setControlsOf<CoExtractDlg>();
}

void CoExtractDlg::initDialog()
{
    initPage();
    offerWorkedDuties();
    enable(IDC_ANALYSE, m_candidates->GetCount() > 0);

    proposeClone([this](DutyProposal& proposal) { checkDuties(proposal); });
    const int w = proposalTextWidth(u"0");
    static const char16_t* const kEntryTitles[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土", u"祝"};
    // The grid writes a cell's text from edge to edge: the widest pair keeps a quarter digit on
    // each side, so that it is never cut and the pairs of neighbouring days do not run together.
    const int pair = proposalTextWidth(u"00-00");
    // With a digit of 6 and a pair of 28 pixels this takes the larger of 30 and 32, so the pair
    // decides.
    const int entryWidth = std::max(5 * w, pair + w / 2 + 1);
    std::vector<CoGridColumn> columns;
    for (int e = 0; e < 8; ++e)
        columns.push_back({GRCF_TEXT | GRCF_CENTER | GRCF_HDRCENTER, kEntryTitles[e], entryWidth, nullptr,
                           kFirstEntry + e});
    columns.push_back(infoColumn(kInfo, 24, u"存在しない勤務が含まれています"));
    setProposalColumns(columns);
    proposalsChanged();
}

void CoExtractDlg::checkDuties(DutyProposal& p) const
{
    // The flag is cleared first, so that an edit which removes the unknown duty also removes the
    // remark.
    p.flags &= ~DutyProposal::kUnknownDuty;
    for (const std::int32_t duty : p.item->GetDuties())
        if (!cond::wardHasDuty(m_service, duty))
            p.flags |= DutyProposal::kUnknownDuty;
}

void CoExtractDlg::observe(DutyProposal& p, int& most) const
{
    std::vector<int> counts[8];
    most = 0;
    bool holidaySeen = false;
    const int positions = m_service->GetStaffCount();
    for (const cond::DayCount& count : cond::countDays(m_service, *p.item, p.item->GetDuties())) {
        int people = 0;
        // Positions without a staff member do not count towards the size of the ward.
        for (int pos = 0; pos < positions; ++pos)
            people += m_service->GetStaffId(pos) > 0 ? 1 : 0;
        most = std::max(most, people);
        const CoCalendarDay* calendarDay = m_service->GetDay(count.day);
        const CoDateInfo* info = calendarDay ? calendarDay->GetDateInfo() : nullptr;
        const bool holiday = info && info->IsHoliday();
        holidaySeen = holidaySeen || holiday;
        counts[holiday ? 7 : calendarDay ? calendarDay->GetWeekday() : 0].push_back(count.counted);
    }
    for (int e = 0; e < 8; ++e) {
        const auto& list = counts[e];
        // An entry without any day keeps the default range, as the smallest element of an empty
        // list cannot be read.
        p.observed[e] = list.empty() ? cond::Range{}
                                     : cond::Range{*std::min_element(list.begin(), list.end()),
                                                   *std::max_element(list.begin(), list.end())};
    }
    if (p.flags & DutyProposal::kMade) {
        // Limits above a third of the staff are dropped, and so is a minimum of 0, which would
        // demand nothing. With 20 people the ceiling is 6: seen 0-5 becomes -1 and 5, seen 4-9
        // becomes 4 and -1, and seen 7-9 leaves no limit.
        const int ceiling = most / 3;
        cond::Range pattern[8];
        for (int e = 0; e < 8; ++e) {
            cond::Range r = p.observed[e];
            if (r.min == 0)
                r.min = -1;
            if (r.min > ceiling)
                r.min = -1;
            if (r.max > ceiling)
                r.max = -1;
            pattern[e] = r;
        }
        // With no holiday in the counted days, the holiday entry takes Sunday's limits.
        if (!holidaySeen)
            pattern[7] = pattern[0];
        for (int e = 0; e < 8; ++e)
            p.item->SetPattern(e, pattern[e].min, pattern[e].max);
        // A made item takes its limits from these very counts, so it is not judged against them.
        return;
    }
    for (int e = 0; e < 8; ++e) {
        const auto [min, max] = p.item->GetPattern(e);
        const cond::Range& seen = p.observed[e];
        // A negative value on either side means there is nothing to compare. A kept 3-5 is flagged
        // when 2-5 was seen, but not when 4-5 was.
        if ((seen.min >= 0 && min >= 0 && seen.min < min) || (seen.max >= 0 && max >= 0 && seen.max > max))
            p.flags |= DutyProposal::kUnfit;
    }
}

void CoExtractDlg::analyse()
{
    // Proposals from an earlier press go first, or pressing again would list them twice.
    dropMade();
    HWND dutyGrid = item(IDC_DUTIES);
    for (int r = 0; r < m_candidates->GetCount(); ++r) {
        if (SendMessage(dutyGrid, GRM_GETMARK, WPARAM(r)) != 1)
            continue;
        const int duty = m_candidates->GetItem(r)->GetID();
        const bool listed = std::any_of(m_proposals.begin(), m_proposals.end(), [&](const DutyProposal& p) {
            const auto& d = p.item->GetDuties();
            // Only kept items block a duty, even when they list it together with others.
            return !(p.flags & DutyProposal::kMade) && std::find(d.begin(), d.end(), duty) != d.end();
        });
        if (listed)
            continue;
        DutyProposal made;
        // The proposal belongs to the page, which drops it again through dropMade.
        made.item = new DutyHeadcountItem(m_service);
        made.item->SetDuties({duty});
        made.item->BuildName();
        made.flags = DutyProposal::kMade;
        m_proposals.push_back(made);
    }
    for (DutyProposal& p : m_proposals) {
        checkDuties(p);
        // The staff maximum matters only inside observe and is not used here.
        int most = 0;
        observe(p, most);
    }
    proposalsChanged();
}

QString CoExtractDlg::proposalText(int row, int column) const
{
    const DutyProposal& p = m_proposals[std::size_t(row)];
    if (column >= kFirstEntry && column < kInfo) {
        const cond::Range& r = p.observed[column - kFirstEntry];
        return cond::observedText(r.min, r.max);
    }
    if (column != kInfo)
        return QString();
    QString info;
    // Later remarks replace earlier ones: an unknown duty outranks an unfit range, which outranks
    // the note that the item already exists.
    if (!(p.flags & DutyProposal::kMade))
        info = QStringLiteral("既存の条件");
    if (p.flags & DutyProposal::kUnfit)
        info = QStringLiteral("再考の余地があります");
    if (p.flags & DutyProposal::kUnknownDuty)
        info = QStringLiteral("存在しない勤務が含まれています");
    return info;
}

void CoExtractDlg::proposalEdited(int row, bool accepted)
{
    // Only the duty check is repeated; the observed ranges stay as they were until the next
    // analysis.
    if (accepted)
        checkDuties(m_proposals[std::size_t(row)]);
}

} // namespace daytotal
