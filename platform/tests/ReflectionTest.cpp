// Reports a parent leaves to its default procedure go back to the control that sent them.
#include "platform/controls/ComboBox.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/OwnerDraw.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowClass.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <algorithm>

// A namespace of its own: the test files of an area compile together as one unit.
namespace reflectiontest {

using namespace plat;

namespace {

// The reflected messages the combo box received, in order. The tests clear it before each step
// they want to look at alone.
std::vector<UINT> g_reflected;
WNDPROC g_comboProc = nullptr;
bool g_parentDraws = false;

// Sits in front of the combo box's own procedure and keeps the reflected messages from it. The
// height 21 is written into the sender's structure, so the test can see that the answer travels
// all the way back.
LRESULT recordingCombo(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == OCM_DRAWITEM || msg == OCM_MEASUREITEM || msg == OCM_COMMAND) {
        g_reflected.push_back(msg);
        if (msg == OCM_MEASUREITEM)
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 21;
        return TRUE;
    }
    return CallWindowProc(g_comboProc, hwnd, msg, wParam, lParam);
}

// Leaves reports to DefWindowProc, which is what sends them back to the control. With
// g_parentDraws set, WM_DRAWITEM is answered here and never gets that far.
LRESULT parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DRAWITEM && g_parentDraws)
        return TRUE; // handled here: nothing goes back
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST(Reflection, OwnerDrawAndCommandsOfAControlComeBackToIt)
{
    WNDCLASS wc;
    wc.lpfnWndProc = parentProc;
    wc.lpszClassName = u"Reflection Parent";
    RegisterClass(&wc);
    registerComboBoxClass();
    HWND parent = CreateWindowEx(0, u"Reflection Parent", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                 200, nullptr, nullptr, nullptr, nullptr);
    g_reflected.clear();
    HWND combo = CreateWindowEx(
        0, WC_COMBOBOX, u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
        10, 10, 120, 100, parent, idAsMenu(7), nullptr, nullptr);
    ASSERT_NE(combo, nullptr);
    // Subclassed after creation, so the messages sent while the combo box was being made are not
    // recorded.
    g_comboProc = subclassWindow(combo, recordingCombo);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"一"));
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"二"));

    // What the combo box asks of its parent, as a parent without its own handling answers.
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_COMBOBOX;
    // WM_MEASUREITEM carries no window handle, so the control must be found by its id, the 7 it
    // was created with.
    mis.CtlID = 7;
    SendMessage(parent, WM_MEASUREITEM, 7, reinterpret_cast<LPARAM>(&mis));
    EXPECT_EQ(mis.itemHeight, 21u);
    // Gives the closed combo box an item to draw. The first painting is finished before the list
    // is cleared, so the count below covers one repaint.
    SendMessage(combo, CB_SETCURSEL, 1);
    UpdateWindow(combo);
    g_reflected.clear();
    InvalidateRect(combo, nullptr, TRUE);
    UpdateWindow(combo);
    EXPECT_EQ(std::count(g_reflected.begin(), g_reflected.end(), OCM_DRAWITEM), 1);
    g_reflected.clear();
    SetFocus(combo);
    // Moves the selection from index 1 to 0, a change the combo box reports to its parent with
    // WM_COMMAND.
    uitest::pressKey(VK_UP);
    EXPECT_NE(std::find(g_reflected.begin(), g_reflected.end(), OCM_COMMAND), g_reflected.end());

    // A parent that draws the items itself keeps them.
    g_parentDraws = true;
    g_reflected.clear();
    InvalidateRect(combo, nullptr, TRUE);
    UpdateWindow(combo);
    EXPECT_EQ(std::count(g_reflected.begin(), g_reflected.end(), OCM_DRAWITEM), 0);
    g_parentDraws = false;

    // Menus are the window's own, and a report naming no child of the window goes nowhere.
    g_reflected.clear();
    DRAWITEMSTRUCT menuItem;
    // The item type decides here: the structure names the combo box as its window, but a menu item
    // must not be sent on to it.
    menuItem.CtlType = ODT_MENU;
    menuItem.hwndItem = combo;
    EXPECT_EQ(SendMessage(parent, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&menuItem)), 0);
    HWND stranger = CreateWindowEx(0, u"Reflection Parent", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
    // The handle is a real control but not a child of this window, so the report must not reach
    // it.
    EXPECT_EQ(
        SendMessage(stranger, WM_COMMAND, MAKEWPARAM(7, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo)), 0);
    EXPECT_TRUE(g_reflected.empty());
    DestroyWindow(stranger);
    DestroyWindow(parent);
}

TEST(Reflection, AComboBoxDrawsItsOwnEdgeInPlaceOfAClientEdge)
{
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    // A class name of its own, because the first test leaves its class registered.
    wc.lpszClassName = u"Reflection Parent 2";
    RegisterClass(&wc);
    registerComboBoxClass();
    HWND parent = CreateWindowEx(0, u"Reflection Parent 2", u"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND combo = CreateWindowEx(WS_EX_CLIENTEDGE, WC_COMBOBOX, u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST,
                                10, 10, 120, 100, parent, nullptr, nullptr, nullptr);
    // The style asked for at creation is taken off again. Equal window and client widths then show
    // that no border lies outside the client area, so the edge is drawn within it.
    EXPECT_FALSE(GetWindowLong(combo, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    RECT window, client;
    GetWindowRect(combo, &window);
    GetClientRect(combo, &client);
    EXPECT_EQ(rectWidth(window), rectWidth(client));
    DestroyWindow(parent);
}

} // namespace

} // namespace reflectiontest
