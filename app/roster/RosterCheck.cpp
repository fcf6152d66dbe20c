// The roster check: the tests that the conditions can be evaluated at all, the count of every
// violation into the roster document's marks, and the check command of the three windows.
#include "app/roster/Mesk5Doc.h"
#include "app/roster/Options.h"
#include "app/shell/Commands.h"
#include "app/shell/MainFrame.h"
#include "app/shell/Mesk5App.h"
#include "app/violations/ViolationDoc.h"
#include "app/violations/ViolationTree.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoGroup.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoStaff.h"
#include "core/model/CoWarning.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/framework/Frame.h"
#include "platform/framework/View.h"
#include "platform/windows/Input.h"

#include <optional>

using namespace plat;
using namespace mesk5;

namespace {

// A set with this ID does not count as something to evaluate on its own. Its items still go
// through the tests and the violation count once another set has an item in use.
constexpr int kCheckRequestSetId = 4;
constexpr UINT kStyleNothing = 48;        // exclamation
constexpr UINT kStyleProblem = 52;        // exclamation with Yes and No
constexpr UINT kCheckNoneFoundStyle = 64; // information
// The violation window's rectangle before a stored placement is applied.
constexpr RECT kViolationFrameRect{120, 120, 120 + 900, 120 + 600};

const QString kQuestionTail = QStringLiteral("\n設定を確認しますか");

// A problem the tests found: the text and the item whose settings Yes opens.
struct Problem
{
    QString text;
    CoConditionItem* item = nullptr;
};

// Copies the pointers only, the sets still belong to the list. A null list gives an empty vector
// and null entries are left out, so callers need no checks of their own.
std::vector<CoConditionSet*> setsOf(CoConditionSets* sets)
{
    std::vector<CoConditionSet*> out;
    for (int i = 0; sets && i < sets->GetCount(); ++i)
        if (auto* set = static_cast<CoConditionSet*>(sets->GetItem(i)))
            out.push_back(set);
    return out;
}

// The set must not be null, which holds for those that come from setsOf().
std::vector<CoConditionItem*> itemsInUse(CoConditionSet* set)
{
    std::vector<CoConditionItem*> out;
    for (int i = 0; i < set->GetCount(); ++i) {
        auto* item = static_cast<CoConditionItem*>(set->GetItem(i));
        if (item && item->GetIsUse())
            out.push_back(item);
    }
    return out;
}

// Looks for the first reason why the conditions cannot be evaluated. The sets are collected once
// at construction, while names and group membership are taken as of the period's first day. The
// service must not be null, since the constructor already asks it for that day.
class SettingsTests
{
  public:
    SettingsTests(CoScheduleInterface* service, CoConditionSets* sets)
        : m_service(service), m_sets(setsOf(sets)), m_firstDay(service->GetBeginDate())
    {
    }

    bool anythingToEvaluate() const
    {
        for (CoConditionSet* set : m_sets)
            if (set->GetID() != kCheckRequestSetId && !itemsInUse(set).empty())
                return true;
        return false;
    }

    // The first problem in the order of the tests; nullopt when there is none.
    std::optional<Problem> firstProblem()
    {
        // Each test runs only if the one before found nothing, so the user is told of one problem
        // per check.
        if (auto p = staffSelections())
            return p;
        if (auto p = groupMembership())
            return p;
        return itemChecks();
    }

  private:
    // Names an item within its set, as in "set item（sub）"; the brackets are left out when there is
    // no sub name.
    QString reference(const CoConditionSet* set, const CoConditionItem* item) const
    {
        QString text = set->GetName() + QLatin1Char(' ') + m_service->FormatMarkup(item->GetName(), 0);
        const QString sub = item->GetSubName();
        if (!sub.isEmpty())
            text += QStringLiteral("（") + sub + QStringLiteral("）");
        return text;
    }
    QString staffName(CoStaff* staff) const { return staff ? staff->GetNameAt(m_firstDay) : QString(); }

