#include "platform/Button.h"
#include "platform/Input.h"
#include "platform/Static.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

using namespace plat;
using uitest::command;
using uitest::ParentSpy;
using uitest::Report;

namespace {

class ButtonTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        registerStandardControls();
        SetFocus(nullptr);
        ReleaseCapture();
    }
    static HWND make(HWND parent, int id, DWORD style, int x = 10, int y = 10,
                     const char16_t* cls = WC_BUTTON)
    {
        return CreateWindowEx(0, cls, u"&Text", WS_CHILD | WS_VISIBLE | style, x, y, 80, 20, parent,
                              idAsMenu(UINT_PTR(id)), nullptr, nullptr);
    }
};

} // namespace

TEST_F(ButtonTest, UserClicksNotifyAndStateChangesByMessageDoNot)
{
    struct Case
    {
        DWORD style;
        int clicks;
        UINT expectedCheck;
    };
    const Case cases[] = {
        {BS_PUSHBUTTON, 1, BST_UNCHECKED},     {BS_AUTOCHECKBOX, 1, BST_CHECKED},
        {BS_AUTOCHECKBOX, 2, BST_UNCHECKED},   {BS_CHECKBOX, 1, BST_UNCHECKED},
        {BS_AUTO3STATE, 2, BST_INDETERMINATE}, {BS_AUTO3STATE, 3, BST_UNCHECKED},
    };
    for (const Case& c : cases) {
        ParentSpy spy;
        HWND b = make(spy, 5, c.style);
        for (int i = 0; i < c.clicks; ++i)
            uitest::click(b, 5, 5);
        EXPECT_EQ(spy.reports(), std::vector<Report>(std::size_t(c.clicks), command(5, BN_CLICKED)))
            << c.style;
        EXPECT_EQ(SendMessage(b, BM_GETCHECK), LRESULT(c.expectedCheck)) << c.style;
        EXPECT_EQ(GetFocus(), b);
        spy.clear();
        SendMessage(b, BM_SETCHECK, BST_CHECKED);
        EXPECT_TRUE(spy.reports().empty());
    }
}

TEST_F(ButtonTest, ReleaseOutsideCancelsAndDisabledButtonsStaySilent)
{
    ParentSpy spy;
    HWND b = make(spy, 5, BS_PUSHBUTTON);
    uitest::mouseDown(b, 5, 5);
    EXPECT_EQ(GetCapture(), b);
    EXPECT_TRUE(SendMessage(b, BM_GETSTATE) & BST_PUSHED);
    uitest::mouseMove(b, 200, 5);
    EXPECT_FALSE(SendMessage(b, BM_GETSTATE) & BST_PUSHED);
    uitest::mouseUp(b, 200, 5);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(spy.reports().empty());

    EnableWindow(b, FALSE);
    uitest::click(b, 5, 5);
    SendMessage(b, BM_CLICK);
    EXPECT_TRUE(spy.reports().empty());
}

TEST_F(ButtonTest, SpaceClicksTheFocusedButtonOnRelease)
{
    ParentSpy spy;
    HWND b = make(spy, 5, BS_AUTOCHECKBOX);
    SetFocus(b);
    uitest::keyDown(VK_SPACE);
    EXPECT_TRUE(spy.reports().empty());
    uitest::keyUp(VK_SPACE);
    EXPECT_EQ(spy.reports(), (std::vector<Report>{command(5, BN_CLICKED)}));
    EXPECT_EQ(SendMessage(b, BM_GETCHECK), BST_CHECKED);
}

TEST_F(ButtonTest, AutomaticRadioButtonsUncheckTheirGroupOnly)
{
    ParentSpy spy;
    HWND a = make(spy, 1, BS_AUTORADIOBUTTON | WS_GROUP, 10, 10);
    HWND b = make(spy, 2, BS_AUTORADIOBUTTON, 10, 40);
    HWND other = make(spy, 3, BS_AUTORADIOBUTTON | WS_GROUP, 10, 70);
    SendMessage(other, BM_SETCHECK, BST_CHECKED);
    uitest::click(a, 5, 5);
    uitest::click(b, 5, 5);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(SendMessage(other, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(spy.reports(), (std::vector<Report>{command(1, BN_CLICKED), command(2, BN_CLICKED)}));
    // Radio buttons report double clicks.
    spy.clear();
    uitest::doubleClick(b, 5, 5);
    EXPECT_EQ(spy.reports(), (std::vector<Report>{command(2, BN_CLICKED), command(2, BN_DOUBLECLICKED),
                                                  command(2, BN_CLICKED)}));
}

TEST_F(ButtonTest, NotifyStyleReportsFocusAndGroupBoxesLetClicksThrough)
{
    ParentSpy spy;
    HWND n = make(spy, 1, BS_PUSHBUTTON | BS_NOTIFY, 10, 10);
    HWND plain = make(spy, 2, BS_PUSHBUTTON, 10, 40);
    SetFocus(n);
    SetFocus(plain);
    EXPECT_EQ(spy.reports(), (std::vector<Report>{command(1, BN_SETFOCUS), command(1, BN_KILLFOCUS)}));

    HWND group = make(spy, 3, BS_GROUPBOX, 10, 100);
    EXPECT_EQ(SendMessage(group, WM_GETDLGCODE), DLGC_STATIC);
    HWND label = make(spy, 4, SS_LEFT, 150, 100, WC_STATIC);
    HWND notifying = make(spy, 5, SS_NOTIFY, 150, 150, WC_STATIC);
    spy.clear();
    POINT s{5, 5};
    ClientToScreen(group, &s);
    EXPECT_EQ(WindowFromPoint(s), group); // found, but its hit test hands the click to the parent
    uitest::click(group, 5, 5);
    uitest::click(label, 5, 5);
    uitest::click(notifying, 5, 5);
    EXPECT_EQ(spy.reports(), (std::vector<Report>{command(5, STN_CLICKED)}));
}
