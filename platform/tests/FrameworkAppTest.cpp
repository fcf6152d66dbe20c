/*
 * Checks the application object's message loop, its command line, and how it holds the other
 * windows while something modal is up. RecordingApp writes each stage into a list of events, and
 * the fixture's log handler adds the posted message to the same list through the `app` pointer, so
 * a test has to set that pointer before run(). The modal tests use the object without run() and
 * register their windows with it by hand.
 */
#include "TestWindows.h"

#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/framework/App.h"
#include "testing/UiScript.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace frameworkapptest {

using namespace plat;
using namespace testwin;

namespace {

// Records what the loop did, in order.
class RecordingApp : public App
{
  public:
    using App::App;
    std::vector<std::string> events;
    bool startOk = true;
    HWND window = nullptr;
    int idlePassesWanted = 1;

  protected:
    bool initInstance() override
    {
        events.push_back("init");
        if (!startOk)
            return false;
        window = makeTopLevel(50, 50);
        PostMessage(window, WM_APP + 1);
        return true;
    }
    int exitInstance() override
    {
        // The window is still null when the start failed. Adding 100 to the exit code shows that
        // run() returns what this method returns: quit(7) gives 107, and a failed start gives 100.
        if (window)
            DestroyWindow(window);
        events.push_back("exit");
        return exitCode() + 100;
    }
    bool onIdle(long pass) override
    {
        App::onIdle(pass);
        events.push_back("idle" + std::to_string(pass));
        // With 3 passes wanted, passes 0 and 1 ask for another and pass 2 quits.
        if (pass + 1 < idlePassesWanted)
            return true;
        quit(7);
        return false;
    }
};

} // namespace

class FrameworkAppTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        log().clear();
        log().handler = [this](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
            if (m != WM_APP + 1 || !app)
                return false;
            app->events.push_back("posted");
            r = 0;
            return true;
        };
    }
    void TearDown() override { log().handler = nullptr; }
    RecordingApp* app = nullptr;
};

TEST_F(FrameworkAppTest, LoopHandlesPostedMessagesThenIdlesAndEndsWithTheExitCode)
{
    RecordingApp a({"dorvane"});
    app = &a;
    a.idlePassesWanted = 3;
    EXPECT_EQ(App::current(), &a);
    EXPECT_EQ(a.run(), 107);
    // The message posted in initInstance is handled before the first idle pass, so idling begins
    // once the queue is empty.
    EXPECT_EQ(a.events, (std::vector<std::string>{"init", "posted", "idle0", "idle1", "idle2", "exit"}));
    EXPECT_FALSE(a.running());
}

TEST_F(FrameworkAppTest, FailedStartRunsNoLoop)
{
    RecordingApp a({"dorvane"});
    app = &a;
    a.startOk = false;
    EXPECT_EQ(a.run(), 100);
    EXPECT_EQ(a.events, (std::vector<std::string>{"init", "exit"}));
}

TEST_F(FrameworkAppTest, DestroyingTheMainWindowEndsTheLoop)
{
    struct MainApp : App
    {
        using App::App;
        bool initInstance() override
        {
            HWND w = makeTopLevel(50, 50);
            setMainWindow(w);
            addTopLevel(w);
            // Posted and not sent, so that the window is destroyed while the loop is running.
            // Nothing here calls quit(), so the loop ends by the loss of its main window alone.
            PostMessage(w, WM_CLOSE);
            return true;
        }
    } a({"dorvane"});
    EXPECT_EQ(a.run(), 0);
    EXPECT_EQ(a.mainWindow(), nullptr);
}

TEST_F(FrameworkAppTest, CommandLineArgumentsFollowTheProgramName)
{
    struct Case
    {
        QStringList given;
        QStringList arguments;
        bool started;
    };
    // The first string is the program name and does not count as an argument; an empty list is
    // allowed too.
    const std::vector<Case> cases{
        {{"dorvane"}, {}, false},
        {{"dorvane", "-R:", "12"}, {"-R:", "12"}, true},
        {{}, {}, false},
    };
    for (const Case& c : cases) {
        App a(c.given);
        EXPECT_EQ(a.commandArguments(), c.arguments) << c.given.join(' ').toStdString();
        EXPECT_EQ(a.startedWithArguments(), c.started) << c.given.join(' ').toStdString();
    }
}

