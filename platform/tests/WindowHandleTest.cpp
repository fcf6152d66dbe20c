// Handles of destroyed windows: whatever windows are made later, and wherever the allocator puts
// them, a kept handle names none of them, and every call taking it fails as for a window gone.
#include "TestWindows.h"

#include "platform/graphics/Paint.h"
#include "platform/system/SysError.h"
#include "platform/windows/Input.h"
#include "platform/windows/Timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <set>

// A namespace of its own: the test files of an area compile together as one unit.
namespace windowhandletest {

using namespace plat;
using namespace testwin;

namespace {

// The SendMessage and PostMessage rows send this number to the stale handle, and
// expectNoProbeArrived searches the log for it. A window that logs it for another reason would
// fail the test.
constexpr UINT kProbe = WM_USER + 77;

// Keeps the windows made after the death of the tested one, so that they hold their places while
// the stale handle is tried and can be compared with it.
struct Later
{
    std::vector<std::unique_ptr<Owned>> windows;
    // Windows enough to take the freed window's memory many times over.
    void make(int count, HWND parent = nullptr)
    {
        for (int i = 0; i < count; ++i) {
            HWND h = parent ? makeChild(parent, 1, 0, 0, 5, 5) : makeTopLevel(5, 5, WS_POPUP);
            // A failed assertion returns from make() alone, not from the test. That is why both
            // callers test HasFailure() right after it, before they touch windows.back().
            ASSERT_TRUE(h);
            // Each window carries its own handle as the property. A stale GetProp that reached a
            // later window would return non-null, and a stale SetProp or RemoveProp that did so
            // would lose the value the row compares with the live handle.
            SetProp(h, u"Vantor Later", h);
            windows.push_back(std::make_unique<Owned>(h));
        }
    }
};

// One call to try with a dead handle. The text in what also becomes the test name, and an error of
// 0 means the last error is not checked.
struct StaleCase
{
    const char* what;
    // Calls with the stale handle; true when the answer is a gone window's.
    std::function<bool(HWND stale, HWND live)> refused;
    DWORD error = 0; // the last error it leaves, when it sets one
};

// GoogleTest finds this by argument-dependent lookup and prints the call's name instead of the
// bytes of the struct.
void PrintTo(const StaleCase& c, std::ostream* os)
{
    *os << c.what;
}

bool errorIs(DWORD e)
{
    return GetLastError() == e;
}

// Each row runs against a dead top-level window and against a dead child. Its second argument is
// the last of the 300 windows made since, which rows that write use to show that the write did not
// land there.
const StaleCase kStaleCases[] = {
    {"IsWindow", [](HWND s, HWND) { return !IsWindow(s); }},
    {"SendMessage", [](HWND s, HWND) { return SendMessage(s, kProbe, 1, 2) == 0; },
     ERROR_INVALID_WINDOW_HANDLE},
    {"PostMessage", [](HWND s, HWND) { return !PostMessage(s, kProbe, 3, 4); }, ERROR_INVALID_WINDOW_HANDLE},
    {"DestroyWindow", [](HWND s, HWND) { return !DestroyWindow(s); }, ERROR_INVALID_WINDOW_HANDLE},
    {"GetWindowLongPtr", [](HWND s, HWND) { return GetWindowLongPtr(s, GWLP_USERDATA) == 0; },
     ERROR_INVALID_WINDOW_HANDLE},
    {"SetWindowLongPtr",
     [](HWND s, HWND l) {
         // A return of 0 proves little, as it would also be the old value of an untouched window.
         // The live window's user data and the last error settle it, so the read that follows must
         // leave the last error as the failed write set it.
         return SetWindowLongPtr(s, GWLP_USERDATA, 5) == 0 && GetWindowLongPtr(l, GWLP_USERDATA) == 0;
     },
     ERROR_INVALID_WINDOW_HANDLE},
    {"GetProp", [](HWND s, HWND) { return GetProp(s, u"Vantor Later") == nullptr; }},
    {"SetProp",
     [](HWND s, HWND l) {
         return !SetProp(s, u"Vantor Later", nullptr) && GetProp(l, u"Vantor Later") == l;
     }},
    {"RemoveProp",
     [](HWND s, HWND l) { return !RemoveProp(s, u"Vantor Later") && GetProp(l, u"Vantor Later") == l; }},
    {"SetWindowText", [](HWND s, HWND) { return !SetWindowText(s, u"x"); }},
    {"windowText", [](HWND s, HWND) { return windowText(s).isEmpty(); }},
    {"GetClassName",
     [](HWND s, HWND) {
         char16_t buf[32] = {};
         return GetClassName(s, buf, 32) == 0;
     }},
    {"GetParent", [](HWND s, HWND) { return GetParent(s) == nullptr; }},
    {"GetAncestor", [](HWND s, HWND) { return GetAncestor(s, GA_ROOT) == nullptr; }},
    {"GetWindow", [](HWND s, HWND) { return GetWindow(s, GW_CHILD) == nullptr; }},
    {"IsChild of it", [](HWND s, HWND l) { return !IsChild(s, l); }},
    {"GetDlgCtrlID", [](HWND s, HWND) { return GetDlgCtrlID(s) == 0; }},
    {"ShowWindow", [](HWND s, HWND) { return !ShowWindow(s, SW_SHOW) && !IsWindowVisible(s); }},
    {"EnableWindow", [](HWND s, HWND) { return !EnableWindow(s, FALSE) && !IsWindowEnabled(s); }},
    {"SetWindowPos", [](HWND s, HWND) { return !SetWindowPos(s, nullptr, 1, 1, 9, 9, SWP_NOZORDER); },
     ERROR_INVALID_WINDOW_HANDLE},
    {"GetWindowRect",
     [](HWND s, HWND) {
         RECT r{};
         return !GetWindowRect(s, &r);
     }},
    {"InvalidateRect", [](HWND s, HWND) { return !InvalidateRect(s, nullptr, TRUE); }},
    {"GetDC", [](HWND s, HWND) { return GetDC(s) == nullptr; }},
    {"SetFocus", [](HWND s, HWND) { return SetFocus(s) == nullptr && GetFocus() != s; }},
    {"SetCapture", [](HWND s, HWND) { return SetCapture(s) == nullptr && GetCapture() != s; }},
    {"SetTimer", [](HWND s, HWND) { return SetTimer(s, 1, 10) == 0; }},
    {"CreateWindowEx as parent",
     [](HWND s, HWND) {
         // SetUp has registered TestLog, so the class is found and the expected error can come
         // from the dead parent.
         return CreateWindowEx(0, u"TestLog", nullptr, WS_CHILD, 0, 0, 1, 1, s, nullptr, nullptr, nullptr) ==
                nullptr;
     },
     ERROR_INVALID_WINDOW_HANDLE},
};

class WindowHandleTest : public ::testing::TestWithParam<StaleCase>
{
  protected:
    void SetUp() override
    {
        log().clear();
        // The log is reached through a function and outlives a test, so entries and handler are
        // reset before the first window is made.
        log().handler = nullptr;
        registerLogClass(u"TestLog");
    }
    void TearDown() override { log().handler = nullptr; }

