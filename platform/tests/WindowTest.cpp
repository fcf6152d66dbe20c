/*
 * Exercises the window layer through its public calls: classes, creation and destruction, objects
 * bound to windows, subclassing, stored data, posting, geometry and stacking. Many tests use the
 * class TestLog, whose procedure records messages in a shared log and lets an optional handler
 * answer them; the test then compares the recorded order with an expected list. Objects derived
 * from WindowObject are watched through a global set of counters instead. Log, counters and
 * subclass globals outlive a test, so they are cleared before the steps whose effects are counted.
 * The desktop test needs a process of its own.
 */
#include "TestWindows.h"

#include "platform/system/SysError.h"
#include "platform/windows/Input.h"
#include "platform/windows/WindowObject.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <unistd.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace windowtest {

using namespace plat;
using namespace testwin;

namespace {

class WindowTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        log().clear();
        log().handler = nullptr;
        registerLogClass(u"TestLog");
    }
    // Some handlers capture locals of the test body by reference. Those are gone by now, so the
    // handler must not stay for messages sent later.
    void TearDown() override { log().handler = nullptr; }
};

// procA and procB differ in their answer to WM_USER, which tells which one a window is bound to.
// The rest must go to DefWindowProc, since answering WM_NCCREATE with 0 would refuse the window.
LRESULT procA(HWND h, UINT m, WPARAM w, LPARAM l)
{
    return m == WM_USER ? 'A' : DefWindowProc(h, m, w, l);
}
LRESULT procB(HWND h, UINT m, WPARAM w, LPARAM l)
{
    return m == WM_USER ? 'B' : DefWindowProc(h, m, w, l);
}

} // namespace

