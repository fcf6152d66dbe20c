/*
 * Builds and runs a list window from its Setup: creation puts up the rebar, toolbar and status
 * bar, lets the subclass add to them, then enters the frame in the application's member that Setup
 * names. Messages go to the menu drawer first; what it leaves reaches the switch for help, first
 * show and destruction. Placement is restored and saved through the roster document, and skipped
 * when there is none.
 */
#include "app/lists/ListFrame.h"
#include "app/menus/CoMenuDrawer.h"

#include "app/roster/Mesk5Doc.h"
#include "app/shell/Commands.h"
#include "app/shell/HelpLauncher.h"
#include "app/shell/Mesk5App.h"
#include "app/shell/ToolImages.h"
#include "platform/windows/Input.h"

using namespace plat;

CListFrame::CListFrame(const Setup& setup) : m_setup(setup)
{
    onCommand(mesk5::ID_DEFERRED_HELP, [this] { mesk5::HelpLauncher::show(&m_deferredHelp, 0); });
}

CListFrame::~CListFrame()
{
    unregister();
}

// Runs on WM_DESTROY and again from the destructor. The comparison makes the second call harmless
// and spares another frame that has taken the member since.
void CListFrame::unregister()
{
    if (CMesk5App* app = CMesk5App::instance(); app && app->*m_setup.registration == this)
        app->*m_setup.registration = nullptr;
}

bool CListFrame::onCreate()
{
    const Bitmap strip = mesk5::drawToolImages(m_setup.buttons, 16, m_setup.pictureOf, m_setup.letterOf);
    m_rebar = createReBar(*this, RBS_BANDBORDERS);
    if (!m_rebar)
        return false;
    m_toolBar = ToolBar::create(*this, m_rebar, m_setup.buttons, {&strip, SIZE{16, 16}});
    if (!m_toolBar || !addReBarBand(m_rebar, m_toolBar->barWindow(), RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP))
        return false;
    m_status = StatusBar::create(*this, m_setup.panes);
    if (!m_status || !onCreateBars())
        return false;
    // Registering comes after the steps that can fail, so a false return leaves the application's
    // member untouched.
    if (CMesk5App* app = CMesk5App::instance())
        app->*m_setup.registration = this;
    SetWindowText(hwnd(), reinterpret_cast<LPCWSTR>(m_setup.title));
    CoMenuDrawer::Attach(hwnd(), TRUE);
    return true;
}

bool CListFrame::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    CMesk5App* app = CMesk5App::instance();
    if (CoMenuDrawer::HandleFrameMessage(hwnd(), msg, wParam, lParam, result))
        return true;
    switch (msg) {
    case WM_HELP:
        mesk5::HelpLauncher::frameHelp(hwnd(), lParam, m_deferredHelp, mesk5::ID_DEFERRED_HELP);
        result = TRUE;
        return true;
    case WM_SHOWWINDOW:
        if (wParam && m_firstShow) {
            m_firstShow = false;
            CoMenuDrawer::PrepareMenuBar(hwnd());
            if (app && app->m_pRosterDoc)
                app->m_pRosterDoc->RestoreFramePlacement(m_setup.placementKind, *this);
        }
        break;
    case WM_DESTROY:
        // Saved here and not in the destructor, because the window still exists during WM_DESTROY.
        if (app && app->m_pRosterDoc)
            app->m_pRosterDoc->SaveFramePlacement(m_setup.placementKind, *this);
        unregister();
        break;
    default:
        break;
    }
    return false;
}
