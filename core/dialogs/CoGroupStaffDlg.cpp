/*
 * Runs a modal dialog with a grid of staff against group sets and a tree of the same sets beside
 * it. initDialog() loads the data and binds both controls; after that their reports arrive in
 * handle() and go on to gridReport() and treeReport(). m_sets holds the sets of the open tab and
 * m_columnSets translates a grid column into a set ID, so arrangeColumns() has to run whenever
 * m_sets changes. Assignments reach m_staffGroups through assign(), and only from the ward tab,
 * while sorting just reorders the dialog's own m_staffList.
 */
#include "core/controls/CoErrorInfo.h"
#include "core/dialogs/CoGroupDlg.h"
#include "core/dialogs/CoStaffDlg.h"
#include "core/dialogs/DialogSupport.h"
#include "core/dialogs/SettingsDialogKinds.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoGroupTreeProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoGroup.h"
#include "core/model/CoStaff.h"
#include "core/model/CoStaffGroup.h"
#include "core/model/CoStaffOrder.h"
#include "platform/controls/Button.h"
#include "platform/controls/Static.h"
#include "platform/controls/TabControl.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/graphics/Paint.h"
#include "platform/system/Resources.h"
#include "platform/windows/Input.h"
#include "platform/windows/WindowStyles.h"

#include <algorithm>

namespace {

using namespace plat;

constexpr int kHelpGroupStaff = 4;
constexpr DWORD kColumnFlags = GRCF_SIZABLE | GRCF_SORTABLE | GRCF_HDRCENTER | GRCF_TEXT;

using GroupStaffDlg = CoGroupStaffDlg;
const DialogItem kGroupStaffItems[] = {
    {WC_TABCONTROL, u"", GroupStaffDlg::IDC_TABS, 7, 7, 280, 14, kDlgTab},
    {kGridClassName, u"", GroupStaffDlg::IDC_GRID, 7, 22, 280, 180, kDlgTab},
    {kGroupTreeClassName, u"", GroupStaffDlg::IDC_TREE, 295, 7, 110, 195, kDlgTab},
    {WC_STATIC, u"", GroupStaffDlg::IDC_STATUS, 7, 210, 220, 8, WS_VISIBLE | SS_LEFT | SS_NOPREFIX},
    {WC_BUTTON, u"OK", IDOK, 245, 208, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 300, 208, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"ヘルプ", GroupStaffDlg::IDC_HELP, 355, 208, 50, 14, kDlgTab | BS_PUSHBUTTON},
};

const DialogTemplate kGroupStaffDialogs[] = {
    {GroupStaffDlg::IDD, kDlgModal, 0, 0, 0, 412, 229, u"スタッフとグループの設定", u"MS UI Gothic", 9,
     kGroupStaffItems},
};

const ResourceTable kGroupStaffResources{{}, kGroupStaffDialogs, {}, {}};
const ResourceRegistration kGroupStaffRegistration(kGroupStaffResources);

// Takes only lines of a staff order list, as the cast is unchecked; the grid's lines qualify
// because m_staffList is its collection. No line gives 0.
int staffIdOf(const CoItem* line)
{
    return line ? int(static_cast<const CoStaffOrder*>(line)->GetStaff()) : 0;
}

} // namespace

CoGroupStaffDlg::CoGroupStaffDlg(CoScheduleInterface* service, CoStaffGroups* staffGroups, BOOL readOnly)
    : m_service(service), m_staffGroups(staffGroups), m_readOnly(readOnly)
{
}

// Only the staff order list is released here; m_staffs and m_sets are used but not owned. The list
// is still null when initDialog() never ran.
CoGroupStaffDlg::~CoGroupStaffDlg()
{
    if (m_staffList)
        m_staffList->Delete();
}

INT_PTR CoGroupStaffDlg::DoModal(HWND parent)
{
    return runModal(moduleOf(&kGroupStaffRegistration), IDD, parent, m_service);
}

