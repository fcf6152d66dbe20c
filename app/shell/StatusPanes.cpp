/*
 * Builds a new pane list on each call, setting the frame's own panes between the shared ones; an
 * empty span leaves just the four shared panes.
 */
#include "app/shell/StatusPanes.h"

#include "platform/windows/Input.h"

namespace mesk5 {

std::vector<plat::StatusPane> statusPanes(std::span<const plat::StatusPane> own)
{
    std::vector<plat::StatusPane> panes{{-1, 0, u"レディ"}};
    panes.insert(panes.end(), own.begin(), own.end());
    panes.insert(panes.end(), {{44, plat::VK_CAPITAL, u"CAP"}, {44, plat::VK_NUMLOCK, u"NUM"},
                               {44, plat::VK_SCROLL, u"SCRL"}});
    return panes;
}

} // namespace mesk5
