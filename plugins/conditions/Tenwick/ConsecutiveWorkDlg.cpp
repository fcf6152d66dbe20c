/*
 * Lays out the dialogs for a limit on consecutive working days and moves the values between the
 * controls and the edited item. loadOwn fills the controls, checkOwn reports bad input in
 * balloons, saveOwn writes the controls into an item, and buildTexts composes the item's name.
 * These are hooks of the base dialog, which also gets the templates, the control ids and the limit
 * field through the constructor. The search for the longest run works on the setting as shown on
 * screen, while the counts for the base come from the item's own listing.
 */
#include "plugins/conditions/Tenwick/ConsecutiveWorkDlg.h"

#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "platform/controls/ComboBox.h"
#include "plugins/conditions/Tenwick/ConsecutiveWorkItem.h"
#include "plugins/conditions/Tenwick/WorkRunExtraction.h"

#include <algorithm>

namespace {

using namespace plat;
using namespace seqdlg;
using D = ConsecutiveWorkDlg;

// The controls given as bare numbers, such as 3011 or 3005, are handed to the base dialog by ids()
// under the same numbers; a change here has to be made there too. Texts with id -1 are not
// addressed by code.
const DialogItem kItems[] = {
    {kConditionNameClass, u"", 3011, 7, 7, 316, 14, WS_VISIBLE},
    {WC_STATIC, u"連続勤務日数(&R)：", -1, 7, 29, 86, 8, kLabel},
    {WC_EDIT, u"", D::IDC_DAYS, 94, 27, 20, 12, kNumberField},
    {WC_STATIC, u"日間まで連続勤務を許可する", -1, 118, 29, 150, 8, kLabel},
    {WC_STATIC, u"（？日目には休みを入れる）", D::IDC_DAYOFF, 118, 41, 150, 8, kLabel},
    {WC_STATIC, u"休みとなる勤務(&D)：", -1, 7, 56, 100, 8, kLabel},
    {kDutyListClassName, u"", D::IDC_DUTY, 7, 66, 100, 56, kTab},
    {WC_BUTTON, u"抽出", D::IDC_LONGEST, 112, 66, 40, 14, kPush},
    {WC_BUTTON, u"この条件を使用する(&U)", D::IDC_USE, 7, 130, 106, 10, kCheckBox},
    {WC_STATIC, u"レベル(&L)：", -1, 115, 131, 54, 8, kLabel},
    {kLevelClass, u"", 3005, 170, 128, 64, 80, kTab | CBS_DROPDOWNLIST | WS_VSCROLL},
    {kHighIconClass, u"", 3013, 237, 127, 14, 14, 0},
    {WC_BUTTON, u"高度な設定(&H)...", D::IDC_ADVANCED, 253, 127, 70, 14, kPush},
    {WC_BUTTON, u"スタッフ毎に設定する(&P)", D::IDC_PERSTAFF, 7, 149, 120, 10, kCheckBox},
    {WC_BUTTON, u"全員対象(&A)", 3001, 183, 146, 68, 14, kPush},
    {WC_BUTTON, u"全員対象外(&N)", 3002, 255, 146, 68, 14, kPush},
    {kGridClassName, u"", 3003, 7, 164, 316, 86, kTab},
    {WC_BUTTON, u"アドバイス", D::IDC_ADVICE, 7, 256, 50, 14, kPush},
    {WC_EDIT, u"", D::IDC_ADVICETEXT, 61, 256, 262, 40,
     kTab | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL},
    {WC_BUTTON, u"OK", IDOK, 163, 303, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 218, 303, 50, 14, kPush},
    {WC_BUTTON, u"Help", kHelpButton, 273, 303, 50, 14, kPush},
    {kInfoClass, u"", D::IDC_INFO, 0, 0, 0, 0, 0},
};

const DialogTemplate kItemForm{D::IDD, kDialogStyle, 0, 0, 0, 330, 324, u"連続勤務日数 - Version 1.0", kFont,
                               9,      kItems};

constexpr AdvancedIds A = kWorkAdvancedIds;
// The ids come from the same constant that the constructor passes to the base dialog, so template
// and code cannot drift apart. IDOK is the only button that closes the dialog.
const DialogItem kAdvancedItems[] = {
    {WC_BUTTON, u"この条件をヒントとする（違反一覧に載せない）(&H)", A.hint, 7, 7, 296, 10, kCheckBox},
    {WC_STATIC, u"この設定の名前(&N)：", -1, 7, 24, 94, 8, kLabel},
    {WC_EDIT, u"", A.name, 102, 22, 201, 12, kTextField},
    {WC_BUTTON, u"条件違反を許容する(&B)", -1, 7, 40, 296, 46, WS_VISIBLE | BS_GROUPBOX},
    {WC_STATIC, u"一人当たり", -1, 15, 54, 48, 8, kLabel},
    {WC_EDIT, u"", A.staffPermit, 64, 52, 20, 12, kNumberField},
    {WC_STATIC, u"回（ヵ所）は制限日数＋", -1, 88, 54, 104, 8, kLabel},
    {WC_STATIC, u"1", 3014, 193, 54, 8, 8, kLabel},
    {WC_STATIC, u"日まではよいことにする", -1, 202, 54, 100, 8, kLabel},
    {WC_STATIC, u"全体で", -1, 15, 70, 48, 8, kLabel},
    {WC_EDIT, u"", A.totalPermit, 64, 68, 20, 12, kNumberField},
    {WC_STATIC, u"回（ヵ所）まではよいことにする", -1, 88, 70, 150, 8, kLabel},
    {WC_BUTTON, u"許容回数内でも違反評価ポイントをつける", A.permitPoint, 7, 92, 296, 10, kCheckBox},
    {WC_BUTTON, u"戻る", IDOK, 198, 110, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"Help", kHelpButton, 253, 110, 50, 14, kPush},
    {kInfoClass, u"", A.info, 0, 0, 0, 0, 0},
};

const DialogTemplate kAdvancedForm{
    D::IDD_ADVANCED, kDialogStyle, 0, 0, 0, 310, 131, u"連続勤務日数（高度な設定） - Version 1.0", kFont, 9,
    kAdvancedItems};

// Tells the base dialog which of this template's controls play the common parts; the own controls,
// such as the limit and the duty list, are handled by the methods below.
CommonIds ids()
{
    CommonIds i;
    i.nameLabel = 3011;
    i.perStaff = D::IDC_PERSTAFF;
    i.all = 3001;
    i.none = 3002;
    i.grid = 3003;
    i.use = D::IDC_USE;
    i.level = 3005;
    i.info = D::IDC_INFO;
    i.highIcon = 3013;
    i.advanced = D::IDC_ADVANCED;
    i.advice = D::IDC_ADVICE;
    i.adviceText = D::IDC_ADVICETEXT;
    return i;
}

} // namespace

