#include "app/violations/ViolationView.h"

#include "app/shell/Mesk5App.h"
#include "app/violations/ViolationCommands.h"
#include "app/violations/ViolationDoc.h"
#include "app/violations/ViolationFrame.h"
#include "app/violations/ViolationPaper.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoWarning.h"
#include "platform/controls/Header.h"
#include "platform/controls/ListView.h"
#include "platform/controls/TabControl.h"
#include "platform/framework/Frame.h"
#include "platform/framework/StatusBar.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Input.h"

using namespace plat;
using namespace violations;

namespace {

struct Column
{
    int width;
    const char16_t* text;
};
const Column kColumns[] = {{25, u"L"}, {900, u"条件/アイテム/違反"}};

} // namespace

QString CViolationView::LevelPaneText(int shown, int allowed)
{
    return QStringLiteral("%1(%2)").arg(shown, 4).arg(allowed, 4);
}

CViolationView::CViolationView()
    : m_paperCommands(*this, 2,
                      {CoViolationPaper::kFileKind, CoViolationPaper::kFileName, CoViolationPaper::kRootName},
                      {ID_VIOL_PRINT, ID_VIOL_PRINT_PREVIEW, ID_VIOL_PRINT_SETUP, ID_VIOL_PAPER_SETTINGS})
{
    m_painter = std::make_unique<ConditionRowPainter>(schedule());
    m_renderer = std::make_unique<ConditionMarkupRenderer>(schedule(), MarkupStyle::ViolationList);
    registerCommands();
}

CViolationView::~CViolationView()
{
    if (m_pPaper) {
        m_pPaper->SetTree(nullptr);
        m_pPaper->Delete();
    }
}

CViolationDocument* CViolationView::GetDocument() const
{
    return static_cast<CViolationDocument*>(document());
}

CoScheduleInterface* CViolationView::schedule() const
{
    CMesk5App* app = CMesk5App::instance();
    return app ? app->m_pSchedule : nullptr;
}

BOOL CViolationView::IsReadOnly() const
{
    CoScheduleInterface* service = schedule();
    return !service || service->IsReadOnly() ? TRUE : FALSE;
}

int CViolationView::DrawConditionMarkup(Dc& dc, const RECT& rect, const QString& markup)
{
    return m_renderer->Draw(dc, rect, markup);
}

void CViolationView::registerCommands()
{
    onCommand(ID_VIOL_CONDITION_SETTINGS, [] {
        if (CMesk5App* app = CMesk5App::instance())
            app->OnConditionSettings();
    });
    CmdTarget::onUpdate(ID_VIOL_CONDITION_SETTINGS, [this](CmdUI& ui) {
        CoScheduleInterface* service = schedule();
        ui.enable(service && service->IsWardOpen());
    });
    onCommand(ID_VIOL_MAIN_WINDOW, [] {
        CMesk5App* app = CMesk5App::instance();
        if (HWND main = app ? app->mainFrameWindow() : nullptr)
            SetActiveWindow(main);
    });
    CmdTarget::onUpdate(ID_VIOL_MAIN_WINDOW, [](CmdUI& ui) { ui.enable(); });
}

void CViolationView::loadPaper()
{
    if (m_pPaper || !schedule())
        return;
    m_pPaper = new CoViolationPaper(schedule());
    m_pPaper->SetTree(&m_tree);
    m_paperCommands.load(m_pPaper);
}

// ---- creation and layout ----

void CViolationView::onInitialUpdate()
{
    View::onInitialUpdate();
    loadPaper();
    createControls();
}

void CViolationView::createControls()
{
    if (m_list)
        return;
    RECT client{};
    GetClientRect(hwnd(), &client);
    m_tab = CreateWindowEx(0, reinterpret_cast<LPCWSTR>(WC_TABCONTROL), u"", WS_CHILD | WS_VISIBLE, 0, 0,
                           rectWidth(client), rectHeight(client), hwnd(), idAsMenu(kTabId), nullptr, nullptr);
    SendMessage(m_tab, WM_SETFONT, reinterpret_cast<WPARAM>(&m_painter->font()));
    TCITEM tab;
    tab.mask = TCIF_TEXT;
    tab.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"違反一覧"));
    SendMessage(m_tab, TCM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&tab));
    m_list = CreateWindowEx(
        0, reinterpret_cast<LPCWSTR>(WC_LISTVIEW), u"",
        WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_OWNERDATA, 0, 0,
        rectWidth(client), rectHeight(client), hwnd(), idAsMenu(kListId), nullptr, nullptr);
    SendMessage(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    SendMessage(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(&m_painter->font()));
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        LVCOLUMN column;
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = kColumns[i].width;
        column.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(kColumns[i].text));
        column.iSubItem = i;
        SendMessage(m_list, LVM_INSERTCOLUMN, WPARAM(i), reinterpret_cast<LPARAM>(&column));
    }
    SetWindowPos(m_list, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SendMessage(m_tab, TCM_SETCURSEL, 0);
    layoutControls();
}

