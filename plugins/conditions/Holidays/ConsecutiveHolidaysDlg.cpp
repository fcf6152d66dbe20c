/*
 * Edits one consecutive-days-off setting through two dialogs that share the same item. The item
 * dialog fills its controls from the settings, reacts to changes in ownCommand, and checks and
 * saves through overrides called by its base class. Before it opens the advanced dialog it saves
 * the screen into the item, because the advanced dialog takes its limits from there; that one
 * writes its own part back when it closes. Each save starts from the item's current settings, so
 * neither dialog wipes the other's fields. The roster counts and the advice work on an item
 * supplied by the base class instead.
 */
#include "plugins/conditions/Holidays/ConsecutiveHolidaysDlg.h"

#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "platform/controls/ComboBox.h"
#include "platform/windows/Input.h"
#include "plugins/conditions/Holidays/ConsecutiveHolidaysItem.h"
#include "plugins/conditions/common/RangeText.h"

namespace {

using namespace plat;
using namespace seqdlg;
using D = ConsecutiveHolidaysDlg;
using A = ConsecutiveHolidaysAdvDlg;

// The order of the entries is the tab order, and a label's access key goes to the control after
// it, so the label with &D has to stay right before the duty list. The plain numbers are repeated
// in ids() and must agree with it.
const DialogItem kItems[] = {
    {kConditionNameClass, u"", 5012, 7, 7, 316, 14, WS_VISIBLE},
    {WC_STATIC, u"期間内に最低", -1, 7, 28, 56, 8, kLabel},
    {WC_EDIT, u"", D::IDC_COUNT, 64, 26, 20, 12, kNumberField},
    {WC_STATIC, u"回連休をつける", -1, 88, 28, 70, 8, kLabel},
    {WC_BUTTON, u"土日に連休をつける", D::IDC_WEEKEND, 7, 44, 90, 10, kCheckBox},
    {WC_STATIC, u"99回のうち", D::IDC_WEEKENDOF, 100, 45, 50, 8, kLabel | SS_RIGHT},
    {WC_EDIT, u"", D::IDC_WEEKENDCOUNT, 152, 43, 20, 12, kNumberField},
    {WC_STATIC, u"回を土日の連休にする", D::IDC_WEEKENDLABEL, 176, 45, 100, 8, kLabel},
    {WC_STATIC, u"連休の対象となる勤務(&D):", -1, 7, 62, 120, 8, kLabel},
    {kDutyListClassName, u"", D::IDC_DUTY, 7, 72, 100, 56, kTab},
    {WC_BUTTON, u"表示", D::IDC_SHOW, 112, 72, 40, 14, kPush},
    {WC_BUTTON, u"この条件を使用する(&U)", 1007, 7, 136, 110, 10, kCheckBox},
    {kLevelClass, u"", 1005, 120, 134, 80, 80, kTab | CBS_DROPDOWNLIST | WS_VSCROLL},
    {kHighIconClass, u"", 5020, 236, 133, 14, 14, 0},
    {WC_BUTTON, u"高度な設定(&H)...", 1004, 253, 133, 70, 14, kPush},
    {WC_BUTTON, u"スタッフ毎に設定する(&P)", 5011, 7, 155, 120, 10, kCheckBox},
    {WC_BUTTON, u"全員対象(&A)", 1006, 183, 152, 68, 14, kPush},
    {WC_BUTTON, u"全員対象外(&N)", 1008, 255, 152, 68, 14, kPush},
    {kGridClassName, u"", 1000, 7, 170, 316, 80, kTab},
    {WC_BUTTON, u"アドバイス", 5023, 7, 256, 50, 14, kPush},
    {WC_EDIT, u"", 5030, 61, 256, 262, 40,
     kTab | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL},
    {WC_BUTTON, u"OK", IDOK, 163, 303, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 218, 303, 50, 14, kPush},
    {WC_BUTTON, u"Help", kHelpButton, 273, 303, 50, 14, kPush},
    {kInfoClass, u"", D::IDC_INFO, 0, 0, 0, 0, 0},
};

const DialogTemplate kItemForm{D::IDD, kDialogStyle,          0,     0, 0,     330,
                               324,    u"連休 - Version 1.0", kFont, 9, kItems};

// WS_GROUP on IDC_COUNTBORDER opens the radio group and WS_GROUP on IDC_SPREAD ends it; without
// the second, the group would run on into the controls below. The two radio ids must stay
// adjacent, as CheckRadioButton takes them as a range.
const DialogItem kAdvancedItems[] = {
    {WC_BUTTON, u"この条件をヒントとする（違反一覧に載せない）(&H)", A::IDC_HINT, 7, 7, 236, 10, kCheckBox},
    {WC_STATIC, u"この設定の名前(N):", -1, 7, 24, 80, 8, kLabel},
    {WC_EDIT, u"", A::IDC_NAME, 90, 22, 153, 12, kTextField},
    {WC_BUTTON, u"フリー指定（連休の前後に指定した勤務をつけない）(&F)", A::IDC_FREE, 7, 42, 236, 10,
     kCheckBox},
    {WC_EDIT, u"", A::IDC_FREECOUNT, 17, 56, 20, 12, kNumberField},
    {WC_STATIC, u"回", A::IDC_FREELABEL, 40, 58, 12, 8, kLabel},
    {WC_STATIC, u"連休の前の禁止する勤務(&M):", -1, 17, 74, 113, 8, kLabel},
    {kDutyListClassName, u"", A::IDC_BEFORE, 17, 84, 100, 50, kTab},
    {WC_STATIC, u"連休の後の禁止する勤務(&R):", -1, 132, 74, 110, 8, kLabel},
    {kDutyListClassName, u"", A::IDC_AFTER, 132, 84, 100, 50, kTab},
    {WC_BUTTON, u"境界の連休(&B):", -1, 7, 140, 236, 52, WS_VISIBLE | BS_GROUPBOX},
    {WC_BUTTON, u"数える", A::IDC_COUNTBORDER, 15, 152, 50, 10, kTab | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_BUTTON, u"数えない", A::IDC_NOBORDER, 70, 152, 60, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
    {WC_STATIC, u"前の勤務表との境目で連休ができた場合、その連休を", -1, 15, 166, 222, 8, kLabel},
    {WC_STATIC, u"今回の連休の数に含めるか含めないかを決めます。", -1, 15, 177, 222, 8, kLabel},
    {WC_BUTTON, u"連休を分散化する(&D)", A::IDC_SPREAD, 7, 198, 236, 10, kCheckBox | WS_GROUP},
    {WC_STATIC, u"連休が2回以上のとき、前半と後半に連休を分散させます。", -1, 17, 210, 226, 8, kLabel},
    {WC_BUTTON, u"戻る", IDOK, 138, 226, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"Help", kHelpButton, 193, 226, 50, 14, kPush},
    {kInfoClass, u"", A::IDC_INFO, 0, 0, 0, 0, 0},
};

const DialogTemplate kAdvancedForm{
    A::IDD, kDialogStyle, 0, 0, 0, 250, 247, u"連休(高度な設定) - Version 1.0", kFont, 9, kAdvancedItems};

// Used by both dialogs: the item dialog passes it on in rules(), the advanced one hands it to
// showHelp itself.
constexpr int kHelpTopic = 102;

// Tells the base dialog which controls of kItems play the common roles. perStaff is not set here
// and keeps what CommonIds gives it, and saveInto reads it.
CommonIds ids()
{
    CommonIds i;
    i.all = 1006;
    i.none = 1008;
    i.grid = 1000;
    i.use = 1007;
    i.level = 1005;
    i.info = D::IDC_INFO;
    i.advanced = 1004;
    return i;
}

CommonRules rules()
{
    CommonRules r;
    r.perStaffMarks = false;
    r.allNoneSetAllStaffs = true;
    r.askWhenReadOnly = true;
    r.helpTopic = kHelpTopic;
    return r;
}

} // namespace

// Stays below the two forms: objects in one source file are initialised in order of definition, so
// both are complete when the registration receives them.
const seqdlg::FormRegistration kDialogForms{kItemForm, kAdvancedForm};

const DialogTemplate& holidaysItemTemplate()
{
    return kItemForm;
}

const DialogTemplate& holidaysAdvancedTemplate()
{
    return kAdvancedForm;
}

// The item dialog

ConsecutiveHolidaysDlg::ConsecutiveHolidaysDlg(ConsecutiveHolidaysItem& edited, bool readOnly)
    : SequenceItemDlg(kItemForm, edited, readOnly, ids(), rules()), m_item(edited)
{
}

// Two steps read back what was just set: weekendEnabling looks at the checkbox, and the
// IDC_WEEKENDOF label is made from the text of IDC_COUNT, so a count of 4 replaces the 99 of the
// template.
void ConsecutiveHolidaysDlg::loadOwn()
{
    const ConsecutiveHolidaysItem::Settings& s = m_item.settings();
    numberField(IDC_COUNT, 2);
    numberField(IDC_WEEKENDCOUNT, 2);
    setText(IDC_COUNT, QString::number(s.holidaysCount));
    setChecked(IDC_WEEKEND, s.weekEndHolidays != 0);
    weekendEnabling();
    setText(IDC_WEEKENDCOUNT, QString::number(s.weekEndHolidaysCount));
    setText(IDC_WEEKENDOF, text(IDC_COUNT) + QStringLiteral("回のうち"));
    showDuties(item(IDC_DUTY), s.duty);
}

// Only greys the controls. The number stays in the field, and saveOwn stores it even while the
// checkbox is off.
void ConsecutiveHolidaysDlg::weekendEnabling() const
{
    const bool on = checked(IDC_WEEKEND);
    for (const int id : {int(IDC_WEEKENDOF), int(IDC_WEEKENDCOUNT), int(IDC_WEEKENDLABEL)})
        enable(id, on);
}

// Returning false leaves the command to the caller. Typing a new count also rewrites the label in
// front of the weekend count, which quotes it. IDC_SHOW only displays something and so does not
// mark the item modified.
bool ConsecutiveHolidaysDlg::ownCommand(int id, int code)
{
    if ((id == IDC_COUNT || id == IDC_WEEKENDCOUNT) && code == EN_CHANGE) {
        if (id == IDC_COUNT)
            setText(IDC_WEEKENDOF, text(IDC_COUNT) + QStringLiteral("回のうち"));
        markModified();
    } else if (id == IDC_WEEKEND && code == BN_CLICKED) {
        weekendEnabling();
        markModified();
    } else if (id == IDC_SHOW) {
        showLowest();
    } else {
        return false;
    }
    return true;
}

// An empty number field and a zero get different balloons. The weekend count is held against the
// count on screen, not the saved one: with a count of 3, a weekend count of 4 is reported as
// outside 1 to 3.
void ConsecutiveHolidaysDlg::checkOwn(Balloons& balloons)
{
    if (SendMessage(item(IDC_DUTY), DLM_GETCOUNT) == 0)
        balloons.addCore(item(IDC_DUTY), cond::kNotChosen);
    const std::optional<int> count = number(IDC_COUNT);
    if (!count)
        balloons.addCore(item(IDC_COUNT), cond::kNotEntered);
    else if (*count == 0)
        balloons.add(item(IDC_COUNT), QStringLiteral("１以上の数を入力して下さい。"));
    // Without a count of one or more the weekend count has no range to be in: the count's own
    // balloon says what to mend.
    if (checked(IDC_WEEKEND) && count.value_or(0) > 0) {
        const std::optional<int> weekend = number(IDC_WEEKENDCOUNT);
        const int most = count.value_or(0);
        if (!weekend)
            balloons.addCore(item(IDC_WEEKENDCOUNT), cond::kNotEntered);
        else if (*weekend == 0 || *weekend > most)
            balloons.add(item(IDC_WEEKENDCOUNT), cond::outOfRange(1, most));
    }
}

void ConsecutiveHolidaysDlg::saveInto(CoConditionItem& into)
{
    // This kind saves the staff selection first.
    into.SetAllStaffs(checked(m_ids.perStaff) ? 0 : 1);
    into.SaveStaffGrid(item(m_ids.grid));
    into.SetLevel(int(SendMessage(item(m_ids.level), LCBM_GETLEVEL)));
    into.SetIsUse(checked(m_ids.use) ? 1 : 0);
    saveOwn(into);
}

// Starts from the target's settings because SetSettings takes the whole structure: the free pairs,
// border rule and spreading are not on this dialog and would be lost otherwise. An empty number
// field is saved as 0.
void ConsecutiveHolidaysDlg::saveOwn(CoConditionItem& into)
{
    auto& target = static_cast<ConsecutiveHolidaysItem&>(into);
    ConsecutiveHolidaysItem::Settings s = target.settings();
    s.holidaysCount = number(IDC_COUNT).value_or(0);
    s.weekEndHolidays = checked(IDC_WEEKEND) ? 1 : 0;
    s.weekEndHolidaysCount = number(IDC_WEEKENDCOUNT).value_or(0);
    s.duty = dutiesIn(item(IDC_DUTY));
    target.SetSettings(s);
}

void ConsecutiveHolidaysDlg::buildTexts()
{
    const ConsecutiveHolidaysItem::Settings& s = m_item.settings();
    // Must agree with the same test in the advanced dialog's close. It is repeated here since the
    // count may have changed afterwards: spreading chosen with a count of 2 no longer makes the
    // setting high once the count is 1.
    const bool high = m_item.GetIsHint() || s.freeHolidayCount != 0 ||
                      (s.decentralize && s.holidaysCount >= 2) || s.countBorder != 1;
    m_item.SetIsHigh(high ? 1 : 0);
    m_item.BuildTexts();
}

void ConsecutiveHolidaysDlg::runAdvanced()
{
    // The advanced dialog checks against the count on screen. Saving it is no change of the
    // user's: the controls marked the item when they changed, and saving all staff as a list
    // must not make Cancel ask about changes nobody made.
    const BOOL modified = m_item.IsModified();
    saveInto(m_item);
    // Restored before the advanced dialog runs, so that a change marked in there is not undone.
    m_item.SetModified(modified);
    ConsecutiveHolidaysAdvDlg(m_item).DoModal();
}

void ConsecutiveHolidaysDlg::showLowest()
{
    const CoItemPtr<CoConditionItem> shown = shownSetting();
    if (!shown)
        return;
    Balloons balloons(item(IDC_INFO));
    balloons.clear();
    // Without a duty there are no days off to count: every count would read as 0.
    if (static_cast<const ConsecutiveHolidaysItem&>(*shown).settings().duty.empty()) {
        balloons.addCore(item(IDC_DUTY), cond::kNotChosen);
        balloons.show();
        return;
    }
    const ConsecutiveHolidaysItem::Lowest lowest =
        static_cast<ConsecutiveHolidaysItem&>(*shown).lowestPairs();
    // Each arg call fills the lowest-numbered marker left, so the order of the calls has to follow
    // %1 to %3.
    balloons.add(item(IDC_SHOW), QStringLiteral("期間内の最低連休回数は %1 回です。　　　\r\n"
                                                "期間内の最低土日連休回数は %2 回です。　\r\n"
                                                "期間内の最低フリー連休回数は %3 回です。")
                                     .arg(lowest.pairs)
                                     .arg(lowest.weekend)
                                     .arg(lowest.free));
    balloons.show();
}

void ConsecutiveHolidaysDlg::advise()
{
    CoItemPtr<CoConditionItem> clone = adviceClone();
    if (!clone)
        return;
    auto& tested = static_cast<ConsecutiveHolidaysItem&>(*clone);
    const ConsecutiveHolidaysItem::Listing listing = tested.list(nullptr);
    if (!tested.GetIsUse())
        return;
    const int missing = listing.violated;
    // The simple outcomes are worded by plainAdvice; only when it returns nothing is the detailed
    // text below built.
    if (const auto plain = plainAdvice(listing.kept, missing)) {
        writeAdvice(*plain);
        return;
    }
    QStringList lines{QStringLiteral("条件に適合しないスタッフは%1名でした。").arg(missing)};
    if (tested.GetLevel() != 0) {
        lines << QStringLiteral("この設定が必要か検討する必要があります");
    } else {
        lines << QStringLiteral("この設定が本当に必要か十分に検討する必要があります");
        // Both branches offer the same four remedies in a different order. With 10 targeted staff,
        // 11 missing puts switching the setting off first, while 10 puts lowering the count first.
        if (missing > targetedStaff(tested, tested.GetOwner()))
            lines << QStringLiteral("お勧めの設定１：「使用する」のチェックをはずす")
                  << QStringLiteral("お勧めの設定２：この条件を削除する")
                  << QStringLiteral("お勧めの設定３：条件レベルを「絶対！」以外で使用する")
                  << QStringLiteral("お勧めの設定４：連休の回数を少なくする");
        else
            lines << QStringLiteral("お勧めの設定１：連休の回数を少なくする")
                  << QStringLiteral("お勧めの設定２：条件レベルを「絶対！」以外で使用する")
                  << QStringLiteral("お勧めの設定３：「使用する」のチェックをはずす")
                  << QStringLiteral("お勧めの設定４：この条件を削除する");
    }
    writeAdvice(lines);
}

// A member of the item, defined here beside the dialog it opens. The cast is unchecked, so clone
// must really be a ConsecutiveHolidaysItem.
int ConsecutiveHolidaysItem::runItemDialog(CoConditionItem& clone, bool readOnly)
{
    return int(ConsecutiveHolidaysDlg(static_cast<ConsecutiveHolidaysItem&>(clone), readOnly).DoModal());
}

// The advanced dialog

ConsecutiveHolidaysAdvDlg::ConsecutiveHolidaysAdvDlg(ConsecutiveHolidaysItem& edited) : m_item(edited) {}

INT_PTR ConsecutiveHolidaysAdvDlg::DoModal()
{
    return runModal(kAdvancedForm);
}

void ConsecutiveHolidaysAdvDlg::initDialog()
{
    // Filling the controls sends the same change messages as typing does. While the flag is set,
    // handle does not mark the item modified for them.
    m_loading = true;
    const ConsecutiveHolidaysItem::Settings& s = m_item.settings();
    numberField(IDC_FREECOUNT, 2);
    setChecked(IDC_HINT, m_item.GetIsHint() != 0);
    setText(IDC_NAME, m_item.GetSubName());
    showDuties(item(IDC_BEFORE), s.forbidDuty1);
    showDuties(item(IDC_AFTER), s.forbidDuty2);
    setChecked(IDC_FREE, s.freeHolidayCount != 0);
    // A stored 0 means the free pairs are off; the field then shows 1, the lowest count that close
    // accepts.
    setText(IDC_FREECOUNT, QString::number(s.freeHolidayCount != 0 ? s.freeHolidayCount : 1));
    freeSection(false);
    CheckRadioButton(m_dlg, IDC_COUNTBORDER, IDC_NOBORDER, s.countBorder ? IDC_COUNTBORDER : IDC_NOBORDER);
    setChecked(IDC_SPREAD, s.decentralize != 0);
    // Spreading needs two pairs to spread. The count is the one runAdvanced saved just before. A
    // disabled checkbox keeps its tick, and close still stores it.
    enable(IDC_SPREAD, s.holidaysCount >= 2);
    m_loading = false;
}

// clearing is true only for a click of the user: unticking then resets the count to 1 and empties
// both duty lists. On loading it is false, so stored lists stay visible although greyed.
void ConsecutiveHolidaysAdvDlg::freeSection(bool clearing)
{
    const bool on = checked(IDC_FREE);
    for (const int id : {int(IDC_FREECOUNT), int(IDC_FREELABEL), int(IDC_BEFORE), int(IDC_AFTER)})
        enable(id, on);
    if (!on && clearing) {
        setText(IDC_FREECOUNT, QStringLiteral("1"));
        SendMessage(item(IDC_BEFORE), DLM_RESETLIST);
        SendMessage(item(IDC_AFTER), DLM_RESETLIST);
    }
}

INT_PTR ConsecutiveHolidaysAdvDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        // Cancel takes the same path as the confirm button, so leaving by either one checks and
        // saves. These buttons are tested before the general BN_CLICKED branch, which would
        // otherwise mark the item modified for them.
        if (id == IDOK || id == IDCANCEL) {
            close();
        } else if (id == kHelpButton) {
            showHelp(m_item, kHelpTopic);
        } else if (id == IDC_NAME && code == EN_SETFOCUS) {
            nativeInput(IDC_NAME);
        } else if (id == IDC_FREE && code == BN_CLICKED) {
            freeSection(true);
            if (!m_loading)
                m_item.SetModified(1);
        } else if (!m_loading && (code == EN_CHANGE || code == BN_CLICKED)) {
            m_item.SetModified(1);
        }
        return TRUE;
    }
    case WM_NOTIFY:
        if (!m_loading && reinterpret_cast<const NMHDR*>(lParam)->code == CTLN_CHANGED)
            m_item.SetModified(1);
        return FALSE;
    case WM_HELP:
        showHelp(m_item, kHelpTopic);
        // A dialog procedure returns only whether it handled the message; the message's own result
        // has to be stored in DWLP_MSGRESULT.
        SetWindowLongPtr(m_dlg, DWLP_MSGRESULT, 1);
        return TRUE;
    default:
        return FALSE;
    }
}

