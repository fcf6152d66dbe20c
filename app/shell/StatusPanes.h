#pragma once
// The status bar panes the program's frames share: the message pane first, the Caps Lock, Num
// Lock and Scroll Lock indicators last, and between them the panes a frame adds of its own.
#include "platform/framework/StatusBar.h"

#include <span>
#include <vector>

namespace mesk5 {

std::vector<plat::StatusPane> statusPanes(std::span<const plat::StatusPane> own = {});

} // namespace mesk5