    std::optional<Problem> staffSelections()
    {
        // An item that does not apply to all staff must say something about each member, whether
        // included or not. Only TargetUnlisted is a problem, and the first member found with it
        // ends the search. Sets whose major version is 0 are exempt.
        for (CoConditionSet* set : m_sets) {
            if (set->GetVersionMajor() == 0)
                continue;
            for (CoConditionItem* item : itemsInUse(set)) {
                if (item->GetAllStaffs())
                    continue;
                for (int p = 0; p < m_service->GetStaffCount(); ++p) {
                    const int id = m_service->GetStaffId(p);
                    // Positions with staff ID 0 are passed over, as there is no member to look up.
                    if (id == 0 || item->GetStaffTarget(id) != CoConditionItem::TargetUnlisted)
                        continue;
                    return Problem{QStringLiteral("条件設定されていないスタッフがいます\n") +
                                       staffName(m_service->GetStaff(p)) + QStringLiteral(" さん\n") +
                                       reference(set, item) + kQuestionTail,
                                   item};
                }
            }
        }
        return std::nullopt;
    }

    // Finds an item that relies on a group set in which some member has no group. The group sets
    // are gathered first, by ID and full name, so that each item can be compared with all of them.
    std::optional<Problem> groupMembership()
    {
        struct GroupSet
        {
            int id;
            QString fullName;
        };
        std::vector<GroupSet> groupSets;
        // Common group sets come first, so an item that uses both kinds reports a gap in a common
        // one before a gap in another. A kind that cannot be fetched is left out, and the test
        // goes on with the rest.
        for (BOOL common : {1, 0}) {
            CoGroupSets* sets = nullptr;
            if (!m_service->GetGroups(&sets, common) || !sets)
                continue;
            for (int i = 0; i < sets->GetCount(); ++i)
                if (auto* g = static_cast<CoGroupSet*>(sets->GetItem(i)))
                    groupSets.push_back({g->GetID(), g->GetFullName()});
        }
        for (CoConditionSet* set : m_sets)
            for (CoConditionItem* item : itemsInUse(set))
                for (const GroupSet& g : groupSets) {
                    if (!item->UsesGroupSet(g.id))
                        continue;
                    for (int p = 0; p < m_service->GetStaffCount(); ++p) {
                        CoStaff* staff = m_service->GetStaff(p);
                        // 0 means that the member has no group in this set. Only the first day of
                        // the period is asked, so a change of group later in the period goes
                        // unnoticed here.
                        if (!staff || m_service->GetStaffGroupItem(staff->GetID(), g.id, m_firstDay) != 0)
                            continue;
                        return Problem{QStringLiteral("グループに属していないスタッフがいます\n") +
                                           staffName(staff) + QStringLiteral(" さん\n") + g.fullName +
                                           QLatin1Char('\n') + reference(set, item) +
                                           QStringLiteral("\nで使用しています") + kQuestionTail,
                                       item};
                    }
                }
        return std::nullopt;
    }

    // Deleted groups, deleted duties and setting problems, each a pass of its own over every
    // item, so that the earlier kind of problem is found first.
    std::optional<Problem> itemChecks()
    {
        // problemOf returns nullopt for an item in order, otherwise the text to put after the
        // item's reference. That is why the texts below begin with a line break.
        const auto pass = [this](auto problemOf) -> std::optional<Problem> {
            for (CoConditionSet* set : m_sets)
                for (CoConditionItem* item : itemsInUse(set))
                    if (std::optional<QString> text = problemOf(item))
                        return Problem{reference(set, item) + *text + kQuestionTail, item};
            return std::nullopt;
        };
        if (auto p = pass([](CoConditionItem* item) -> std::optional<QString> {
                if (item->CheckGroups())
                    return std::nullopt;
                return QStringLiteral("\nで削除されたグループが使用されています");
            }))
            return p;
        if (auto p = pass([](CoConditionItem* item) -> std::optional<QString> {
                if (item->CheckDuties())
                    return std::nullopt;
                return QStringLiteral("\nで削除された勤務が使用されています");
            }))
            return p;
        return pass([](CoConditionItem* item) -> std::optional<QString> {
            const QString problem = item->GetSettingProblem();
            // Null, not empty, means no problem: an empty but non-null string would still be
            // reported.
            if (problem.isNull())
                return std::nullopt;
            return QLatin1Char('\n') + problem;
        });
    }

