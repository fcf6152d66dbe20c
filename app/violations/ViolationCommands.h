#pragma once
// Command ids of the violation window's menu, toolbar, key table and status panes, and the
// tables built from them.
#include "platform/framework/MenuTable.h"
#include "platform/framework/StatusBar.h"
#include "platform/framework/ToolBar.h"

#include <QString>

#include <span>
#include <vector>

namespace violations {

enum : plat::UINT {
    ID_VIOL_CLOSE = 196,
    ID_VIOL_CONDITION_SETTINGS = 289,
    ID_VIOL_MAIN_WINDOW = 290,
    ID_VIOL_LEVEL1_PANE = 32809,
    ID_VIOL_LEVEL2_PANE = 32810,
    ID_VIOL_LEVEL3_PANE = 32811,
    ID_VIOL_PRINT = 32813,
    ID_VIOL_PRINT_PREVIEW = 32814,
    ID_VIOL_PAPER_SETTINGS = 32816,
    ID_VIOL_PRINT_SETUP = 32817,
    ID_VIOL_NOTHING = 32824,
};

// Menu 232.
std::span<const plat::MenuEntry> violationMenu();
// Every key of the table runs a command the window does not handle, so that none of them
// reaches the list: nodes open and close by the mouse only.
std::span<const plat::ACCEL> violationAccelerators();
std::span<const plat::ToolButton> violationToolbar();
// The message pane, the three level panes and the key states.
std::vector<plat::StatusPane> violationPanes();
// The first letter of the command's menu text, for its toolbar picture.
QString violationCommandLetter(plat::UINT command);

} // namespace violations