    // Nothing sent or posted to the stale handle reached a window.
    void expectNoProbeArrived()
    {
        // A posted message waits in Qt's queue. Without this flush, a post wrongly accepted for a
        // later window would not be in the log yet and the loop would miss it.
        QCoreApplication::sendPostedEvents();
        for (const Entry& e : log().entries)
            EXPECT_NE(e.msg, kProbe) << "a later window got what was meant for the gone one";
    }
};

TEST_P(WindowHandleTest, ATopLevelWindowsHandleAfterItsDeathNamesNoLaterWindow)
{
    HWND stale = makeTopLevel(5, 5, WS_POPUP);
    ASSERT_TRUE(stale);
    ASSERT_TRUE(DestroyWindow(stale));
    Later later;
    later.make(300);
    ASSERT_FALSE(HasFailure());
    HWND live = later.windows.back()->hwnd;
    // Making 300 windows fills the log, and may touch the last error too. Both are reset so that
    // what is read below comes from the row's own call.
    log().clear();
    SetLastError(0);
    EXPECT_TRUE(GetParam().refused(stale, live));
    if (GetParam().error) {
        EXPECT_TRUE(errorIs(GetParam().error)) << GetLastError();
    }
    expectNoProbeArrived();
    // The row looks at one live window, but the freed place could have gone to another of the 300,
    // so the handles are compared one by one.
    for (const auto& w : later.windows)
        ASSERT_NE(w->hwnd, stale);
}

// The same check with the dead window and its successors under one parent, so that a lookup
// through the parent's children is covered too.
TEST_P(WindowHandleTest, AChildsHandleAfterItsDeathNamesNoLaterChild)
{
    Owned top(makeTopLevel(50, 50, WS_POPUP));
    HWND stale = makeChild(top, 1, 0, 0, 5, 5);
    ASSERT_TRUE(stale);
    ASSERT_TRUE(DestroyWindow(stale));
    Later later;
    later.make(300, top);
    ASSERT_FALSE(HasFailure());
    HWND live = later.windows.back()->hwnd;
    log().clear();
    SetLastError(0);
    EXPECT_TRUE(GetParam().refused(stale, live));
    if (GetParam().error) {
        EXPECT_TRUE(errorIs(GetParam().error)) << GetLastError();
    }
    expectNoProbeArrived();
}

// GoogleTest takes only letters, digits and underscores in these names, so "IsChild of it" becomes
// "IsChild_of_it". Rows must still differ after that change, as duplicate names are refused.
INSTANTIATE_TEST_SUITE_P(Calls, WindowHandleTest, ::testing::ValuesIn(kStaleCases), [](const auto& info) {
    std::string name = info.param.what;
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

TEST(WindowHandles, NoHandleComesBackWhileWindowsComeAndGo)
{
    registerLogClass(u"TestLog");
    std::set<HWND> seen;
    std::vector<HWND> gone;
    // Each window dies before the next is made, so an allocator would hand out its memory again.
    for (int i = 0; i < 2000; ++i) {
        HWND h = makeTopLevel(5, 5, WS_POPUP);
        ASSERT_TRUE(h);
        // insert() reports false in second when the handle is already in the set, so a repeat is
        // caught at the window where it happens.
        ASSERT_TRUE(seen.insert(h).second) << "handle given twice, at window " << i;
        ASSERT_TRUE(DestroyWindow(h));
        gone.push_back(h);
    }
    Owned last(makeTopLevel(5, 5, WS_POPUP));
    EXPECT_EQ(seen.count(last), 0u);
    // Asked while the last window is alive, so a dead handle that had come to mean it would show
    // up here.
    for (HWND h : gone)
        ASSERT_FALSE(IsWindow(h));
}

} // namespace

} // namespace windowhandletest