    CoScheduleInterface* m_service;
    std::vector<CoConditionSet*> m_sets;
    PackedDate m_firstDay;
};

} // namespace

// Kind 0 is the main window, 1 the condition window and 2 the violation window. A window that is
// not open gives null, and so does an unknown kind.
HWND CMesk5App::ownerWindow(int ownerKind) const
{
    switch (ownerKind) {
    case 0:
        return mainFrameWindow();
    case 1:
        return m_pConditionFrame ? m_pConditionFrame->hwnd() : nullptr;
    case 2:
        return m_pViolationFrame ? m_pViolationFrame->hwnd() : nullptr;
    default:
        return nullptr;
    }
}

// TRUE only when there is something to evaluate and no test found a problem. Otherwise the user
// has been told why, and the caller must not go on to count.
BOOL CMesk5App::CheckSettings(int ownerKind, CoConditionSets* sets)
{
    CoScheduleInterface* service = m_pSchedule;
    if (!service)
        return FALSE;
    const HWND owner = ownerWindow(ownerKind);
    // The other frames are disabled just while the message is up. Every message of this method
    // goes through here, so the two calls stay paired.
    const auto show = [&](const QString& text, UINT style) {
        DisableOtherFrames(ownerKind);
        const int answer = service->ShowMessage(owner, text, style);
        EnableOtherFrames();
        return answer;
    };
    SettingsTests tests(service, sets);
    if (!tests.anythingToEvaluate()) {
        show(QStringLiteral("条件がありません"), kStyleNothing);
        return FALSE;
    }
    const std::optional<Problem> problem = tests.firstProblem();
    if (!problem)
        return TRUE;
    if (show(problem->text, kStyleProblem) == IDYES) {
        // The item's settings can still be looked at while the schedule is read-only or a
        // calculation is running, but they open for viewing only.
        const BOOL readOnly = service->IsReadOnly() || (m_pRosterDoc && m_pRosterDoc->IsCalculating());
        DisableOtherFrames(ownerKind);
        problem->item->Edit(owner, FALSE, readOnly ? TRUE : FALSE);
        EnableOtherFrames();
    }
    // Whatever the dialog changed, the check has to be run again.
    return FALSE;
}

// TRUE means that the violation window is worth showing: violations were counted, or their display
// is off and nothing was counted. FALSE covers a period without violations, a failed test and a
// ward that is not open. Without `interactive` neither the tests nor the closing message appear.
BOOL CMesk5Doc::CheckRoster(BOOL interactive, int ownerKind, HWND owner)
{
    CMesk5App* app = CMesk5App::instance();
    CoScheduleInterface* service = schedule();
    // A preview check left halfway would later replace the marks built here with its own, so it is
    // dropped first, even if this check then cannot run.
    DropPreviewCheck();
    if (!app || !service || !service->IsWardOpen() || service->GetStaffCount() < 1)
        return FALSE;
    // The old marks go before the tests run. If a test fails, the views are updated to show none
    // rather than those of an earlier check.
    m_violations.Clear();
    CoConditionSets* sets = nullptr;
    service->GetPeriodConditions(&sets, 1);
    // The tests speak over the roster window whichever window asked.
    if (interactive && !app->CheckSettings(0, sets)) {
        UpdateAllViews(HINT_VIOLATIONS);
        return FALSE;
    }
    // With the display off the marks stay cleared and no violation is counted, yet the answer is
    // TRUE, unlike a count that finds none.
    if (m_pOptions && m_pOptions->WarningView == 0) {
        UpdateAllViews(HINT_VIOLATIONS);
        return TRUE;
    }
    CoWarningSets* list = service->CreateWarningList();
    int total = 0;
    for (CoConditionSet* set : setsOf(sets))
        total += set->CountViolations(list);
    // Built and shown even when the total is 0, so that the marks match this count before the
    // message appears.
    m_violations.Build(list);
    UpdateAllViews(HINT_VIOLATIONS);
    if (total > 0)
        return TRUE;
    if (interactive) {
        app->DisableOtherFrames(ownerKind);
        service->ShowMessage(owner, QStringLiteral("違反はありません"), kCheckNoneFoundStyle);
        app->EnableOtherFrames();
    }
    return FALSE;
}

