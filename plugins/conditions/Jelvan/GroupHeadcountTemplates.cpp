// The dialog templates of the group head-count kind.
#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoErrorInfoProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoGroupListProtocol.h"
#include "core/interfaces/CoGroupTreeProtocol.h"
#include "core/interfaces/CoWeekBoxProtocol.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/windows/WindowStyles.h"
#include "plugins/conditions/Jelvan/GroupHeadcountDialogs.h"
#include "plugins/conditions/common/GroupExtract.h"

namespace jelvan {

using namespace plat;

namespace {

using Edit = CoModifyDlg;
// ES_NUMBER lets only digits be typed, so a minus sign cannot be entered from the keyboard.
constexpr DWORD kNumber = kDlgTab | WS_BORDER | ES_NUMBER | ES_CENTER;

// The order of entries is also the tab order, and a label's access key moves to the control after
// it, so each label must stay directly before its field. Labels use id -1 because no code
// addresses them. The right-hand edges meet at 413 (7 + 406, 197 + 216, 363 + 50), leaving 7 units
// of the 420 wide dialog as margin. The icon and info entries have style 0 and so start hidden.
constexpr DialogItem kModifyItems[] = {
    {kConditionNameClass, u"", Edit::IDC_NAME, 7, 7, 406, 14, WS_VISIBLE},
    {WC_BUTTON, u"スタッフ毎に設定する(&P)", Edit::IDC_PERSTAFF, 7, 27, 130, 10, kDlgTab | BS_AUTOCHECKBOX},
    {WC_BUTTON, u"全員対象(&A)", Edit::IDC_ALLSTAFF, 7, 228, 64, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"全員対象外(&N)", Edit::IDC_NOSTAFF, 76, 228, 64, 14, kDlgTab | BS_PUSHBUTTON},
    {kGridClassName, u"", Edit::IDC_STAFFGRID, 7, 40, 183, 184, kDlgTab},
    {WC_STATIC, u"勤務(&D):", -1, 197, 29, 50, 8, kDlgLabel},
    {kDutyListClassName, u"", Edit::IDC_DUTY, 250, 26, 163, 14, kDlgTab},
    {WC_STATIC, u"グループ(&G):", -1, 197, 47, 52, 8, kDlgLabel},
    {kGroupListClassName, u"", Edit::IDC_GROUPS, 250, 44, 163, 58, kDlgTab},
    {WC_STATIC, u"人数(&C):", -1, 197, 110, 50, 8, kDlgLabel},
    {WC_EDIT, u"", Edit::IDC_MIN, 250, 108, 22, 13, kNumber},
    {WC_STATIC, u"人から", -1, 275, 110, 28, 8, kDlgLabel},
    {WC_EDIT, u"", Edit::IDC_MAX, 304, 108, 22, 13, kNumber},
    {WC_STATIC, u"人", -1, 329, 110, 12, 8, kDlgLabel},
    {WC_BUTTON, u"表示", Edit::IDC_SHOW, 363, 107, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_EDIT, u"", Edit::IDC_ADVICE, 197, 128, 216, 70,
     kDlgTab | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY},
    {WC_BUTTON, u"アドバイス", Edit::IDC_ADVISE, 197, 202, 60, 14, kDlgTab | BS_PUSHBUTTON},
    {kHighIconClass, u"", Edit::IDC_HIGHICON, 282, 228, 14, 14, 0},
    {WC_BUTTON, u"高度な設定(&H)...", Edit::IDC_ADVANCED, 300, 228, 113, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"この条件を使用する(&U)", Edit::IDC_USE, 7, 252, 110, 10, kDlgTab | BS_AUTOCHECKBOX},
    {WC_STATIC, u"レベル(&L):", -1, 125, 253, 42, 8, kDlgLabel},
    {kLevelClass, u"", Edit::IDC_LEVEL, 168, 250, 70, 80, kDlgTab | CBS_DROPDOWNLIST | WS_VSCROLL},
    {kInfoClass, u"", Edit::IDC_INFO, 0, 0, 0, 0, 0},
    {WC_BUTTON, u"OK", IDOK, 253, 272, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 308, 272, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"Help", cond::IDC_HELP, 363, 272, 50, 14, kDlgTab | BS_PUSHBUTTON},
};

using Adv = CoModifyAdvDlg;
// There is no cancel button: the default button carries IDOK and leads back to the edit dialog.
// The week box must stay inside its group box, which spans 7 to 311 across and 44 to 174 down; the
// box ends at 307 and 165. The group box comes directly before it, so its access key leads there.
constexpr DialogItem kAdvancedItems[] = {
    {WC_BUTTON, u"戻る", IDOK, 206, 180, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"この条件をヒントとする（違反一覧に載せない）(&H)", 5011, 7, 7, 304, 10,
     kDlgTab | BS_AUTOCHECKBOX},
    {WC_STATIC, u"この設定の名前(N):", -1, 7, 26, 80, 8, kDlgLabel},
    {WC_EDIT, u"", 5012, 88, 24, 223, 13, kDlgTab | WS_BORDER | ES_AUTOHSCROLL},
    {WC_BUTTON, u"集計対象曜日(&W)", -1, 7, 44, 304, 130, WS_VISIBLE | BS_GROUPBOX},
    {kWeekBoxClassName, u"", Adv::IDC_WEEKS, 11, 57, 296, 108, kDlgTab},
    {kInfoClass, u"", Adv::IDC_INFO, 0, 0, 0, 0, 0},
    {WC_BUTTON, u"Help", cond::IDC_HELP, 261, 180, 50, 14, kDlgTab | BS_PUSHBUTTON},
};

// The layout comes from the shared extraction template, filled in with the ids of this kind's page
// class. A change to the common layout therefore belongs there, not here.
constexpr auto kExtractItems = cond::groupExtractItemsOf<CoExtractDlg>();

// The edit dialog must stay first, because dialogTemplate() falls back to entry 0. The advanced
// dialog is the smaller one, 318 by 201 units against 420 by 292.
const DialogTemplate kDialogs[] = {
    {CoModifyDlg::IDD, kDlgModal, 0, 0, 0, 420, 292, u"グループ人数 - Version 1.0", u"MS UI Gothic", 9,
     kModifyItems},
    {CoModifyAdvDlg::IDD, kDlgModal, 0, 0, 0, 318, 201, u"グループ人数（高度な設定） - Version 1.0",
     u"MS UI Gothic", 9, kAdvancedItems},
    {CoExtractDlg::IDD, kDlgModal, 0, 0, 0, 420, 292, u"自動抽出（グループ人数）", u"MS UI Gothic", 9,
     kExtractItems},
};

const ResourceTable kResources{{}, kDialogs, {}, {}};
// Registration happens during static initialisation, as a side effect of constructing this object.
// It must stay below kDialogs and kResources, since objects in one source file are initialised in
// the order they are defined.
const ResourceRegistration kRegistration(kResources);

} // namespace

// An unknown id yields the edit dialog's template instead of an error, so a wrong id shows up as
// the wrong dialog. The reference points into a static table and may be kept.
const DialogTemplate& dialogTemplate(int id)
{
    for (const DialogTemplate& t : kDialogs)
        if (int(t.id) == id)
            return t;
    return kDialogs[0];
}

} // namespace jelvan
