/*
 * Builds a tab control with an owner-drawn report list over it and routes their messages to the
 * derived view. createControls makes both windows once, layoutControls places them again on each
 * WM_SIZE, and handleMessage passes drawing and notifications on to drawRow and the click and tab
 * hooks. The list stores no row contents, so drawRow has to paint them from the view's own data.
 * The paper is made separately by loadPaper and freed in the destructor.
 */
#include "app/lists/ListTabView.h"

#include "app/lists/ListPaper.h"
#include "app/shell/Mesk5App.h"
#include "platform/controls/Header.h"
#include "platform/controls/ListView.h"
#include "platform/controls/TabControl.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Input.h"

using namespace plat;

CListTabView::CListTabView(const Setup& setup)
    : m_paperCommands(*this, setup.modalKind, setup.paperFile, setup.paperIds), m_tabs(setup.tabs),
      m_columns(setup.columns), m_placement(setup.placement)
{
    // Both controls take their font from the painter, so it has to exist before createControls
    // runs; rowHeight reads it as well.
    m_painter = std::make_unique<ConditionRowPainter>(schedule());
}

CListTabView::~CListTabView()
{
    if (m_pPaper)
        m_pPaper->Delete();
}

CoScheduleInterface* CListTabView::schedule() const
{
    return CMesk5App::currentSchedule();
}

BOOL CListTabView::IsReadOnly() const
{
    CoScheduleInterface* service = schedule();
    return !service || service->IsReadOnly() ? TRUE : FALSE;
}

void CListTabView::loadPaper()
{
    // A second call keeps the first paper and a call without a schedule does nothing, so it may be
    // repeated. createPaper is pure virtual here, so this must not run from the constructor.
    if (m_pPaper || !schedule())
        return;
    m_pPaper = createPaper(schedule());
    m_paperCommands.load(m_pPaper);
}

