// The dialog templates of the weekday balance kind.
#include "plugins/conditions/Pardine/WeekdayBalanceTemplates.h"
#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoErrorInfoProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoWeekBoxProtocol.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/windows/WindowStyles.h"
#include "plugins/conditions/Pardine/WeekdayBalanceDialogs.h"

namespace pardine {

using namespace plat;
using Edit = CoModifyDlg;

namespace {

// BS_AUTOCHECKBOX makes the button flip its own mark on a click, without code in the dialog.
constexpr DWORD kCheck = kDlgTab | BS_AUTOCHECKBOX;
constexpr DWORD kPush = kDlgTab | BS_PUSHBUTTON;

// Positions and sizes are in dialog units, which scale with the font. The order of the entries
// matters: it is the tab order, and a label's mnemonic such as &D moves the focus to the next
// control that can take it, so a labelled field has to follow its label directly. The right edge
// lies at 495, for example 199 + 296 for the week box, which leaves a margin of 7 in the width of
// 502.
constexpr DialogItem kModifyItems[] = {
    {kConditionNameClass, u"", Edit::IDC_NAME, 7, 7, 488, 14, WS_VISIBLE},
    {WC_BUTTON, u"スタッフ別に設定する(&P)", Edit::IDC_PERSTAFF, 7, 28, 130, 10, kCheck},
    {kGridClassName, u"", Edit::IDC_GRID, 7, 41, 183, 200, kDlgTab},
    {WC_BUTTON, u"全員対象(&A)", Edit::IDC_ALLSTAFF, 7, 246, 66, 14, kPush},
    {WC_BUTTON, u"全員対象外(&N)", Edit::IDC_NOSTAFF, 78, 246, 69, 14, kPush},
    {WC_STATIC, u"勤務(&D)：", -1, 199, 30, 44, 8, kDlgLabel},
    {kDutyListClassName, u"", Edit::IDC_DUTY, 244, 27, 251, 14, kDlgTab},
    {WC_STATIC, u"勤務回数(&C)：", -1, 199, 50, 58, 8, kDlgLabel},
    {WC_EDIT, u"", Edit::IDC_BEGIN, 258, 48, 22, 13, kDlgTab | WS_BORDER | ES_AUTOHSCROLL},
    {WC_STATIC, u"回から", -1, 283, 50, 28, 8, kDlgLabel},
    {WC_EDIT, u"", Edit::IDC_END, 313, 48, 22, 13, kDlgTab | WS_BORDER | ES_AUTOHSCROLL},
    {WC_STATIC, u"回までとする", -1, 338, 50, 60, 8, kDlgLabel},
    {WC_STATIC, u"対象とする曜日(&W)：", -1, 199, 70, 90, 8, kDlgLabel},
    {kWeekBoxClassName, u"", Edit::IDC_WEEKS, 199, 81, 296, 108, kDlgTab},
    {WC_BUTTON, u"抽出", Edit::IDC_EXTRACT, 199, 194, 50, 14, kPush},
    {WC_BUTTON, u"アドバイス", Edit::IDC_ADVICE, 254, 194, 55, 14, kPush},
    {WC_EDIT, u"", Edit::IDC_ADVICETEXT, 199, 212, 296, 46,
     WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL},
    {kHighIconClass, u"", Edit::IDC_HIGHICON, 394, 266, 14, 14, 0},
    {WC_BUTTON, u"高度な設定(&H)...", Edit::IDC_ADVANCED, 412, 266, 83, 14, kPush},
    {WC_BUTTON, u"この条件を使用する(&U)", Edit::IDC_USE, 7, 269, 110, 10, kCheck},
    {WC_STATIC, u"レベル(&L)：", -1, 122, 270, 44, 8, kDlgLabel},
    {kLevelClass, u"", Edit::IDC_LEVEL, 167, 267, 70, 80, kDlgTab | CBS_DROPDOWNLIST | WS_VSCROLL},
    {kInfoClass, u"", Edit::IDC_INFO, 0, 0, 0, 0, 0},
    {WC_BUTTON, u"OK", IDOK, 335, 288, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 390, 288, 50, 14, kPush},
    {WC_BUTTON, u"Help", cond::IDC_HELP, 445, 288, 50, 14, kPush},
};

using Adv = CoModifyAdvDlg;
// The same margin applies at a width of 230: 88 + 135 and 173 + 50 both end at 223.
constexpr DialogItem kAdvancedItems[] = {
    {WC_BUTTON, u"この条件をヒントとする（違反一覧に載せない）(&H)", Adv::IDC_HINT, 7, 7, 216, 10, kCheck},
    {WC_STATIC, u"この設定の名前(&N)：", -1, 7, 26, 80, 8, kDlgLabel},
    {WC_EDIT, u"", Adv::IDC_SUBNAME, 88, 24, 135, 13, kDlgTab | WS_BORDER | ES_AUTOHSCROLL},
    {WC_BUTTON, u"戻る", IDOK, 118, 48, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"Help", cond::IDC_HELP, 173, 48, 50, 14, kPush},
};

// The edit dialog has to stay first, because dialogTemplate falls back to entry 0.
const DialogTemplate kDialogs[] = {
    {CoModifyDlg::IDD, kDlgModal, 0, 0, 0, 502, 308, u"勤務曜日の平均化 - Version 1.0", u"MS UI Gothic", 9,
     kModifyItems},
    {CoModifyAdvDlg::IDD, kDlgModal, 0, 0, 0, 230, 69, u"勤務曜日の平均化（高度な設定） - Version 1.0",
     u"MS UI Gothic", 9, kAdvancedItems},
};

const ResourceTable kResources{{}, kDialogs, {}, {}};
// The constructor runs during static initialization. Objects of one source file are initialized in
// the order of their definitions, so the tables it is given must stay above it.
const ResourceRegistration kRegistration(kResources);

} // namespace

// The reference points into the static table and stays valid while the program runs.
const DialogTemplate& dialogTemplate(int id)
{
    for (const DialogTemplate& t : kDialogs)
        if (int(t.id) == id)
            return t;
    // An id that matches no entry yields the edit dialog.
    return kDialogs[0];
}

} // namespace pardine
