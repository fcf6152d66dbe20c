#include "app/shell/Commands.h"

#include "platform/system/Resources.h"
#include "platform/windows/Input.h"

namespace mesk5 {

using namespace plat;

namespace {

// A row of level 0 heads a menu on the bar, and the level 1 rows after it belong to that menu up
// to the next level 0, so the order of rows is the layout. Level 1 rows with id 0 and no text are
// separators. The part of a text after the tab is only the key shown to the user; the key itself
// works through kMainKeys, so a changed shortcut has to be changed in both tables.
const MenuEntry kMainMenu[] = {
    {0, 0, u"ファイル(&F)"},
    {1, ID_FILE_OPEN, u"開く...(&O)\tCtrl+O"},
    {1, ID_FILE_SAVE, u"保存(&S)\tCtrl+S"},
    {1, ID_TEMPORARY_SAVE, u"一時保存(&A)..."},
    {1, ID_FILE_CLOSE, u"閉じる(&C)"},
    {1, 0, nullptr},
    {1, ID_FILE_PRINT, u"印刷...(&P)\tCtrl+P"},
    {1, ID_FILE_PRINT_PREVIEW, u"印刷プレビュー(&V)"},
    {1, ID_FILE_PRINT_SETUP, u"プリンタの設定(&R)..."},
    {1, ID_PAPER_SETTINGS, u"帳票の設定(&T)..."},
    {1, 0, nullptr},
    {1, ID_APP_EXIT, u"アプリケーションの終了(&X)"},
    {0, 0, u"編集(&E)"},
    {1, ID_EDIT_UNDO, u"元に戻す(&U)\tCtrl+Z"},
    {1, 0, nullptr},
    {1, ID_EDIT_CUT, u"切り取り(&T)\tCtrl+X"},
    {1, ID_EDIT_COPY, u"コピー(&C)\tCtrl+C"},
    {1, ID_EDIT_PASTE, u"貼り付け(&P)\tCtrl+V"},
    {1, ID_EDIT_CLEAR, u"クリア\tDelete"},
    {1, ID_EDIT_SELECT_ALL, u"全て選択(&A)\tCtrl+A"},
    {1, 0, nullptr},
    {1, ID_ADD_STAFF, u"スタッフの追加(&N)..."},
    {1, ID_DELETE_STAFF, u"スタッフの削除(&E)..."},
    {1, ID_STAFF_ORDER, u"スタッフの表示順(&O)..."},
    {1, ID_CALENDAR, u"カレンダー(&L)..."},
    {0, 0, u"入力(&I)"},
    {1, ID_INPUT_PLANNED, u"予定入力(&S)\tF2"},
    {1, ID_INPUT_FIXED, u"固定入力(&F)\tF3"},
    {1, ID_INPUT_ACTUAL, u"実績入力(&J)\tF4"},
    {1, 0, nullptr},
    {1, ID_WISH, u"希望の入力(&R)..."},
    {0, 0, u"作成(&C)"},
    {1, ID_AUTO_SCHEDULE, u"自動スケジューリング(&A)\tF5"},
    {1, ID_CHECK, u"チェック(&C)\tF7"},
    {1, ID_CLEAR_VIOLATIONS, u"違反表示のクリア(V)"},
    {1, 0, nullptr},
    {1, ID_CONDITION_SETTINGS, u"条件設定(&S)...\tF6"},
    {1, ID_ENGINE_SETTINGS, u"ＧＡの高度な設定(&G)..."},
    {1, ID_SELECT_ENGINE, u"エンジンの選択(&E)..."},
    {0, 0, u"設定(&S)"},
    {1, ID_HOSPITAL, u"病院名の設定(&H)..."},
    {1, ID_WARDS, u"病棟の設定(&S)..."},
    {1, ID_COMMON_DUTIES, u"勤務の設定(&D)..."},
    {1, ID_COMMON_GROUPS, u"職制・資格の設定(&J)..."},
    {1, ID_HOLIDAYS, u"祝日の設定(&O)..."},
    {1, 0, nullptr},
    {1, ID_WARD_DUTIES, u"勤務の設定(&U)..."},
    {1, ID_WARD_GROUPS, u"グループの設定(&G)..."},
    {1, ID_STAFF_SETTINGS, u"スタッフの設定(&P)..."},
    {1, ID_STAFF_TRANSFERS, u"スタッフの異動(&M)..."},
    {1, ID_STAFF_GROUPS, u"スタッフとグループの設定(&A)..."},
    {0, 0, u"表示(&V)"},
    {1, ID_DUTY_PALETTE, u"勤務ボックス(&D)"},
    {1, ID_TWO_LINES, u"行表示切替(&L)"},
    {1, ID_DAY_TOTALS, u"縦計(&V)"},
    {1, ID_STAFF_TOTALS, u"横計(&H)."},
    {1, 0, nullptr},
    {1, ID_EDIT_DAY_TOTALS, u"縦計の設定(&W)..."},
    {1, ID_EDIT_STAFF_TOTALS, u"横計の設定(&I)..."},
    {1, ID_DISPLAY_OPTIONS, u"表示オプション(&O)..."},
    {0, 0, u"ツール(&T)"},
    {1, 0, nullptr},
    {1, ID_MODULE_TIDY, u"DLL整理(&Z)..."},
    {0, 0, u"ヘルプ(&H)"},
    {1, ID_HELP_CONTENTS, u"Dorvane ヘルプ(&H)"},
    {1, ID_WEB_PAGE, u"Dorvane Webページ(&W)"},
    {1, 0, nullptr},
    {1, ID_APP_ABOUT, u"バージョン情報(&A)..."},
};

// With FVIRTKEY the middle field is a virtual-key code, and for letters that code equals the
// capital letter, hence 'O' and not 'o'. Function keys are counted from F1: VK_F1 + 4 is F5, the
// key the menu shows for automatic scheduling. Several commands have a second key, such as
// Ctrl+Insert for copy beside Ctrl+C. The modifier flags are part of the match, which keeps Delete
// (clear) apart from Shift+Delete (cut).
const ACCEL kMainKeys[] = {
    {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
    {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE},
    {FVIRTKEY | FCONTROL, 'P', ID_FILE_PRINT},
    {FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO},
    {FVIRTKEY | FCONTROL, 'X', ID_EDIT_CUT},
    {FVIRTKEY | FCONTROL, 'C', ID_EDIT_COPY},
    {FVIRTKEY | FCONTROL, 'V', ID_EDIT_PASTE},
    {FVIRTKEY | FCONTROL, 'A', ID_EDIT_SELECT_ALL},
    {FVIRTKEY, WORD(VK_DELETE), ID_EDIT_CLEAR},
    {FVIRTKEY, WORD(VK_F1), ID_HELP_CONTENTS},
    {FVIRTKEY, WORD(VK_F1 + 1), ID_INPUT_PLANNED},
    {FVIRTKEY, WORD(VK_F1 + 2), ID_INPUT_FIXED},
    {FVIRTKEY, WORD(VK_F1 + 3), ID_INPUT_ACTUAL},
    {FVIRTKEY, WORD(VK_F1 + 4), ID_AUTO_SCHEDULE},
    {FVIRTKEY, WORD(VK_F1 + 5), ID_CONDITION_SETTINGS},
    {FVIRTKEY, WORD(VK_F1 + 6), ID_CHECK},
    {FVIRTKEY, WORD(VK_BACK), ID_EDIT_UNDO},
    {FVIRTKEY | FALT, WORD(VK_BACK), ID_EDIT_UNDO},
    {FVIRTKEY | FCONTROL, WORD(VK_INSERT), ID_EDIT_COPY},
    {FVIRTKEY | FSHIFT, WORD(VK_DELETE), ID_EDIT_CUT},
    {FVIRTKEY | FSHIFT, WORD(VK_INSERT), ID_EDIT_PASTE},
};

// A 0 is no command but a gap between groups of buttons. Each of the other entries has a row in
// kStrings with its prompt and tooltip, so a button added here needs one there too.
const ToolButton kLarge[] = {ID_FILE_OPEN,
                             ID_FILE_SAVE,
                             0,
                             ID_FILE_PRINT,
                             ID_FILE_PRINT_PREVIEW,
                             0,
                             ID_INPUT_PLANNED,
                             ID_INPUT_FIXED,
                             ID_INPUT_ACTUAL,
                             ID_WISH,
                             0,
                             ID_CONDITION_SETTINGS,
                             ID_CHECK,
                             ID_AUTO_SCHEDULE,
                             0,
                             ID_TWO_LINES,
                             ID_DISPLAY_OPTIONS,
                             ID_HELP_CONTENTS};

// There are no gaps here, as this bar serves to mark menu items and is not itself seen.
// ID_TOOL_FIRST is the one id in it without a row in kMainMenu, so commandLetter answers "?" for
// it.
const ToolButton kSmall[] = {ID_FILE_OPEN,
                             ID_FILE_SAVE,
                             ID_TEMPORARY_SAVE,
                             ID_FILE_CLOSE,
                             ID_FILE_PRINT,
                             ID_FILE_PRINT_PREVIEW,
                             ID_FILE_PRINT_SETUP,
                             ID_PAPER_SETTINGS,
                             ID_APP_EXIT,
                             ID_INPUT_PLANNED,
                             ID_INPUT_FIXED,
                             ID_INPUT_ACTUAL,
                             ID_WISH,
                             ID_EDIT_UNDO,
                             ID_EDIT_CUT,
                             ID_EDIT_COPY,
                             ID_EDIT_PASTE,
                             ID_EDIT_CLEAR,
                             ID_EDIT_SELECT_ALL,
                             ID_ADD_STAFF,
                             ID_DELETE_STAFF,
                             ID_STAFF_ORDER,
                             ID_CALENDAR,
                             ID_AUTO_SCHEDULE,
                             ID_CHECK,
                             ID_CLEAR_VIOLATIONS,
                             ID_CONDITION_SETTINGS,
                             ID_ENGINE_SETTINGS,
                             ID_SELECT_ENGINE,
                             ID_HOSPITAL,
                             ID_WARDS,
                             ID_COMMON_DUTIES,
                             ID_COMMON_GROUPS,
                             ID_HOLIDAYS,
                             ID_WARD_DUTIES,
                             ID_WARD_GROUPS,
                             ID_STAFF_SETTINGS,
                             ID_STAFF_TRANSFERS,
                             ID_STAFF_GROUPS,
                             ID_TOOL_FIRST,
                             ID_MODULE_TIDY,
                             ID_DISPLAY_OPTIONS,
                             ID_HELP_CONTENTS,
                             ID_WEB_PAGE,
                             ID_APP_ABOUT,
                             ID_TWO_LINES,
                             ID_DISPLAY_OPTIONS};

// Status-bar prompts and tooltips of the toolbar commands: "prompt\ntip".
const StringResource kStrings[] = {
    {ID_FILE_OPEN, u"病棟と期間を選んで勤務表を開きます\n開く"},
    {ID_FILE_SAVE, u"勤務表を保存します\n保存"},
    {ID_FILE_PRINT, u"勤務表を印刷します\n印刷"},
    {ID_FILE_PRINT_PREVIEW, u"印刷の結果を画面で確かめます\n印刷プレビュー"},
    {ID_INPUT_PLANNED, u"予定の勤務を入力します\n予定入力"},
    {ID_INPUT_FIXED, u"動かさない勤務を入力します\n固定入力"},
    {ID_INPUT_ACTUAL, u"実際の勤務を入力します\n実績入力"},
    {ID_WISH, u"スタッフの希望を入力します\n希望の入力"},
    {ID_CONDITION_SETTINGS, u"勤務表の条件を設定します\n条件設定"},
    {ID_CHECK, u"勤務表が条件を守っているか調べます\nチェック"},
    {ID_AUTO_SCHEDULE, u"条件に合う勤務表を自動で作ります\n自動スケジューリング"},
    {ID_TWO_LINES, u"１行表示と２行表示を切り替えます\n表示の切り替え"},
    {ID_DISPLAY_OPTIONS, u"線の幅や色などの表示を設定します\n表示オプション"},
    {ID_HELP_CONTENTS, u"ヘルプを表示します\nヘルプ"},
};
// Only the list of strings is filled; the three other lists of the table stay empty.
const ResourceTable kResourceTable{kStrings, {}, {}, {}};
// Nothing here reads this object; it exists for what its constructor does at program start. It has
// to stand below kResourceTable, because objects of one file are initialised in the order they are
// written.
const ResourceRegistration kMainResources{kResourceTable};

} // namespace

std::span<const MenuEntry> mainMenu()
{
    // The span points at a constant array that lives as long as the program, so callers may keep
    // it. Its length comes from the array, so added rows need no count changed elsewhere. The same
    // holds for the three functions below.
    return kMainMenu;
}

std::span<const ACCEL> mainAccelerators()
{
    return kMainKeys;
}

std::span<const ToolButton> largeToolbar()
{
    return kLarge;
}

std::span<const ToolButton> smallToolbar()
{
    return kSmall;
}

// Looks in the main menu only: ID_FILE_OPEN gives "開" and ID_MODULE_TIDY gives "D".
QString commandLetter(UINT command)
{
    return menuLetter(kMainMenu, command);
}

// The first matching row wins. Headings are passed over by their level and separators by their
// null text, so command 0 ends at "?" and does not match one of them. The letter is simply the
// first character of the text, so an item's text has to begin with the letter itself and not with
// the "&" of its access key, as the rows of kMainMenu do.
QString menuLetter(std::span<const MenuEntry> menu, UINT command)
{
    for (const MenuEntry& e : menu)
        if (e.level > 0 && e.id == command && e.text)
            return QString::fromUtf16(e.text).left(1);
    return QStringLiteral("?");
}

} // namespace mesk5