INT_PTR CoGroupStaffDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr->idFrom == UINT_PTR(IDC_GRID)) {
            gridReport(reinterpret_cast<CoGridNotify*>(lParam));
            return TRUE;
        }
        if (hdr->idFrom == UINT_PTR(IDC_TREE)) {
            treeReport(reinterpret_cast<CoGroupTreeNotify*>(lParam));
            return TRUE;
        }
        if (hdr->idFrom == UINT_PTR(IDC_TABS) && hdr->code == TCN_SELCHANGE) {
            showTab(SendDlgItemMessage(m_dlg, IDC_TABS, TCM_GETCURSEL, 0, 0) == CommonTab ? CommonTab
                                                                                          : WardTab);
            return TRUE;
        }
        return FALSE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        // Read-only, OK is swallowed, which leaves cancel() to close the dialog.
        case IDOK:
            if (!m_readOnly)
                EndDialog(m_dlg, IDOK);
            return TRUE;
        case IDCANCEL:
            cancel();
            return TRUE;
        case IDC_HELP:
            m_service->ShowHelp(HCK_CORE, 0, kHelpGroupStaff);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kHelpGroupStaff);
        return TRUE;
    default:
        return FALSE;
    }
}

void CoGroupStaffDlg::initDialog()
{
    m_begin = m_service->GetBeginDate();
    m_service->GetStaffs(&m_staffs);
    m_staffList = m_service->CreateStaffOrderList();
    // The first order is kept as staff IDs, because Move() changes the list itself and
    // restoreOrder() needs something fixed to go back to.
    if (m_staffList)
        for (int i = 0; i < m_staffList->GetCount(); ++i)
            m_initialOrder.push_back(staffIdOf(m_staffList->GetItem(i)));
    m_grid = GetDlgItem(m_dlg, IDC_GRID);
    m_tree = GetDlgItem(m_dlg, IDC_TREE);
    HWND tabs = GetDlgItem(m_dlg, IDC_TABS);
    for (const char16_t* text : {u"共通", u"病棟"}) {
        TCITEM item;
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPWSTR>(text);
        SendMessage(tabs, TCM_INSERTITEM, WPARAM(SendMessage(tabs, TCM_GETITEMCOUNT)),
                    reinterpret_cast<LPARAM>(&item));
    }
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so showTab() does not run for this first tab; the
    // ward's sets are fetched and bound by hand below.
    SendMessage(tabs, TCM_SETCURSEL, WardTab);
    if (m_readOnly)
        dlg::enableItem(m_dlg, IDOK, false);

    m_service->GetGroups(&m_sets, 0);
    m_tab = WardTab;
    // The columns have to exist before the staff column is fitted. This call gives that column a
    // starting width; the later one in bindTree() leaves the fitted width alone.
    arrangeColumns(0);
    SendMessage(m_grid, GRM_HIDEBUTTONBAR, 1);
    SendMessage(m_grid, GRM_SETMOVEONLY, 1);
    SendMessage(m_grid, GRM_SETMULTISELECT, 1);
    SendMessage(m_grid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(m_staffList));
    SendMessage(m_grid, GRM_FITCOLUMN, 0);
    SendMessage(m_grid, GRM_SETCURROW, 0, 1);
    SendMessage(m_tree, GTM_NOADDSET, 0);
    SendMessage(m_tree, GTM_HIDEBUTTONBAR, 1);
    bindTree();
}

// The tree reports its first set when it is bound; the columns stay in the sets' order then.
void CoGroupStaffDlg::bindTree()
{
    SendMessage(m_tree, GTM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(m_sets));
    arrangeColumns(0);
    showStatus(0);
}

void CoGroupStaffDlg::showTab(Tab tab)
{
    m_tab = tab;
    m_sets = nullptr;
    m_service->GetGroups(&m_sets, tab == CommonTab ? 1 : 0);
    // The old selection belongs to the other tab's sets. It is dropped before bindTree(), because
    // the tree's report during binding may already store a new one.
    m_treeItem = 0;
    m_treeItemSet = 0;
    bindTree();
}

