/*
 * Builds the roster window's rebar, two toolbars and status bar, routes the window's messages, and
 * answers whether it may close. The first show reads the stored placement and the window's
 * destruction writes it back, both through CoWindowPlacement. A refused key puts a reason in the
 * first status pane; m_refusal remembers that text so that the timer, or WithdrawRefusal, takes
 * away only the frame's own words. CloseHold objects and canClose share m_closeHolds and
 * m_closeAsked, which turn a close that comes too early into one posted again later.
 */
#include "app/shell/MainFrame.h"

#include "app/menus/CoMenuDrawer.h"

#include "app/roster/CoDutyList.h"
#include "app/roster/Mesk5Doc.h"
#include "app/roster/Mesk5View.h"
#include "app/shell/CoWindowPlacement.h"
#include "app/shell/Commands.h"
#include "app/shell/HelpLauncher.h"
#include "app/shell/Mesk5App.h"
#include "app/shell/StatusPanes.h"
#include "app/shell/ToolImages.h"
#include "core/interfaces/CalcLock.h"
#include "platform/framework/StatusBar.h"
#include "platform/system/Beep.h"
#include "platform/system/Registry.h"
#include "platform/system/SysError.h"
#include "platform/windows/Input.h"
#include "platform/windows/Timer.h"

#include <array>
#include <cstring>
#include <utility>

using namespace plat;
using namespace mesk5;

namespace {

// Must differ from kTellSettingsUnwritten (WM_APP + 2), as handleMessage tells both apart in one
// switch.
constexpr UINT kMaximiseLater = WM_APP + 1;
// How long the status bar keeps its word on a refusal.
constexpr UINT_PTR kRefusalTimer = 0x5301;
constexpr UINT kRefusalMillis = 5000;

// The roster commands a read-only ward disables: the input modes, and the edits that only an
// input mode allows (the ward's hold ends any mode).
bool changesRoster(UINT command)
{
    switch (command) {
    case ID_INPUT_PLANNED:
    case ID_INPUT_FIXED:
    case ID_INPUT_ACTUAL:
    case ID_EDIT_CLEAR:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
    case ID_EDIT_UNDO:
        return true;
    default:
        return false;
    }
}

} // namespace

CMainFrame::CMainFrame()
{
    // Shows the request that frameHelp put in m_deferredHelp when WM_HELP came; the member has to
    // keep it until this posted command runs.
    onCommand(ID_DEFERRED_HELP, [this] { ShowHelp(&m_deferredHelp, 0); });
}

void CMainFrame::ShowHelp(const HELPINFO* request, int command)
{
    HelpLauncher::show(request, command, hwnd());
}

void CMainFrame::OnUpdateFrameTitle(const QString& wardTitle)
{
    const QString text = wardTitle.isEmpty() ? QString::fromUtf16(kAppTitle) : wardTitle;
    SetWindowText(hwnd(), reinterpret_cast<LPCWSTR>(text.utf16()));
}

bool CMainFrame::onCreate()
{
    const Bitmap small = drawToolImages(smallToolbar(), 16);
    const Bitmap large = drawToolImages(largeToolbar(), 32);
    m_rebar = createReBar(*this, RBS_BANDBORDERS);
    // Any bar that cannot be made ends the creation with false, so the drawn menus are attached
    // only to a frame that has all its bars.
    if (!m_rebar)
        return false;
    m_small = ToolBar::create(*this, m_rebar, smallToolbar(), {&small, SIZE{16, 16}});
    m_large = ToolBar::create(*this, m_rebar, largeToolbar(), {&large, SIZE{32, 32}});
    if (!m_small || !m_large ||
        !addReBarBand(m_rebar, m_small->barWindow(), RBBS_NOGRIPPER | RBBS_FIXEDBMP) ||
        !addReBarBand(m_rebar, m_large->barWindow(), RBBS_NOGRIPPER | RBBS_FIXEDBMP))
        return false;
    m_status = StatusBar::create(*this, statusPanes());
    if (!m_status)
        return false;
    showBar(m_small->barWindow(), false);
    CoMenuDrawer::Attach(hwnd(), TRUE);
    return true;
}

bool CMainFrame::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The menu drawer sees every message first. One it claims reaches none of the cases below, and
    // its own result stands.
    if (CoMenuDrawer::HandleFrameMessage(hwnd(), msg, wParam, lParam, result))
        return true;
    switch (msg) {
    case WM_HELP:
        HelpLauncher::frameHelp(hwnd(), lParam, m_deferredHelp, ID_DEFERRED_HELP);
        result = TRUE;
        return true;
    case WM_SHOWWINDOW:
        // A nonzero wParam means the window is being shown. The flag is cleared before the
        // placement is applied, so a show message sent during that work does not start it again.
        if (wParam && m_firstShow) {
            m_firstShow = false;
            CoMenuDrawer::PrepareMenuBar(hwnd());
            restoreStoredPlacement();
        }
        break;
    case kMaximiseLater:
        ShowWindow(hwnd(), SW_MAXIMIZE);
        return true;
    case kTellSettingsUnwritten:
        if (CMesk5App* app = CMesk5App::instance())
            app->TellSettingsUnwritten(hwnd());
        return true;
    case WM_TIMER:
        if (wParam != kRefusalTimer)
            break;
        // A timer set by SetTimer repeats until it is killed, and WithdrawRefusal returns early
        // when no refusal is kept, so it is stopped here first.
        KillTimer(hwnd(), kRefusalTimer);
        WithdrawRefusal(m_refusal);
        return true;
    case WM_MOVE:
    case WM_SIZE:
        // The duty palette moves along with the frame.
        if (CMesk5App* app = CMesk5App::instance(); app && app->m_pDutyList)
            app->m_pDutyList->FollowMainFrame();
        break;
    case WM_DESTROY:
        // The window still exists during WM_DESTROY, so its place can still be read.
        storePlacement();
        break;
    case WM_GETMINMAXINFO:
        keepViewMinimum(*reinterpret_cast<MINMAXINFO*>(lParam));
        result = 0;
        return true;
    default:
        break;
    }
    return false;
}

