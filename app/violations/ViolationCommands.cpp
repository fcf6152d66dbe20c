/*
 * Supplies the violation window's fixed command data: its menu, key table, toolbar, level panes
 * and command strings. The tables are constant arrays private to this unit, and the functions at
 * the end hand them out as spans or derive the pane list and the button letters from them. The
 * strings go another way, through a static registration object built during static initialization.
 * The parts are tied together by command id alone, so an id has to agree between these tables and
 * the handlers that the view and the document register.
 */
#include "app/violations/ViolationCommands.h"

#include "app/conditions/ConditionCommands.h"
#include "app/shell/Commands.h"
#include "app/shell/StatusPanes.h"
#include "platform/system/Resources.h"
#include "platform/windows/Input.h"

namespace violations {

using namespace plat;
using namespace conditions;

namespace {

// The first number is the depth: a row of depth 0 starts a top-level popup and the rows of depth 1
// after it are its entries, so the order of the rows is the layout of the menu. The row with id 0
// and no text is a separator.
const MenuEntry kViolationMenu[] = {
    {0, 0, u"ファイル(&F)"},
    {1, ID_VIOL_PRINT, u"印刷...\tCtrl+P(&P)"},
    {1, ID_VIOL_PRINT_PREVIEW, u"印刷プレビュー(&V)"},
    {1, ID_VIOL_PRINT_SETUP, u"プリンタの設定(&R)..."},
    {1, ID_VIOL_PAPER_SETTINGS, u"帳票の設定(&T)..."},
    {1, 0, nullptr},
    {1, ID_VIOL_CLOSE, u"閉じる(&X)"},
    {0, 0, u"作成(&C)"},
    {1, ID_VIOL_CONDITION_SETTINGS, u"条件設定(&S)...\tF6"},
    {0, 0, u"表示(&V)"},
    {1, ID_VIOL_MAIN_WINDOW, u"メイン画面へ(&M)"},
};

// The condition window's commands of these keys are not this window's.
const ACCEL kViolationKeys[] = {
    {FVIRTKEY | FCONTROL, '1', ID_COND_LEVEL0},       {FVIRTKEY | FCONTROL, '2', ID_COND_LEVEL1},
    {FVIRTKEY | FCONTROL, '3', ID_COND_LEVEL2},       {FVIRTKEY | FALT, WORD(VK_UP), ID_COND_UP},
    {FVIRTKEY | FALT, WORD(VK_DOWN), ID_COND_DOWN},   {FVIRTKEY, WORD(VK_RIGHT), ID_COND_EXPAND},
    {FVIRTKEY, WORD(VK_OEM_PLUS), ID_COND_EXPAND},    {FVIRTKEY, WORD(VK_LEFT), ID_COND_COLLAPSE},
    {FVIRTKEY, WORD(VK_OEM_MINUS), ID_COND_COLLAPSE}, {FVIRTKEY | FCONTROL, 'A', ID_VIOL_NOTHING},
    {FVIRTKEY | FCONTROL, 'C', ID_VIOL_NOTHING},      {FVIRTKEY | FCONTROL, 'O', ID_VIOL_NOTHING},
    {FVIRTKEY | FCONTROL, 'P', ID_VIOL_NOTHING},      {FVIRTKEY | FCONTROL, 'S', ID_VIOL_NOTHING},
    {FVIRTKEY | FCONTROL, 'V', ID_VIOL_NOTHING},      {FVIRTKEY | FCONTROL, 'X', ID_VIOL_NOTHING},
    {FVIRTKEY | FCONTROL, 'Z', ID_VIOL_NOTHING},      {FVIRTKEY | FCONTROL, WORD(VK_TAB), ID_VIOL_NOTHING},
    {FVIRTKEY, WORD(VK_DELETE), ID_VIOL_NOTHING},     {FVIRTKEY, WORD(VK_INSERT), ID_VIOL_NOTHING},
    {FVIRTKEY, WORD(VK_RETURN), ID_VIOL_NOTHING},     {FVIRTKEY, WORD(VK_BACK), ID_VIOL_NOTHING},
    {FVIRTKEY, WORD(VK_F1 + 1), ID_VIOL_NOTHING},     {FVIRTKEY, WORD(VK_F1 + 2), ID_VIOL_NOTHING},
    {FVIRTKEY, WORD(VK_F1 + 3), ID_VIOL_NOTHING},     {FVIRTKEY, WORD(VK_F1 + 4), ID_VIOL_NOTHING},
    {FVIRTKEY, WORD(VK_F1 + 5), ID_VIOL_NOTHING},     {FVIRTKEY, WORD(VK_F1 + 6), ID_VIOL_NOTHING},
};

// Buttons from left to right; an id of 0 is a gap between two buttons, not a command.
const ToolButton kViolationButtons[] = {ID_VIOL_MAIN_WINDOW, 0, ID_VIOL_CONDITION_SETTINGS, 0, ID_VIOL_CLOSE};

// The frame finds these panes by their ids, not by their place in this array.
const StatusPane kViolationLevelPanes[] = {
    {0, 0, u"レベル１", ID_VIOL_LEVEL1_PANE},
    {0, 0, u"レベル２", ID_VIOL_LEVEL2_PANE},
    {0, 0, u"レベル３", ID_VIOL_LEVEL3_PANE},
};

// Status-bar prompts and tooltips of the toolbar commands; the close button's are the condition
// window's.
const StringResource kViolationStrings[] = {
    {ID_VIOL_MAIN_WINDOW, u"メイン画面に切り替えます\nメイン画面へ"},
    {ID_VIOL_CONDITION_SETTINGS, u"勤務表の条件を設定します\n条件設定"},
};
// The table has to stay above the registration, because objects of one unit are initialized in the
// order of their definition and the registration is constructed from the table.
const ResourceTable kViolationResources{kViolationStrings, {}, {}, {}};
const ResourceRegistration kViolationRegistration{kViolationResources};

} // namespace

std::span<const MenuEntry> violationMenu()
{
    return kViolationMenu;
}

std::span<const ACCEL> violationAccelerators()
{
    return kViolationKeys;
}

std::span<const ToolButton> violationToolbar()
{
    return kViolationButtons;
}

// Built anew at each call, unlike the spans. The result also holds panes that are not in
// kViolationLevelPanes, so a position in it is not a level.
std::vector<StatusPane> violationPanes()
{
    return mesk5::statusPanes(kViolationLevelPanes);
}

// The letter is looked up in kViolationMenu, where each of the three toolbar commands has an
// entry.
QString violationCommandLetter(UINT command)
{
    return mesk5::menuLetter(kViolationMenu, command);
}

} // namespace violations
