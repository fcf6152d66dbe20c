/*
 * Shows the engine's stored results in a grid inside a modeless dialog and carries out its toolbar
 * commands. Fill copies each result into m_rows, and m_visible maps a grid row to an index in
 * m_rows. The grid asks for cell texts through onGridReport, so a change of m_visible must be
 * followed by sending the grid its new row count. Selecting a row makes the calculation window
 * show that result, and applying is passed on to that window as well. Close stores the placement,
 * hides the list and brings the calculation window back.
 */
#include "app/autoschedule/CoCalcListDlg.h"

#include "app/autoschedule/CalcPictures.h"
#include "app/autoschedule/CalcTexts.h"
#include "app/autoschedule/CoCalcDlg.h"
#include "app/roster/Mesk5Doc.h"
#include "app/roster/Options.h"
#include "app/shell/Mesk5App.h"
#include "app/shell/ScreenFit.h"
#include "core/interfaces/CoEngine.h"
#include "core/interfaces/CoGridColumns.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/model/CoCalcProgress.h"
#include "platform/controls/Toolbar.h"
#include "platform/controls/Tooltip.h"
#include "platform/dialogs/Dialog.h"
#include "platform/framework/App.h"
#include "platform/framework/View.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Messages.h"

using namespace plat;

namespace {

const DialogItem kCalcListItems[] = {
    {kGridClassName, u"", CoCalcListDlg::IDC_GRID, 0, 14, 200, 106, WS_VISIBLE | WS_TABSTOP},
};
// The style has no WS_VISIBLE, so the window is created hidden and appears when Fill shows it.
// Positions and sizes are in dialog units, and layout soon replaces those of the grid.
const DialogTemplate kCalcListTemplate{CoCalcListDlg::IDD,
                                       WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT,
                                       WS_EX_TOOLWINDOW,
                                       0,
                                       0,
                                       200,
                                       120,
                                       u"計算結果リスト",
                                       u"MS UI Gothic",
                                       9,
                                       kCalcListItems};

struct ListTool
{
    UINT command;
    const char16_t* tip;
};
// The order matters twice: a tool's position is its image index in the strip, and the tooltip
// handler finds its text at id - CMD_MARKED. The commands must therefore stay consecutive and in
// this order.
const ListTool kListTools[] = {
    {CoCalcListDlg::CMD_MARKED, u"チェックしたものだけ表示"},
    {CoCalcListDlg::CMD_ALL, u"すべて表示"},
    {CoCalcListDlg::CMD_APPLY, u"適用"},
    {CoCalcListDlg::CMD_CLOSE, u"閉じる"},
};

Options* calcListOptions()
{
    // Null when there is no application or no open roster document. Fill then places the list
    // beside the calculation window, and Close stores nothing.
    CMesk5App* app = CMesk5App::instance();
    return app && app->m_pRosterDoc ? app->m_pRosterDoc->m_pOptions : nullptr;
}

} // namespace

// levelBitmaps is kept as a reference, so the caller's array must outlive this object.
CoCalcListDlg::CoCalcListDlg(CoCalcDlg* calc, const std::array<Bitmap, 3>& levelBitmaps)
    : m_pCalc(calc), m_levelBitmaps(levelBitmaps)
{
    // The strip is loaded before the window is made, because initDialog runs inside the create
    // call and hands the address of m_toolImages to the toolbar.
    m_toolImages.addMasked(calcpictures::listToolStrip(), calcpictures::kSeeThrough);
    // It stands in for the calculation window, which hides meanwhile: owned by the window that one
    // belongs to, it stays above the roster window as that one does.
    const HWND calcWindow = calc ? calc->hwnd() : nullptr;
    const HWND calcOwner = calcWindow ? GetWindow(calcWindow, GW_OWNER) : nullptr;
    // `this` travels as the creation parameter and reaches dialogProc with WM_INITDIALOG. If the
    // calculation window has no owner, that window itself becomes the owner.
    m_hwnd = CreateDialogIndirectParam(nullptr, &kCalcListTemplate, calcOwner ? calcOwner : calcWindow,
                                       dialogProc, reinterpret_cast<LPARAM>(this));
}

CoCalcListDlg::~CoCalcListDlg()
{
    // Destroying an owner window destroys the windows it owns, so the handle may already be dead
    // here.
    if (m_hwnd && IsWindow(m_hwnd))
        DestroyWindow(m_hwnd);
}

