// The extraction page of the forbidden group combination kind: the duties worked in the current
// period and the groups someone of the staff order holds to choose from, and proposals for the
// pairs of groups whose members never worked a duty together, checked against the kept items.
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoGroupTreeProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoGroup.h"
#include "core/model/CoItemList.h"
#include "platform/dialogs/Dialog.h"
#include "plugins/conditions/Nolsen/ForbiddenGroupCombinationDialogs.h"
#include "plugins/conditions/Nolsen/ForbiddenGroupCombinationItem.h"
#include "plugins/conditions/Nolsen/ForbiddenGroupCombinationSet.h"
#include "plugins/conditions/common/ExtractSupport.h"
#include "plugins/conditions/common/GroupExtract.h"

#include <QStringList>

#include <algorithm>

namespace nolsen {

using namespace plat;

namespace {

// The two columns of this kind start right after the columns the base page owns. proposalText
// receives the same indexes, so both places have to agree.
enum Column : int { kCount = cond::kOwnColumns, kInfo };

// Linear search; an empty list holds nothing, so a proposal without duties covers no duty and
// finds nobody working.
bool holds(const std::vector<std::int32_t>& list, int id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

} // namespace

CoExtractDlg::CoExtractDlg(ForbiddenGroupCombinationSet& clone, int pageFlags)
    : GroupExtractPage(dialogTemplate(IDD), clone, kKind, pageFlags)
{
    setControlsOf<CoExtractDlg>();
}

void CoExtractDlg::initDialog()
{
    initPage();
    offerWorkedDuties();
    // Every duty in use is offered ticked, days off included.
    for (int r = 0; r < m_candidates->GetCount(); ++r)
        SendDlgItemMessage(m_dlg, IDC_DUTIES, GRM_SETMARK, WPARAM(r),
                           m_candidates->GetItem(r)->GetIsUse() ? 1 : 0);
    offerGroups(IDC_GROUPS, false);
    offerAnalysis();
    // Has to come before the proposals are set up, because the check handed over next reads
    // m_staffTable for each group it tests.
    buildStaffTable();

    proposeClone([this](PairProposal& proposal) { check(proposal); });
    setProposalColumns({
        {GRCF_TEXT | GRCF_RIGHT | GRCF_HDRCENTER, u"違反", 5 * proposalTextWidth(u"0"), nullptr, kCount},
        infoColumn(kInfo, 28, u"勤務していないグループが含まれています"),
    });
    proposalsChanged(false);
    widenToRows(kInfo);
}

// One row per staff position and one column per group set, holding the group item the person has
// in that set. check and scanDuty read it in their inner loops instead of asking the schedule each
// time. A position without staff gets 0 throughout.
void CoExtractDlg::buildStaffTable()
{
    const int positions = m_service ? m_service->GetStaffCount() : 0;
    // A negative count would turn into a huge size in the conversion, so it is raised to 0 first.
    // Without a schedule the table has no rows.
    m_staffTable.assign(std::size_t(std::max(positions, 0)),
                        std::vector<int>(std::size_t(m_groups->GetCount())));
    for (int p = 0; p < positions; ++p) {
        const int staff = m_service->GetStaffId(p);
        for (int s = 0; s < m_groups->GetCount(); ++s)
            m_staffTable[std::size_t(p)][std::size_t(s)] =
                staff ? m_service->GetStaffGroupItem(staff, m_groups->GetItem(s)->GetID(), 0) : 0;
    }
}

void CoExtractDlg::check(PairProposal& p) const
{
    // Only the findings worked out below are cleared, so a second check does not pile up old ones,
    // while kMade stays and still tells a new proposal from a kept item.
    p.flags &= ~(PairProposal::kUnknownDuty | PairProposal::kUnknownGroup | PairProposal::kIdleGroup);
    const std::vector<std::int32_t>& duties = p.item->GetDuties();
    for (const std::int32_t duty : duties)
        if (!cond::wardHasDuty(m_service, duty))
            p.flags |= PairProposal::kUnknownDuty;
    // Without the group set there is no column in m_staffTable to look in, so the proposal gets
    // both group findings at once and the method ends before the index is taken.
    const CoItem* found = m_groups->GetByID(p.item->GetGroupSet());
    if (!found) {
        p.flags |= PairProposal::kUnknownGroup | PairProposal::kIdleGroup;
        return;
    }
    const auto* set = static_cast<const CoGroupSet*>(found);
    const auto s = std::size_t(m_groups->IndexOf(found));
    const int first = m_service->GetPeriodInfo(SPQ_FIRST), last = m_service->GetPeriodInfo(SPQ_LAST);
    // True as soon as one person with this group item has one of the item's duties on one day of
    // the period. A negative first day means no day is looked at, and the group then counts as
    // idle.
    const auto works = [&](int groupItem) {
        for (std::size_t pos = 0; pos < m_staffTable.size(); ++pos) {
            if (m_staffTable[pos][s] != groupItem)
                continue;
            for (int day = first; first >= 0 && day <= last; ++day)
                if (holds(duties, m_service->GetCellDuty(day, int(pos))))
                    return true;
        }
        return false;
    };
    // Both lists get the same two tests. A group item can fail both: gone from its set and also
    // without anybody working.
    for (const auto* list : {&p.item->GetGroupList1(), &p.item->GetGroupList2()}) {
        for (const std::int32_t groupItem : *list) {
            if (!set->GetByID(groupItem))
                p.flags |= PairProposal::kUnknownGroup;
            if (!works(groupItem))
                p.flags |= PairProposal::kIdleGroup;
        }
    }
}

// The order of the two groups does not matter. With list 1 {5} and list 2 {7}, the pair (5, 7)
// matches directly, and (7, 5) matches through the last line, since list 1 holds 5 and list 2
// holds 7.
bool CoExtractDlg::covers(const PairProposal& p, int duty, int setId, int a, int b) const
{
    const ForbiddenGroupCombinationItem& item = *p.item;
    if (item.GetGroupSet() != setId || !holds(item.GetDuties(), duty))
        return false;
    if (holds(item.GetGroupList1(), a))
        return holds(item.GetGroupList2(), b);
    return holds(item.GetGroupList1(), b) && holds(item.GetGroupList2(), a);
}

// Counts, for one duty, how often each pair of groups worked it on the same day. The result is
// then added to the proposals that already cover the pair, or becomes a new proposal.
void CoExtractDlg::scanDuty(int duty, std::vector<PairRecord>& records)
{
    // The same records serve one duty after another, so the count and the seen marks start afresh
    // here while the set and the two groups are kept.
    for (PairRecord& r : records)
        r = PairRecord{0, false, false, r.set, r.a, r.b};
    const int first = m_service->GetPeriodInfo(SPQ_FIRST), last = m_service->GetPeriodInfo(SPQ_LAST);
    std::vector<std::size_t> on;
    for (int day = first; first >= 0 && day <= last; ++day) {
        // Holds the positions on this duty for a single day; left uncleared, people from different
        // days would be paired.
        on.clear();
        for (std::size_t pos = 0; pos < m_staffTable.size(); ++pos)
            if (m_service->GetCellDuty(day, int(pos)) == duty)
                on.push_back(pos);
        for (std::size_t i = 0; i < on.size(); ++i) {
            // Starting after i takes each two people once a day and nobody with themselves: three
            // people on duty give three pairs, not six or nine.
            for (std::size_t j = i + 1; j < on.size(); ++j) {
                for (PairRecord& r : records) {
                    const int x = m_staffTable[on[i]][std::size_t(r.set)];
                    const int y = m_staffTable[on[j]][std::size_t(r.set)];
                    // The marks are set from pairs of people, so a day on which one person works
                    // the duty alone does not make that person's group seen.
                    r.seenA = r.seenA || x == r.a || y == r.a;
                    r.seenB = r.seenB || x == r.b || y == r.b;
                    // Either person may hold either group. The two cases are joined by an or, so a
                    // pair of a group with itself still adds one and not two.
                    if ((x == r.a && y == r.b) || (x == r.b && y == r.a))
                        ++r.count;
                }
            }
        }
    }
    for (const PairRecord& r : records) {
        const int setId = m_groups->GetItem(r.set)->GetID();
        bool covered = false;
        // The list already includes proposals made for earlier duties of this analysis. Each one
        // that covers the pair takes the count, so an item with several duties adds up its
        // findings over all of them.
        for (PairProposal& p : m_proposals) {
            if (!covers(p, duty, setId, r.a, r.b))
                continue;
            covered = true;
            p.count += r.count;
            if (p.count > 0)
                p.flags |= PairProposal::kBroken;
        }
        // A new proposal needs both groups seen on the duty and no day together; a group that was
        // not seen gives no ground for forbidding the pair.
        if (covered || !r.seenA || !r.seenB || r.count != 0)
            continue;
        PairProposal made;
        made.item = new ForbiddenGroupCombinationItem(m_service);
        made.item->SetGroupSet(setId);
        // Each made proposal carries one group on either side and one duty, so a pair that stayed
        // apart on two duties gives two proposals.
        made.item->SetGroupLists({r.a}, {r.b});
        made.item->SetDuties({duty});
        made.item->BuildName();
        made.flags = PairProposal::kMade;
        // Appending may move the vector's contents. That is harmless here because the loop holding
        // references into it has ended.
        m_proposals.push_back(made);
    }
}

void CoExtractDlg::analyse()
{
    // Each record keeps the set as an index into m_groups, which is also its column in
    // m_staffTable, and the two groups as IDs.
    std::vector<PairRecord> records;
    for (int s = 0; s < m_groups->GetCount(); ++s) {
        const auto* set = static_cast<const CoGroupSet*>(m_groups->GetItem(s));
        if (!set->GetIsUse())
            continue;
        for (int a = 0; a < set->GetCount(); ++a) {
            if (!set->GetItem(a)->GetIsUse())
                continue;
            // b starts at a, so each unordered pair comes once and a group is also paired with
            // itself. Groups 1, 2 and 3 in use give 11, 12, 13, 22, 23 and 33.
            for (int b = a; b < set->GetCount(); ++b)
                if (set->GetItem(b)->GetIsUse())
                    records.push_back(
                        {0, false, false, s, set->GetItem(a)->GetID(), set->GetItem(b)->GetID()});
        }
    }
    // Proposals left from an earlier run would be found by covers and would keep the same pair
    // from being proposed again.
    dropMade();
    // A finding of an earlier analysis would outlive the count it stood for.
    for (PairProposal& p : m_proposals) {
        p.count = 0;
        check(p);
    }
    HWND dutyGrid = item(IDC_DUTIES);
    // The row number serves both the duty grid and m_candidates, so the two must stay in the same
    // order.
    for (int r = 0; r < m_candidates->GetCount(); ++r)
        if (SendMessage(dutyGrid, GRM_GETMARK, WPARAM(r)) == 1)
            scanDuty(m_candidates->GetItem(r)->GetID(), records);
    proposalsChanged();
    widenToRows(kInfo);
}

QString CoExtractDlg::proposalText(int row, int column) const
{
    const PairProposal& p = m_proposals[std::size_t(row)];
    // An empty cell stands for zero, so only rows with something to report show a number.
    if (column == kCount)
        return p.count > 0 ? QString::number(p.count) : QString();
    if (column != kInfo)
        return QString();
    // Each finding apart, so that a row of several reads as several.
    QStringList info;
    // Without kMade the row came from the set itself and not from the analysis.
    if (!(p.flags & PairProposal::kMade))
        info << QStringLiteral("既存の条件");
    if (p.flags & PairProposal::kBroken)
        info << QStringLiteral("再考の余地があります");
    if (p.flags & PairProposal::kIdleGroup)
        info << QStringLiteral("勤務していないグループが含まれています");
    if (p.flags & PairProposal::kUnknownDuty)
        info << QStringLiteral("存在しない勤務が含まれています");
    if (p.flags & PairProposal::kUnknownGroup)
        info << QStringLiteral("存在しないグループが指定されています");
    return info.join(QStringLiteral("、"));
}

void CoExtractDlg::proposalEdited(int row, bool accepted)
{
    if (accepted) {
        // An accepted edit may have changed the duties or groups, so the findings are worked out
        // again. The count is left as the last analysis set it.
        check(m_proposals[std::size_t(row)]);
        widenToRows(kInfo);
    }
}

} // namespace nolsen