TEST_F(WindowTest, ClassNamesCompareWithoutCaseAndReRegisteringReplaces)
{
    WNDCLASS wc;
    wc.lpfnWndProc = procA;
    wc.lpszClassName = u"Vantor ConditionName";
    ASSERT_NE(RegisterClass(&wc), 0);
    Owned a(CreateWindowEx(0, u"Vantor COnditionName", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr));
    ASSERT_TRUE(a.hwnd);
    EXPECT_EQ(SendMessage(a, WM_USER), 'A');
    // The class keeps the spelling it was registered with, not the one passed to CreateWindowEx.
    EXPECT_EQ(className(a), u"Vantor ConditionName");

    // The same structure is registered again under a name that differs in case alone, which
    // replaces procA for windows made from now on.
    wc.lpfnWndProc = procB;
    wc.lpszClassName = u"VANTOR CONDITIONNAME";
    ASSERT_NE(RegisterClass(&wc), 0);
    Owned b(CreateWindowEx(0, u"vantor conditionname", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr));
    EXPECT_EQ(SendMessage(b, WM_USER), 'B');
    EXPECT_EQ(SendMessage(a, WM_USER), 'A'); // windows made before keep their procedure

    // A further spelling removes the one entry, after which creation fails even though windows of
    // that class are still open.
    EXPECT_TRUE(UnregisterClass(u"Vantor conditionNAME", nullptr));
    SetLastError(0);
    EXPECT_EQ(CreateWindowEx(0, u"Vantor ConditionName", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                             nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(WindowTest, CreationSendsItsMessagesInOrderAndNcCreateMayRewriteTheStyle)
{
    Owned top(makeTopLevel(200, 100));
    log().handler = [](HWND h, UINT m, WPARAM, LPARAM l, LRESULT&) {
        if (m == WM_NCCREATE) {
            // As the controls' bootstrap does: add a client edge and a vertical scroll bar.
            SetWindowLongPtr(h, GWL_EXSTYLE, GetWindowLongPtr(h, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
            // Each of the two style writes sends a WM_STYLECHANGING and WM_STYLECHANGED pair while
            // WM_NCCREATE is still being handled, so both pairs stand before WM_CREATE in the
            // expected list.
            SetWindowLongPtr(h, GWL_STYLE, GetWindowLongPtr(h, GWL_STYLE) | WS_VSCROLL);
            auto* cs = reinterpret_cast<CREATESTRUCT*>(l);
            EXPECT_EQ(QString::fromUtf16(cs->lpszName), u"title");
        }
        // False lets the message go on to its normal handling; true would make the handler's
        // result the answer.
        return false;
    };
    // Drops what the making of the parent logged.
    log().clear();
    Owned w(CreateWindowEx(0, u"TestLog", u"title", WS_CHILD | WS_VISIBLE, 5, 6, 100, 50, top, idAsMenu(7),
                           nullptr, nullptr));
    ASSERT_TRUE(w.hwnd);
    const std::vector<UINT> expected = {WM_NCCREATE,     WM_STYLECHANGING, WM_STYLECHANGED, WM_STYLECHANGING,
                                        WM_STYLECHANGED, WM_CREATE,        WM_SIZE,         WM_MOVE};
    EXPECT_EQ(log().messages(w), expected);
    RECT rc;
    GetClientRect(w, &rc);
    // The client edge takes 2 pixels on each side and the scroll bar 16 in width: 100 - 4 - 16 =
    // 80 and 50 - 4 = 46. The styles added during WM_NCCREATE therefore count in the first layout.
    EXPECT_EQ(rc, (RECT{0, 0, 100 - 4 - 16, 50 - 4}));
    // WM_SIZE reports that client area, WM_MOVE the client origin in the parent.
    for (const Entry& e : log().entries) {
        if (e.hwnd == w.hwnd && e.msg == WM_SIZE) {
            EXPECT_EQ(e.lParam, MAKELPARAM(80, 46));
        }
        if (e.hwnd == w.hwnd && e.msg == WM_MOVE) {
            // The window lies at 5, 6 in the parent and its edge is 2 pixels wide, so the client
            // area starts at 7, 8.
            EXPECT_EQ(e.lParam, MAKELPARAM(7, 8));
        }
    }
    EXPECT_EQ(windowText(w), u"title");
    EXPECT_EQ(GetDlgCtrlID(w), 7);
    EXPECT_EQ(GetParent(w), top.hwnd);
}

TEST_F(WindowTest, RefusedCreationFailsCleanly)
{
    // The message to refuse, the answer that refuses it, and the messages the window should have
    // got by the end.
    struct Case
    {
        UINT refuse;
        LRESULT answer;
        std::vector<UINT> seen;
    };
    // The refusing answers differ: FALSE for WM_NCCREATE but -1 for WM_CREATE. A window refused at
    // WM_NCCREATE gets no WM_DESTROY, while one refused at WM_CREATE goes through both destruction
    // messages.
    const Case cases[] = {
        {WM_NCCREATE, FALSE, {WM_NCCREATE, WM_NCDESTROY}},
        {WM_CREATE, -1, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
    };
    for (const Case& c : cases) {
        log().clear();
        HWND seen = nullptr;
        log().handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
            // CreateWindowEx returns null here, so the handler is the one place where the test can
            // learn the handle.
            seen = h;
            if (m != c.refuse)
                return false;
            r = c.answer;
            return true;
        };
        EXPECT_EQ(CreateWindowEx(0, u"TestLog", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr),
                  nullptr);
        EXPECT_EQ(log().messages(seen), c.seen) << c.refuse;
        EXPECT_FALSE(IsWindow(seen));
    }
}

TEST_F(WindowTest, DestructionOrderParentChildrenAndNcDestroyLast)
{
    Owned top(makeTopLevel(100, 100));
    HWND a = makeChild(top, 1, 0, 0, 10, 10);
    HWND b = makeChild(top, 2, 10, 0, 10, 10);
    HWND a1 = makeChild(a, 3, 0, 0, 5, 5);
    log().clear();
    ASSERT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> order;
    // Other messages may be sent during destruction; the test fixes the order of these two alone.
    for (const Entry& e : log().entries)
        if (e.msg == WM_DESTROY || e.msg == WM_NCDESTROY)
            order.emplace_back(e.hwnd, e.msg);
    // WM_DESTROY is sent on the way down and WM_NCDESTROY on the way back up. The subtree of a,
    // with a1 inside it, is finished before b starts, and the parent's WM_NCDESTROY closes the
    // list.
    const std::vector<std::pair<HWND, UINT>> expected = {
        {top.hwnd, WM_DESTROY}, {a, WM_DESTROY}, {a1, WM_DESTROY},  {a1, WM_NCDESTROY},
        {a, WM_NCDESTROY},      {b, WM_DESTROY}, {b, WM_NCDESTROY}, {top.hwnd, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(a1));
    EXPECT_EQ(SendMessage(a, WM_USER), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

namespace {

// What TestControl objects report about themselves. Reset it only while no such object exists, or
// the count in alive would drop below zero when the old one is deleted.
struct Counters
{
    int alive = 0;
    std::vector<UINT> seen;
    bool ncDestroySeenAlive = false;
};
Counters counters;

class TestControl : public WindowObject
{
  public:
    TestControl() { ++counters.alive; }
    ~TestControl() override { --counters.alive; }

  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        counters.seen.push_back(msg);
        if (msg == WM_NCCREATE)
            SetWindowLongPtr(hwnd(), GWL_EXSTYLE, GetWindowLongPtr(hwnd(), GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
        // True if the object still exists while it handles its last message. Comparing with 1
        // assumes a single TestControl at a time.
        if (msg == WM_NCDESTROY)
            counters.ncDestroySeenAlive = counters.alive == 1;
        if (msg == WM_USER)
            return 42;
        if (msg == WM_USER + 1) // asks the parent, which asks back
            return notifyParent(hwnd(), 77);
        if (msg == WM_USER + 2) { // destroys its own window, then goes on using itself
            // WM_NCDESTROY arrives in a nested call before this returns. The object must not be
            // deleted there, because the next line still reads a member; deletion has to wait
            // until the outer message is done.
            DestroyWindow(hwnd());
            return counters.alive + marker_;
        }
        return defaultProc(msg, wParam, lParam);
    }

  private:
    // Added to alive in the answer to WM_USER + 2, so one number shows both that the object is
    // counted and that its member is intact.
    int marker_ = 100;
};

} // namespace

TEST_F(WindowTest, ObjectHookMakesTheObjectOnTheFirstMessageAndDeletesItAfterTheLast)
{
    WNDCLASS wc;
    // bootstrapProc serves the first message: it makes the object and hands the window to
    // objectWindowProc, as the check of GWLP_WNDPROC below shows.
    wc.lpfnWndProc = bootstrapProc<TestControl>;
    wc.lpszClassName = u"Test Control";
    RegisterClass(&wc);
    counters = {};
    Owned top(makeTopLevel(100, 100));
    HWND c = CreateWindowEx(0, u"test control", nullptr, WS_CHILD, 0, 0, 50, 50, top, idAsMenu(9), nullptr,
                            nullptr);
    ASSERT_TRUE(c);
    EXPECT_EQ(counters.alive, 1);
    ASSERT_FALSE(counters.seen.empty());
    // The object itself handles WM_NCCREATE, the message that caused it to be made, and can still
    // change the window's style there.
    EXPECT_EQ(counters.seen.front(), WM_NCCREATE);
    EXPECT_EQ(GetWindowLongPtr(c, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(c, GWLP_WNDPROC)), objectWindowProc);
    EXPECT_EQ(SendMessage(c, WM_USER), 42);
    EXPECT_NE(windowObject(c), nullptr);
    DestroyWindow(c);
    EXPECT_EQ(counters.seen.back(), WM_NCDESTROY);
    EXPECT_TRUE(counters.ncDestroySeenAlive);
    // The object is gone by the time DestroyWindow returns, as no outer message to this window is
    // running.
    EXPECT_EQ(counters.alive, 0);
}

TEST_F(WindowTest, AnObjectDestroyingItsWindowLivesUntilTheMessageReturns)
{
    WNDCLASS wc;
    wc.lpfnWndProc = bootstrapProc<TestControl>;
    wc.lpszClassName = u"Test Control";
    RegisterClass(&wc);
    counters = {};
    Owned top(makeTopLevel(100, 100));
    HWND c =
        CreateWindowEx(0, u"Test Control", nullptr, WS_CHILD, 0, 0, 5, 5, top, idAsMenu(1), nullptr, nullptr);
    // One living object plus the marker of 100 gives 101. A count of 100 would mean that the
    // object was deleted inside DestroyWindow.
    EXPECT_EQ(SendMessage(c, WM_USER + 2), 101); // still alive, member intact
    EXPECT_FALSE(IsWindow(c));
    EXPECT_EQ(counters.alive, 0);
}

TEST_F(WindowTest, ParentMaySendBackToTheControlFromInsideANotification)
{
    WNDCLASS wc;
    wc.lpfnWndProc = bootstrapProc<TestControl>;
    wc.lpszClassName = u"Test Control";
    RegisterClass(&wc);
    Owned top(makeTopLevel(100, 100));
    HWND c = CreateWindowEx(0, u"Test Control", nullptr, WS_CHILD, 0, 0, 50, 50, top, idAsMenu(31), nullptr,
                            nullptr);
    NMHDR got;
    WPARAM gotId = 0;
    LRESULT inner = 0;
    // WM_USER + 1 makes the control notify its parent, this handler sends WM_USER back to the
    // control and gets 42, and its own answer of 5 travels back through notifyParent to the first
    // caller.
    log().handler = [&](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT& r) {
        if (h != top.hwnd || m != WM_NOTIFY)
            return false;
        gotId = w;
        // Copied by value, as the header is the sender's and need not outlive the call.
        got = *reinterpret_cast<NMHDR*>(l);
        inner = SendMessage(got.hwndFrom, WM_USER); // re-entrant
        r = 5;
        return true;
    };
    EXPECT_EQ(SendMessage(c, WM_USER + 1), 5);
    EXPECT_EQ(gotId, 31u);
    EXPECT_EQ(got.hwndFrom, c);
    EXPECT_EQ(got.idFrom, 31u);
    EXPECT_EQ(got.code, 77u);
    EXPECT_EQ(inner, 42);
}

TEST_F(WindowTest, CommandsReachTheParentWithIdAndCode)
{
    Owned top(makeTopLevel(100, 100));
    HWND c = makeChild(top, 1234, 0, 0, 10, 10);
    log().clear();
    sendCommand(c, 3);
    // Without this count, the loop below would pass even if no command had arrived.
    ASSERT_EQ(log().messages(top, {WM_COMMAND}).size(), 1u);
    for (const Entry& e : log().entries)
        if (e.msg == WM_COMMAND) {
            // The id is in the low word and the code in the high word: 3 * 65536 + 1234 = 197842.
            EXPECT_EQ(e.wParam, MAKEWPARAM(1234, 3));
            EXPECT_EQ(e.lParam, reinterpret_cast<LPARAM>(c));
        }
}

namespace {

// A window procedure is a plain function and cannot capture anything, so the procedures that sub1
// and sub2 forward to are kept in globals.
WNDPROC g_prev1 = nullptr, g_prev2 = nullptr;
std::vector<char> g_chain;

LRESULT sub1(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_USER)
        g_chain.push_back('1');
    return CallWindowProc(g_prev1, h, m, w, l);
}

LRESULT sub2(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_USER) {
        g_chain.push_back('2');
        // Adding 1 on the way back shows that an outer procedure can change the result of the
        // inner ones.
        return CallWindowProc(g_prev2, h, m, w, l) + 1;
    }
    return CallWindowProc(g_prev2, h, m, w, l);
}

} // namespace

TEST_F(WindowTest, SubclassChainsRunNewestFirstAndCanBeUndone)
{
    Owned w(makeTopLevel(10, 10));
    log().handler = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (m != WM_USER)
            return false;
        g_chain.push_back('0');
        r = 10;
        return true;
    };
    g_chain.clear();
    // g_prev1 must keep its value until the window is gone, since sub1 stays installed to the end
    // of the test and forwards the destruction messages too.
    g_prev1 = subclassWindow(w, sub1);
    g_prev2 = subclassWindow(w, sub2);
    EXPECT_EQ(g_prev1, logProc);
    // sub2 runs first, then sub1, then the handler, which answers 10; sub2 makes it 11.
    EXPECT_EQ(SendMessage(w, WM_USER), 11);
    EXPECT_EQ(std::string(g_chain.begin(), g_chain.end()), "210");
    // g_prev2 is sub1, so putting it back takes sub2 out of the chain and returns it as the
    // procedure replaced. The next WM_USER gives a plain 10.
    EXPECT_EQ(subclassWindow(w, g_prev2), sub2);
    g_chain.clear();
    EXPECT_EQ(SendMessage(w, WM_USER), 10);
    EXPECT_EQ(std::string(g_chain.begin(), g_chain.end()), "10");
}

TEST_F(WindowTest, ExtraBytesPropertiesAndChildLookup)
{
    // Asks for 16 extra bytes per window, at offsets 0 to 15, which start out as zero.
    registerLogClass(u"TestExtra", 16);
    HWND w =
        CreateWindowEx(0, u"TestExtra", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    Owned owned(w);
    EXPECT_EQ(GetWindowLongPtr(w, 8), 0);
    // The value needs more than 32 bits, so a store cut to four bytes would be noticed.
    SetWindowLongPtr(w, 8, 0x1234567890LL);
    EXPECT_EQ(GetWindowLongPtr(w, 8), 0x1234567890LL);
    SetWindowLong(w, 0, -5);
    EXPECT_EQ(GetWindowLong(w, 0), -5);
    // A pointer does not fit into the last four bytes.
    SetLastError(0);
    // Eight bytes from offset 12 would end at 20, past the 16 there are; 8 is the last offset that
    // fits. A return of 0 could also be an old value, so the last error tells the failure, and the
    // value at 8 must be unchanged.
    EXPECT_EQ(SetWindowLongPtr(w, 12, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    EXPECT_EQ(GetWindowLongPtr(w, 8), 0x1234567890LL);

    int value = 3;
    EXPECT_TRUE(SetProp(w, u"Vantor Me", &value));
    EXPECT_EQ(GetProp(w, u"vantor me"), &value);
    // Returns the stored pointer and leaves what it points to alone, so a local variable can serve
    // as the value.
    EXPECT_EQ(RemoveProp(w, u"Vantor Me"), &value);
    EXPECT_EQ(GetProp(w, u"Vantor Me"), nullptr);

    HWND a = makeChild(w, 5, 0, 0, 1, 1);
    HWND b = makeChild(w, 6, 0, 0, 1, 1);
    // Has the same id as a but a different parent, so the two can be told apart by level and not
    // by id.
    HWND b1 = makeChild(b, 5, 0, 0, 1, 1);
    EXPECT_EQ(GetDlgItem(w, 6), b);
    EXPECT_EQ(GetDlgItem(w, 5), a); // direct children only
    std::vector<HWND> all;
    EnumChildWindows(w, [&](HWND h) {
        all.push_back(h);
        return TRUE;
    });
    EXPECT_EQ(all, (std::vector<HWND>{a, b, b1}));
    all.clear();
    EnumChildWindows(w, [&](HWND h) {
        all.push_back(h);
        // Returns false at a, the first window visited, which ends the enumeration with one entry.
        return h != a;
    });
    EXPECT_EQ(all, (std::vector<HWND>{a}));
    EXPECT_TRUE(IsChild(w, b1));
    EXPECT_EQ(GetAncestor(b1, GA_ROOT), w);
}

TEST_F(WindowTest, PostedMessagesArriveFromTheEventLoopOnlyForLiveWindows)
{
    Owned a(makeTopLevel(10, 10));
    HWND b = makeTopLevel(10, 10);
    log().clear();
    EXPECT_TRUE(PostMessage(a, WM_USER + 5, 1, 2));
    EXPECT_TRUE(PostMessage(b, WM_USER + 5, 3, 4));
    // The window dies with its message still queued. The flush below must drop that message and
    // still deliver the one for a.
    DestroyWindow(b);
    EXPECT_TRUE(log().messages(a, {WM_USER + 5}).empty());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(log().messages(a, {WM_USER + 5}).size(), 1u);
    EXPECT_TRUE(log().messages(b, {WM_USER + 5}).empty());
    EXPECT_FALSE(PostMessage(b, WM_USER, 0, 0));
}

TEST_F(WindowTest, ShowEnableMoveAndCoordinates)
{
    // The outer rectangle starts at 100, 50 and the border is one pixel wide, so the client area
    // starts at 101, 51 and measures 200 by 100.
    Owned top(CreateWindowEx(0, u"TestLog", nullptr, WS_POPUP | WS_BORDER | WS_VISIBLE, 100, 50, 202, 102,
                             nullptr, nullptr, nullptr, nullptr));
    HWND c = makeChild(top, 1, 10, 20, 30, 40, WS_CHILD);
    EXPECT_FALSE(IsWindowVisible(c));
    log().clear();
    // ShowWindow returns whether the window was visible before, hence false on success here.
    EXPECT_FALSE(ShowWindow(c, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(c));
    EXPECT_EQ(log().messages(c, {WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}),
              (std::vector<UINT>{WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
    ShowWindow(top, SW_HIDE);
    // Hiding the parent makes the child count as not visible, although the child was not hidden
    // itself.
    EXPECT_FALSE(IsWindowVisible(c));
    ShowWindow(top, SW_SHOW);

    log().clear();
    // Returns whether the window was disabled before the call: false the first time, true the
    // second.
    EXPECT_FALSE(EnableWindow(c, FALSE));
    EXPECT_FALSE(IsWindowEnabled(c));
    EXPECT_TRUE(EnableWindow(c, FALSE)); // already disabled: no second WM_ENABLE
    EXPECT_EQ(log().messages(c, {WM_ENABLE}).size(), 1u);

    RECT r;
    GetWindowRect(c, &r);
    // The client origin 101, 51 plus the child's 10, 20 gives 111, 71; its size of 30 by 40 gives
    // the far corner 141, 111.
    EXPECT_EQ(r, (RECT{111, 71, 141, 111})); // inside the one-pixel border
    POINT p{1, 2};
    ClientToScreen(c, &p);
    EXPECT_EQ(p, (POINT{112, 73}));
    ScreenToClient(top, &p);
    // The screen point 112, 73 less the parent's client origin 101, 51.
    EXPECT_EQ(p, (POINT{11, 22}));
    POINT q{0, 0};
    MapWindowPoints(c, top, &q, 1);
    EXPECT_EQ(q, (POINT{10, 20}));

    log().clear();
    MoveWindow(c, 0, 0, 60, 70, TRUE);
    GetClientRect(c, &r);
    EXPECT_EQ(r, (RECT{0, 0, 60, 70}));
    // Position and size both change here, and WM_MOVE comes first, the reverse of the order during
    // creation.
    EXPECT_EQ(log().messages(c, {WM_MOVE, WM_SIZE}), (std::vector<UINT>{WM_MOVE, WM_SIZE}));
}

namespace {

class PopupOwner : public WindowObject
{
  public:
    // Shared by the class because the window layer makes the object, leaving the test no
    // constructor call to pass the handle through. It must be set before the owner's window is
    // destroyed.
    static inline HWND popup = nullptr;
    ~PopupOwner() override
    {
        // As a control with a drop-down does: its popup goes with it.
        DestroyWindow(popup);
    }
};

} // namespace

TEST_F(WindowTest, ObjectDestructorsMayDestroyOtherWindows)
{
    WNDCLASS wc;
    wc.lpfnWndProc = bootstrapProc<PopupOwner>;
    wc.lpszClassName = u"Test PopupOwner";
    RegisterClass(&wc);
    Owned top(makeTopLevel(50, 50));
    // A bare handle and not an Owned, as the destructor of PopupOwner is what should destroy it.
    PopupOwner::popup = makeTopLevel(10, 10, WS_POPUP);
    HWND c = CreateWindowEx(0, u"Test PopupOwner", nullptr, WS_CHILD, 0, 0, 5, 5, top, idAsMenu(1), nullptr,
                            nullptr);
    log().clear();
    // Destroys c as a child, whose object's destructor then destroys an unrelated top-level window
    // while this call is still running. The window lists must bear that change in the middle of
    // the walk.
    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(c));
    EXPECT_FALSE(IsWindow(PopupOwner::popup));
    // Exactly one of each message shows that the popup was destroyed once and completely.
    EXPECT_EQ(log().messages(PopupOwner::popup), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(WindowTest, AWindowLeftOpenAtExitIsHarmless)
{
    // Deliberately not destroyed: the process must still end cleanly.
    EXPECT_TRUE(makeTopLevel(10, 10));
}

TEST(DesktopWindow, MadeAfterOtherWindowsItLiesBeneathThem)
{
    // The desktop is made on first use: only a fresh process makes it after another window.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto inFreshProcess = [] {
        HWND top = makeTopLevel(200, 100);
        ShowWindow(top, SW_SHOW);
        RECT r{};
        GetWindowRect(top, &r);
        const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        const bool before = WindowFromPoint(middle) == top;
        // The first call makes the desktop, after top. The same point is looked up before and
        // after it, to show that the newcomer did not cover the older window.
        const HWND desktop = GetDesktopWindow();
        const bool after = WindowFromPoint(middle) == top;
        // Five pixels beyond the lower right corner lies no window of this process but the
        // desktop.
        const bool outside = WindowFromPoint(POINT{r.right + 5, r.bottom + 5}) == desktop;
        // Ends the process without static destructors or exit handlers, so the exit code depends
        // on these three checks alone.
        _exit(before && after && outside ? 0 : 1);
    };
    EXPECT_EXIT(inFreshProcess(), testing::ExitedWithCode(0), "");
}

} // namespace windowtest
