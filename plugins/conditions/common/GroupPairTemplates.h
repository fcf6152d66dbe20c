/*
 * Builds two control arrays at compile time, from which the dialogs of a group combination kind
 * can be laid out. The edit array mixes fixed ids taken from GroupPairDialog with the ids, label
 * and two items that a kind passes in GroupPairLayoutIds, while the advanced array takes just a
 * hint text and the week box's id. Nothing is stored here: each call returns a fresh array by
 * value. Coordinates are fixed dialog units, so moving one control means checking its neighbours
 * by hand.
 */
#pragma once
// The templates the group combination kinds share: the edit dialog (name, staff block, listed
// duties, two group lists, the roster's analysis, advice) with two controls of the kind's own
// under the lists, and the advanced dialog with the weekday mask.
#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoErrorInfoProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoGroupListProtocol.h"
#include "core/interfaces/CoWeekBoxProtocol.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/system/Resources.h"
#include "platform/windows/WindowStyles.h"
#include "plugins/conditions/common/GroupPairDialog.h"

#include <array>

namespace cond {

// What the kinds' edit dialogs call their own.
struct GroupPairLayoutIds
{
    // These ids share one dialog with the GroupPairDialog ids and the standard button ids, so each
    // must differ from them; otherwise a lookup by id finds whichever control comes first.
    int perStaff, label, highIcon, advice, common, ward;
    const char16_t* labelText;   // above the lists
    // The room for both is the strip between the lists, which end at 58 + 58 = 116, and the
    // analysis buttons, which start at 134: 18 units high, from 197 to 413 across.
    plat::DialogItem own[2];      // under the lists, above the analysis buttons
};

inline constexpr plat::DWORD kGroupPairDialogStyle = plat::WS_POPUP | plat::WS_CAPTION | plat::WS_SYSMENU |
                                                     plat::DS_MODALFRAME | plat::DS_SETFONT | plat::DS_CENTER;

// The size 25 counts the two own items. One entry more without raising it does not compile; one
// fewer without lowering it leaves a value-initialised item at the end.
constexpr std::array<plat::DialogItem, 25> groupPairEditItems(const GroupPairLayoutIds& ids)
{
    using namespace plat;
    using D = GroupPairDialog;
    // The order is the tab order, and a label's access key moves to the control after it, so the
    // level and duty labels must stay directly before their controls. The high icon and the info
    // control have style 0 and so start out invisible.
    return {{
        {kConditionNameClass, u"", D::IDC_NAME, 7, 7, 406, 14, WS_VISIBLE},
        {WC_BUTTON, u"スタッフ毎に設定する(&P)", ids.perStaff, 7, 27, 130, 10, kDlgTab | BS_AUTOCHECKBOX},
        {WC_BUTTON, u"全員対象(&A)", D::IDC_ALLSTAFF, 7, 228, 64, 14, kDlgTab | BS_PUSHBUTTON},
        {WC_BUTTON, u"全員対象外(&N)", D::IDC_NOSTAFF, 76, 228, 64, 14, kDlgTab | BS_PUSHBUTTON},
        {kGridClassName, u"", D::IDC_STAFFGRID, 7, 40, 183, 184, kDlgTab},
        {WC_BUTTON, u"この条件を使用する(&U)", D::IDC_USE, 7, 252, 110, 10, kDlgTab | BS_AUTOCHECKBOX},
        {WC_STATIC, u"レベル(&L):", -1, 125, 253, 42, 8, kDlgLabel},
        {kLevelClass, u"", D::IDC_LEVEL, 168, 250, 70, 80, kDlgTab | CBS_DROPDOWNLIST | WS_VSCROLL},
        {WC_STATIC, u"勤務(&D):", -1, 197, 29, 50, 8, kDlgLabel},
        {kDutyListClassName, u"", D::IDC_DUTY, 250, 26, 163, 14, kDlgTab},
        {WC_STATIC, ids.labelText, ids.label, 197, 47, 216, 8, kDlgLabel},
        {kGroupListClassName, u"", D::IDC_LIST1, 197, 58, 100, 58, kDlgTab},
        {kGroupListClassName, u"", D::IDC_LIST2, 313, 58, 100, 58, kDlgTab},
        ids.own[0],
        ids.own[1],
        {WC_BUTTON, u"抽出(共通)", ids.common, 197, 134, 60, 14, kDlgTab | BS_PUSHBUTTON},
        {WC_BUTTON, u"抽出(設定)", ids.ward, 262, 134, 60, 14, kDlgTab | BS_PUSHBUTTON},
        {WC_EDIT, u"", ids.advice, 197, 152, 216, 50,
         kDlgTab | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY},
        {WC_BUTTON, u"アドバイス", D::IDC_ADVISE, 197, 206, 60, 14, kDlgTab | BS_PUSHBUTTON},
        {kHighIconClass, u"", ids.highIcon, 282, 228, 14, 14, 0},
        {WC_BUTTON, u"高度な設定(&H)...", D::IDC_ADVANCED, 300, 228, 113, 14, kDlgTab | BS_PUSHBUTTON},
        {kInfoClass, u"", D::IDC_PAIRINFO, 0, 0, 0, 0, 0},
        {WC_BUTTON, u"OK", IDOK, 253, 272, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
        {WC_BUTTON, u"キャンセル", IDCANCEL, 308, 272, 50, 14, kDlgTab | BS_PUSHBUTTON},
        {WC_BUTTON, u"Help", IDC_HELP, 363, 272, 50, 14, kDlgTab | BS_PUSHBUTTON},
    }};
}

// The advanced dialog; the hint box's text is the kind's.
constexpr std::array<plat::DialogItem, 7> groupPairAdvancedItems(const char16_t* hintText, int weeksId)
{
    using namespace plat;
    // The ids 5011 and 5012 also occur in ItemEditDialog's edit templates for other controls; ids
    // count only within one dialog, so they do not clash. The week box follows its group box and
    // lies inside it, ending at 307 by 165 within a frame that ends at 311 by 174.
    return {{
        {WC_BUTTON, hintText, 5011, 7, 7, 304, 10, kDlgTab | BS_AUTOCHECKBOX},
        {WC_STATIC, u"この設定の名前(N):", -1, 7, 26, 80, 8, WS_VISIBLE | SS_LEFT},
        {WC_EDIT, u"", 5012, 88, 24, 223, 13, kDlgTab | WS_BORDER | ES_AUTOHSCROLL},
        {WC_BUTTON, u"対象とする曜日(&W)", -1, 7, 44, 304, 130, WS_VISIBLE | BS_GROUPBOX},
        {kWeekBoxClassName, u"", weeksId, 11, 57, 296, 108, kDlgTab},
        {WC_BUTTON, u"戻る", IDOK, 206, 180, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
        {WC_BUTTON, u"Help", IDC_HELP, 261, 180, 50, 14, kDlgTab | BS_PUSHBUTTON},
    }};
}

} // namespace cond
