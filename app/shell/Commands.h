#pragma once
// Command ids of the roster window's menu, toolbars and accelerators, and the tables built
// from them.
#include "platform/framework/MenuTable.h"
#include "platform/framework/ToolBar.h"

#include <QString>

#include <span>

namespace mesk5 {

enum : plat::UINT {
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_TEMPORARY_SAVE = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_EDIT_CLEAR = 57632,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_SELECT_ALL = 57642,
    ID_EDIT_UNDO = 57643,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_PAPER_SETTINGS = 141,
    ID_INPUT_PLANNED = 142,
    ID_INPUT_FIXED = 143,
    ID_INPUT_ACTUAL = 144,
    ID_DELETE_STAFF = 145,
    ID_ADD_STAFF = 146,
    ID_STAFF_ORDER = 147,
    ID_CALENDAR = 148,
    ID_AUTO_SCHEDULE = 149,
    ID_CHECK = 150,
    ID_CONDITION_SETTINGS = 151,
    ID_ENGINE_SETTINGS = 153,
    ID_WISH = 154,
    ID_HOSPITAL = 155,
    ID_WARDS = 156,
    ID_COMMON_DUTIES = 157,
    ID_COMMON_GROUPS = 158,
    ID_HOLIDAYS = 159,
    ID_WARD_GROUPS = 160,
    ID_WARD_DUTIES = 162,
    ID_STAFF_SETTINGS = 163,
    ID_STAFF_TRANSFERS = 164,
    ID_STAFF_GROUPS = 165,
    ID_TOOL_FIRST = 166,
    ID_DAY_TOTALS = 176,
    ID_STAFF_TOTALS = 177,
    ID_DUTY_PALETTE = 179,
    ID_TWO_LINES = 180,
    ID_EDIT_DAY_TOTALS = 181,
    ID_EDIT_STAFF_TOTALS = 182,
    ID_DISPLAY_OPTIONS = 185,
    ID_HELP_CONTENTS = 186,
    ID_WEB_PAGE = 187,
    ID_CLEAR_VIOLATIONS = 220,
    ID_PAPER_PRINT = 1101, // + j for paper j, up to 20 papers each
    ID_PAPER_PREVIEW = 1121,
    ID_PAPER_PRINTSETUP = 1141,
    ID_PAPER_SETTINGS2 = 1161,
    ID_SELECT_ENGINE = 247,
    ID_MODULE_TIDY = 250,
    ID_DEFERRED_HELP = 20001,
};

// The menu bar of the roster window.
std::span<const plat::MenuEntry> mainMenu();
std::span<const plat::ACCEL> mainAccelerators();
// The visible toolbar (32 x 32 pictures) and the hidden one (16 x 16) whose pictures mark menu items.
std::span<const plat::ToolButton> largeToolbar();
std::span<const plat::ToolButton> smallToolbar();
// The first letter of the command's menu text, for pictures that only mark a menu item.
QString commandLetter(plat::UINT command);
// The same of a command of the menu's items; "?" when none of them has it.
QString menuLetter(std::span<const plat::MenuEntry> menu, plat::UINT command);

} // namespace mesk5