const CoGroupSet* CoGroupStaffDlg::setOf(int setId) const
{
    return m_sets ? static_cast<const CoGroupSet*>(m_sets->GetByID(setId)) : nullptr;
}

// Builds the column-to-set table first, then the headers and grid columns from it. With sets 10,
// 20 and 30, setId 20 gives the columns staff, 20, 10, 30, so m_columnSets[0] is the set of column
// 1; an ID that matches no set leaves 10, 20, 30.
void CoGroupStaffDlg::arrangeColumns(int setId)
{
    m_columnSets.clear();
    if (setOf(setId))
        m_columnSets.push_back(setId);
    for (int i = 0; m_sets && i < m_sets->GetCount(); ++i)
        if (m_sets->GetItem(i)->GetID() != setId || !setOf(setId))
            m_columnSets.push_back(m_sets->GetItem(i)->GetID());
    m_headers.assign(1, QStringLiteral("スタッフ"));
    for (int id : m_columnSets)
        m_headers.push_back(setOf(id)->GetFullName());
    const QString mark = QStringLiteral("◎");
    const int width =
        5 * int(SendMessage(m_grid, GRM_GETTEXTWIDTH, 0, reinterpret_cast<LPARAM>(mark.utf16())));
    // The staff column keeps the width it was fitted to.
    const bool first = SendMessage(m_grid, GRM_GETCOLUMNCOUNT) == 0;
    SendMessage(m_grid, GRM_SETCOLUMNCOUNT, m_headers.size());
    for (std::size_t c = 0; c < m_headers.size(); ++c) {
        const CoGridColumn column{kColumnFlags, reinterpret_cast<const char16_t*>(m_headers[c].utf16()),
                                  c == 0 && !first ? 0 : width, nullptr, c == 0 ? 0 : m_columnSets[c - 1]};
        SendMessage(m_grid, GRM_SETCOLUMN, c, reinterpret_cast<LPARAM>(&column));
    }
    // A tab without sets leaves the staff column alone, which unfreezes it.
    SendMessage(m_grid, GRM_SETFROZENCOLUMNS, 1);
    InvalidateRect(m_grid, nullptr, TRUE);
}

// The tabs read different records. Ward items come from m_staffGroups, which assign() edits, so a
// change shows at the next repaint; common items come from the staff member's history, which this
// dialog only reads.
int CoGroupStaffDlg::itemOf(int staffId, int setId, Tab tab) const
{
    if (tab == WardTab) {
        const auto* group = static_cast<const CoStaffGroup*>(m_staffGroups->GetByID(staffId));
        return group ? group->GetGroupItemAt(setId, m_begin) : 0;
    }
    const auto* staff = m_staffs ? static_cast<const CoStaff*>(m_staffs->GetByID(staffId)) : nullptr;
    // Searches from the end and takes the first entry dated before the period's first day, which
    // is the newest such entry as long as the history runs from old to new. With entries of 1
    // April and 1 June and a period from 1 May, the April entry counts.
    for (int i = staff ? staff->GetCount() - 1 : -1; i >= 0; --i) {
        const auto* entry = static_cast<const CoStaffHistory*>(staff->GetItem(i));
        if (entry->GetDate() < m_begin)
            return entry->GetGroupItem(setId);
    }
    return 0;
}

QString CoGroupStaffDlg::cellText(int staffId, int column) const
{
    if (column == 0) {
        const auto* staff = m_staffs ? static_cast<const CoStaff*>(m_staffs->GetByID(staffId)) : nullptr;
        return staff ? staff->GetNameAt(m_begin) : QString();
    }
    if (column < 1 || column > int(m_columnSets.size()))
        return QString();
    const int setId = m_columnSets[std::size_t(column - 1)];
    return dlg::groupItemName(m_sets, setId, itemOf(staffId, setId, m_tab));
}