TEST_F(FrameworkAppTest, ModalStateDisablesTheOtherWindowsAndEnablesOnlyThoseAtTheOutermostEnd)
{
    App a({"dorvane"});
    Owned owner(makeTopLevel(50, 50)), other(makeTopLevel(50, 50)), disabled(makeTopLevel(50, 50));
    for (HWND h : {owner.hwnd, other.hwnd, disabled.hwnd})
        a.addTopLevel(h);
    EnableWindow(disabled, FALSE);

    // The owner stays enabled here and the others are disabled. Each begin needs an end of its
    // own, and the windows come back at the last one.
    a.beginModalState(owner);
    EXPECT_TRUE(a.inModalState());
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindowEnabled(other));
    a.beginModalState(other); // a box from within the dialog
    EXPECT_FALSE(IsWindowEnabled(other));
    a.endModalState();
    EXPECT_TRUE(a.inModalState());
    EXPECT_FALSE(IsWindowEnabled(other)) << "an inner end enabled the windows";
    // A window opened meanwhile waits with the others.
    Owned late(makeTopLevel(50, 50));
    a.addTopLevel(late);
    EXPECT_FALSE(IsWindowEnabled(late));

    a.endModalState();
    EXPECT_FALSE(a.inModalState());
    EXPECT_TRUE(IsWindowEnabled(other));
    EXPECT_TRUE(IsWindowEnabled(late));
    EXPECT_FALSE(IsWindowEnabled(disabled)) << "a window disabled before stays disabled";
    a.endModalState(); // unmatched: no effect
    EXPECT_FALSE(a.inModalState());
    for (HWND h : {owner.hwnd, other.hwnd, disabled.hwnd, late.hwnd})
        a.removeTopLevel(h);
}

// Every modal loop, a message box or a dialog from a template, holds the application's other
// windows from before it shows until it ends, whoever runs it; a box asked from within it ends
// without letting them go, and a window disabled before stays so.
TEST_F(FrameworkAppTest, EveryModalDialogAndMessageBoxHoldsTheOtherWindowsUntilItEnds)
{
    static const DialogTemplate tmpl{1, WS_POPUP | WS_CAPTION, 0, 0, 0, 100, 30, u"設定", nullptr, 0, {}};
    // Returning FALSE leaves each message to the dialog's default handling, so the dialog stays up
    // until EndDialog.
    const auto proc = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; };
    struct Case
    {
        const char* what;
        std::function<void(HWND owner)> run;
    };
    const Case cases[] = {
        {"a message box", [](HWND owner) { MessageBox(owner, u"保存しますか", u"Dorvane", MB_OKCANCEL); }},
        {"a dialog", [&](HWND owner) { DialogBoxIndirectParam(nullptr, &tmpl, owner, proc, 0); }},
    };
    App a({"dorvane"});
    Owned owner(makeTopLevel(50, 50)), other(makeTopLevel(50, 50)), disabled(makeTopLevel(50, 50));
    for (HWND h : {owner.hwnd, other.hwnd, disabled.hwnd})
        a.addTopLevel(h);
    EnableWindow(disabled, FALSE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The states are noted while the dialog is up and checked after it has ended.
        bool otherHeld = false, ownerHeld = false, heldUnderBox = false;
        uitest::ModalScript script;
        script
            .then([&](HWND dialog) {
                otherHeld = !IsWindowEnabled(other) && a.inModalState();
                // Unlike a bare beginModalState(owner), a dialog or a box disables its owner too.
                ownerHeld = !IsWindowEnabled(owner);
                // This call returns when the second step has ended the box, so the line after it
                // sees the windows after the inner end but with the outer dialog still up.
                MessageBox(dialog, u"よろしいですか", u"Dorvane", MB_OKCANCEL);
                heldUnderBox = !IsWindowEnabled(other);
                EndDialog(dialog, IDOK);
            })
            .then([](HWND box) { EndDialog(box, IDOK); });
        c.run(owner);
        EXPECT_EQ(script.dialogsSeen(), 2);
        EXPECT_TRUE(otherHeld) << "another window of the application took input while it showed";
        EXPECT_TRUE(ownerHeld) << "the window it belongs to took input while it showed";
        EXPECT_TRUE(heldUnderBox) << "the end of a box asked from within it let the windows go";
        EXPECT_FALSE(a.inModalState());
        EXPECT_TRUE(IsWindowEnabled(other)) << "a window stayed disabled after it ended";
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_FALSE(IsWindowEnabled(disabled)) << "a window disabled before was enabled";
    }
    for (HWND h : {owner.hwnd, other.hwnd, disabled.hwnd})
        a.removeTopLevel(h);
}

TEST_F(FrameworkAppTest, IdleRunsOncePerQuietSpellNotOverAndOver)
{
    struct CountingApp : App
    {
        using App::App;
        int turns = 0;
        bool onIdle(long pass) override
        {
            // A quiet spell starts at pass 0, so this counts spells, not passes; returning false
            // asks for no further pass.
            turns += pass == 0;
            return false;
        }
        bool initInstance() override
        {
            QTimer::singleShot(200, [this] { quit(0); });
            return true;
        }
    } a({"dorvane"});
    a.run();
    EXPECT_GE(a.turns, 1);
    // The upper limit leaves room for a few events, such as the timer, that start a new spell; a
    // loop that kept idling for the 200 ms would go far past it.
    EXPECT_LE(a.turns, 3) << "the loop kept idling while nothing happened";
}

} // namespace frameworkapptest
