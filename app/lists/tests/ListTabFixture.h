#pragma once
// The list-on-a-tab view of the condition and violation windows as the tests see it: where its
// tab and list stand, and what it answers its list's header.
#include "app/lists/ListTabView.h"
#include "app/shell/Mesk5App.h"
#include "platform/controls/Header.h"
#include "platform/controls/ListView.h"
#include "platform/controls/TabControl.h"
#include "platform/framework/Frame.h"
#include "platform/windows/Window.h"

#include <gtest/gtest.h>

namespace listtabtest {

using namespace plat;

// A window's rectangle in its parent's client coordinates.
inline RECT rectInParent(HWND window)
{
    return windowRectIn(window, GetParent(window));
}

struct Layout
{
    RECT client, page, tab, list;
};

// The view's client area, its tab's page in it and where its tab and list stand, once its
// frame has the size.
inline Layout layoutAt(CListTabView& view, SIZE frameSize)
{
    SetWindowPos(view.frame()->hwnd(), nullptr, 0, 0, frameSize.cx, frameSize.cy, SWP_NOMOVE | SWP_NOZORDER);
    CMesk5App::instance()->runIdle();
    Layout l{};
    GetClientRect(view.hwnd(), &l.client);
    l.page = l.client;
    SendMessage(view.tabWindow(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&l.page));
    EXPECT_GT(l.page.top, 0) << "the tabs stand above the page";
    l.tab = rectInParent(view.tabWindow());
    l.list = rectInParent(view.listWindow());
    return l;
}

// What the view answers when its list's header notifies `code` about the column.
inline LRESULT headerAnswer(CListTabView& view, UINT code, int column)
{
    NMHEADER nm;
    nm.hdr.hwndFrom = reinterpret_cast<HWND>(SendMessage(view.listWindow(), LVM_GETHEADER));
    nm.hdr.code = code;
    nm.iItem = column;
    return SendMessage(view.hwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
}

} // namespace listtabtest