void CoGroupStaffDlg::gridReport(CoGridNotify* nm)
{
    switch (nm->hdr.code) {
    case GRN_GETCELLVALUE:
        // The pointer handed over is good only until the next cell is asked for, as m_cellText is
        // reused.
        m_cellText = cellText(staffIdOf(nm->Item), nm->Column);
        nm->Result = m_cellText.isEmpty() ? 0 : reinterpret_cast<LRESULT>(m_cellText.utf16());
        break;
    case GRN_HEADERCLICK:
        sortBy(nm->Column);
        break;
    case GRN_CONTEXTMENU:
        contextMenu(nm);
        nm->Result = 0; // the grid's own menu never shows here
        break;
    // The clicked cell only has to lie in the column of the tree item's set; who gets the item is
    // decided by the marks that assign() reads, not by nm->Row.
    case GRN_DBLCLK:
        // Assignments go where their result shows: the ward's sets, on their tab.
        if (m_tab == WardTab && m_treeItem && nm->Column >= 1 && nm->Column <= int(m_columnSets.size()) &&
            m_columnSets[std::size_t(nm->Column - 1)] == m_treeItemSet)
            assign(m_treeItemSet, m_treeItem);
        break;
    default:
        break;
    }
}

void CoGroupStaffDlg::treeReport(CoGroupTreeNotify* nm)
{
    switch (nm->hdr.code) {
    case GTN_SELCHANGED: {
        auto* node = static_cast<CoItem*>(nm->Node);
        // An item reports its set's ID too, so choosing one also brings its set's column forward.
        // For a set m_treeItem stays 0, which turns off assigning by double-click in the grid.
        const int setId = int(SendMessage(m_tree, GTM_GETSELSETID));
        m_treeItem = node && nm->IsItem ? node->GetID() : 0;
        m_treeItemSet = m_treeItem ? setId : 0;
        arrangeColumns(setId);
        m_lastSet = setId;
        showStatus(setId);
        break;
    }
    case GTN_DBLCLK:
        if (m_tab == WardTab && nm->IsItem && nm->Node) {
            auto* item = static_cast<CoGroupItem*>(nm->Node);
            assign(item->GetParent() ? item->GetParent()->GetID() : 0, item->GetID());
        }
        break;
    default:
        break;
    }
}

// Settles one position after the other, searching only from there on. With the first order 1, 2, 3
// and the present order 3, 1, 2, staff 1 moves from 1 to 0, giving 1, 3, 2; then staff 2 moves
// from 2 to 1, giving 1, 2, 3.
void CoGroupStaffDlg::restoreOrder()
{
    for (int at = 0; at < int(m_initialOrder.size()) && at < m_staffList->GetCount(); ++at) {
        for (int from = at; from < m_staffList->GetCount(); ++from) {
            if (staffIdOf(m_staffList->GetItem(from)) == m_initialOrder[std::size_t(at)]) {
                if (from != at)
                    m_staffList->Move(from, at);
                break;
            }
        }
    }
}

