#include "platform/framework/CmdTarget.h"

namespace plat {

bool CmdTarget::handleOwn(UINT id, CmdUI* ui)
{
    if (ui == nullptr) {
        const auto it = commands_.find(id);
        if (it == commands_.end())
            return false;
        // A copy: the handler may replace itself or destroy this target's window.
        const Handler handler = it->second;
        handler();
        return true;
    }
    if (const auto it = updates_.find(id); it != updates_.end()) {
        const UpdateHandler handler = it->second;
        handler(*ui);
        if (!ui->answered())
            ui->enable(true);
        return true;
    }
    if (commands_.count(id)) {
        ui->enable(true);
        return true;
    }
    return false;
}

} // namespace plat
