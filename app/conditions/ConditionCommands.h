#pragma once
// Command ids of the condition window's menu, toolbar and key table, and the tables built
// from them.
#include "platform/framework/MenuTable.h"
#include "platform/framework/ToolBar.h"

#include <QString>

#include <span>

namespace conditions {

enum : plat::UINT {
    ID_COND_SCHEDULE = 152,
    ID_COND_TEMPLATE = 194,
    ID_COND_CLOSE = 196,
    ID_COND_ADD = 208,
    ID_COND_MODIFY = 209,
    ID_COND_DELETE = 210,
    ID_COND_UP = 212,
    ID_COND_DOWN = 213,
    ID_COND_LEVEL0 = 215,
    ID_COND_LEVEL1 = 216,
    ID_COND_LEVEL2 = 217,
    ID_COND_USE = 218,
    ID_COND_APPLY_TEMPLATE = 230,
    ID_COND_EXTRACT = 266,
    ID_COND_AUTO_SCHEDULE = 284,
    ID_COND_CHECK = 285,
    ID_COND_MAIN_WINDOW = 291,
    ID_COND_PRINT = 32805,
    ID_COND_PRINT_PREVIEW = 32806,
    ID_COND_PRINT_SETUP = 32807,
    ID_COND_PAPER_SETTINGS = 32812,
    ID_COND_NEXT_TAB = 32818,
    ID_COND_COPY = 32819,
    ID_COND_PASTE = 32820,
    ID_COND_CUT = 32821,
    ID_COND_NOTHING = 32824,
    ID_COND_EXPAND = 32832,
    ID_COND_COLLAPSE = 32833,
    ID_COND_SELECT_ALL = 32838,
    ID_COND_SAVE = 57603,
};

// Menu 195; its second popup is the list's context menu.
std::span<const plat::MenuEntry> conditionMenu();
std::span<const plat::ACCEL> conditionAccelerators();
std::span<const plat::ToolButton> conditionToolbar();
// The first letter of the command's menu text, for its toolbar picture.
QString conditionCommandLetter(plat::UINT command);

} // namespace conditions
