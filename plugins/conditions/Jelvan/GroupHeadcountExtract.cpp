// The extraction page of the group head-count kind: the duties worked in the current period and
// the groups someone of the staff order holds to choose from, and proposals for the groups that
// worked a duty on every day, checked against the kept items.
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoGroupTreeProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoGroup.h"
#include "core/model/CoItemList.h"
#include "platform/dialogs/Dialog.h"
#include "plugins/conditions/Jelvan/GroupHeadcountDialogs.h"
#include "plugins/conditions/Jelvan/GroupHeadcountItem.h"
#include "plugins/conditions/Jelvan/GroupHeadcountSet.h"
#include "plugins/conditions/common/ExtractSupport.h"
#include "plugins/conditions/common/GroupExtract.h"

#include <algorithm>

namespace jelvan {

using namespace plat;

namespace {

// The numbering continues after the columns shared by all extraction pages, so kCount must start
// at kOwnColumns to leave the shared ones alone.
enum Column : int { kCount = cond::kOwnColumns, kInfo };

} // namespace

CoExtractDlg::CoExtractDlg(GroupHeadcountSet& clone, int pageFlags)
    : GroupExtractPage(dialogTemplate(IDD), clone, kKind, pageFlags)
{
    setControlsOf<CoExtractDlg>();
}

void CoExtractDlg::initDialog()
{
    initPage();
    offerWorkedDuties();
    // Built-in sets are offered, but analysed only when the user ticks them.
    offerGroups(IDC_GROUPS, true);
    // Analysis starts from ticked duties, so an empty candidate list leaves the button disabled.
    // The test comes after the offers above.
    enable(IDC_ANALYSE, m_candidates->GetCount() > 0 && analysable());

    // Items are only checked for unknown duties and groups here. Their day counts come from
    // observe(), which runs when analyse() does.
    proposeClone([this](GroupProposal& proposal) { checkFindings(proposal); });
    setProposalColumns({
        {GRCF_TEXT | GRCF_CENTER | GRCF_HDRCENTER, u"人数", 6 * proposalTextWidth(u"0"), nullptr, kCount},
        infoColumn(kInfo, 28, u"存在しないグループが指定されています"),
    });
    proposalsChanged();
}

void CoExtractDlg::checkFindings(GroupProposal& p) const
{
    // Both bits are cleared first, so an item corrected by an edit loses its old finding. The
    // other flags, such as kMade, stay as they were.
    p.flags &= ~(GroupProposal::kUnknownDuty | GroupProposal::kUnknownGroup);
    for (const std::int32_t duty : p.item->GetDuties())
        if (!cond::wardHasDuty(m_service, duty))
            p.flags |= GroupProposal::kUnknownDuty;
    const auto* set = static_cast<const CoGroupSet*>(m_groups->GetByID(p.item->GetGroupSet()));
    // A missing set makes known false at once, and the short circuit below then keeps the null
    // pointer from being used. An existing set with no listed group items counts as known.
    bool known = set != nullptr;
    for (const std::int32_t groupItem : p.item->GetGroupItems())
        known = known && set->GetByID(groupItem);
    if (!known)
        p.flags |= GroupProposal::kUnknownGroup;
}

// Counts the item's duties day by day and keeps the lowest and highest count. A made proposal gets
// limits derived from them, while a kept one is compared with its own limits.
void CoExtractDlg::observe(GroupProposal& p) const
{
    const std::vector<cond::DayCount> days = cond::countDays(m_service, *p.item, p.item->GetDuties());
    int most = 0;
    p.observed = {};
    for (const cond::DayCount& day : days) {
        most = std::max(most, day.targeted);
        // A negative minimum means that no day has been taken yet, so the first day sets it.
        // Counts of 2, 4 and 3 give a range of 2 to 4.
        p.observed.min = p.observed.min < 0 ? day.counted : std::min(p.observed.min, day.counted);
        p.observed.max = std::max(p.observed.max, day.counted);
    }
    if (p.flags & GroupProposal::kMade) {
        // A limit is proposed only up to a third of the largest targeted value, rounded down. With
        // 10 the ceiling is 3, so an observed range of 2 to 5 becomes a minimum of 2 and no
        // maximum.
        const int ceiling = most / 3;
        int min = p.observed.min, max = p.observed.max;
        // A minimum of 0 could never be violated, so it becomes -1, which stands for no limit.
        if (min == 0 || min > ceiling)
            min = -1;
        if (max > ceiling)
            max = -1;
        p.item->SetLimits(min, max);
    } else {
        // Sides without a limit are skipped. A kept minimum of 2 with an observed 1 marks the item
        // unfit, as does a kept maximum of 3 with an observed 4.
        const int min = p.item->GetMin(), max = p.item->GetMax();
        if ((p.observed.min >= 0 && min >= 0 && p.observed.min < min) ||
            (p.observed.max >= 0 && max >= 0 && p.observed.max > max))
            p.flags |= GroupProposal::kUnfit;
    }
    // The name contains the limits, so it is built after SetLimits.
    p.item->BuildName();
}

bool CoExtractDlg::lists(const GroupProposal& p, int duty, int set, int groupItem) const
{
    const auto& duties = p.item->GetDuties();
    const auto& items = p.item->GetGroupItems();
    // A match needs the same set, the duty and the group item together. An item that lists further
    // duties or groups still covers the combination.
    return p.item->GetGroupSet() == set && std::find(duties.begin(), duties.end(), duty) != duties.end() &&
           std::find(items.begin(), items.end(), groupItem) != items.end();
}

void CoExtractDlg::analyse()
{
    // Proposals made by an earlier run go first, so that repeated analysis does not pile them up.
    dropMade();
    for (GroupProposal& p : m_proposals)
        observe(p);
    // Fixed before anything is appended, so the search below looks at kept items only. It takes
    // fresh iterators each time because push_back may move the vector's storage.
    const std::size_t keptCount = m_proposals.size();
    HWND dutyGrid = item(IDC_DUTIES);
    for (int r = 0; r < m_candidates->GetCount(); ++r) {
        if (SendMessage(dutyGrid, GRM_GETMARK, WPARAM(r)) != 1)
            continue;
        const int duty = m_candidates->GetItem(r)->GetID();
        for (int s = 0; s < m_groups->GetCount(); ++s) {
            const auto* set = static_cast<const CoGroupSet*>(m_groups->GetItem(s));
            if (!set->GetIsUse())
                continue;
            for (int i = 0; i < set->GetCount(); ++i) {
                const CoItem* groupItem = set->GetItem(i);
                if (!groupItem->GetIsUse())
                    continue;
                const bool listed = std::any_of(
                    m_proposals.begin(), m_proposals.begin() + long(keptCount),
                    [&](const GroupProposal& p) { return lists(p, duty, set->GetID(), groupItem->GetID()); });
                if (listed)
                    continue;
                // The duty, set, group item and kMade must be in place before observe(), which
                // counts by them and sets limits only for made items. The raw pointer then goes
                // either into the list or to dropItem().
                GroupProposal made;
                made.item = new GroupHeadcountItem(m_service);
                made.item->SetDuties({duty});
                made.item->SetGroupSet(set->GetID());
                made.item->SetGroupItems({groupItem->GetID()});
                made.flags = GroupProposal::kMade;
                observe(made);
                // Only a group that worked the duty on every day of the period.
                if (made.observed.min >= 1)
                    m_proposals.push_back(made);
                else
                    dropItem(made);
            }
        }
    }
    for (GroupProposal& p : m_proposals)
        checkFindings(p);
    proposalsChanged();
}

QString CoExtractDlg::proposalText(int row, int column) const
{
    const GroupProposal& p = m_proposals[std::size_t(row)];
    if (column == kCount)
        return cond::rangeText(p.observed.min, p.observed.max);
    if (column != kInfo)
        return QString();
    // Later findings overwrite earlier ones, so one text remains: an unknown group wins over an
    // unknown duty, that over an unfit setting, and that over the plain note for a kept item.
    QString info = p.flags & GroupProposal::kMade ? QString() : QStringLiteral("既存の条件");
    if (p.flags & GroupProposal::kUnfit)
        info = QStringLiteral("再考の余地があります");
    if (p.flags & GroupProposal::kUnknownDuty)
        info = QStringLiteral("存在しない勤務が含まれています");
    if (p.flags & GroupProposal::kUnknownGroup)
        info = QStringLiteral("存在しないグループが指定されています");
    return info;
}

void CoExtractDlg::proposalEdited(int row, bool)
{
    // An edit may have changed the duties or groups, so the findings are renewed whether or not it
    // was accepted.
    checkFindings(m_proposals[std::size_t(row)]);
}

} // namespace jelvan