// Must stay below both forms, as they are initialised in the order of their definition.
const seqdlg::FormRegistration kDialogForms{kItemForm, kAdvancedForm};

const DialogTemplate& consecutiveWorkItemTemplate()
{
    return kItemForm;
}

const DialogTemplate& consecutiveWorkAdvancedTemplate()
{
    return kAdvancedForm;
}

// The base and m_item refer to the same object, here with its concrete type. The dialog does not
// own it, so the item must outlive the dialog.
ConsecutiveWorkDlg::ConsecutiveWorkDlg(ConsecutiveWorkItem& edited, bool readOnly)
    : LimitItemDlg(kItemForm, edited, readOnly, ids(),
                   {.field = IDC_DAYS,
                    .countsAtCancel = true,
                    .advancedForm = &kAdvancedForm,
                    .advancedIds = kWorkAdvancedIds,
                    .remedy = u"連続勤務日数を大きく設定する"}),
      m_item(edited)
{
}

void ConsecutiveWorkDlg::loadOwn()
{
    numberField(IDC_DAYS, 2);
    // A limit of 0 leaves the field empty, so checkOwn then reports it as not entered, not as out
    // of range.
    if (m_item.GetDays() != 0)
        setText(IDC_DAYS, QString::number(m_item.GetDays()));
    showDuties(item(IDC_DUTY), m_item.GetRestDuties());
    // Both calls come after the field is filled, since showDayOff reads the number back from the
    // screen.
    rememberLimit();
    showDayOff();
}

void ConsecutiveWorkDlg::showDayOff() const
{
    // The first day that must be off is the one after the limit: 5 allowed days show 6. An empty
    // or unreadable field counts as 0 and shows 1.
    setText(IDC_DAYOFF, QStringLiteral("（ %1日目には休みを入れる）").arg(number(IDC_DAYS).value_or(0) + 1));
}