void CMainFrame::keepViewMinimum(MINMAXINFO& info) const
{
    // Windows sends WM_GETMINMAXINFO even while a window is being created, when there is no view
    // yet; the system's own minimum then stands.
    const auto* view = dynamic_cast<const CMesk5View*>(activeView());
    if (!view || !view->hwnd())
        return;
    RECT window{}, client{};
    GetWindowRect(hwnd(), &window);
    GetClientRect(view->hwnd(), &client);
    const SIZE least = view->minimumSize();
    // What the frame and its bars take around the view is added to the view's minimum. With a 1000
    // by 700 window, a 980 by 560 view and a minimum of 600 by 400, the frame may shrink to 620 by
    // 540.
    info.ptMinTrackSize = POINT{least.cx + rectWidth(window) - rectWidth(client),
                                least.cy + rectHeight(window) - rectHeight(client)};
}

void CMainFrame::restoreStoredPlacement()
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    std::array<BYTE, 256> buffer{};
    DWORD type = 0;
    DWORD size = DWORD(buffer.size());
    const LONG rc = RegQueryValueEx(key, kPlacementValue, nullptr, &type, buffer.data(), &size);
    RegCloseKey(key);
    // Fewer than the five values is a damaged record, not a placement.
    if (rc != ERROR_SUCCESS || type != REG_BINARY || size < sizeof(CoWindowPlacement))
        return;
    CoWindowPlacement placement;
    std::memcpy(&placement, buffer.data(), sizeof placement);
    // The window is being shown: maximising now would show it twice.
    const bool maximise = placement.Maximize != 0;
    placement.Maximize = 0;
    placement.ApplyTo(*this);
    if (maximise)
        PostMessage(hwnd(), kMaximiseLater, 0, 0);
}

void CMainFrame::storePlacement() const
{
    CoWindowPlacement placement;
    placement.CaptureFrom(*this);
    HKEY key = nullptr;
    // The key is opened, not created: without it the placement is not kept.
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKeyPath, 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return;
    RegSetValueEx(key, kPlacementValue, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&placement),
                  sizeof placement);
    RegCloseKey(key);
}

void CMainFrame::onRefusedKey(UINT command)
{
    CMesk5App* app = CMesk5App::instance();
    if (!app || !app->m_pRosterDoc)
        return;
    // A disabled save asks the document for its reason; a roster edit is explained only while the
    // schedule is held. Any other refused key stays silent.
    if (command == ID_FILE_SAVE) {
        const QString why = app->m_pRosterDoc->WhySaveRefused();
        if (!why.isEmpty())
            ShowRefusal(why);
    } else if (changesRoster(command) && calclock::holds(app->m_pSchedule)) {
        ShowRefusal(calclock::text());
    }
}

void CMainFrame::ShowRefusal(const QString& why)
{
    MessageBeep(MB_OK);
    m_refusal = why;
    setMessageText(why);
    // Setting the same timer id again restarts the wait: a second refusal 3 seconds after the
    // first stays until 8 seconds after the first.
    SetTimer(hwnd(), kRefusalTimer, kRefusalMillis);
}

void CMainFrame::WithdrawRefusal(const QString& why)
{
    // Without the test for empty, an empty `why` would match when nothing is shown. The timer
    // handler passes m_refusal itself as `why`, so the member is cleared last.
    if (m_refusal.isEmpty() || m_refusal != why)
        return;
    KillTimer(hwnd(), kRefusalTimer);
    // A prompt shown meanwhile keeps its place.
    if (m_status && m_status->paneText(0) == m_refusal)
        setMessageText(QString());
    m_refusal.clear();
}

CMainFrame::CloseHold::CloseHold(HWND main) : m_main(main)
{
    // A handle that is no window, or no CMainFrame, is not counted, and the hold then does
    // nothing.
    if (auto* frame = IsWindow(m_main) ? dynamic_cast<CMainFrame*>(Frame::fromWindow(m_main)) : nullptr)
        ++frame->m_closeHolds;
}

CMainFrame::CloseHold::~CloseHold()
{
    // The frame is looked up again from its handle, as it may have been destroyed while the hold
    // lived. With two holds, the first to end takes the count from 2 to 1 and returns; the second
    // reaches 0 and goes on.
    auto* frame = IsWindow(m_main) ? dynamic_cast<CMainFrame*>(Frame::fromWindow(m_main)) : nullptr;
    if (!frame || frame->m_closeHolds == 0 || --frame->m_closeHolds > 0)
        return;
    // Asked again from the queue, as the caption's close asks: the save question and all.
    if (std::exchange(frame->m_closeAsked, false))
        PostMessage(m_main, WM_CLOSE, 0, 0);
}

bool CMainFrame::canClose()
{
    // Tested before the save question, so a held close asks the user nothing. Several closes
    // during one hold set the same flag and lead to a single WM_CLOSE.
    if (m_closeHolds > 0) {
        m_closeAsked = true;
        return false;
    }
    CMesk5App* app = CMesk5App::instance();
    if (!app || !app->m_pRosterDoc)
        return true;
    if (!app->m_pRosterDoc->SaveModified())
        return false;
    // The ward's options keep the windows' places for the next run, while the palette still exists.
    app->m_pRosterDoc->SaveFramePlacements();
    return true;
}
