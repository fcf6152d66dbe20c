// The automatic-scheduling window's messages: the toolbar and its commands, the check boxes, the
// reduced layout, applying a result and the notification area.
#include "app/autoschedule/CoCalcDlg.h"

#include "app/autoschedule/CoCalcGraph.h"
#include "app/autoschedule/CoCalcListDlg.h"
#include "app/autoschedule/CoLevelLabel.h"
#include "app/roster/Mesk5Doc.h"
#include "app/roster/Mesk5View.h"
#include "app/roster/Options.h"
#include "app/shell/Mesk5App.h"
#include "core/interfaces/CoEngine.h"
#include "platform/controls/Button.h"
#include "platform/controls/Toolbar.h"
#include "platform/controls/Tooltip.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/framework/App.h"
#include "platform/framework/Frame.h"
#include "platform/menus/Menu.h"
#include "platform/system/AtomTable.h"
#include "platform/tray/TrayIcon.h"
#include "platform/windows/Input.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Timer.h"

using namespace plat;
using namespace calcdlg;

namespace {

// Turns the scheduling window's messages into actions on the calculation engine, the roster
// document and the notification area. Window messages enter through handle, which passes commands
// on to OnCommand; the toolbar, the dialog's own buttons and the tray menu all meet there. The run
// state decides what a command does, and m_nShown, limited by m_nResults, picks the result that
// paging shows. Toolbar pictures and tips are mirrored in two maps that must change together with
// the toolbar. initDialog has to run first, because it creates the toolbar and takes the
// measurements that toggleLayout moves by.
struct ToolEntry
{
    // Zero marks a separator; the other two fields are then unused.
    UINT command;
    int image;
    const char16_t* tip;
};
// Row order is button order. createToolbar also seeds the tip and image maps from here, so a new
// button needs only its row, plus an entry in the disabled list there if it must start off.
const ToolEntry kCalcTools[] = {
    {CMD_START, IMG_START, u"開始"},
    {CMD_STOP, 1, u"中止"},
    {0, 0, nullptr},
    {CMD_PREVIOUS, 2, u"前の勤務表"},
    {CMD_LIST, 3, u"リスト表示"},
    {CMD_NEXT, 4, u"次の勤務表"},
    {CMD_APPLY, 5, u"適用"},
    {0, 0, nullptr},
    {CMD_REDUCE, IMG_REDUCE, u"縮小表示"},
};

// The controls that move with the reduced layout.
const int kMoving[] = {IDC_LEVELCAPTION, IDC_LEVEL0, IDC_LEVEL1,   IDC_LEVEL2,
                       IDC_STEP,         IDC_TIME,   IDC_AUTOVIEW, IDC_AUTOCHECK};

} // namespace

// TRUE means the message was dealt with here, FALSE leaves it to the default dialog handling.
INT_PTR CoCalcDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The two private message numbers are held in members, so they cannot be case labels and are
    // compared before the switch. The test against zero keeps an unset number from claiming
    // message 0, WM_NULL.
    if (msg == m_engineMessage && m_engineMessage != 0) {
        onEngineMessage(wParam, lParam);
        return TRUE;
    }
    if (msg == m_trayMessage && m_trayMessage != 0) {
        onTrayMessage(lParam);
        return TRUE;
    }
    switch (msg) {
    case WM_INITDIALOG:
        initDialog();
        // A run started or a result applied under a dialog would change what the dialog edits.
        if (App* app = App::current())
            app->addTopLevel(m_hwnd);
        return FALSE;
    case WM_DESTROY:
        if (App* app = App::current())
            app->removeTopLevel(m_hwnd);
        return FALSE;
    case WM_TIMER:
        // Timer 1 drives the display of a run and timer 2 the stepped check. The commands call
        // OnTimer with -1 instead, which tells a direct refresh from a real tick.
        if (wParam == 1)
            OnTimer(1);
        else if (wParam == 2)
            stepCheck();
        return TRUE;
    case WM_COMMAND:
        // Only the id in the low word is used; the notification code in the high word is dropped.
        OnCommand(LOWORD(wParam));
        return TRUE;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == TTN_GETDISPINFO) {
            auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
            // The toolbar stores no tips of its own and asks for one when it is needed. The text
            // handed back points into the string held in m_tips, so that entry must stay unchanged
            // while the tip is being read.
            auto tip = m_tips.find(UINT(header->idFrom));
            if (tip != m_tips.end())
                info->lpszText = reinterpret_cast<LPWSTR>(const_cast<ushort*>(tip->second.utf16()));
            return TRUE;
        }
        return FALSE;
    }
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command for itself, so they are masked off:
        // 0xF022 still counts as SC_MINIMIZE, 0xF020.
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            MinimizeToTray();
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        // Closing takes the same path as Esc. Returning TRUE keeps the default handling from
        // closing the window on its own.
        QueryEndCalc();
        return TRUE;
    case WM_WINDOWPOSCHANGING:
        // Bringing the main window forward for the tray menu must not show this window again.
        if (m_bTrayMenu) {
            auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
            if (pos->flags & SWP_SHOWWINDOW)
                pos->flags = (pos->flags & ~SWP_SHOWWINDOW) | SWP_HIDEWINDOW;
        }
        return FALSE;
    case WM_SHOWWINDOW:
        // The picture is worked out again from the run state each time the window is shown, while
        // the tip stays as it was. Showing caused by the tray menu is left out, since the window
        // is hidden again at once.
        if (wParam && !m_bTrayMenu)
            setCommandLook(CMD_START, IsRunning() && !IsPaused() ? IMG_PAUSE : IMG_START, m_tips[CMD_START]);
        return FALSE;
    default:
        return FALSE;
    }
}