// The tab is ten pixels wider than the view, so that its right edge is hidden.
void CViolationView::layoutControls()
{
    if (!m_tab || !m_list)
        return;
    RECT client{};
    GetClientRect(hwnd(), &client);
    MoveWindow(m_tab, 0, 0, rectWidth(client) + 10, rectHeight(client), TRUE);
    RECT area = client;
    SendMessage(m_tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    MoveWindow(m_list, 1, area.top, rectWidth(client) - 1, client.bottom - area.top, TRUE);
}

// ---- the tree and its counts ----

void CViolationView::onUpdate(View*, LPARAM, void*)
{
    CViolationDocument* doc = GetDocument();
    if (!doc || !doc->m_pWarnings)
        return;
    m_tree.Update(doc->m_pWarnings);
    if (m_tab)
        SendMessage(m_tab, TCM_SETCURSEL, 0);
    setRowCount();
    showCounts();
}

void CViolationView::setRowCount()
{
    if (!m_list)
        return;
    SendMessage(m_list, LVM_SETITEMCOUNT, WPARAM(m_tree.VisibleRowCount()));
    InvalidateRect(m_list, nullptr, TRUE);
}

void CViolationView::showCounts()
{
    auto* f = dynamic_cast<CViolationFrame*>(frame());
    StatusBar* status = f ? f->statusBarControl() : nullptr;
    if (!status)
        return;
    for (int level = 0; level < ViolationTree::kLevels; ++level)
        status->setPaneText(f->levelPane(level), LevelPaneText(m_tree.Shown(level), m_tree.Allowed(level)));
}

// ---- rows and the mouse ----

int CViolationView::firstSelected() const
{
    return m_list ? int(SendMessage(m_list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)) : -1;
}

int CViolationView::columnWidth(int column) const
{
    return m_list ? int(SendMessage(m_list, LVM_GETCOLUMNWIDTH, WPARAM(column))) : kColumns[column].width;
}

int CViolationView::columnLeft(int column) const
{
    int left = 0;
    for (int c = 0; c < column; ++c)
        left += columnWidth(c);
    return left;
}

RECT CViolationView::boxAt(int row, int squares) const
{
    RECT rowRect{};
    rowRect.left = LVIR_BOUNDS;
    SendMessage(m_list, LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&rowRect));
    const int h = rowHeight();
    return ConditionRowPainter::BoxRect(rowRect.left + columnLeft(kTextColumn) + squares * h, rowRect.top, h);
}

RECT CViolationView::setBox(int row) const
{
    return boxAt(row, 0);
}

RECT CViolationView::itemBox(int row) const
{
    return boxAt(row, 1);
}

void CViolationView::onClick(int row, POINT at)
{
    if (row < 0)
        return;
    const RECT set = setBox(row), item = itemBox(row);
    const int selected = firstSelected();
    ViolationRow located;
    if (!m_tree.Locate(selected, &located))
        return;
    if ((PtInRect(&set, at) && (located.flags & VRF_SET)) ||
        (PtInRect(&item, at) && (located.flags & VRF_ITEM))) {
        m_tree.Toggle(selected);
        setRowCount();
    }
}

void CViolationView::onDoubleClick()
{
    ViolationRow row;
    if (!m_tree.Locate(firstSelected(), &row) || !(row.flags & VRF_WARNING) || !row.item)
        return;
    CoConditionItem* item = row.item->GetConditionItem();
    if (!item)
        return;
    // The editor is not modal to the other windows; changes count from the next check on.
    item->Edit(hwnd(), FALSE, IsReadOnly());
}

bool CViolationView::onNotify(const NMHDR* hdr, LRESULT& result)
{
    if (!hdr)
        return false;
    if (m_list && hdr->hwndFrom == reinterpret_cast<HWND>(SendMessage(m_list, LVM_GETHEADER))) {
        const auto* header = reinterpret_cast<const NMHEADER*>(hdr);
        if (hdr->code == HDN_BEGINTRACK) {
            result = header->iItem == kTextColumn ? 0 : 1;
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
            return true;
        default:
            return false;
        }
    }
    return hdr->idFrom == UINT_PTR(kTabId) && hdr->code == TCN_SELCHANGE;
}

bool CViolationView::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case WM_SIZE:
        layoutControls();
        return false;
    case WM_SETFOCUS:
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
