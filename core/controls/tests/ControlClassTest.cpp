/*
 * Tests how window classes backed by C++ objects are registered, how an object is created and
 * freed along with its window, and how the start-up registrars run. Two toy controls go through
 * the class template, one standing alone and one built on the system static, while a toy popup is
 * handed over as a ready-made object. Messages and live objects are recorded in two globals,
 * because the objects are gone by the time the last checks read them. The fixture registers both
 * toy classes before each of its tests; the registry test at the end does without the fixture.
 */
#include "core/controls/ControlClass.h"
#include "core/controls/ControlRegistry.h"
#include "core/controls/ControlReports.h"
#include "platform/controls/Static.h"
#include "platform/graphics/SysColors.h"
#include "testing/FakeSchedule.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <algorithm>

// A namespace of its own: the test files of an area compile together as one unit.
namespace controlclasstest {

using namespace plat;

namespace {

// Not reset between tests, so a test notes the value at its start and compares against that.
// ToyControl counts itself up and down; ToyPopup only counts down.
int g_alive = 0;
// Emptied by SetUp, so what a test finds here comes from its own windows.
std::vector<UINT> g_seen;

// A class of its own that records what its object sees and adds a client edge.
class ToyControl : public ctl::ControlObject
{
  public:
    ToyControl() { ++g_alive; }
    ~ToyControl() override { --g_alive; }
    void adjustStyles(DWORD& style, DWORD& exStyle) override
    {
        // Removes a style the bootstrap test asks for and adds one it does not, so both directions
        // of the adjustment show up in the finished window.
        style &= ~WS_TABSTOP;
        exStyle |= WS_EX_CLIENTEDGE;
    }

  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        g_seen.push_back(msg);
        // Lets a test trigger a change report from inside the object, where hwnd() is at hand.
        if (msg == WM_USER + 7)
            return ctl::reportChanged(hwnd());
        return defaultProc(msg, wParam, lParam);
    }
};

// A class built on the system static: what it leaves goes to the static.
class ToyLabel : public ctl::ControlObject
{
  public:
    void adjustStyles(DWORD& style, DWORD&) override { style |= SS_NOPREFIX; }

  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // Answered here without calling defaultProc, so the 42 can only come from the object and
        // not from the static.
        if (msg == WM_USER + 1)
            return 42;
        return defaultProc(msg, wParam, lParam);
    }
};

class ControlClassTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_seen.clear();
        // The extra parentheses keep the macro from splitting the braced initialiser at its
        // commas. Registering before each test also restores the toy class after the test that
        // replaces it with other values.
        ASSERT_TRUE(
            (ctl::ControlClass<ToyControl>::registerClass({u"Vantor Toy", nullptr, COLOR_WINDOW, 8})));
        ASSERT_TRUE((ctl::ControlClass<ToyLabel>::registerClass({u"Vantor ToyLabel", WC_STATIC})));
    }
};