void CoCalcDlg::initDialog()
{
    createToolbar();
    // The window keeps its size: it can only be moved, minimised (to the notification area) or
    // closed.
    if (HMENU system = GetSystemMenu(m_hwnd, FALSE))
        for (UINT command : {UINT(SC_SIZE), UINT(SC_MAXIMIZE), UINT(SC_RESTORE)})
            DeleteMenu(system, command, MF_BYCOMMAND);
    // Setting a check from code sends no click, so onCheckBox does not run and the document's
    // options stay untouched.
    CheckDlgButton(m_hwnd, IDC_AUTOVIEW, BST_CHECKED);
    CheckDlgButton(m_hwnd, IDC_AUTOCHECK, BST_CHECKED);
    CheckDlgButton(m_hwnd, IDC_REDUCE, BST_UNCHECKED);
    const int ids[3] = {IDC_LEVEL0, IDC_LEVEL1, IDC_LEVEL2};
    for (int level = 0; level < 3; ++level)
        if (CoLevelLabel* label = CoLevelLabel::fromWindow(GetDlgItem(m_hwnd, ids[level])))
            label->setBitmap(&m_levelBitmaps[std::size_t(level)]);
    if (CoCalcGraph* g = graph())
        for (int level = 0; level < 3; ++level)
            g->setLevelColor(level, m_levelColors[std::size_t(level)]);
    RECT client{};
    GetClientRect(m_hwnd, &client);
    const RECT graphRect = windowRectIn(GetDlgItem(m_hwnd, IDC_GRAPH), m_hwnd);
    const RECT labelRect = windowRectIn(GetDlgItem(m_hwnd, IDC_LEVEL0), m_hwnd);
    // The reduced layout keeps the level labels with their caption.
    const RECT captionRect = windowRectIn(GetDlgItem(m_hwnd, IDC_LEVELCAPTION), m_hwnd);
    // Distance the caption must rise to take the graph's place. With the graph at 30 and the
    // caption at 200 it is 170.
    m_nShift = captionRect.top - graphRect.top;
    // Height the window loses when reduced, leaving the caption and labels at the graph's top with
    // 2 pixels below. With a client height of 300, graph top 30, caption top 200 and label bottom
    // 216, it is 300 - 16 - 30 - 2 = 252, so 48 remain.
    m_nShrink = client.bottom - (labelRect.bottom - captionRect.top) - graphRect.top - 2;
    // The toolbar stands in for these buttons. They are only hidden, and OnCommand still answers
    // their ids.
    for (int id : {IDC_START, IDC_BEST, IDC_NEXT, IDC_APPLY, IDC_REDUCE})
        ShowWindow(GetDlgItem(m_hwnd, id), SW_HIDE);
    const HWND count = GetDlgItem(m_hwnd, IDC_COUNT);
    const RECT countRect = windowRectIn(count, m_hwnd);
    const int width = countRect.right - countRect.left;
    // The count goes 2 pixels from the top and right edges. The zero sizes are ignored because of
    // SWP_NOSIZE.
    SetWindowPos(count, nullptr, client.right - 2 - width, 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_pList = std::make_unique<CoCalcListDlg>(this, m_levelBitmaps);
}

void CoCalcDlg::createToolbar()
{
    registerToolbarClass();
    RECT client{};
    GetClientRect(m_hwnd, &client);
    m_toolbar = CreateWindowEx(0, TOOLBARCLASSNAME, u"",
                               WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP |
                                   CCS_NORESIZE | CCS_NODIVIDER,
                               0, 0, 180, 20, m_hwnd, idAsMenu(IDC_TOOLBAR), nullptr, nullptr);
    // The toolbar must know the structure size before any buttons are added.
    SendMessage(m_toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    // The toolbar is given the address of the member, so the images must live as long as the
    // toolbar does.
    SendMessage(m_toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&m_toolImages));
    std::vector<TBBUTTON> buttons;
    for (const ToolEntry& entry : kCalcTools) {
        TBBUTTON b;
        if (entry.command == 0) {
            b.fsStyle = BTNS_SEP;
            // For a separator this field is the width of the gap in pixels, not an image index.
            b.iBitmap = 6;
        } else {
            b.idCommand = int(entry.command);
            b.iBitmap = entry.image;
            m_tips[entry.command] = QString::fromUtf16(entry.tip);
            m_images[entry.command] = entry.image;
        }
        buttons.push_back(b);
    }
    SendMessage(m_toolbar, TB_ADDBUTTONS, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    // These need a run or a result to act on. Start and reduce stay enabled from the beginning.
    for (UINT id : {CMD_STOP, CMD_PREVIOUS, CMD_LIST, CMD_NEXT, CMD_APPLY})
        setCommand(id, false);
}

void CoCalcDlg::setCommand(UINT command, bool enabled)
{
    SendMessage(m_toolbar, TB_ENABLEBUTTON, command, enabled ? 1 : 0);
}

// Changes picture and tip in one go. The maps are updated too, because commandImage, commandTip
// and the tooltip answer read them rather than the toolbar.
void CoCalcDlg::setCommandLook(UINT command, int image, const QString& tip)
{
    TBBUTTONINFO info;
    // The mask limits the change to the picture, so the button's id, state and style are kept.
    info.dwMask = TBIF_IMAGE;
    info.iImage = image;
    SendMessage(m_toolbar, TB_SETBUTTONINFO, command, reinterpret_cast<LPARAM>(&info));
    m_images[command] = image;
    m_tips[command] = tip;
}

bool CoCalcDlg::commandEnabled(UINT command) const
{
    return SendMessage(m_toolbar, TB_ISBUTTONENABLED, command) != 0;
}

int CoCalcDlg::commandImage(UINT command) const
{
    // A command without a button, such as CMD_RESTORE, gives -1; the lookup adds no entry to the
    // map.
    const auto it = m_images.find(command);
    return it == m_images.end() ? -1 : it->second;
}

QString CoCalcDlg::commandTip(UINT command) const
{
    const auto it = m_tips.find(command);
    return it == m_tips.end() ? QString() : it->second;
}

void CoCalcDlg::enableItem(int id, bool enabled)
{
    EnableWindow(GetDlgItem(m_hwnd, id), enabled ? TRUE : FALSE);
}

// With three results, position 0 allows only next, 1 allows both and 2 only previous. With no
// results both are off, since 0 < -1 is false.
void CoCalcDlg::UpdatePaging()
{
    setCommand(CMD_PREVIOUS, m_nShown > 0);
    setCommand(CMD_NEXT, m_nShown < m_nResults - 1);
}

// A paused run still counts as running, so the start command has three cases: pause, resume, or a
// new run when MayStart agrees.
void CoCalcDlg::OnCommand(UINT id)
{
    switch (id) {
    case CMD_START:
        if (IsRunning() && !IsPaused()) {
            // Refused when the search has just ended by itself: its end message is on its way.
            if (!m_pEngine->Pause())
                break;
            // Reached only once the engine has accepted the pause; after a refusal the timer and
            // buttons stay as they are.
            killTimer();
            // The moment of the pause is a sample too, so that a short run paused shows its curve.
            addEdgeSample();
            setCommandLook(CMD_START, IMG_START, QStringLiteral("再開"));
            // The results found so far can be browsed during the pause, starting at the best,
            // index 0. The list and next need at least two.
            m_nResults = m_pEngine->GetResultCount();
            m_nShown = 0;
            setCommand(CMD_PREVIOUS, false);
            setCommand(CMD_LIST, m_nResults >= 2);
            setCommand(CMD_NEXT, m_nResults >= 2);
            OnTimer(-1);
        } else if (IsRunning()) {
            m_pEngine->Resume();
            setCommandLook(CMD_START, IMG_PAUSE, QStringLiteral("停止"));
            // Browsing ends when the search goes on, and the position returns to 0.
            for (UINT c : {CMD_PREVIOUS, CMD_LIST, CMD_NEXT})
                setCommand(c, false);
            m_nShown = 0;
            startTimer();
        } else if (MayStart()) {
            StartCalc();
        }
        // Otherwise the run ended by itself and its end message is on its way, or its end box is
        // open: a click meant to pause it starts no new run.
        break;
    case CMD_STOP:
        if (IsRunning()) {
            // The search is held while the question is open. Remembering the earlier state keeps a
            // cancelled stop from resuming a run the user had paused.
            const bool wasPaused = IsPaused();
            if (!wasPaused)
                m_pEngine->Pause();
            if (ask(QStringLiteral("自動計算を中止します")) == IDOK) {
                StopCalc();
                // A stopped run hands its best back too: say when it is worse in the period.
                if (const QString note = outcomeNote(true); !note.isEmpty())
                    showEndBox(note, MB_OK | MB_ICONEXCLAMATION);
            } else if (!wasPaused)
                m_pEngine->Resume();
        }
        break;
    case CMD_PREVIOUS:
        // The limit is tested here as well as by the button state, as a command can also arrive
        // without its toolbar button.
        if (m_nShown > 0)
            --m_nShown;
        UpdatePaging();
        OnTimer(-1);
        break;
    case CMD_LIST:
        ShowWindow(m_hwnd, SW_HIDE);
        // The flag is true in the cases where applyShown would refuse: a read-only window or a run
        // still going, paused included.
        if (m_pList)
            m_pList->Fill(m_pEngine, m_bReadOnly || IsRunning(), m_nShown);
        break;
    case CMD_NEXT:
        if (m_nShown < m_nResults - 1)
            ++m_nShown;
        UpdatePaging();
        OnTimer(-1);
        break;
    case CMD_APPLY:
        applyShown();
        break;
    case CMD_REDUCE:
        toggleLayout();
        break;
    case CMD_RESTORE:
        restoreFromTray();
        break;
    case IDC_START:
        // Unlike the toolbar's start button, this one stops a run instead of pausing it.
        if (IsRunning())
            OnCommand(CMD_STOP);
        else if (MayStart())
            StartCalc();
        break;
    case IDC_BEST:
        ShowResult(0);
        break;
    case IDC_NEXT:
        OnCommand(CMD_NEXT);
        break;
    case IDC_APPLY:
        OnCommand(CMD_APPLY);
        break;
    case IDC_REDUCE:
        toggleLayout();
        break;
    case IDC_AUTOVIEW:
    case IDC_AUTOCHECK:
        onCheckBox(int(id));
        break;
    case IDCANCEL:
        // Esc would otherwise throw away a long run's results with one key.
        QueryEndCalc();
        break;
    default:
        break;
    }
}

// Puts the shown result into the roster. Nothing happens without the service, in a read-only
// window or while a run exists, even a paused one.
void CoCalcDlg::applyShown()
{
    CoScheduleInterface* s = service();
    if (!s || m_bReadOnly || IsRunning())
        return;
    // The stepped check is ended before the roster changes beneath it.
    stopCheckSteps();
    // The roster window keeps the cells as they were, so that the whole result is one undo step.
    s->SetPreviewRoster(nullptr);
    if (m_pDocument)
        if (auto* view = static_cast<CMesk5View*>(m_pDocument->firstView()))
            view->RecordRosterUndo();
    // The preview was taken away only while the undo step was recorded; it must be back before it
    // can be applied.
    s->SetPreviewRoster(m_pPreview);
    s->ApplyPreviewRoster();
    m_bApplied = true;
    if (m_pDocument) {
        m_pDocument->UpdateAllViews(HINT_VIOLATIONS);
        m_pDocument->UpdateTitle();
    }
}

void CoCalcDlg::onCheckBox(int id)
{
    const bool on = IsDlgButtonChecked(m_hwnd, id) == BST_CHECKED;
    Options* options = m_pDocument ? m_pDocument->m_pOptions : nullptr;
    // Automatic checking takes effect at once, by checking the roster or clearing its violations.
    // Automatic viewing is only stored in the options.
    if (id == IDC_AUTOCHECK) {
        if (m_pDocument) {
            if (on)
                m_pDocument->CheckRoster(FALSE, 0, mainWindow());
            else
                m_pDocument->OnClearViolations();
        }
        if (options)
            options->AutoCheck = on ? 1 : 0;
    } else if (options) {
        options->AutoView = on ? 1 : 0;
    }
    if (options)
        options->SetModified(1);
}

// Switches between the full and the reduced layout. The graph's visibility is tested along with
// the flag, so that a layout already in place is not shifted a second time.
void CoCalcDlg::toggleLayout()
{
    m_bReduced = !m_bReduced;
    const HWND graphWindow = GetDlgItem(m_hwnd, IDC_GRAPH);
    RECT window{};
    GetWindowRect(m_hwnd, &window);
    const int width = window.right - window.left, height = window.bottom - window.top;
    // Moves the controls vertically by dy, negative for up, keeping their left edge and size.
    const auto moveAll = [this](int dy) {
        for (int id : kMoving) {
            const HWND child = GetDlgItem(m_hwnd, id);
            const RECT r = windowRectIn(child, m_hwnd);
            SetWindowPos(child, nullptr, r.left, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
    };
    if (m_bReduced && IsWindowVisible(graphWindow)) {
        ShowWindow(graphWindow, SW_HIDE);
        moveAll(-m_nShift);
        // The shrink was measured on the client area, but the frame around it does not change, so
        // the same amount fits the outer height.
        SetWindowPos(m_hwnd, nullptr, 0, 0, width, height - m_nShrink, SWP_NOMOVE | SWP_NOZORDER);
        // The check boxes have been moved with the rest although they are hidden here, so the
        // opposite shift later returns them to their exact places.
        ShowWindow(GetDlgItem(m_hwnd, IDC_AUTOVIEW), SW_HIDE);
        ShowWindow(GetDlgItem(m_hwnd, IDC_AUTOCHECK), SW_HIDE);
    } else if (!m_bReduced && !IsWindowVisible(graphWindow)) {
        SetWindowPos(m_hwnd, nullptr, 0, 0, width, height + m_nShrink, SWP_NOMOVE | SWP_NOZORDER);
        ShowWindow(GetDlgItem(m_hwnd, IDC_AUTOVIEW), SW_SHOW);
        ShowWindow(GetDlgItem(m_hwnd, IDC_AUTOCHECK), SW_SHOW);
        moveAll(m_nShift);
        ShowWindow(graphWindow, SW_SHOW);
    }
    // The button shows what the next click will do, not the present layout.
    setCommandLook(CMD_REDUCE, m_bReduced ? IMG_ENLARGE : IMG_REDUCE,
                   m_bReduced ? QStringLiteral("拡大表示") : QStringLiteral("縮小表示"));
}

// Notification area ----------------------------------------------------------------------------

void CoCalcDlg::MinimizeToTray()
{
    if (!m_hwnd || m_bInTray)
        return;
    NOTIFYICONDATA data;
    data.hWnd = m_hwnd;
    // The window and this number together identify the icon. updateTray and restoreFromTray must
    // use the same pair.
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = m_trayMessage;
    data.hIcon = &m_trayIcons[0];
    const char16_t tip[] = u"Dorvane";
    // The end of the array lies past the terminating zero, so that is copied too.
    std::copy(std::begin(tip), std::end(tip), data.szTip);
    // Without a system tray the windows stay where the user can reach them.
    if (!Shell_NotifyIcon(NIM_ADD, &data))
        return;
    CMesk5App* app = CMesk5App::instance();
    if (app && app->m_pConditionFrame)
        ShowWindow(app->m_pConditionFrame->hwnd(), SW_HIDE);
    if (app && app->m_pViolationFrame)
        ShowWindow(app->m_pViolationFrame->hwnd(), SW_HIDE);
    const HWND main = mainWindow();
    ShowWindow(main, SW_MINIMIZE);
    ShowWindow(main, SW_HIDE);
    ShowWindow(m_hwnd, SW_HIDE);
    // Set only after the icon was added and the windows hidden; restoreFromTray does nothing
    // without it.
    m_bInTray = true;
    m_nTrayCounter = 0;
}

void CoCalcDlg::restoreFromTray()
{
    // The restore command can arrive when nothing is in the tray, and is then ignored.
    if (!m_bInTray)
        return;
    NOTIFYICONDATA data;
    data.hWnd = m_hwnd;
    data.uID = 1;
    Shell_NotifyIcon(NIM_DELETE, &data);
    m_bInTray = false;
    // The main window was minimised and then hidden, so it is made visible first and then brought
    // back from its minimised state.
    ShowWindow(mainWindow(), SW_SHOW);
    ShowWindow(mainWindow(), SW_RESTORE);
    ShowWindow(m_hwnd, SW_SHOW);
    CMesk5App* app = CMesk5App::instance();
    if (app && app->m_pConditionFrame)
        ShowWindow(app->m_pConditionFrame->hwnd(), SW_SHOW);
    if (app && app->m_pViolationFrame)
        ShowWindow(app->m_pViolationFrame->hwnd(), SW_SHOW);
}

void CoCalcDlg::onTrayMessage(LPARAM lParam)
{
    // For the icon's callback message, lParam carries the mouse message.
    if (lParam == WM_LBUTTONDBLCLK) {
        SetActiveWindow(mainWindow());
        OnCommand(CMD_RESTORE);
    } else if (lParam == WM_RBUTTONUP) {
        // The flag covers just this activation: while it is set, handle turns a request to show
        // this window into one to hide it.
        m_bTrayMenu = true;
        SetActiveWindow(mainWindow());
        m_bTrayMenu = false;
        POINT cursor{};
        GetCursorPos(&cursor);
        // With TPM_RETURNCMD the choice comes back as the result instead of as a WM_COMMAND, so it
        // is passed on by hand. Zero means the menu was dismissed.
        const UINT picked = TrackPopupMenu(m_trayMenu, TPM_RIGHTALIGN | TPM_BOTTOMALIGN | TPM_RETURNCMD,
                                           cursor.x, cursor.y, 0, m_hwnd, nullptr);
        if (picked != 0)
            OnCommand(picked);
    }
}

// Refreshes the icon's tip with the violation counts of the three levels. NIF_MESSAGE is not among
// the flags, so the callback set when the icon was added stays in force.
void CoCalcDlg::updateTray(int completeCount, const int breaks[3])
{
    NOTIFYICONDATA data;
    data.hWnd = m_hwnd;
    data.uID = 1;
    data.uFlags = NIF_ICON | NIF_TIP;
    QString tip =
        QStringLiteral("絶対！ %1\nできれば %2\n可能なら… %3").arg(breaks[0]).arg(breaks[1]).arg(breaks[2]);
    if (completeCount > 0)
        tip += QStringLiteral("\n完成数 %1").arg(completeCount);
    // Longer text is cut to 127 units, which leaves index 127 for the terminating zero.
    const int length = std::min<int>(int(tip.size()), 127);
    std::copy(tip.utf16(), tip.utf16() + length, data.szTip);
    data.szTip[length] = 0;
    // Each update moves on to the next of four icons, 0, 1, 2, 3 and then 0 again, so the icon
    // appears to move while updates arrive.
    data.hIcon = &m_trayIcons[std::size_t(m_nTrayCounter % 4)];
    ++m_nTrayCounter;
    Shell_NotifyIcon(NIM_MODIFY, &data);
}
