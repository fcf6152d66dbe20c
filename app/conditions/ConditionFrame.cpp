#include "app/conditions/ConditionFrame.h"

#include "app/conditions/ConditionCommands.h"
#include "app/conditions/ConditionDoc.h"
#include "app/roster/Mesk5Doc.h"
#include "app/shell/Commands.h"
#include "app/shell/HelpLauncher.h"
#include "app/shell/Mesk5App.h"
#include "app/shell/ToolImages.h"
#include "platform/windows/Input.h"

using namespace plat;
using namespace conditions;

namespace {

const StatusPane kPanes[] = {
    {-1, 0, u"レディ"},
    {44, VK_CAPITAL, u"CAP"},
    {44, VK_NUMLOCK, u"NUM"},
    {44, VK_SCROLL, u"SCRL"},
};

constexpr int kHelpMenuItem = 2;

// The window's automatic-scheduling and check buttons show the roster window's pictures.
UINT rosterPicture(UINT command)
{
    switch (command) {
    case ID_COND_AUTO_SCHEDULE:
        return mesk5::ID_AUTO_SCHEDULE;
    case ID_COND_CHECK:
        return mesk5::ID_CHECK;
    default:
        return command;
    }
}

} // namespace

CConditionFrame::CConditionFrame()
{
    onCommand(mesk5::ID_DEFERRED_HELP, [this] { mesk5::HelpLauncher::show(&m_deferredHelp, 0); });
}

CConditionFrame::~CConditionFrame()
{
    if (CMesk5App* app = CMesk5App::instance(); app && app->m_pConditionFrame == this)
        app->m_pConditionFrame = nullptr;
}

bool CConditionFrame::onCreate()
{
    const Bitmap strip = mesk5::drawToolImages(conditionToolbar(), 16, rosterPicture, conditionCommandLetter);
    m_rebar = createReBar(*this, RBS_BANDBORDERS);
    if (!m_rebar)
        return false;
    m_toolBar = ToolBar::create(*this, m_rebar, conditionToolbar(), {&strip, SIZE{16, 16}});
    if (!m_toolBar || !addReBarBand(m_rebar, m_toolBar->barWindow(), RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP))
        return false;
    m_status = StatusBar::create(*this, kPanes);
    if (!m_status)
        return false;
    if (CMesk5App* app = CMesk5App::instance())
        app->m_pConditionFrame = this;
    SetWindowText(hwnd(), reinterpret_cast<LPCWSTR>(kTitle));
    return true;
}

bool CConditionFrame::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    CMesk5App* app = CMesk5App::instance();
    switch (msg) {
    case WM_HELP: {
        const auto* request = reinterpret_cast<const HELPINFO*>(lParam);
        result = TRUE;
        if (!request)
            return true;
        // F1 on a menu item: shown once the menu has closed.
        if (request->iContextType == kHelpMenuItem) {
            m_deferredHelp = *request;
            PostMessage(hwnd(), WM_COMMAND, mesk5::ID_DEFERRED_HELP, 0);
        } else {
            mesk5::HelpLauncher::show(request, 0);
        }
        return true;
    }
    case WM_SHOWWINDOW:
        if (wParam && m_firstShow) {
            m_firstShow = false;
            if (app && app->m_pRosterDoc)
                app->m_pRosterDoc->RestoreFramePlacement(1, *this);
        }
        break;
    case WM_DESTROY:
        if (app && app->m_pRosterDoc)
            app->m_pRosterDoc->SaveFramePlacement(1, *this);
        if (app && app->m_pConditionFrame == this)
            app->m_pConditionFrame = nullptr;
        break;
    default:
        break;
    }
    return false;
}

bool CConditionFrame::canClose()
{
    auto* doc = dynamic_cast<CConditionDocument*>(activeDocument());
    return !doc || doc->SaveModified();
}