INT_PTR CoCalcListDlg::dialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        // Until this is stored, messages find no object and get FALSE. m_hwnd is set here as well,
        // because the create call has not returned yet and initDialog already needs the handle.
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        reinterpret_cast<CoCalcListDlg*>(lParam)->m_hwnd = dlg;
    }
    auto* self = reinterpret_cast<CoCalcListDlg*>(GetWindowLongPtr(dlg, DWLP_USER));
    return self ? self->handle(msg, wParam, lParam) : FALSE;
}

INT_PTR CoCalcListDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        initDialog();
        // Its rows preview and apply results, which no dialog may see change beneath it.
        if (App* app = App::current())
            app->addTopLevel(m_hwnd);
        return TRUE;
    case WM_DESTROY:
        if (App* app = App::current())
            app->removeTopLevel(m_hwnd);
        return FALSE;
    case WM_SIZE:
        layout();
        return TRUE;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        Close();
        return TRUE;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == TTN_GETDISPINFO) {
            auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
            const UINT id = UINT(header->idFrom);
            // The tooltip gets a pointer into m_tips, whose strings are not changed after
            // initDialog and so stay valid while it shows. CMD_ALL, 102, reads m_tips[1].
            if (id >= CMD_MARKED && id <= CMD_CLOSE)
                info->lpszText =
                    reinterpret_cast<LPWSTR>(const_cast<ushort*>(m_tips[id - CMD_MARKED].utf16()));
            return TRUE;
        }
        if (header->idFrom == UINT_PTR(IDC_GRID)) {
            // A dialog procedure's own return value just says that the message was handled. The
            // answer for the grid has to go through DWLP_MSGRESULT.
            SetWindowLongPtr(m_hwnd, DWLP_MSGRESULT, onGridReport(reinterpret_cast<CoGridNotify*>(lParam)));
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

void CoCalcListDlg::initDialog()
{
    m_grid = GetDlgItem(m_hwnd, IDC_GRID);
    const int u = gridTextWidth(m_grid, u"0");
    const DWORD number = GRCF_TEXT | GRCF_RIGHT | GRCF_HDRCENTER | GRCF_SIZABLE;
    const DWORD level = GRCF_TEXT | GRCF_RIGHT | GRCF_HDROWNERDRAW | GRCF_SIZABLE;
    // The column positions are used as numbers elsewhere: cellText expects 1 for the number, 2 to
    // 4 for the levels, 5 for the step and 6 for the time, and onGridReport draws the headers of 2
    // to 4.
    const CoGridColumn columns[] = {
        gridColumn(GRCF_MARK | GRCF_CENTER | GRCF_HDRCENTER, u"レ", 0),
        gridColumn(number, u"No", 4 * u),
        gridColumn(level, u"絶", 4 * u),
        gridColumn(level, u"可", 4 * u),
        gridColumn(level, u"出", 4 * u),
        gridColumn(number, u"Step", 12 * u),
        gridColumn(number, u"内部時間", 10 * u),
    };
    setGridColumns(m_grid, columns);
    SendMessage(m_grid, GRM_HIDEBUTTONBAR, 1);

    registerToolbarClass();
    m_toolbar = CreateWindowEx(0, TOOLBARCLASSNAME, u"",
                               WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP, 0, 0, 100,
                               20, m_hwnd, idAsMenu(IDC_TOOLBAR), nullptr, nullptr);
    // A toolbar must be told the structure size before any buttons are added.
    SendMessage(m_toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    SendMessage(m_toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&m_toolImages));
    std::vector<TBBUTTON> buttons;
    int image = 0;
    for (const ListTool& tool : kListTools) {
        TBBUTTON b;
        b.idCommand = int(tool.command);
        b.iBitmap = image++;
        buttons.push_back(b);
        m_tips.push_back(QString::fromUtf16(tool.tip));
    }
    SendMessage(m_toolbar, TB_ADDBUTTONS, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    // The list starts uncut, so there is nothing for this command to bring back.
    setCommand(CMD_ALL, false);
    layout();
}

void CoCalcListDlg::layout()
{
    // WM_SIZE can arrive while the dialog is still being made, before the toolbar and grid exist.
    if (!m_toolbar || !m_grid)
        return;
    // The toolbar sets its own height first, because the grid takes what remains below it.
    SendMessage(m_toolbar, TB_AUTOSIZE);
    RECT client{}, bar{};
    GetClientRect(m_hwnd, &client);
    GetWindowRect(m_toolbar, &bar);
    const int top = bar.bottom - bar.top;
    // In a window shorter than its toolbar the grid gets height 0, not a negative one.
    MoveWindow(m_grid, 0, top, client.right, std::max<LONG>(0, client.bottom - top), TRUE);
}

void CoCalcListDlg::setCommand(UINT command, bool enabled)
{
    SendMessage(m_toolbar, TB_ENABLEBUTTON, command, enabled ? 1 : 0);
}

bool CoCalcListDlg::commandEnabled(UINT command) const
{
    return SendMessage(m_toolbar, TB_ISBUTTONENABLED, command) != 0;
}

int CoCalcListDlg::GetGridRowCount() const
{
    return m_grid ? int(SendMessage(m_grid, GRM_GETROWCOUNT)) : 0;
}

void CoCalcListDlg::Fill(CoEngine* engine, BOOL applyDisabled, int shownIndex)
{
    m_pEngine = engine;
    m_bApplyDisabled = applyDisabled != 0;
    m_rows.clear();
    m_visible.clear();
    // Takes the old rows out of the grid before new ones are read. A cell asked for in between
    // gets an empty text, since cellText checks the row against m_visible.
    SendMessage(m_grid, GRM_SETROWCOUNT, 0);
    if (!engine)
        return;
    const int count = engine->GetResultCount();
    for (int i = 0; i < count; ++i) {
        CoCalcProgress progress;
        engine->GetProgress(&progress, i);
        // The number shown is the result index plus 1, and onGridReport subtracts it again when a
        // row is chosen. The values must follow the field order of CalcListRow, step before time.
        m_rows.push_back({0, i + 1, progress.GetBreak(0), progress.GetBreak(1), progress.GetBreak(2),
                          progress.GetStep(), progress.GetTime()});
        m_visible.push_back(i);
    }
    SendMessage(m_grid, GRM_SETROWCOUNT, m_rows.size());
    // The row count has to be set first so that the row exists. m_visible is complete here, so the
    // result index is also the grid row.
    SendMessage(m_grid, GRM_SETCURROW, WPARAM(shownIndex), 1);
    // A negative stored width or height counts as no stored placement.
    if (const Options* o = calcListOptions(); o && o->CalcList.Width >= 0 && o->CalcList.Height >= 0)
        MoveWindow(m_hwnd, o->CalcList.XPos, o->CalcList.YPos, o->CalcList.Width, o->CalcList.Height, TRUE);
    else
        placeBesideCalc();
    // Moving a window without changing its size sends no WM_SIZE, so the layout is asked for
    // directly.
    layout();
    ShowWindow(m_hwnd, SW_SHOW);
    setCommand(CMD_APPLY, !m_bApplyDisabled);
}

// Without a place of its own the list stands to the left of the calculation window, level with
// its bottom, clear of the roster's toolbar and names.
void CoCalcListDlg::placeBesideCalc()
{
    const HWND calc = m_pCalc ? m_pCalc->hwnd() : nullptr;
    if (!calc || !m_hwnd)
        return;
    RECT beside{}, own{};
    GetWindowRect(calc, &beside);
    GetWindowRect(m_hwnd, &own);
    const int width = int(own.right - own.left), height = int(own.bottom - own.top);
    // With the calculation window's left edge at 900 and bottom at 700, a list of 300 by 200 is
    // put at 600, 500. The fitted rectangle gives just the position; the size stays.
    RECT at{beside.left - width, beside.bottom - height, beside.left, beside.bottom};
    FitRectToWorkArea(at, TRUE);
    SetWindowPos(m_hwnd, nullptr, at.left, at.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CoCalcListDlg::Hide()
{
    if (m_hwnd)
        ShowWindow(m_hwnd, SW_HIDE);
}

QString CoCalcListDlg::cellText(int row, int column) const
{
    if (row < 0 || row >= int(m_visible.size()))
        return {};
    // The grid row goes through m_visible to the stored row. With results 3 and 7 left in the
    // list, m_visible is {2, 6} and grid row 1 shows No 7.
    const CalcListRow& r = m_rows[std::size_t(m_visible[std::size_t(row)])];
    switch (column) {
    case 1:
        return calctexts::number(r.no);
    case 2:
        return calctexts::number(r.break0);
    case 3:
        return calctexts::number(r.break1);
    case 4:
        return calctexts::number(r.break2);
    case 5:
        return calctexts::number(r.step);
    case 6:
        return calctexts::time(r.time);
    // Column 0 also ends here: it shows the grid's own mark and has no text.
    default:
        return {};
    }
}

LRESULT CoCalcListDlg::onGridReport(CoGridNotify* nm)
{
    switch (nm->hdr.code) {
    case GRN_GETCELLVALUE:
        // The grid receives a bare pointer, so the text is kept in a member that outlives this
        // call. The next request replaces it.
        m_cellText = cellText(nm->Row, nm->Column);
        nm->Result = m_cellText.isEmpty() ? 0 : reinterpret_cast<LRESULT>(m_cellText.utf16());
        return nm->Result;
    case GRN_SELCHANGED:
        if (nm->Row >= 0 && nm->Row < int(m_visible.size()) && m_pCalc) {
            // The result index comes from the stored number and not from the grid row, so it stays
            // right in a cut list: with m_visible {2, 6}, row 1 gives 7 - 1 = 6.
            m_pCalc->ShowResult(m_rows[std::size_t(m_visible[std::size_t(nm->Row)])].no - 1);
            if (CMesk5App* app = CMesk5App::instance(); app && app->m_pRosterDoc)
                if (View* view = app->m_pRosterDoc->firstView())
                    UpdateWindow(view->hwnd());
        }
        return 1;
    case GRN_DRAWHEADER:
        if (nm->Column >= 2 && nm->Column <= 4 && nm->Dc) {
            // Columns 2 to 4 use pictures 0 to 2. The picture is centred: 16 pixels wide in a 40
            // pixel header, it starts 12 pixels in.
            const Bitmap& picture = m_levelBitmaps[std::size_t(nm->Column - 2)];
            Dc memory;
            memory.selectBitmap(picture);
            const int x = nm->Rect.left + (nm->Rect.right - nm->Rect.left - picture.width()) / 2;
            const int y = nm->Rect.top + (nm->Rect.bottom - nm->Rect.top - picture.height()) / 2;
            nm->Dc->bitBlt(x, y, picture.width(), picture.height(), &memory, 0, 0, SRCCOPY);
            return 1;
        }
        return 0;
    default:
        return nm->Result;
    }
}

void CoCalcListDlg::showMarkedOnly()
{
    // The grid knows marks by row position, so they must be read while m_visible still describes
    // those rows. Rows not in the grid keep the mark stored earlier.
    for (std::size_t row = 0; row < m_visible.size(); ++row)
        m_rows[std::size_t(m_visible[row])].mark = int(SendMessage(m_grid, GRM_GETMARK, row));
    m_visible.clear();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].mark != 0)
            m_visible.push_back(int(i));
    SendMessage(m_grid, GRM_SETROWCOUNT, m_visible.size());
    // The kept rows have moved up, so their marks are set again at the new positions. With rows 0
    // and 3 marked, m_visible becomes {0, 3} and the marks go to grid rows 0 and 1.
    for (std::size_t row = 0; row < m_visible.size(); ++row)
        SendMessage(m_grid, GRM_SETMARK, row, 1);
    setCommand(CMD_ALL, true);
    // Apply is off for an empty list, and stays off if Fill was told to disable it.
    setCommand(CMD_APPLY, !m_visible.empty() && !m_bApplyDisabled);
}

void CoCalcListDlg::showAll()
{
    m_visible.clear();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_visible.push_back(int(i));
    SendMessage(m_grid, GRM_SETROWCOUNT, m_visible.size());
    // With every row listed again, grid row and index in m_rows are the same, so the stored marks
    // can be sent back directly.
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        SendMessage(m_grid, GRM_SETMARK, row, m_rows[row].mark);
    setCommand(CMD_ALL, false);
}

void CoCalcListDlg::OnCommand(UINT id)
{
    switch (id) {
    case CMD_MARKED:
        showMarkedOnly();
        break;
    case CMD_ALL:
        showAll();
        break;
    case CMD_APPLY:
        if (m_pCalc)
            m_pCalc->OnCommand(calcdlg::CMD_APPLY);
        break;
    case CMD_CLOSE:
    // The dialog manager sends IDCANCEL for the Escape key, which closes the list like its button.
    case IDCANCEL:
        Close();
        break;
    default:
        break;
    }
}

void CoCalcListDlg::Close()
{
    if (Options* o = calcListOptions()) {
        RECT r{};
        GetWindowRect(m_hwnd, &r);
        const CoWindowPlacement now{r.left, r.top, r.right - r.left, r.bottom - r.top, 0};
        // The options are marked as modified just when the placement differs, so opening and
        // closing the list in place leaves them as they were.
        if (!now.IsEqual(o->CalcList)) {
            o->CalcList.CopyFrom(now);
            o->SetModified(1);
        }
    }
    Hide();
    if (m_pCalc) {
        // Rows chosen in the list may have changed the result shown, so the paging is brought up
        // to date before the window reappears.
        m_pCalc->UpdatePaging();
        ShowWindow(m_pCalc->hwnd(), SW_SHOW);
    }
}