// Free pairs are checked only when switched on: the count must be 1 to holidaysCount, so 3 is
// refused when there are 2 pairs, and at least one of the two lists needs a duty. Any balloon
// keeps the dialog open with nothing saved.
void ConsecutiveHolidaysAdvDlg::close()
{
    const bool free = checked(IDC_FREE);
    const int pairs = m_item.settings().holidaysCount;
    Balloons balloons(item(IDC_INFO));
    balloons.clear();
    if (free) {
        const std::optional<int> count = number(IDC_FREECOUNT);
        if (!count)
            balloons.addCore(item(IDC_FREECOUNT), cond::kNotEntered);
        else if (*count == 0 || *count > pairs)
            balloons.add(item(IDC_FREECOUNT), cond::outOfRange(1, pairs));
        if (SendMessage(item(IDC_BEFORE), DLM_GETCOUNT) == 0 &&
            SendMessage(item(IDC_AFTER), DLM_GETCOUNT) == 0) {
            balloons.addCore(item(IDC_BEFORE), cond::kNotChosen);
            balloons.addCore(item(IDC_AFTER), cond::kNotChosen);
        }
    }
    balloons.show();
    if (balloons.any())
        return;
    m_item.SetIsHint(checked(IDC_HINT) ? 1 : 0);
    m_item.SetSubName(text(IDC_NAME));
    ConsecutiveHolidaysItem::Settings s = m_item.settings();
    s.forbidDuty1 = dutiesIn(item(IDC_BEFORE));
    s.forbidDuty2 = dutiesIn(item(IDC_AFTER));
    s.countBorder = checked(IDC_COUNTBORDER) ? 1 : 0;
    // The checkbox has no field of its own in the settings: 0 stands for off, which is how
    // initDialog reads it back.
    s.freeHolidayCount = free ? number(IDC_FREECOUNT).value_or(0) : 0;
    s.decentralize = checked(IDC_SPREAD) ? 1 : 0;
    m_item.SetSettings(s);
    // Follows SetIsHint, because it reads the hint from the item rather than from the checkbox.
    const bool high =
        checked(IDC_NOBORDER) || m_item.GetIsHint() || free || (s.decentralize && s.holidaysCount > 1);
    m_item.SetIsHigh(high ? 1 : 0);
    EndDialog(m_dlg, IDOK);
}
