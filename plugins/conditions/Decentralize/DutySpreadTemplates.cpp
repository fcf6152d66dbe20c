// The dialog templates of the spreading kind.
#include "plugins/conditions/Decentralize/DutySpreadTemplates.h"
#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoErrorInfoProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/windows/WindowStyles.h"
#include "plugins/conditions/Decentralize/DutySpreadDialogs.h"

namespace decentralize {

using namespace plat;
using Edit = CoModifyDlg;

namespace {

// An automatic check box toggles its own mark on a click, so the dialog code only has to read or
// set the state.
constexpr DWORD kCheck = kDlgTab | BS_AUTOCHECKBOX;
constexpr DWORD kPush = kDlgTab | BS_PUSHBUTTON;

// Each row gives class, text, id, x, y, width, height and style. Order matters: a label's access
// key moves the focus to the next control that can take it, so a label must stay directly before
// its field. Labels use -1 because no code looks them up. The access keys P, A, N, D, E, H, U and
// L are each used once, so a new text needs another letter.
constexpr DialogItem kModifyItems[] = {
    {kConditionNameClass, u"", Edit::IDC_NAME, 7, 7, 346, 14, WS_VISIBLE},
    {WC_BUTTON, u"スタッフ別に設定する(&P)", Edit::IDC_PERSTAFF, 7, 28, 130, 10, kCheck},
    {kGridClassName, u"", Edit::IDC_GRID, 7, 41, 140, 160, kDlgTab},
    {WC_BUTTON, u"全員対象(&A)", Edit::IDC_ALLSTAFF, 7, 205, 66, 14, kPush},
    {WC_BUTTON, u"全員対象外(&N)", Edit::IDC_NOSTAFF, 78, 205, 69, 14, kPush},
    {WC_STATIC, u"勤務(&D)：", -1, 156, 30, 44, 8, kDlgLabel},
    {kDutyListClassName, u"", Edit::IDC_DUTY, 201, 27, 152, 14, kDlgTab},
    {WC_STATIC, u"前半と後半の回数の誤差(&E)：", -1, 156, 50, 110, 8, kDlgLabel},
    {WC_EDIT, u"", Edit::IDC_DIFFERENCE, 268, 48, 22, 13, kDlgField},
    {WC_STATIC, u"回以内にする", -1, 293, 50, 60, 8, kDlgLabel},
    {WC_BUTTON, u"表示", Edit::IDC_SHOW, 156, 68, 50, 14, kPush},
    {WC_BUTTON, u"アドバイス", Edit::IDC_ADVICE, 211, 68, 55, 14, kPush},
    {WC_EDIT, u"", Edit::IDC_ADVICETEXT, 156, 86, 197, 115,
     WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL},
    {kHighIconClass, u"", Edit::IDC_HIGHICON, 252, 205, 14, 14, 0},
    {WC_BUTTON, u"高度な設定(&H)...", Edit::IDC_ADVANCED, 270, 205, 83, 14, kPush},
    {WC_BUTTON, u"この条件を使用する(&U)", Edit::IDC_USE, 7, 228, 110, 10, kCheck},
    {WC_STATIC, u"レベル(&L)：", -1, 122, 229, 44, 8, kDlgLabel},
    {kLevelClass, u"", Edit::IDC_LEVEL, 167, 226, 70, 80, kDlgTab | CBS_DROPDOWNLIST | WS_VSCROLL},
    {kInfoClass, u"", Edit::IDC_INFO, 0, 0, 0, 0, 0},
    {WC_BUTTON, u"OK", IDOK, 193, 246, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 248, 246, 50, 14, kPush},
    {WC_BUTTON, u"Help", cond::IDC_HELP, 303, 246, 50, 14, kPush},
};

using Adv = CoModifyAdvDlg;
// The group box spans y 44 to 90 and so encloses the permit field and the check box that ends at
// 85; moving either means resizing the box. The closing button carries IDOK, and there is no
// Cancel button in this template.
constexpr DialogItem kAdvancedItems[] = {
    {WC_BUTTON, u"この条件をヒントとする（違反一覧に載せない）(&H)", Adv::IDC_HINT, 7, 7, 216, 10, kCheck},
    {WC_STATIC, u"この設定の名前(&N)：", -1, 7, 26, 80, 8, kDlgLabel},
    {WC_EDIT, u"", Adv::IDC_SUBNAME, 88, 24, 135, 13, kDlgTab | WS_BORDER | ES_AUTOHSCROLL},
    {WC_BUTTON, u"条件違反を許容する", -1, 7, 44, 216, 46, WS_VISIBLE | BS_GROUPBOX},
    {WC_STATIC, u"全体で(&T)", -1, 14, 59, 40, 8, kDlgLabel},
    {WC_EDIT, u"", Adv::IDC_PERMIT, 55, 57, 22, 13, kDlgField | ES_NUMBER},
    {WC_STATIC, u"人まではよいことにする", -1, 80, 59, 100, 8, kDlgLabel},
    {WC_BUTTON, u"許容回数内でも違反評価ポイントをつける", Adv::IDC_POINT, 14, 75, 200, 10, kCheck},
    {kInfoClass, u"", Adv::IDC_INFO, 0, 0, 0, 0, 0},
    {WC_BUTTON, u"戻る", IDOK, 118, 96, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"Help", cond::IDC_HELP, 173, 96, 50, 14, kPush},
};

// Sizes are in dialog units, which scale with the font named here. The edit form is 360 wide and
// its rightmost controls end at 353, leaving the same margin of 7 as on the left. The edit form
// must stay first, because dialogTemplate falls back to the first entry.
const DialogTemplate kDialogs[] = {
    {CoModifyDlg::IDD, kDlgModal, 0, 0, 0, 360, 266, u"勤務の分散化 - Version 1.0", u"MS UI Gothic", 9,
     kModifyItems},
    {CoModifyAdvDlg::IDD, kDlgModal, 0, 0, 0, 230, 117, u"勤務の分散化（高度な設定） - Version 1.0",
     u"MS UI Gothic", 9, kAdvancedItems},
};

const ResourceTable kResources{{}, kDialogs, {}, {}};
// Objects of one source file are initialised in the order of their definition, so the registration
// has to stay below the tables it refers to.
const ResourceRegistration kRegistration(kResources);

} // namespace

const DialogTemplate& dialogTemplate(int id)
{
    for (const DialogTemplate& t : kDialogs)
        if (int(t.id) == id)
            return t;
    // An unknown id yields the edit form, because the returned reference must name some template.
    // It stays valid as long as the static table does.
    return kDialogs[0];
}

} // namespace decentralize