// Counts into a list and a tree of its own, so the roster's marks and views stay as they are. The
// result holds the number shown at each of the levels 0 to 2, and stays all zero when no ward is
// open or no list can be made.
std::array<int, 3> CMesk5Doc::CountPeriodViolations() const
{
    std::array<int, 3> counts{};
    CoScheduleInterface* service = schedule();
    if (!service || !service->IsWardOpen())
        return counts;
    CoConditionSets* sets = nullptr;
    service->GetPeriodConditions(&sets, 1);
    CoWarningSets* list = service->CreateWarningList();
    if (!list)
        return counts;
    for (CoConditionSet* set : setsOf(sets))
        set->CountViolations(list);
    ViolationTree tree;
    tree.Update(list);
    for (int level = 0; level < 3; ++level)
        counts[std::size_t(level)] = tree.Shown(level);
    // The tree is given a null list before the real one is deleted, so that it does not keep a
    // pointer to a deleted list.
    tree.Update(nullptr);
    list->Delete();
    return counts;
}

// Runs the roster check and brings the violation window in line with its outcome. ownerKind names
// the window that asked, which decides where the message about finding none appears.
void CMesk5App::CheckRosterAndShow(int ownerKind)
{
    if (!m_pSchedule || !m_pSchedule->IsWardOpen() || m_pSchedule->GetStaffCount() < 1 || !m_pRosterDoc)
        return;
    // FALSE also closes a violation window that was already open, since what it lists no longer
    // matches the roster's cleared marks.
    if (!m_pRosterDoc->CheckRoster(TRUE, ownerKind, ownerWindow(ownerKind))) {
        CloseViolationWindow();
        return;
    }
    // The roster check has told of a check without violations already; the window's own check
    // speaks only when it counts none where the roster counted nothing (violations not shown).
    if (CViolationDocument* doc = violationDocument()) {
        // A window that is already open is kept: it counts again and is brought to the front, and
        // no second one is opened.
        doc->RunCheck();
        if (plat::View* view = doc->firstView(); view && view->frame()) {
            ShowWindow(view->frame()->hwnd(), SW_SHOW);
            SetActiveWindow(view->frame()->hwnd());
        }
        return;
    }
    // It belongs to the roster window: the window manager keeps it above the roster in every state.
    if (auto* doc = static_cast<CViolationDocument*>(
            m_pViolationTemplate ? m_pViolationTemplate->openDocument(kViolationFrameRect, mainFrameWindow())
                                 : nullptr))
        doc->RunCheck();
}

void CMesk5App::OnCheck()
{
    CheckRosterAndShow(0);
}

void CMesk5App::registerCheckCommands()
{
    onCommand(ID_CHECK, [this] { OnCheck(); });
    onUpdate(ID_CHECK, [this](CmdUI& ui) {
        // The same conditions under which CheckRosterAndShow goes on, except that it also needs a
        // roster document.
        ui.enable(m_pSchedule && m_pSchedule->IsWardOpen() && m_pSchedule->GetStaffCount() > 0);
    });
}