// Returns true only for the commands handled here, which are a change of the limit's text and the
// button for the longest run.
bool ConsecutiveWorkDlg::ownCommand(int id, int code)
{
    // Typing the limit does not mark the item; Cancel compares it instead.
    if (id == IDC_DAYS && code == EN_CHANGE)
        showDayOff();
    else if (id == IDC_LONGEST)
        showLongest();
    else
        return false;
    return true;
}

void ConsecutiveWorkDlg::checkOwn(Balloons& balloons)
{
    // Empty input is told apart from wrong input: an empty field gets the not-entered balloon,
    // while text that is no number, or a number outside 1 to 28, gets the range balloon. The duty
    // list is checked regardless, so both controls can be reported at once.
    const std::optional<int> days = number(IDC_DAYS);
    if (text(IDC_DAYS).isEmpty())
        balloons.addCore(item(IDC_DAYS), cond::kNotEntered);
    else if (!days || *days < 1 || *days > 28)
        balloons.add(item(IDC_DAYS), QStringLiteral("連続勤務日数の範囲は１日～２８日です。"));
    if (SendMessage(item(IDC_DUTY), DLM_GETCOUNT) == 0)
        balloons.addCore(item(IDC_DUTY), cond::kNotChosen);
}

// Writes to the item passed in, which need not be m_item. It does no checking of its own: a field
// without a number is saved as 0.
void ConsecutiveWorkDlg::saveOwn(CoConditionItem& into)
{
    auto& target = static_cast<ConsecutiveWorkItem&>(into);
    target.SetDays(number(IDC_DAYS).value_or(0));
    target.SetRestDuties(dutiesIn(item(IDC_DUTY)));
}

// The duties come from the item but the limit comes from the screen, so the duties must have been
// saved to the item for the name to match what is shown. Duties go in as tagged ids: 3 and 7
// become two Duty tags joined by a Japanese comma.
void ConsecutiveWorkDlg::buildTexts()
{
    QStringList duties;
    for (const std::int32_t id : m_item.GetRestDuties())
        duties << QStringLiteral("<Duty>%1</Duty>").arg(id);
    m_item.SetName(duties.join(QStringLiteral("、")) + QStringLiteral("以外の連続勤務を") + text(IDC_DAYS) +
                   QStringLiteral("日間までとする"));
}

// Only the allowance per person leads to a memo; an allowance for the total alone leaves it empty.
QString ConsecutiveWorkDlg::memo() const
{
    return m_item.GetStaffPermit() != 0 ? QStringLiteral("許容回数があります") : QString();
}

void ConsecutiveWorkDlg::showLongest()
{
    CoScheduleInterface* service = m_item.GetOwner();
    // This pointer must live until the search is done, because rest below refers to the duty list
    // inside the object it holds.
    const CoItemPtr<CoConditionItem> shown = shownSetting();
    if (!service || !shown)
        return;
    // The limit and rest duties on screen, for an item being made as for one being changed.
    const auto& setting = static_cast<const ConsecutiveWorkItem&>(*shown);
    const int reach = setting.GetDays();
    const auto& rest = setting.GetRestDuties();
    const std::vector<std::vector<int>> rows = seqext::periodRows(service, reach, reach - 1);
    // Without rows no balloon appears, and one from an earlier click stays as it is.
    if (rows.empty())
        return;
    const int longest = workext::longestRun(rows, rest, false);
    Balloons balloons(item(IDC_INFO));
    balloons.clear();
    balloons.add(item(IDC_LONGEST), QStringLiteral("期間内の最高連続勤務日数は %1 日です。").arg(longest));
    balloons.show();
}

// Passing no warning item makes the listing count without collecting warnings. The pair is the
// number kept, then the number violated.
std::pair<int, int> ConsecutiveWorkDlg::listing(CoConditionItem& clone) const
{
    const ConsecutiveWorkItem::Listing listing = static_cast<ConsecutiveWorkItem&>(clone).list(nullptr);
    return {listing.kept, listing.violated};
}

// Runs the dialog modally on the clone, so its edits reach that object, and hands the dialog's
// result code back to the caller.
int ConsecutiveWorkItem::runItemDialog(CoConditionItem& clone, bool readOnly)
{
    return int(ConsecutiveWorkDlg(static_cast<ConsecutiveWorkItem&>(clone), readOnly).DoModal());
}
