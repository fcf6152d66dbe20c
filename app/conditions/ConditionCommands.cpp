/*
 * Holds the command tables of the conditions window: its menu, accelerator keys, toolbar and the
 * string resources for the toolbar commands. The ID_COND_ values tie them together, so one command
 * can have a row in several tables, and adding or removing it means visiting each. The window code
 * reads the menu, keys and toolbar through the functions at the end, which return views of
 * constant arrays. The strings take another path: a namespace-scope object registers them during
 * static initialization, with no call from the window.
 */
#include "app/conditions/ConditionCommands.h"

#include "app/shell/Commands.h"
#include "platform/system/Resources.h"
#include "platform/windows/Input.h"

namespace conditions {

using namespace plat;

namespace {

// The first column is the depth: a 0 row opens a popup and the 1 rows after it belong to it, so
// row order is the menu's structure. A depth 1 row with id 0 and null text is a separator. A
// shortcut written after the tab is only a label and binds nothing; Alt+↑, for example, works
// because kConditionKeys has its own row for ID_COND_UP.
const MenuEntry kConditionMenu[] = {
    {0, 0, u"ファイル(&F)"},
    {1, ID_COND_PRINT, u"印刷...\tCtrl+P(&P)"},
    {1, ID_COND_PRINT_PREVIEW, u"印刷プレビュー(&V)"},
    {1, ID_COND_PRINT_SETUP, u"プリンタの設定(&R)..."},
    {1, ID_COND_PAPER_SETTINGS, u"帳票の設定(&T)..."},
    {1, 0, nullptr},
    {1, ID_COND_CLOSE, u"閉じる(&X)"},
    {0, 0, u"編集(&E)"},
    {1, ID_COND_CUT, u"切り取り(&T)\tCtrl+X"},
    {1, ID_COND_COPY, u"コピー(&C)\tCtrl+C"},
    {1, ID_COND_PASTE, u"貼り付け(&V)\tCtrl+V"},
    {1, 0, nullptr},
    {1, ID_COND_ADD, u"条件アイテムの追加(&N)..."},
    {1, ID_COND_MODIFY, u"条件アイテムの修正(&E)..."},
    {1, ID_COND_DELETE, u"条件アイテムの削除\tDelete(&D)"},
    {1, 0, nullptr},
    {1, ID_COND_UP, u"上へ移動\tAlt+↑"},
    {1, ID_COND_DOWN, u"下へ移動\tAlt+↓"},
    {1, 0, nullptr},
    {1, ID_COND_LEVEL0, u"絶対！(&1)"},
    {1, ID_COND_LEVEL1, u"できれば(&2)"},
    {1, ID_COND_LEVEL2, u"可能なら...(&3)"},
    {1, 0, nullptr},
    {1, ID_COND_USE, u"使用する(&U)"},
    {0, 0, u"作成(&C)"},
    {1, ID_COND_AUTO_SCHEDULE, u"自動スケジューリング(&A)\tF5"},
    {1, ID_COND_CHECK, u"チェック(&C)\tF7"},
    {1, 0, nullptr},
    {1, ID_COND_APPLY_TEMPLATE, u"条件テンプレートの適用(&C)"},
    {1, ID_COND_EXTRACT, u"条件の自動抽出(&X)..."},
    {0, 0, u"表示(&V)"},
    {1, ID_COND_SCHEDULE, u"スケジュール"},
    {1, ID_COND_TEMPLATE, u"テンプレート"},
    {1, 0, nullptr},
    {1, ID_COND_MAIN_WINDOW, u"メイン画面へ(&M)"},
};

// F2 to F7 and the keys below do nothing here, so that they never reach the list.
const ACCEL kConditionKeys[] = {
    {FVIRTKEY | FCONTROL, '1', ID_COND_LEVEL0},
    {FVIRTKEY | FCONTROL, '2', ID_COND_LEVEL1},
    {FVIRTKEY | FCONTROL, '3', ID_COND_LEVEL2},
    {FVIRTKEY | FCONTROL, 'A', ID_COND_SELECT_ALL},
    {FVIRTKEY | FCONTROL, 'C', ID_COND_COPY},
    {FVIRTKEY | FCONTROL, 'V', ID_COND_PASTE},
    {FVIRTKEY | FCONTROL, 'X', ID_COND_CUT},
    {FVIRTKEY, WORD(VK_DELETE), ID_COND_DELETE},
    {FVIRTKEY, WORD(VK_INSERT), ID_COND_ADD},
    {FVIRTKEY, WORD(VK_RETURN), ID_COND_MODIFY},
    {FVIRTKEY | FALT, WORD(VK_UP), ID_COND_UP},
    {FVIRTKEY | FALT, WORD(VK_DOWN), ID_COND_DOWN},
    {FVIRTKEY, WORD(VK_RIGHT), ID_COND_EXPAND},
    {FVIRTKEY, WORD(VK_OEM_PLUS), ID_COND_EXPAND},
    {FVIRTKEY | FSHIFT, WORD(VK_OEM_PLUS), ID_COND_EXPAND}, // + where the layout types it with Shift
    {FVIRTKEY, WORD(VK_LEFT), ID_COND_COLLAPSE},
    {FVIRTKEY, WORD(VK_OEM_MINUS), ID_COND_COLLAPSE},
    {FVIRTKEY | FCONTROL, WORD(VK_TAB), ID_COND_NEXT_TAB},
    {FVIRTKEY | FCONTROL, 'O', ID_COND_NOTHING},
    {FVIRTKEY | FCONTROL, 'P', ID_COND_NOTHING},
    {FVIRTKEY | FCONTROL, 'S', ID_COND_NOTHING},
    {FVIRTKEY | FCONTROL, 'Z', ID_COND_NOTHING},
    {FVIRTKEY | FCONTROL, WORD(VK_ADD), ID_COND_NOTHING},
    {FVIRTKEY | FCONTROL, WORD(VK_OEM_PLUS), ID_COND_NOTHING},
    {FVIRTKEY, WORD(VK_BACK), ID_COND_NOTHING},
    {FVIRTKEY | FCONTROL, WORD(VK_BACK), ID_COND_NOTHING},
    {FVIRTKEY | FSHIFT, WORD(VK_DELETE), ID_COND_NOTHING},
    {FVIRTKEY | FSHIFT, WORD(VK_INSERT), ID_COND_NOTHING},
    {FVIRTKEY, WORD(VK_F1 + 1), ID_COND_NOTHING},
    {FVIRTKEY, WORD(VK_F1 + 2), ID_COND_NOTHING},
    {FVIRTKEY, WORD(VK_F1 + 3), ID_COND_NOTHING},
    {FVIRTKEY, WORD(VK_F1 + 4), ID_COND_NOTHING},
    {FVIRTKEY, WORD(VK_F1 + 5), ID_COND_NOTHING},
    {FVIRTKEY, WORD(VK_F1 + 6), ID_COND_NOTHING},
};

// Buttons in display order, with 0 separating the groups. The level buttons run 2, 1, 0, the
// reverse of the menu. Each nonzero id here has a row in kConditionStrings, so a new button needs
// a prompt and tip there too.
const ToolButton kConditionButtons[] = {ID_COND_MAIN_WINDOW,
                                        ID_COND_AUTO_SCHEDULE,
                                        ID_COND_CHECK,
                                        0,
                                        ID_COND_ADD,
                                        ID_COND_MODIFY,
                                        ID_COND_DELETE,
                                        0,
                                        ID_COND_CUT,
                                        ID_COND_COPY,
                                        ID_COND_PASTE,
                                        0,
                                        ID_COND_USE,
                                        0,
                                        ID_COND_LEVEL2,
                                        ID_COND_LEVEL1,
                                        ID_COND_LEVEL0,
                                        0,
                                        ID_COND_UP,
                                        ID_COND_DOWN,
                                        0,
                                        ID_COND_APPLY_TEMPLATE,
                                        0,
                                        ID_COND_CLOSE};

// Status-bar prompts and tooltips of the toolbar commands: "prompt\ntip", the tip named as the
// menu names the command.
const StringResource kConditionStrings[] = {
    {ID_COND_MAIN_WINDOW, u"メイン画面に切り替えます\nメイン画面へ"},
    {ID_COND_AUTO_SCHEDULE, u"条件に合う勤務表を自動で作ります\n自動スケジューリング"},
    {ID_COND_CHECK, u"勤務表が条件を守っているか調べます\nチェック"},
    {ID_COND_ADD, u"選んだ条件に条件アイテムを追加します\n条件アイテムの追加"},
    {ID_COND_MODIFY, u"選んだ条件アイテムを修正します\n条件アイテムの修正"},
    {ID_COND_DELETE, u"選んだ条件アイテムを削除します\n条件アイテムの削除"},
    {ID_COND_CUT, u"選んだ条件アイテムを切り取ってクリップボードに移します\n切り取り"},
    {ID_COND_COPY, u"選んだ条件アイテムをクリップボードにコピーします\nコピー"},
    {ID_COND_PASTE, u"クリップボードの条件アイテムを貼り付けます\n貼り付け"},
    {ID_COND_USE, u"選んだ条件アイテムを使うか使わないかを切り替えます\n使用する"},
    {ID_COND_LEVEL2, u"選んだ条件アイテムのレベルを「可能なら...」にします\n可能なら..."},
    {ID_COND_LEVEL1, u"選んだ条件アイテムのレベルを「できれば」にします\nできれば"},
    {ID_COND_LEVEL0, u"選んだ条件アイテムのレベルを「絶対！」にします\n絶対！"},
    {ID_COND_UP, u"選んだ行を一つ上へ移動します\n上へ移動"},
    {ID_COND_DOWN, u"選んだ行を一つ下へ移動します\n下へ移動"},
    {ID_COND_APPLY_TEMPLATE, u"条件テンプレートをこの勤務表の条件にコピーします\n条件テンプレートの適用"},
    {ID_COND_CLOSE, u"この画面を閉じます\n閉じる"},
};
// Only the first of the four resource lists is filled, the one for strings.
const ResourceTable kConditionResources{kConditionStrings, {}, {}, {}};
// Must stay below kConditionResources: objects in one source file are initialized from top to
// bottom, and this one takes the table as its constructor argument.
const ResourceRegistration kConditionRegistration{kConditionResources};

} // namespace

// The view stays valid for the whole run, because the array has static storage.
std::span<const MenuEntry> conditionMenu()
{
    return kConditionMenu;
}

// Modifiers are part of a Win32 accelerator match, so one key may have several rows: the
// VK_OEM_PLUS key expands alone or with Shift, but with Ctrl gives ID_COND_NOTHING.
std::span<const ACCEL> conditionAccelerators()
{
    return kConditionKeys;
}

std::span<const ToolButton> conditionToolbar()
{
    // The span takes its length from the array, separators included, so a new row needs no count
    // changed.
    return kConditionButtons;
}

// Looks the command up in the menu table, so the letter follows the menu text: the ID_COND_COPY
// row marks C with its ampersand. Letters are not unique across the menu, as T marks both
// ID_COND_PAPER_SETTINGS and ID_COND_CUT, so a letter alone does not identify a command. Some
// commands, such as ID_COND_UP, have no marked letter, and ID_COND_EXPAND has no menu row.
QString conditionCommandLetter(UINT command)
{
    return mesk5::menuLetter(kConditionMenu, command);
}

} // namespace conditions