TEST_F(ControlClassTest, OwnClassIsGlobalInTheCoreInstanceWithTheTableFields)
{
    WNDCLASS wc;
    ASSERT_TRUE(GetClassInfo(nullptr, u"vantor toy", &wc)); // names compare without case
    EXPECT_EQ(wc.style, UINT(CS_GLOBALCLASS));              // no double clicks
    EXPECT_EQ(wc.hInstance, ctl::coreInstance());
    EXPECT_EQ(wc.cbWndExtra, 8);
    // Asserted rather than expected, since the next line dereferences the brush.
    ASSERT_NE(wc.hbrBackground, nullptr);
    EXPECT_EQ(wc.hbrBackground->color(), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(wc.hIcon, nullptr);
    EXPECT_NE(wc.hCursor, nullptr);
}

TEST_F(ControlClassTest, SystemBasedClassTakesTheSystemDescriptionButOnlyTheGlobalStyle)
{
    WNDCLASS base, wc;
    ASSERT_TRUE(GetClassInfo(nullptr, WC_STATIC, &base));
    ASSERT_TRUE(GetClassInfo(nullptr, u"Vantor ToyLabel", &wc));
    EXPECT_EQ(wc.style, UINT(CS_GLOBALCLASS));
    EXPECT_EQ(wc.cbWndExtra, base.cbWndExtra);
    // The system procedure is kept in super while the class itself gets a different one; the two
    // checks together show that the static was wrapped, not merely copied.
    EXPECT_EQ(ctl::ControlClass<ToyLabel>::super, base.lpfnWndProc);
    EXPECT_NE(wc.lpfnWndProc, base.lpfnWndProc);
}

TEST_F(ControlClassTest, MissingSystemClassGivesTheFallbackDescription)
{
    // Starts out non-null so that the null found afterwards proves the registration wrote it.
    WNDPROC super = reinterpret_cast<WNDPROC>(&DefWindowProc);
    // Asks for no background (-1) and 12 extra bytes, yet the checks below expect a
    // window-coloured brush and 0 bytes: with the base class missing, the fallback wins over the
    // fields passed in.
    ASSERT_TRUE(ctl::registerControlClass({u"Vantor Orphan", u"No Such System Class", -1, 12},
                                          &ctl::ControlClass<ToyLabel>::proc, &super));
    WNDCLASS wc;
    ASSERT_TRUE(GetClassInfo(nullptr, u"Vantor Orphan", &wc));
    EXPECT_EQ(super, nullptr);
    EXPECT_EQ(wc.cbWndExtra, 0);
    ASSERT_NE(wc.hbrBackground, nullptr);
    EXPECT_EQ(wc.hbrBackground->color(), GetSysColor(COLOR_WINDOW));
    // SetUp does not register this name again, so the test removes it itself.
    UnregisterClass(u"Vantor Orphan", nullptr);
}

TEST_F(ControlClassTest, RegisteringAgainReplacesTheClass)
{
    // SetUp has just registered the same name with 8 extra bytes and a window brush, so finding 0
    // and null shows that the second call took effect.
    ASSERT_TRUE((ctl::ControlClass<ToyControl>::registerClass({u"Vantor Toy", nullptr, -1, 0})));
    WNDCLASS wc;
    ASSERT_TRUE(GetClassInfo(nullptr, u"Vantor Toy", &wc));
    EXPECT_EQ(wc.cbWndExtra, 0);
    EXPECT_EQ(wc.hbrBackground, nullptr);
}

TEST_F(ControlClassTest, BootstrapMakesTheObjectAdjustsStylesAndTheObjectGoesWithTheWindow)
{
    uitest::ParentSpy parent;
    const int before = g_alive;
    HWND toy = CreateWindowEx(0, u"Vantor Toy", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 60, 30,
                              parent, idAsMenu(77), nullptr, nullptr);
    ASSERT_NE(toy, nullptr);
    EXPECT_EQ(g_alive, before + 1);
    // The object saw the creation: the style changes of the bootstrap, then WM_NCCREATE and WM_CREATE.
    const auto nccreate = std::find(g_seen.begin(), g_seen.end(), WM_NCCREATE);
    // Reaching the end would mean the message never came, and the searches below start from this
    // position.
    ASSERT_NE(nccreate, g_seen.end());
    // Searching from WM_NCCREATE onwards checks the order too: a WM_CREATE seen only earlier would
    // not count.
    EXPECT_NE(std::find(nccreate, g_seen.end(), WM_CREATE), g_seen.end());
    for (auto it = g_seen.begin(); it != nccreate; ++it)
        EXPECT_TRUE(*it == WM_STYLECHANGING || *it == WM_STYLECHANGED) << *it;
    EXPECT_NE(dynamic_cast<ToyControl*>(windowObject(toy)), nullptr);
    EXPECT_FALSE(GetWindowLong(toy, GWL_STYLE) & WS_TABSTOP);
    EXPECT_TRUE(GetWindowLong(toy, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    RECT client;
    GetClientRect(toy, &client);
    // 60 - 2 * 2 = 56 wide and 30 - 2 * 2 = 26 high.
    EXPECT_EQ(client, (RECT{0, 0, 56, 26})); // the client edge took its two pixels a side

    SendMessage(toy, WM_USER + 7);
    // The report carries the child's id, 77, given at creation through the menu argument.
    EXPECT_EQ(parent.reports(), (std::vector<uitest::Report>{uitest::notify(77, CTLN_CHANGED)}));

    DestroyWindow(toy);
    // The object must stay attached until the very last message, and only then is it freed, as the
    // count below confirms.
    EXPECT_EQ(g_seen.back(), WM_NCDESTROY);
    EXPECT_EQ(g_alive, before);
}

TEST_F(ControlClassTest, SystemBasedControlForwardsWhatItLeavesToTheSystemClass)
{
    uitest::ParentSpy parent;
    HWND label = CreateWindowEx(0, u"VANTOR TOYLABEL", u"病棟", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, parent,
                                idAsMenu(5), nullptr, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(SendMessage(label, WM_USER + 1), 42);
    EXPECT_EQ(windowText(label), QStringLiteral("病棟")); // the static kept the text
    EXPECT_TRUE(GetWindowLong(label, GWL_STYLE) & SS_NOPREFIX);
    SetWindowText(label, u"勤務");
    EXPECT_EQ(windowText(label), QStringLiteral("勤務"));
    DestroyWindow(label);
}

// The constructor does not touch g_alive, so a test must add one by hand for each popup it makes
// to balance the destructor.
class ToyPopup : public WindowObject
{
  public:
    explicit ToyPopup(bool* created) : created_(created) {}
    ~ToyPopup() override { --g_alive; }

  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_CREATE)
            *created_ = true;
        return defaultProc(msg, wParam, lParam);
    }

  private:
    // Points at the test's own flag, which must outlive the popup.
    bool* created_;
};

TEST_F(ControlClassTest, PopupObjectServesItsWindowFromCreationAndIsFreedWhenCreationFails)
{
    WNDCLASS wc;
    wc.lpfnWndProc = ctl::popupProc;
    wc.lpszClassName = u"Vantor ToyPopup";
    ASSERT_TRUE(RegisterClass(&wc));
    bool created = false;
    const int before = g_alive;
    ++g_alive;
    HWND popup = ctl::createPopup(std::make_unique<ToyPopup>(&created), WS_EX_TOOLWINDOW, u"Vantor ToyPopup",
                                  QStringLiteral("吹き出し"), WS_POPUP, 0, 0, 20, 20, nullptr);
    ASSERT_NE(popup, nullptr);
    // Set from WM_CREATE, so the object was already attached while the window was still being
    // created.
    EXPECT_TRUE(created);
    EXPECT_EQ(windowText(popup), QStringLiteral("吹き出し"));
    DestroyWindow(popup);
    EXPECT_EQ(g_alive, before);

    // Counted again for the second object. If the failed call leaked it, the count would stay at
    // before + 1.
    ++g_alive;
    EXPECT_EQ(ctl::createPopup(std::make_unique<ToyPopup>(&created), 0, u"No Such Popup", QString(), WS_POPUP,
                               0, 0, 20, 20, nullptr),
              nullptr);
    EXPECT_EQ(g_alive, before); // the object did not outlive the failure
    UnregisterClass(u"Vantor ToyPopup", nullptr);
}

TEST(ControlRegistry, StartUpRegistersEveryListedClassInTheTablesOrderAndRemembersTheService)
{
    // The registrars in the order start-up calls them; those built so far must keep it.
    const std::vector<std::string> order = {
        "RegisterColorClasses",      "RegisterDateEditClass",      "RegisterInfoClasses",
        "RegisterGridClass",         "RegisterGroupTreeClass",     "RegisterDutyListClass",
        "RegisterGroupComboClass",   "RegisterWeekBoxClass",       "RegisterLevelClass",
        "RegisterGroupListClasses",  "RegisterCalendarCheckClass", "RegisterHighIconClass",
        "RegisterConditionNameClass"};
    // First position in the order still allowed. After RegisterGridClass at index 3 it becomes 4,
    // so a later entry may skip names but cannot repeat or go back.
    std::size_t next = 0;
    for (const ctl::RegistrarEntry& entry : ctl::registrars()) {
        ASSERT_NE(entry.registrar, nullptr) << entry.name;
        const auto at = std::find(order.begin() + std::ptrdiff_t(next), order.end(), std::string(entry.name));
        ASSERT_NE(at, order.end()) << entry.name << " is out of order or unknown";
        next = std::size_t(at - order.begin()) + 1;
    }
    // Clears what earlier code may have registered, so that finding the classes below is due to
    // registerSharedControls. The result is ignored because a name may not be registered yet.
    for (const char16_t* name :
         {u"Vantor Info", u"Vantor InfoWnd", u"Vantor Level", u"Vantor HighIcon", u"Vantor ConditionName"})
        UnregisterClass(name, nullptr);
    // The registrars ask the service (the grid for its state pictures).
    vtest::FakeSchedule fake;
    CoScheduleInterface* service = &fake;
    ctl::registerSharedControls(service);
    EXPECT_EQ(ctl::controlService(), service);
    WNDCLASS wc;
    for (const char16_t* name :
         {u"Vantor Info", u"Vantor InfoWnd", u"Vantor Level", u"Vantor HighIcon", u"Vantor ConditionName"})
        EXPECT_TRUE(GetClassInfo(nullptr, name, &wc)) << QString::fromUtf16(name).toStdString();
    // Forgetting a different pointer must leave the current service in place.
    ctl::forgetControlService(reinterpret_cast<CoScheduleInterface*>(0x2000));
    EXPECT_EQ(ctl::controlService(), service);
    // Has to happen before the test ends, as the fake is a local and the remembered pointer would
    // otherwise dangle.
    ctl::forgetControlService(service);
    EXPECT_EQ(ctl::controlService(), nullptr);
}

} // namespace

} // namespace controlclasstest
