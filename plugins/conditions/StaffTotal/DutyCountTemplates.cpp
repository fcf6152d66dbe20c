// The dialog templates of the duty count per staff member kind.
#include "plugins/conditions/StaffTotal/DutyCountTemplates.h"

#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoErrorInfoProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/controls/TabControl.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/windows/WindowStyles.h"
#include "plugins/conditions/StaffTotal/DutyCountDialogs.h"

namespace stafftotal {

using namespace plat;
using Edit = CoModifyDlg;

namespace {

// ES_NUMBER keeps typing to digits, so neither a minus sign nor a decimal point can be typed for a
// minimum or maximum.
constexpr DWORD kNumber = kDlgTab | WS_BORDER | ES_AUTOHSCROLL | ES_NUMBER;
// The policy buttons check themselves by the dialog's choice.
constexpr DWORD kOption = kDlgTab | BS_RADIOBUTTON;
// Unlike the policy buttons, these boxes toggle themselves on a click, so a handler finds the new
// state already set.
constexpr DWORD kCheck = kDlgTab | BS_AUTOCHECKBOX;

// The order of the entries is the order in which Tab visits the controls. The policy controls are
// siblings of the tab control, not its children, and are laid over its page only by their
// coordinates: the tab covers x 200 to 353 and y 46 to 192, and the last option ends at y 176.
// Moving the tab therefore means moving them as well.
constexpr DialogItem kModifyItems[] = {
    {kConditionNameClass, u"", Edit::IDC_NAME, 7, 7, 346, 14, WS_VISIBLE},
    {WC_STATIC, u"勤務(&D):", -1, 7, 28, 40, 8, kDlgLabel},
    {kDutyListClassName, u"", Edit::IDC_DUTY, 48, 25, 305, 14, kDlgTab},
    {WC_BUTTON, u"スタッフ毎に設定する(&P)", Edit::IDC_PERSTAFF, 7, 46, 130, 10, kCheck},
    {kGridClassName, u"", Edit::IDC_GRID, 7, 59, 186, 150, kDlgTab},
    {WC_TABCONTROL, u"", Edit::IDC_TAB, 200, 46, 153, 146, kDlgTab},
    {WC_BUTTON, u"曜日の回数で設定", Edit::IDC_WEEKDAYS, 208, 66, 120, 10, kOption},
    {WC_BUTTON, u"土曜日の回数", Edit::IDC_SATURDAY, 220, 79, 100, 10, kCheck},
    {WC_BUTTON, u"日曜日の回数", Edit::IDC_SUNDAY, 220, 91, 100, 10, kCheck},
    {WC_BUTTON, u"祝日の回数", Edit::IDC_HOLIDAY, 220, 103, 100, 10, kCheck},
    {WC_BUTTON, u"回数を指定する", Edit::IDC_GIVEN, 208, 118, 120, 10, kOption},
    {WC_EDIT, u"", Edit::IDC_MIN, 220, 131, 24, 13, kNumber},
    {WC_STATIC, u"回～", Edit::IDC_FROM, 246, 133, 18, 8, kDlgLabel},
    {WC_EDIT, u"", Edit::IDC_MAX, 266, 131, 24, 13, kNumber},
    {WC_STATIC, u"回", Edit::IDC_TIMES, 292, 133, 12, 8, kDlgLabel},
    {WC_BUTTON, u"平均化する", Edit::IDC_AVERAGED, 208, 152, 120, 10, kOption},
    {WC_BUTTON, u"制限しない", Edit::IDC_NOLIMIT, 208, 166, 120, 10, kOption},
    {WC_BUTTON, u"平均化の取得", Edit::IDC_AVERAGE, 200, 196, 70, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"この条件を使用する(&U)", Edit::IDC_USE, 7, 217, 110, 10, kCheck},
    {WC_STATIC, u"レベル(&L):", -1, 122, 218, 42, 8, kDlgLabel},
    {kLevelClass, u"", Edit::IDC_LEVEL, 165, 215, 70, 80, kDlgTab | CBS_DROPDOWNLIST | WS_VSCROLL},
    {kHighIconClass, u"", Edit::IDC_HIGHICON, 256, 215, 14, 14, 0},
    {WC_BUTTON, u"高度な設定(&H)...", Edit::IDC_ADVANCED, 273, 215, 80, 14, kDlgTab | BS_PUSHBUTTON},
    {kInfoClass, u"", Edit::IDC_INFO, 0, 0, 0, 0, 0},
    {WC_BUTTON, u"OK", IDOK, 193, 236, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 248, 236, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"Help", cond::IDC_HELP, 303, 236, 50, 14, kDlgTab | BS_PUSHBUTTON},
};

using Adv = CoModifyAdvDlg;
// IDOK is the only button that closes this dialog; there is no cancel button.
constexpr DialogItem kAdvancedItems[] = {
    {WC_BUTTON, u"この条件をヒントとする（違反一覧に載せない）(&H)", Adv::IDC_HINT, 7, 7, 216, 10, kCheck},
    {WC_STATIC, u"この設定の名前(N):", -1, 7, 26, 80, 8, kDlgLabel},
    {WC_EDIT, u"", Adv::IDC_SUBNAME, 88, 24, 135, 13, kDlgTab | WS_BORDER | ES_AUTOHSCROLL},
    {WC_BUTTON, u"半日勤務を0.5回として計算する(&C)", Adv::IDC_HALF, 7, 44, 216, 10, kCheck},
    {WC_BUTTON, u"戻る", IDOK, 118, 62, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"Help", cond::IDC_HELP, 173, 62, 50, 14, kDlgTab | BS_PUSHBUTTON},
};

// The edit dialog has to stay first, because dialogTemplate falls back to the first entry. Each
// height leaves room for the bottom row of buttons: 236 + 14 = 250 of 256 here, and 62 + 14 = 76
// of 83 in the advanced dialog.
const DialogTemplate kDialogs[] = {
    {CoModifyDlg::IDD, kDlgModal, 0, 0, 0, 360, 256, u"勤務回数 - Version 1.0", u"MS UI Gothic", 9,
     kModifyItems},
    {CoModifyAdvDlg::IDD, kDlgModal, 0, 0, 0, 230, 83, u"勤務回数（高度な設定） - Version 1.0",
     u"MS UI Gothic", 9, kAdvancedItems},
};

// Both constants live until the program ends. The registration must stay below the table it is
// given, since objects of one source file are initialised in the order of their definition.
const ResourceTable kResources{{}, kDialogs, {}, {}};
const ResourceRegistration kRegistration(kResources);

} // namespace

// The search compares the ids one by one, and the reference returned points into static storage,
// so callers may keep it.
const DialogTemplate& dialogTemplate(int id)
{
    for (const DialogTemplate& t : kDialogs)
        if (int(t.id) == id)
            return t;
    // An id that matches no entry gets the edit dialog, not an error.
    return kDialogs[0];
}

} // namespace stafftotal