void CoGroupStaffDlg::sortBy(int column)
{
    if (!m_staffList)
        return;
    // Each sort starts again from the first order, so sorts do not build on one another, and a
    // click on the staff column just brings that order back.
    restoreOrder();
    int setId = 0;
    if (column >= 1 && column <= int(m_columnSets.size())) {
        setId = m_columnSets[std::size_t(column - 1)];
        const CoGroupSet* set = setOf(setId);
        // Staff by the position of their item in the set; those without one last, each group
        // in the order first listed.
        std::vector<std::pair<int, int>> keyed;
        // In a set of three items, staff 11 without an item, 12 with the one at position 1 and 13
        // with the one at 0 get the keys 3, 1 and 0 and end up as 13, 12, 11. An item that
        // IndexOfID() cannot find counts as none.
        for (int id : m_initialOrder) {
            const int itemId = itemOf(id, setId, m_tab);
            const int index = itemId && set ? set->IndexOfID(itemId) : -1;
            keyed.emplace_back(index < 0 ? (set ? set->GetCount() : 0) : index, id);
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (int at = 0; at < int(keyed.size()); ++at)
            for (int from = at; from < m_staffList->GetCount(); ++from)
                if (staffIdOf(m_staffList->GetItem(from)) == keyed[std::size_t(at)].second) {
                    if (from != at)
                        m_staffList->Move(from, at);
                    break;
                }
    }
    // assign() reads marks by row number, so marks made before the rows changed places must not
    // remain.
    SendMessage(m_grid, GRM_CLEARMARKS);
    showStatus(setId);
    InvalidateRect(m_grid, nullptr, TRUE);
}

void CoGroupStaffDlg::contextMenu(CoGridNotify* nm)
{
    if (m_readOnly || m_tab != WardTab || nm->Column < 0)
        return;
    // In this report Column and Row hold a point in the grid's client area, not cell numbers; the
    // hit test replaces them with a column and a row.
    CoGridHitTest hit{nm->Column, nm->Row};
    SendMessage(m_grid, GRM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (hit.xOrColumn < 1 || hit.xOrColumn > int(m_columnSets.size()) || hit.yOrRow < 0)
        return;
    const int setId = m_columnSets[std::size_t(hit.xOrColumn - 1)];
    POINT p{nm->Column, nm->Row};
    ClientToScreen(m_grid, &p);
    if (const int chosen = dlg::chooseGroupItem(m_dlg, setOf(setId), p))
        assign(setId, chosen);
}

// All ways to assign end here, so this is where read-only is enforced for the double-clicks, which
// do not test it themselves. Without marked rows nothing changes.
void CoGroupStaffDlg::assign(int setId, int itemId)
{
    if (m_readOnly || !m_staffList || !setId)
        return;
    for (int row = 0; row < m_staffList->GetCount(); ++row) {
        if (SendMessage(m_grid, GRM_GETMARK, WPARAM(row)) <= 0)
            continue;
        dlg::assignGroupItem(m_staffGroups, staffIdOf(m_staffList->GetItem(row)), setId, m_begin, itemId);
    }
    InvalidateRect(m_grid, nullptr, TRUE);
    showStatus(m_lastSet);
}

// Counts the listed staff who lack something. With a set, that is an item in it; without one, it
// is any record at all: on the ward tab an entry in m_staffGroups, on the common tab a history
// entry dated before the period. A count of 0 hides the line.
void CoGroupStaffDlg::showStatus(int setId)
{
    int count = 0;
    for (int row = 0; m_staffList && row < m_staffList->GetCount(); ++row) {
        const int staffId = staffIdOf(m_staffList->GetItem(row));
        if (setOf(setId)) {
            count += itemOf(staffId, setId, m_tab) == 0 ? 1 : 0;
        } else if (m_tab == WardTab) {
            count += m_staffGroups->GetByID(staffId) == nullptr ? 1 : 0;
        } else {
            const auto* staff = m_staffs ? static_cast<const CoStaff*>(m_staffs->GetByID(staffId)) : nullptr;
            bool before = false;
            for (int i = 0; staff && i < staff->GetCount() && !before; ++i)
                before = static_cast<const CoStaffHistory*>(staff->GetItem(i))->GetDate() < m_begin;
            count += before ? 0 : 1;
        }
    }
    HWND status = GetDlgItem(m_dlg, IDC_STATUS);
    if (count <= 0) {
        ShowWindow(status, SW_HIDE);
        return;
    }
    const CoGroupSet* set = setOf(setId);
    dlg::setItemText(m_dlg, IDC_STATUS,
                     set ? QStringLiteral("未設定の人が %1に %2人います。").arg(set->GetFullName()).arg(count)
                         : QStringLiteral("すべて未設定の人が %1人います。").arg(count));
    ShowWindow(status, SW_SHOW);
}

void CoGroupStaffDlg::cancel()
{
    // The question comes only when there are changes to lose, and declining to drop them keeps the
    // dialog open.
    if (!m_readOnly && m_staffGroups->IsModified() && !dlg::dropChanges(m_service, m_dlg))
        return;
    EndDialog(m_dlg, IDCANCEL);
}

namespace dlg {

INT_PTR runGroupStaffDialog(svc::SettingsDialogData& data)
{
    return CoGroupStaffDlg(data.service, data.staffGroups, data.readOnly).DoModal(data.parent);
}

} // namespace dlg
