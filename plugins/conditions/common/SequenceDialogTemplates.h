#pragma once
// The control tables of the standard advanced dialog, built from the texts a kind gives. The
// dialog's header includes it at its end; included first, it takes the dialog's header in.
#include "core/interfaces/CoErrorInfoProtocol.h"
#include "core/interfaces/CoWeekBoxProtocol.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/windows/WindowStyles.h"
#include "plugins/conditions/common/SequenceDialog.h"

namespace seqdlg {

inline constexpr plat::DWORD kNumberField = kTab | plat::WS_BORDER | plat::ES_AUTOHSCROLL | plat::ES_NUMBER;
inline constexpr plat::DWORD kTextField = kTab | plat::WS_BORDER | plat::ES_AUTOHSCROLL;
inline constexpr plat::DWORD kCheckBox = kTab | plat::BS_AUTOCHECKBOX;
inline constexpr plat::DWORD kPush = kTab | plat::BS_PUSHBUTTON;

// 310 x 254 dialog units: the week box takes its own size.
constexpr std::array<plat::DialogItem, kAdvancedItems> advancedItems(const AdvancedTexts& t, const AdvancedIds& ids)
{
    using namespace plat;
    return {{
        {WC_BUTTON, u"この条件をヒントとする（違反一覧に載せない）(&H)", ids.hint, 7, 7, 296, 10,
         kCheckBox},
        {WC_STATIC, t.name, -1, 7, 24, 80, 8, kLabel},
        {WC_EDIT, u"", ids.name, 90, 22, 213, 12, kTextField},
        {WC_BUTTON, t.frame, -1, 7, 40, 296, 46, WS_VISIBLE | BS_GROUPBOX},
        {WC_STATIC, t.perStaff, -1, 15, 54, 62, 8, kLabel},
        {WC_EDIT, u"", ids.staffPermit, 78, 52, 20, 12, kNumberField},
        {WC_STATIC, u"回（ヵ所）まではよいことにする", -1, 102, 54, 136, 8, kLabel},
        {WC_STATIC, t.total, -1, 15, 70, 62, 8, kLabel},
        {WC_EDIT, u"", ids.totalPermit, 78, 68, 20, 12, kNumberField},
        {WC_STATIC, u"回（ヵ所）まではよいことにする", -1, 102, 70, 136, 8, kLabel},
        {WC_BUTTON, t.permitPoint, ids.permitPoint, 7, 92, 296, 10, kCheckBox},
        {WC_STATIC, t.weeks, -1, 7, 109, 296, 8, kLabel},
        {kWeekBoxClassName, u"", ids.weeks, 7, 119, 296, 108, kTab},
        {WC_BUTTON, u"戻る", IDOK, 198, 233, 50, 14, kTab | BS_DEFPUSHBUTTON},
        {WC_BUTTON, u"Help", kHelpButton, 253, 233, 50, 14, kPush},
        {kInfoClass, u"", ids.info, 0, 0, 0, 0, 0},
    }};
}

} // namespace seqdlg