void CListTabView::createControls()
{
    if (m_list)
        return;
    RECT client{};
    GetClientRect(hwnd(), &client);
    m_tab = CreateWindowEx(0, reinterpret_cast<LPCWSTR>(WC_TABCONTROL), u"", WS_CHILD | WS_VISIBLE, 0, 0,
                           rectWidth(client), rectHeight(client), hwnd(), idAsMenu(kTabId), nullptr, nullptr);
    SendMessage(m_tab, WM_SETFONT, reinterpret_cast<WPARAM>(&m_painter->font()));
    for (int i = 0; i < int(m_tabs.size()); ++i) {
        TCITEM item;
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(m_tabs[std::size_t(i)]));
        SendMessage(m_tab, TCM_INSERTITEM, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    }
    // LVS_OWNERDRAWFIXED makes the list ask its parent for the row height, which can happen while
    // it is still being created. handleMessage therefore goes by the control id and not by m_list,
    // which is null until this call returns.
    m_list = CreateWindowEx(
        0, reinterpret_cast<LPCWSTR>(WC_LISTVIEW), u"",
        WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_OWNERDATA, 0, 0,
        rectWidth(client), rectHeight(client), hwnd(), idAsMenu(kListId), nullptr, nullptr);
    SendMessage(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    SendMessage(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(&m_painter->font()));
    for (int i = 0; i < int(m_columns.size()); ++i) {
        LVCOLUMN column;
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = m_columns[std::size_t(i)].width;
        column.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(m_columns[std::size_t(i)].text));
        column.iSubItem = i;
        SendMessage(m_list, LVM_INSERTCOLUMN, WPARAM(i), reinterpret_cast<LPARAM>(&column));
    }
    // The list and the tab are overlapping siblings, so the list is put on top or the tab could
    // cover it.
    SetWindowPos(m_list, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    layoutControls();
}

void CListTabView::layoutControls()
{
    if (!m_tab || !m_list)
        return;
    const bool cover = m_placement == Placement::Cover;
    RECT client{};
    GetClientRect(hwnd(), &client);
    // Ten pixels past the view hide the tab's right edge.
    MoveWindow(m_tab, 0, 0, rectWidth(client) + (cover ? 10 : 0), rectHeight(client), TRUE);
    RECT area = client;
    SendMessage(m_tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    // TCM_ADJUSTRECT has cut area down to the page below the tabs. With a client of 400 by 300 and
    // area.top at 24, Cover gives a tab 410 wide and a list at 1, 24 sized 399 by 276.
    if (cover)
        MoveWindow(m_list, 1, area.top, rectWidth(client) - 1, client.bottom - area.top, TRUE);
    else
        MoveWindow(m_list, area.left, area.top, rectWidth(area), rectHeight(area), TRUE);
}

int CListTabView::firstSelected() const
{
    return m_list ? int(SendMessage(m_list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)) : -1;
}

int CListTabView::columnWidth(int column) const
{
    return m_list ? int(SendMessage(m_list, LVM_GETCOLUMNWIDTH, WPARAM(column)))
                  : m_columns[std::size_t(column)].width;
}

int CListTabView::columnLeft(int column) const
{
    // Sums the columns before this one: with widths 40 and 60, column 2 starts at 100 and column 0
    // at 0.
    int left = 0;
    for (int c = 0; c < column; ++c)
        left += columnWidth(c);
    return left;
}

RECT CListTabView::boxAt(int row, int left) const
{
    RECT rowRect{};
    // LVM_GETITEMRECT reads from left which part of the row is wanted, then overwrites it with the
    // result.
    rowRect.left = LVIR_BOUNDS;
    SendMessage(m_list, LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&rowRect));
    return ConditionRowPainter::BoxRect(rowRect.left + left, rowRect.top, rowHeight());
}

bool CListTabView::onNotify(const NMHDR* hdr, LRESULT& result)
{
    if (!hdr)
        return false;
    if (m_list && hdr->hwndFrom == reinterpret_cast<HWND>(SendMessage(m_list, LVM_GETHEADER))) {
        const auto* header = reinterpret_cast<const NMHEADER*>(hdr);
        if (hdr->code == HDN_BEGINTRACK) {
            // A non-zero answer to HDN_BEGINTRACK stops the drag. The divider's double click below
            // is refused for every column, resizable ones too.
            result = canResizeColumn(header->iItem) ? 0 : 1;
            return true;
        }
        if (hdr->code == HDN_DIVIDERDBLCLICK) {
            result = 1;
            return true;
        }
        return false;
    }
    if (hdr->idFrom == UINT_PTR(kListId) && hdr->hwndFrom == m_list) {
        const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(hdr);
        switch (hdr->code) {
        case NM_CLICK:
            onClick(item->iItem, item->ptAction);
            return true;
        case NM_DBLCLK:
            onDoubleClick();
            return true;
        case NM_RCLICK:
            onRightClick();
            return true;
        default:
            return false;
        }
    }
    if (hdr->idFrom == UINT_PTR(kTabId) && hdr->code == TCN_SELCHANGE) {
        onTabChange();
        return true;
    }
    return false;
}

bool CListTabView::handleMessage(UINT msg, WPARAM, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case WM_SIZE:
        layoutControls();
        return false;
    case WM_SETFOCUS:
        // Focus given to the view moves on to the list, which then gets the keys.
        if (m_list)
            SetFocus(m_list);
        return false;
    case WM_NOTIFY:
        return onNotify(reinterpret_cast<const NMHDR*>(lParam), result);
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (!mis || mis->CtlID != UINT(kListId))
            return false;
        mis->itemHeight = UINT(rowHeight());
        result = TRUE;
        return true;
    }
    case WM_DRAWITEM: {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!dis || dis->CtlID != UINT(kListId))
            return false;
        drawRow(*dis);
        result = TRUE;
        return true;
    }
    default:
        return false;
    }
}
