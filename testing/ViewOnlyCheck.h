#pragma once
// The check that a dialog opened only to look at takes no change: every control either only
// shows, is one of the live controls the test names, or is disabled or read-only; the focus is on
// one that works; and typing into the fields, clicking the boxes and the grids' space key and
// clicks change nothing.
#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoErrorInfoProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoGroupTreeProtocol.h"
#include "core/model/CoItem.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/Static.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TreeView.h"
#include "platform/windows/Input.h"
#include "platform/windows/ScrollBar.h"
#include "platform/windows/Window.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QString>

#include <set>
#include <utility>
#include <vector>

namespace vtest {

inline bool isClass(plat::HWND control, const char16_t* name)
{
    return plat::className(control).compare(QString::fromUtf16(name), Qt::CaseInsensitive) == 0;
}

// The dialog's own controls, without the parts of a control.
inline std::vector<plat::HWND> controlsOf(plat::HWND dlg)
{
    std::vector<plat::HWND> out;
    plat::EnumChildWindows(dlg, [&](plat::HWND c) {
        if (plat::GetParent(c) == dlg)
            out.push_back(c);
        return plat::TRUE;
    });
    return out;
}

inline plat::DWORD buttonKind(plat::HWND c)
{
    return plat::DWORD(plat::GetWindowLong(c, plat::GWL_STYLE)) & plat::BS_TYPEMASK;
}

inline bool isPush(plat::HWND c)
{
    return isClass(c, plat::WC_BUTTON) &&
           (buttonKind(c) == plat::BS_PUSHBUTTON || buttonKind(c) == plat::BS_DEFPUSHBUTTON);
}

// The push button whose caption starts with the text; 0 when there is none.
inline int buttonCaptioned(plat::HWND dlg, const QString& start)
{
    for (plat::HWND c : controlsOf(dlg))
        if (isPush(c) && plat::windowText(c).startsWith(start))
            return plat::GetDlgCtrlID(c);
    return 0;
}

// What only shows or moves the view.
inline bool onlyShows(plat::HWND c)
{
    using namespace plat;
    for (const char16_t* name : {WC_STATIC, WC_TABCONTROL, WC_SCROLLBAR, WC_LISTBOX, kInfoClass, kHighIconClass,
                                 kConditionNameClass})
        if (isClass(c, name))
            return true;
    return isClass(c, WC_BUTTON) && buttonKind(c) == BS_GROUPBOX;
}

// A grid's rows as its marks, ids and use checks show them; where several rows may be chosen,
// the marks are only the rows chosen and are left out.
inline std::vector<std::pair<plat::LRESULT, plat::LRESULT>> gridState(plat::HWND grid)
{
    using namespace plat;
    std::vector<std::pair<LRESULT, LRESULT>> rows;
    const bool chosenOnly = SendMessage(grid, GRM_GETMULTISELECT) != 0;
    const int count = int(SendMessage(grid, GRM_GETROWCOUNT));
    for (int r = 0; r < count; ++r) {
        LRESULT id = SendMessage(grid, GRM_GETROWID, WPARAM(r));
        if (const auto* item = reinterpret_cast<const CoItem*>(SendMessage(grid, GRM_GETROWITEM, WPARAM(r))))
            id = id * 2 + (item->GetIsUse() ? 1 : 0);
        rows.emplace_back(chosenOnly ? 0 : SendMessage(grid, GRM_GETMARK, WPARAM(r)), id);
    }
    return rows;
}

// A group tree's nodes in their order, each with its text and its check box.
inline std::vector<std::pair<QString, plat::UINT>> groupTreeState(plat::HWND groupTree)
{
    using namespace plat;
    std::vector<std::pair<QString, UINT>> nodes;
    HWND tree = nullptr;
    EnumChildWindows(groupTree, [&](HWND part) {
        if (!tree && isClass(part, WC_TREEVIEW))
            tree = part;
        return TRUE;
    });
    const auto next = [&](UINT how, HTREEITEM from) {
        return reinterpret_cast<HTREEITEM>(
            SendMessage(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(from)));
    };
    for (HTREEITEM set = tree ? next(TVGN_ROOT, nullptr) : nullptr; set; set = next(TVGN_NEXT, set)) {
        for (HTREEITEM node = set; node; node = node == set ? next(TVGN_CHILD, set) : next(TVGN_NEXT, node)) {
            char16_t text[128] = {};
            TVITEM item;
            item.mask = TVIF_TEXT | TVIF_STATE | TVIF_HANDLE;
            item.hItem = node;
            item.stateMask = TVIS_STATEIMAGEMASK;
            item.pszText = text;
            item.cchTextMax = 128;
            SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
            nodes.emplace_back(QString::fromUtf16(text), item.state & TVIS_STATEIMAGEMASK);
        }
    }
    return nodes;
}

// `live` names the controls that keep working.
inline void expectLocked(plat::HWND dlg, const std::set<int>& live)
{
    using namespace plat;
    // The focus is not left on a control that no longer works.
    if (HWND focus = GetFocus(); focus && IsChild(dlg, focus)) {
        EXPECT_TRUE(IsWindowEnabled(focus)) << className(focus).toStdString();
    }
    for (HWND c : controlsOf(dlg)) {
        const int id = GetDlgCtrlID(c);
        SCOPED_TRACE((className(c) + QStringLiteral(" ") + QString::number(id) + QStringLiteral(" ") + windowText(c))
                         .toStdString());
        if (onlyShows(c) || !IsWindowVisible(c))
            continue;
        const bool on = IsWindowEnabled(c) != 0;
        if (live.count(id) == 1) {
            EXPECT_TRUE(on);
            continue;
        }
        if (isPush(c)) {
            EXPECT_FALSE(on);
        } else if (isClass(c, WC_EDIT)) {
            EXPECT_TRUE(!on || (GetWindowLong(c, GWL_STYLE) & ES_READONLY));
            const QString before = windowText(c);
            SetFocus(c);
            SendMessage(c, EM_SETSEL, 0, -1);
            uitest::typeText(QStringLiteral("7"));
            EXPECT_EQ(windowText(c), before);
        } else if (isClass(c, kGridClassName)) {
            EXPECT_TRUE(!on || SendMessage(c, GRM_GETREADONLY));
            const auto before = gridState(c);
            SetFocus(c);
            uitest::pressKey(VK_SPACE);
            if (!before.empty())
                uitest::click(c, 8, 30);
            EXPECT_EQ(gridState(c), before);
        } else if (isClass(c, kGroupTreeClassName)) {
            // Still chooses what is shown, but neither its keys, its bar nor its messages change a node.
            EXPECT_TRUE(on);
            EXPECT_TRUE(SendMessage(c, GTM_GETREADONLY));
            const auto before = groupTreeState(c);
            SetFocus(c);
            for (UINT vk : {VK_DOWN, VK_UP, VK_END, VK_HOME})
                uitest::withKey(VK_MENU, [vk] { uitest::pressKey(vk); });
            RECT rc{};
            GetClientRect(c, &rc);
            for (int x = 4; x < 80; x += 8)
                uitest::click(c, x, rc.bottom - 6);
            SendMessage(c, GTM_ADD);
            SendMessage(c, GTM_DELETE);
            SendMessage(c, GTM_MOVE, 1, 0);
            EXPECT_EQ(groupTreeState(c), before);
        } else {
            EXPECT_FALSE(on);
            // The box itself, or the boxes a control holds (a week box's days).
            std::vector<HWND> boxes;
            if (isClass(c, WC_BUTTON))
                boxes.push_back(c);
            EnumChildWindows(c, [&](HWND part) {
                if (isClass(part, WC_BUTTON) && IsWindowVisible(part))
                    boxes.push_back(part);
                return TRUE;
            });
            for (HWND box : boxes) {
                const LRESULT before = SendMessage(box, BM_GETCHECK, 0, 0);
                uitest::click(box, 4, 4);
                EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), before) << windowText(box).toStdString();
            }
        }
    }
}

} // namespace vtest
