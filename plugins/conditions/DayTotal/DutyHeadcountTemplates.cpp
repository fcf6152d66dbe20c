// The dialog templates of the duty head-count kind.
#include "plugins/conditions/DayTotal/DutyHeadcountTemplates.h"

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

#include <array>

namespace daytotal {

using namespace plat;
using Edit = CoModifyDlg;

namespace {

// Contains no WS_VISIBLE, so this style alone does not show the boxes.
constexpr DWORD kBox = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;

// The calendar of the limits tab: x and y of column c and row r.
constexpr short boxX(int c)
{
    // Boxes are 34 wide at a step of 35. Column 6 starts at 413 and ends at 447, inside the tab
    // control, which ends at 453.
    return short(203 + 35 * c);
}
constexpr short boxY(int r)
{
    // Row 0 starts just below the headings, which end at 72. Row 5 ends at 188, inside the tab's
    // bottom edge at 196; a row 6 would cross it.
    return short(74 + 20 * r);
}

// Sunday comes first, in the order of pattern entries 0..6, so a column number is also a pattern
// entry.
constexpr const char16_t* kWeekdays[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};

// Item order is the tab order, and the mnemonic of a static label moves the focus to the control
// after it. The duty label therefore has to stay directly before the duty list. The tab control
// comes last so that the headings and boxes follow it.
constexpr DialogItem kHead[] = {
    {kConditionNameClass, u"", Edit::IDC_NAME, 7, 7, 446, 14, WS_VISIBLE},
    {WC_STATIC, u"勤務(&D):", -1, 7, 29, 40, 8, kDlgLabel},
    {kDutyListClassName, u"", Edit::IDC_DUTY, 48, 26, 405, 14, kDlgTab},
    {WC_BUTTON, u"スタッフ毎に設定する(&P)", Edit::IDC_PERSTAFF, 7, 48, 130, 10, kDlgTab | BS_AUTOCHECKBOX},
    {kGridClassName, u"", Edit::IDC_STAFFGRID, 7, 61, 183, 163, kDlgTab},
    {WC_BUTTON, u"全員対象(&A)", Edit::IDC_ALLSTAFF, 7, 228, 64, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"全員対象外(&N)", Edit::IDC_NOSTAFF, 76, 228, 64, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_TABCONTROL, u"", Edit::IDC_TAB, 197, 46, 256, 150, kDlgTab},
};

// The holiday label and box lie on the same spot as rows 1 and 2 of the calendar in column 0 (y 94
// and 104 against 94 and 114), so they cannot be shown together with those rows. The level label
// has to stay directly before its list for its mnemonic to work.
constexpr DialogItem kTail[] = {
    {WC_STATIC, u"祝", Edit::IDC_HOLIDAYLABEL, boxX(0), 94, 34, 8, kDlgLabel | SS_CENTER},
    {WC_EDIT, u"", Edit::IDC_HOLIDAYBOX, boxX(0), 104, 34, 14, kBox},
    {WC_STATIC, u"曜日毎の基本の変更は、日ごとに直していない日に反映されます", Edit::IDC_PATTERNNOTE, boxX(0),
     128, 244, 8, kDlgLabel},
    {WC_BUTTON, u"", Edit::IDC_EXPAND, 197, 200, 256, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"抽出", Edit::IDC_EXTRACT, 197, 218, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {kHighIconClass, u"", Edit::IDC_HIGHICON, 322, 218, 14, 14, 0},
    {WC_BUTTON, u"高度な設定(&H)...", Edit::IDC_ADVANCED, 340, 218, 113, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"この条件を使用する(&U)", Edit::IDC_USE, 7, 252, 110, 10, kDlgTab | BS_AUTOCHECKBOX},
    {WC_STATIC, u"レベル(&L):", -1, 125, 253, 42, 8, kDlgLabel},
    {kLevelClass, u"", Edit::IDC_LEVEL, 168, 250, 70, 80, kDlgTab | CBS_DROPDOWNLIST | WS_VSCROLL},
    {kInfoClass, u"", Edit::IDC_INFO, 0, 0, 0, 0, 0},
    {WC_BUTTON, u"OK", IDOK, 293, 272, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 348, 272, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"Help", cond::IDC_HELP, 403, 272, 50, 14, kDlgTab | BS_PUSHBUTTON},
};

// The head, the tab's headings and boxes over it, then the rest.
constexpr auto kModifyItems = [] {
    // The size has to match the items written below. One too few fails to compile, because a
    // constant expression may not index past the array; one too many leaves a blank item at the
    // end.
    std::array<DialogItem, std::size(kHead) + 7 + Edit::kBoxes + std::size(kTail)> items{};
    std::size_t n = 0;
    for (const DialogItem& item : kHead)
        items[n++] = item;
    // Takes seven consecutive ids from IDC_HEADING on, which no other control of the dialog may
    // use.
    for (int c = 0; c < 7; ++c)
        items[n++] = {WC_STATIC, kWeekdays[c],         Edit::IDC_HEADING + c, boxX(c), 64, 34,
                      8,         kDlgLabel | SS_CENTER};
    // Boxes are numbered row by row: k = 9 is column 2 of row 1, at x 273 and y 94, with the id
    // IDC_BOX + 9.
    for (int k = 0; k < Edit::kBoxes; ++k)
        items[n++] = {WC_EDIT, u"", Edit::IDC_BOX + k, boxX(k % 7), boxY(k / 7), 34, 14, kBox};
    for (const DialogItem& item : kTail)
        items[n++] = item;
    return items;
}();

// The hint box and the name box have literal ids here, so the code that reads them has to use the
// same numbers. The 戻る button is IDOK, and Enter presses it as the default button.
constexpr DialogItem kAdvancedItems[] = {
    {WC_BUTTON, u"この条件をヒントとする（違反一覧に載せない）(&H)", 5011, 7, 7, 216, 10,
     kDlgTab | BS_AUTOCHECKBOX},
    {WC_STATIC, u"この設定の名前(N):", -1, 7, 26, 80, 8, kDlgLabel},
    {WC_EDIT, u"", 5012, 88, 24, 135, 13, kDlgTab | WS_BORDER | ES_AUTOHSCROLL},
    {WC_BUTTON, u"戻る", IDOK, 118, 48, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"Help", cond::IDC_HELP, 173, 48, 50, 14, kDlgTab | BS_PUSHBUTTON},
};

using Page = CoExtractDlg;
// Here 戻る has an id of its own, apart from IDCANCEL, and 次へ is the default button with IDOK. The
// steps are plain labels with id -1 and cannot be addressed one by one.
constexpr DialogItem kExtractItems[] = {
    {WC_BUTTON, u"操作手順", -1, 7, 7, 200, 62, WS_VISIBLE | BS_GROUPBOX},
    {WC_STATIC, u"①解析対象勤務を選択します", -1, 14, 20, 188, 8, kDlgLabel},
    {WC_STATIC, u"②解析開始ボタンを押します", -1, 14, 31, 188, 8, kDlgLabel},
    {WC_STATIC, u"③条件の内容を確認します", -1, 14, 42, 188, 8, kDlgLabel},
    {WC_STATIC, u"④確定ボタンで条件テンプレートへ反映させます", -1, 14, 53, 188, 8, kDlgLabel},
    {WC_STATIC, u"解析対象勤務", -1, 214, 7, 100, 8, kDlgLabel},
    {kGridClassName, u"", Page::IDC_DUTIES, 214, 18, 199, 70, kDlgTab},
    {WC_BUTTON, u"解析開始", Page::IDC_ANALYSE, 7, 74, 60, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_STATIC, u"条件一覧", -1, 7, 96, 100, 8, kDlgLabel},
    {kGridClassName, u"", Page::IDC_PROPOSALS, 7, 107, 406, 160, kDlgTab},
    {WC_BUTTON, u"条件設定", Page::IDC_SETTING, 7, 272, 60, 14, kDlgTab | BS_PUSHBUTTON},
    {kInfoClass, u"", Page::IDC_INFO, 0, 0, 0, 0, 0},
    {WC_BUTTON, u"戻る", cond::IDC_BACK, 198, 272, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"次へ", IDOK, 253, 272, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 308, 272, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"Help", cond::IDC_HELP, 363, 272, 50, 14, kDlgTab | BS_PUSHBUTTON},
};

// The edit dialog has to stay first, since dialogTemplate falls back to entry 0.
const DialogTemplate kDialogs[] = {
    {CoModifyDlg::IDD, kDlgModal, 0, 0, 0, 460, 292, u"勤務人数 - Version 1.0", u"MS UI Gothic", 9,
     kModifyItems},
    {CoModifyAdvDlg::IDD, kDlgModal, 0, 0, 0, 230, 69, u"勤務人数（高度な設定） - Version 1.0",
     u"MS UI Gothic", 9, kAdvancedItems},
    {CoExtractDlg::IDD, kDlgModal, 0, 0, 0, 420, 292, u"自動抽出（勤務人数）", u"MS UI Gothic", 9,
     kExtractItems},
};

const ResourceTable kResources{{}, kDialogs, {}, {}};
// Registers the table during static initialization. It stands after kResources and kDialogs
// because objects within one source file are initialized in the order they are defined.
const ResourceRegistration kRegistration(kResources);

} // namespace

// An unknown id gives the edit dialog's template rather than an error. The reference points into
// the static table and stays valid while the program runs.
const DialogTemplate& dialogTemplate(int id)
{
    for (const DialogTemplate& t : kDialogs)
        if (int(t.id) == id)
            return t;
    return kDialogs[0];
}

} // namespace daytotal
