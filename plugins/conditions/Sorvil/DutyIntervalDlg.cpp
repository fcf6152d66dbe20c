/*
 * Edits an interval condition: how many days have to lie between a duty of the first list and a
 * duty of the second. LimitItemDlg runs the form and is given the control ids, the days field and
 * the advanced form; the overrides here load, check and store the two lists and the days.
 * Separately from saving, the show button has showSmallest scan the roster rows for the shortest
 * interval and report it in a balloon.
 */
#include "plugins/conditions/Sorvil/DutyIntervalDlg.h"

#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "platform/controls/ComboBox.h"
#include "plugins/conditions/Sorvil/DutyIntervalItem.h"
#include "plugins/conditions/common/SequenceExtractPage.h"

#include <algorithm>

namespace {

using namespace plat;
using namespace seqdlg;
using D = DutyIntervalDlg;

const DialogItem kItems[] = {
    {kConditionNameClass, u"", 5018, 7, 7, 316, 14, WS_VISIBLE},
    {WC_STATIC, u"勤務(&D):", -1, 7, 27, 60, 8, kLabel},
    {kDutyListClassName, u"", D::IDC_FROM, 7, 37, 80, 56, kTab},
    {WC_STATIC, u"から", -1, 90, 61, 22, 8, kLabel},
    {kDutyListClassName, u"", D::IDC_TO, 113, 37, 80, 56, kTab},
    {WC_STATIC, u"までは", -1, 196, 61, 34, 8, kLabel},
    {WC_BUTTON, u"表示", D::IDC_SHOW, 273, 37, 50, 14, kPush},
    {WC_STATIC, u"日数(N):", -1, 7, 102, 42, 8, kLabel},
    {WC_EDIT, u"", D::IDC_WIDTH, 51, 100, 20, 12, kNumberField},
    {WC_STATIC, u"日あける", -1, 75, 102, 44, 8, kLabel},
    {WC_BUTTON, u"この条件を使用する(&U)", 5009, 7, 128, 110, 10, kCheckBox},
    {kLevelClass, u"", 5008, 120, 126, 80, 80, kTab | CBS_DROPDOWNLIST | WS_VSCROLL},
    {kHighIconClass, u"", 5027, 236, 125, 14, 14, 0},
    {WC_BUTTON, u"高度な設定(&H)...", 5022, 253, 125, 70, 14, kPush},
    {WC_BUTTON, u"スタッフ別に設定する(&P)", 5017, 7, 147, 120, 10, kCheckBox},
    {WC_BUTTON, u"全員対象(&A)", 5013, 183, 144, 68, 14, kPush},
    {WC_BUTTON, u"全員対象外(&N)", 5015, 255, 144, 68, 14, kPush},
    {kGridClassName, u"", 5011, 7, 162, 316, 88, kTab},
    {WC_BUTTON, u"アドバイス", D::IDC_ADVICE, 7, 256, 50, 14, kPush},
    {WC_EDIT, u"", D::IDC_ADVICETEXT, 61, 256, 262, 40,
     kTab | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL},
    {WC_BUTTON, u"OK", IDOK, 163, 303, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 218, 303, 50, 14, kPush},
    {WC_BUTTON, u"Help", kHelpButton, 273, 303, 50, 14, kPush},
    {kInfoClass, u"", D::IDC_INFO, 0, 0, 0, 0, 0},
};

const DialogTemplate kItemForm{D::IDD, kDialogStyle, 0, 0, 0, 330, 324, u"勤務間隔 - Version 1.0", kFont,
                               9,      kItems};

constexpr AdvancedTexts kAdvancedTexts{u"この設定の名前(N):",
                                       u"条件違反を許容する(&B)",
                                       u"一人当たり(&P):",
                                       u"全体で(&T):",
                                       u"許容回数内でも違反評価ポイントをつける(&E)",
                                       u"チェックする曜日(&W)"};
// The constructor hands the same kIntervalAdvancedIds to the base class. Form and base have to
// agree on them, or the base would look for controls that the form does not have.
constexpr auto kAdvancedItems = advancedItems(kAdvancedTexts, kIntervalAdvancedIds);
const DialogTemplate kAdvancedForm{
    D::IDD_ADVANCED, kDialogStyle, 0, 0, 0, 310, 254, u"勤務間隔（高度な設定） - Version 1.0", kFont, 9,
    kAdvancedItems};

constexpr int kLastUnlistedId = 2;

// Repeats the numbers that kItems gives these controls. A number changed in one place has to be
// changed in the other as well.
CommonIds ids()
{
    CommonIds i;
    i.nameLabel = 5018;
    i.perStaff = 5017;
    i.all = 5013;
    i.none = 5015;
    i.grid = 5011;
    i.use = 5009;
    i.level = 5008;
    i.info = D::IDC_INFO;
    i.highIcon = 5027;
    i.advanced = 5022;
    i.advice = D::IDC_ADVICE;
    i.adviceText = D::IDC_ADVICETEXT;
    return i;
}

bool holds(const std::vector<std::int32_t>& list, int id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

} // namespace

const seqdlg::FormRegistration kDialogForms{kItemForm, kAdvancedForm};

const DialogTemplate& intervalItemTemplate()
{
    return kItemForm;
}

const DialogTemplate& intervalAdvancedTemplate()
{
    return kAdvancedForm;
}

DutyIntervalDlg::DutyIntervalDlg(DutyIntervalItem& edited, bool readOnly)
    : LimitItemDlg(kItemForm, edited, readOnly, ids(),
                   {.field = IDC_WIDTH,
                    .countsAtCancel = false,
                    .advancedForm = &kAdvancedForm,
                    .advancedIds = kIntervalAdvancedIds,
                    .remedy = u"日数を大きくする"}),
      m_item(edited)
{
}

void DutyIntervalDlg::loadOwn()
{
    numberField(IDC_WIDTH, 2);
    showDuties(item(IDC_FROM), m_item.GetFromDuties());
    showDuties(item(IDC_TO), m_item.GetToDuties());
    setText(IDC_WIDTH, QString::number(m_item.GetDutyWidth()));
}

bool DutyIntervalDlg::ownCommand(int id, int)
{
    // Typing the days alone leaves the item unmarked.
    if (id != IDC_SHOW)
        return false;
    showSmallest();
    return true;
}

// Shared by checkOwn and showSmallest, so storing and scanning demand the same: at least one duty
// in each list. Both boxes are checked, and each can get its own balloon.
void DutyIntervalDlg::checkLists(Balloons& balloons)
{
    if (SendMessage(item(IDC_FROM), DLM_GETCOUNT) == 0)
        balloons.addCore(item(IDC_FROM), cond::kNotChosen);
    if (SendMessage(item(IDC_TO), DLM_GETCOUNT) == 0)
        balloons.addCore(item(IDC_TO), cond::kNotChosen);
}

void DutyIntervalDlg::checkOwn(Balloons& balloons)
{
    checkLists(balloons);
    // An empty or unreadable field counts as 0 and is refused like a typed 0 or 1; 2 is the
    // smallest value that passes.
    if (number(IDC_WIDTH).value_or(0) < 2)
        balloons.add(item(IDC_WIDTH), QStringLiteral("間隔の最小は２日です"));
}

void DutyIntervalDlg::saveOwn(CoConditionItem& into)
{
    auto& target = static_cast<DutyIntervalItem&>(into);
    target.SetFromDuties(dutiesIn(item(IDC_FROM)));
    target.SetToDuties(dutiesIn(item(IDC_TO)));
    // A field without a number is stored as 0, a value that checkOwn refuses.
    target.SetDutyWidth(number(IDC_WIDTH).value_or(0));
}

void DutyIntervalDlg::buildTexts()
{
    m_item.BuildName();
}

QString DutyIntervalDlg::memo() const
{
    return m_item.allowanceMemo();
}

void DutyIntervalDlg::showSmallest()
{
    CoScheduleInterface* service = m_item.GetOwner();
    // The scan takes its lists from the setting as the form shows it now, not from m_item, which
    // may still hold the lists from before the latest changes.
    const CoItemPtr<CoConditionItem> shown = shownSetting();
    if (!service || !shown)
        return;
    Balloons balloons(item(IDC_INFO));
    // An interval runs from a duty of one list to a duty of the other: without both the scan
    // would answer 99 or 0 days.
    balloons.clear();
    // The check runs on freshly cleared balloons, so show reports only what is wrong with the
    // lists now, and the scan is left out in that case.
    checkLists(balloons);
    if (balloons.show())
        return;
    const auto& setting = static_cast<const DutyIntervalItem&>(*shown);
    const std::vector<std::int32_t> from = setting.GetFromDuties();
    const std::vector<std::int32_t> to = setting.GetToDuties();
    // The scan reaches beyond the period by one day for each list, and both are set.
    const int reach = 2;
    // Starts above the intervals expected and is only ever lowered. It lives outside the row loop,
    // so the minimum runs over all rows.
    int smallest = 99;
    for (const std::vector<int>& row : seqext::periodRows(service, reach, reach)) {
        // Counting starts anew for each row, so an interval never runs from one row into the next.
        // If A is in the first list only, B in the second only and x in neither, with all ids
        // above kLastUnlistedId, the row A x x B opens at A, counts 2 and lowers the minimum to 2
        // at B.
        int between = 0;
        bool open = false;
        for (const int id : row) {
            const bool inFrom = holds(from, id);
            const bool inTo = holds(to, id);
            if (id <= kLastUnlistedId) {
                open = false;
            } else if (inFrom) {
                // A duty of both lists closes the open interval and opens the next one.
                if (open && between != 0 && inTo)
                    smallest = std::min(smallest, between);
                // Each duty of the first list restarts the count, so the distance is measured from
                // the last one. With the same A, B and x, the row A x A x x B gives 2 and not 4.
                open = true;
                between = 0;
            } else if (!inTo) {
                if (open)
                    ++between;
            } else {
                smallest = std::min(smallest, between);
                open = false;
                between = 0;
            }
        }
        // Each row replaces the balloon of the row before. As the minimum is carried along, the
        // one left after the last row holds the result for all of them.
        balloons.clear();
        balloons.add(item(IDC_SHOW), QStringLiteral("期間内の最低勤務間隔は　%1　日です。").arg(smallest));
        balloons.show();
    }
}

std::pair<int, int> DutyIntervalDlg::listing(CoConditionItem& clone) const
{
    // The pair's order is fixed: kept first, then violated. The clone has to be a
    // DutyIntervalItem, since the cast is not checked.
    const DutyIntervalItem::Listing listing = static_cast<DutyIntervalItem&>(clone).list(nullptr);
    return {listing.kept, listing.violated};
}

// This member of the item is defined here beside the dialog it opens, which edits the given clone
// directly. The caller gets DoModal's result.
int DutyIntervalItem::runItemDialog(CoConditionItem& clone, bool readOnly)
{
    return int(DutyIntervalDlg(static_cast<DutyIntervalItem&>(clone), readOnly).DoModal());
}
