// The roster document's Tools menu: the entries of the common tools and, while a ward is open,
// of the ward's tools, in front of the menu's fixed items, and the commands that run them.
#include "app/roster/Mesk5Doc.h"
#include "app/shell/Commands.h"
#include "app/shell/MainFrame.h"
#include "app/shell/Mesk5App.h"
#include "core/interfaces/CoTool.h"
#include "core/model/CoModuleCollection.h"
#include "platform/menus/Menu.h"

using namespace mesk5;
using namespace plat;

namespace {

constexpr UINT kToolCommands = 10; // 166 to 175
constexpr int kShownEntries = 9;   // 175 is never shown

// The popup that holds the fixed module-tidy item.
HMENU toolsPopup(HMENU bar)
{
    for (int i = 0; bar && i < GetMenuItemCount(bar); ++i)
        if (HMENU popup = GetSubMenu(bar, i))
            for (int j = 0; j < GetMenuItemCount(popup); ++j)
                if (GetMenuItemID(popup, j) == ID_MODULE_TIDY)
                    return popup;
    return nullptr;
}

CoTool* toolOf(CoScheduleInterface* service, BOOL common, int toolId)
{
    CoTools* tools = nullptr;
    if (!service || !service->GetTools(&tools, common) || !tools)
        return nullptr;
    return static_cast<CoTool*>(tools->GetByID(toolId));
}

} // namespace

void CMesk5Doc::registerToolCommands()
{
    for (UINT i = 0; i < kToolCommands; ++i) {
        onCommand(ID_TOOL_FIRST + i, [this, i] { OnToolCommand(ID_TOOL_FIRST + i); });
        onUpdate(ID_TOOL_FIRST + i, [](CmdUI& ui) { ui.enable(true); });
    }
}

void CMesk5Doc::BuildToolsMenu()
{
    CMesk5App* app = CMesk5App::instance();
    CMainFrame* frame = app ? app->mainFrame() : nullptr;
    HMENU popup = frame ? toolsPopup(frame->menu()) : nullptr;
    m_arrTools.clear();
    if (popup)
        for (UINT i = 0; i < kToolCommands; ++i)
            DeleteMenu(popup, ID_TOOL_FIRST + i, MF_BYCOMMAND);
    CoScheduleInterface* service = schedule();
    if (!service)
        return;
    const bool ward = service->IsWardOpen();
    int position = 0;
    const auto list = [&](BOOL common, int needed) {
        CoTools* tools = nullptr;
        if (!service->GetTools(&tools, common) || !tools)
            return;
        for (int i = 0; i < tools->GetCount(); ++i) {
            auto* tool = static_cast<CoTool*>(tools->GetItem(i));
            if ((tool->GetMenuFlags() & needed) != needed)
                continue;
            for (int entry = 0; entry < tool->GetMenuCount(); ++entry) {
                if (popup && position < kShownEntries) {
                    const QString text = tool->GetMenuText(entry);
                    InsertMenu(popup, UINT(position), MF_BYPOSITION | MF_STRING, ID_TOOL_FIRST + UINT(position),
                               reinterpret_cast<LPCWSTR>(text.utf16()));
                }
                // The tool is found again by its id when its entry runs: the service may have
                // replaced its list meanwhile.
                m_arrTools.push_back({common, tool->GetID(), entry});
                ++position;
            }
        }
    };
    list(1, TMF_HASMENU | (ward ? TMF_WITHWARD : TMF_WITHOUTWARD));
    if (ward)
        list(0, TMF_HASMENU | TMF_WITHWARD);
}

void CMesk5Doc::OnToolCommand(UINT id)
{
    const size_t index = id - ID_TOOL_FIRST;
    if (id < ID_TOOL_FIRST || index >= m_arrTools.size())
        return;
    const ToolEntry entry = m_arrTools[index];
    CoTool* tool = toolOf(schedule(), entry.common, entry.toolId);
    CMesk5App* app = CMesk5App::instance();
    if (!tool || !app)
        return;
    app->DisableOtherFrames(0);
    tool->RunMenu(entry.entry);
    app->EnableOtherFrames();
}
