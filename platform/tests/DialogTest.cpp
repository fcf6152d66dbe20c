/*
 * Creates dialogs from templates, most of them out of a separately loaded module, and checks their
 * resources, fonts, focus, keyboard handling, results and owners. In most modal tests the fixture
 * opens the dialog over a fresh owner, a scripted step acts while the modal call is running, and
 * the dialog procedure logs what it gets and ends the dialog with the id of the pressed button.
 * That id comes back as the result of the call. The procedure's log, the log of the test window
 * class and the list of beeps are shared by the tests, so SetUp resets them before each one.
 */
#include "TestWindows.h"

#include "platform/system/Beep.h"
#include "platform/controls/Button.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/ModalOwner.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"
#include "platform/system/Resources.h"
#include "platform/system/SysError.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <dlfcn.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace dialogtest {

using namespace plat;
using namespace testwin;

namespace {

// Loads the module on the first call and returns the same handle from then on. The check inside is
// an EXPECT because an ASSERT cannot return from a lambda that yields a value; SetUp asserts the
// handle instead.
HINSTANCE testModule()
{
    static HINSTANCE m = [] {
        const QByteArray path =
            (QCoreApplication::applicationDirPath() + "/libplatform_test_module.so").toLocal8Bit();
        // RTLD_NODELETE keeps the library mapped for the rest of the process, so the handle and
        // the resources stay valid.
        void* h = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        EXPECT_TRUE(h) << dlerror();
        return GetModuleHandle(u"libplatform_test_module.so");
    }();
    return m;
}

// The dialog procedure of the tests: logs what it gets, ends on the buttons.
struct ProcLog
{
    // In order of arrival, including what comes before WM_INITDIALOG.
    std::vector<UINT> messages;
    std::vector<int> commands;
    std::vector<int> helpIds;
    // The control that WM_INITDIALOG names as about to receive the focus.
    HWND focusAtInit = nullptr;
    // When false, commands are logged but leave the dialog open, and the step has to end it.
    bool endOnCommands = true;
};
// At namespace scope because the dialog procedure is a plain function and is given no pointer to
// the fixture.
ProcLog procLog;

INT_PTR settingsProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    procLog.messages.push_back(msg);
    switch (msg) {
    case WM_INITDIALOG:
        procLog.focusAtInit = reinterpret_cast<HWND>(wParam);
        return TRUE;
    case WM_COMMAND:
        procLog.commands.push_back(LOWORD(wParam));
        // Button 1005 ends the dialog too, which gives the tests a result that is neither OK nor
        // Cancel.
        if (procLog.endOnCommands &&
            (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == 1005))
            EndDialog(dlg, LOWORD(wParam));
        return TRUE;
    case WM_HELP:
        // For F1 this is the id of the control that had the focus.
        procLog.helpIds.push_back(reinterpret_cast<HELPINFO*>(lParam)->iCtrlId);
        return TRUE;
    default:
        return FALSE;
    }
}

class DialogTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(testModule());
        log().clear();
        // A handler left by an earlier test could refer to locals that no longer exist.
        log().handler = nullptr;
        // Template 100 has a control of this class, and a dialog with an unknown control class is
        // not created.
        registerLogClass(u"TestLog");
        procLog = ProcLog{};
        clearBeeps();
        SetFocus(nullptr);
        SetActiveWindow(nullptr);
    }

    // Runs the settings dialog over a fresh owner with one scripted step.
    INT_PTR run(uitest::Step step)
    {
        // Kept in the fixture so that a test can still examine the owner after the dialog has
        // closed. A further call to run replaces it.
        owner = std::make_unique<Owned>(makeTopLevel(300, 200));
        SetActiveWindow(*owner);
        uitest::ModalScript script;
        // The step has to be queued first, since DialogBoxParam does not return until the dialog
        // has ended.
        script.then(std::move(step));
        return DialogBoxParam(testModule(), MAKEINTRESOURCE(100), *owner, settingsProc, 0);
    }
    std::unique_ptr<Owned> owner;
};

HWND item(HWND dlg, int id)
{
    return GetDlgItem(dlg, id);
}

} // namespace

TEST_F(DialogTest, ModulesKeepTheirOwnResources)
{
    HINSTANCE m = testModule();
    EXPECT_NE(m, GetModuleHandle(nullptr));
    EXPECT_EQ(loadString(m, 101), u"設定が変更されました");
    // The same id finds nothing in the main program: ids are looked up per module.
    EXPECT_TRUE(loadString(GetModuleHandle(nullptr), 101).isEmpty());
    char16_t buf[4];
    EXPECT_EQ(LoadString(m, 101, buf, 4), 3); // cut to the buffer, terminated
    EXPECT_EQ(QString::fromUtf16(buf), u"設定が");
    EXPECT_EQ(LoadString(m, 999, buf, 4), 0);

    HBITMAP b = LoadBitmap(m, MAKEINTRESOURCE(200));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->width(), 4);
    EXPECT_EQ(b->pixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(b->pixel(3, 2), RGB(0, 0, 255));
    // Loading the same bitmap again returns the same handle, not a second copy.
    EXPECT_EQ(LoadBitmap(m, MAKEINTRESOURCE(200)), b);
    // Cleared so that the error checked below can only come from the failed load.
    SetLastError(0);
    EXPECT_FALSE(LoadBitmap(m, MAKEINTRESOURCE(201)));
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    ASSERT_TRUE(LoadIcon(m, MAKEINTRESOURCE(300)));
    EXPECT_EQ(LoadIcon(m, MAKEINTRESOURCE(300))->size().cx, 4);
    EXPECT_TRUE(LoadIcon(nullptr, MAKEINTRESOURCE(IDI_EXCLAMATION)));
    EXPECT_FALSE(findDialogTemplate(GetModuleHandle(nullptr), MAKEINTRESOURCE(100)));
}

TEST_F(DialogTest, ModuleTemplateMakesItsControlsByClassNameWithTheFontBeforeInit)
{
    HWND seen = nullptr;
    // The checks run inside the step because the dialog and its controls exist only while the
    // modal call is running.
    const INT_PTR r = run([&](HWND dlg) {
        seen = dlg;
        EXPECT_EQ(className(dlg), u"#32770");
        EXPECT_EQ(className(item(dlg, 1002)), u"Button");
        EXPECT_EQ(className(item(dlg, 1000)), u"Static");
        EXPECT_EQ(className(item(dlg, 1001)), u"TestLog");
        EXPECT_EQ(windowText(dlg), u"設定");
        // Every control got the dialog's font before the dialog initialised.
        const auto font = SendMessage(dlg, WM_GETFONT);
        ASSERT_TRUE(font);
        EXPECT_EQ(SendMessage(item(dlg, 1002), WM_GETFONT), font);
        // Exactly one WM_SETFONT: the control is given its font once, not again at initialisation.
        ASSERT_EQ(log().messages(item(dlg, 1001), {WM_SETFONT}).size(), 1u);
        // The first message the procedure ever saw was the font, so WM_INITDIALOG, looked for
        // next, came later.
        EXPECT_EQ(procLog.messages.front(), WM_SETFONT);
        EXPECT_NE(std::find(procLog.messages.begin(), procLog.messages.end(), WM_INITDIALOG),
                  procLog.messages.end());
        // Dialog units follow the font: the OK button is 50 x 14 of them.
        RECT unit{0, 0, 50, 14};
        MapDialogRect(dlg, &unit);
        RECT ok;
        GetWindowRect(item(dlg, IDOK), &ok);
        EXPECT_EQ(rectWidth(ok), unit.right);
        EXPECT_EQ(rectHeight(ok), unit.bottom);
        // Modal: the owner is disabled, the dialog active, the focus on the first tab stop.
        EXPECT_FALSE(IsWindowEnabled(*owner));
        EXPECT_EQ(GetActiveWindow(), dlg);
        EXPECT_EQ(procLog.focusAtInit, item(dlg, 1001));
        EXPECT_EQ(GetFocus(), item(dlg, 1001));
        // The focused control is not a button, so Enter presses the default one, OK, and ends the
        // dialog.
        uitest::pressKey(VK_RETURN);
    });
    EXPECT_EQ(r, IDOK);
    // Ending a modal dialog destroys its window, enables the owner again and makes it active.
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_TRUE(IsWindowEnabled(*owner));
    EXPECT_EQ(GetActiveWindow(), owner->hwnd);
}

TEST_F(DialogTest, TabShiftTabAndTheDefaultButtonFollowTheFocus)
{
    run([&](HWND dlg) {
        // Starts from 1001 and comes back to it after 1005, so the order wraps round. Tab goes
        // from radio button 1003 straight to OK; its neighbour 1004 is not a stop on the way.
        const std::vector<int> forward{1002, 1003, IDOK, IDCANCEL, 1005, 1001};
        for (int id : forward) {
            uitest::pressKey(VK_TAB);
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
        }
        uitest::withKey(VK_SHIFT, [] { uitest::pressKey(VK_TAB); });
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1005);
        // A focused push button shows as the default; the dialog's default shows again on leaving.
        EXPECT_EQ(GetWindowLong(item(dlg, 1005), GWL_STYLE) & BS_TYPEMASK, LONG(BS_DEFPUSHBUTTON));
        EXPECT_EQ(GetWindowLong(item(dlg, IDOK), GWL_STYLE) & BS_TYPEMASK, LONG(BS_PUSHBUTTON));
        // With TRUE as the last argument, the first is the window to focus. With FALSE it is a
        // direction, and any nonzero value means the previous tab stop.
        SendMessage(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(dlg, 1002)), TRUE);
        EXPECT_EQ(GetFocus(), item(dlg, 1002));
        EXPECT_EQ(GetWindowLong(item(dlg, IDOK), GWL_STYLE) & BS_TYPEMASK, LONG(BS_DEFPUSHBUTTON));
        EXPECT_EQ(GetWindowLong(item(dlg, 1005), GWL_STYLE) & BS_TYPEMASK, LONG(BS_PUSHBUTTON));
        SendMessage(dlg, WM_NEXTDLGCTL, 1, FALSE); // previous
        EXPECT_EQ(GetFocus(), item(dlg, 1001));
        // Enter on a focused push button presses that one.
        SendMessage(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(dlg, IDCANCEL)), TRUE);
        uitest::pressKey(VK_RETURN);
    });
    // One command in the whole run: moving the focus about pressed nothing.
    EXPECT_EQ(procLog.commands, (std::vector<int>{IDCANCEL}));
}

TEST_F(DialogTest, EnterEscAndSetDefIdEndTheDialogWithTheRightButton)
{
    struct Case
    {
        UINT key;
        int defId; // 0: leave the template's
        INT_PTR expected;
    };
    // The third case shows that DM_SETDEFID redirects Enter: the focus is on 1001, which is no
    // button, so the new default 1005 is pressed.
    for (const Case c :
         {Case{VK_RETURN, 0, IDOK}, Case{VK_ESCAPE, 0, IDCANCEL}, Case{VK_RETURN, 1005, 1005}}) {
        const INT_PTR r = run([&](HWND dlg) {
            if (c.defId) {
                SendMessage(dlg, DM_SETDEFID, WPARAM(c.defId));
                // The reply carries the id in its low word and a flag in its high word, hence
                // LOWORD.
                EXPECT_EQ(LOWORD(std::uintptr_t(SendMessage(dlg, DM_GETDEFID))), c.defId);
                EXPECT_EQ(GetWindowLong(item(dlg, c.defId), GWL_STYLE) & BS_TYPEMASK, LONG(BS_DEFPUSHBUTTON));
            }
            uitest::pressKey(c.key);
        });
        EXPECT_EQ(r, c.expected);
    }
    // The characters of Enter and Esc never reach the control.
    EXPECT_TRUE(log().messages(nullptr, {}).empty());
    // SetUp cleared the log once, so this looks at the entries of all three runs.
    for (const Entry& e : log().entries)
        EXPECT_NE(e.msg, WM_CHAR);
}

TEST_F(DialogTest, DisabledDefaultButtonBeepsInsteadOfEnding)
{
    const INT_PTR r = run([&](HWND dlg) {
        // Enter still aims at the default button, but a disabled one cannot be pressed: one beep,
        // and the dialog stays open. Esc then proves that it still responds.
        EnableWindow(item(dlg, IDOK), FALSE);
        uitest::pressKey(VK_RETURN);
        EXPECT_FALSE(dialogEnded(dlg));
        EXPECT_EQ(beeps().size(), 1u);
        uitest::pressKey(VK_ESCAPE);
    });
    EXPECT_EQ(r, IDCANCEL);
}

TEST_F(DialogTest, MnemonicsArrowsAndHelp)
{
    // Clicks are only logged here, so the step closes the dialog itself with EndDialog.
    procLog.endOnCommands = false;
    run([&](HWND dlg) {
        // A check box's mnemonic clicks it; the label's passes the focus to the next control.
        uitest::withKey(VK_MENU, [] { uitest::pressKey('K'); });
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1002), BST_CHECKED);
        EXPECT_EQ(GetFocus(), item(dlg, 1002));
        // The focus was on check box 1002, so arriving at 1001 shows that the label handed it on.
        uitest::withKey(VK_MENU, [] { uitest::pressKey('N'); });
        EXPECT_EQ(GetFocus(), item(dlg, 1001));
        // Without Alt, a mnemonic works from a control that does not take characters.
        SendMessage(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(dlg, 1002)), TRUE);
        // The focus is put on the check box first because a control that wants characters would
        // have received the letter itself.
        uitest::typeText(QStringLiteral("b"));
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1004), BST_CHECKED);
        // Arrows move inside the radio group and check what they reach.
        uitest::pressKey(VK_LEFT);
        EXPECT_EQ(GetFocus(), item(dlg, 1003));
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1003), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1004), BST_UNCHECKED);
        uitest::pressKey(VK_F1);
        EXPECT_EQ(procLog.helpIds, (std::vector<int>{1003}));
        EndDialog(dlg, 0);
    });
    // The radio and check clicks reached the dialog as commands, in order.
    EXPECT_EQ(procLog.commands, (std::vector<int>{1002, 1004, 1003}));
}

namespace {

// Shared with the hook, which is a plain function. While this is null, the hook lets every message
// through.
HWND openPopup = nullptr;
HHOOK popupHook = nullptr;
int eatenEnters = 0;

// Sees the messages of a dialog's loop before the dialog handles them. A nonzero return consumes
// the message, so the Enter or Esc that closes the popup does not also press a dialog button.
LRESULT dropDownKeyHook(int code, WPARAM wParam, LPARAM lParam)
{
    auto* m = reinterpret_cast<MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && m->message == WM_KEYDOWN && openPopup && IsWindowVisible(openPopup) &&
        (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE)) {
        // Counts Esc as well as Enter, though the test presses only Enter.
        ++eatenEnters;
        ShowWindow(openPopup, SW_HIDE);
        return 1;
    }
    return CallNextHookEx(popupHook, code, wParam, lParam);
}

} // namespace

TEST_F(DialogTest, HookConsumesEnterWhilePopupIsOpenAndPopupLeavesDialogActive)
{
    popupHook = SetWindowsHookEx(WH_SYSMSGFILTER, dropDownKeyHook, nullptr, 0);
    eatenEnters = 0;
    const INT_PTR r = run([&](HWND dlg) {
        Owned popup(CreateWindowEx(WS_EX_TOOLWINDOW, u"TestLog", nullptr, WS_POPUP | WS_VISIBLE, 600, 600, 40,
                                   40, dlg, nullptr, nullptr, nullptr));
        openPopup = popup;
        log().handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT& res) {
            if (h == popup.hwnd && m == WM_MOUSEACTIVATE) {
                // The click still arrives, but the popup is not activated, so the dialog stays
                // active and keeps its focus.
                res = MA_NOACTIVATE;
                return true;
            }
            return false;
        };
        uitest::click(popup, 5, 5);
        EXPECT_EQ(GetActiveWindow(), dlg);
        EXPECT_EQ(GetFocus(), item(dlg, 1001));
        uitest::pressKey(VK_RETURN); // closes the popup, not the dialog
        EXPECT_FALSE(dialogEnded(dlg));
        EXPECT_FALSE(IsWindowVisible(popup));
        // The popup is hidden by now, so the hook passes this Enter on and OK ends the dialog.
        // Hence one eaten key and a result of IDOK.
        uitest::pressKey(VK_RETURN);
        // Handler and hook both refer to the popup, which goes out of scope when the step returns,
        // so they are cleared first.
        log().handler = nullptr;
        openPopup = nullptr;
    });
    UnhookWindowsHookEx(popupHook);
    EXPECT_EQ(eatenEnters, 1);
    EXPECT_EQ(r, IDOK);
}

TEST_F(DialogTest, ScriptedClickAndFailedTemplates)
{
    owner = std::make_unique<Owned>(makeTopLevel(300, 200));
    {
        // The inner block ends the script before the failing templates are tried, as those never
        // open a dialog for it to act on.
        uitest::ModalScript script;
        script.clickButton(1005);
        EXPECT_EQ(DialogBoxParam(testModule(), MAKEINTRESOURCE(100), *owner, settingsProc, 0), 1005);
        EXPECT_EQ(script.dialogsSeen(), 1);
    }
    // A control of an unknown class fails the whole dialog; the owner is enabled again.
    EXPECT_EQ(DialogBoxParam(testModule(), MAKEINTRESOURCE(101), *owner, settingsProc, 0), -1);
    EXPECT_TRUE(IsWindowEnabled(*owner));
    // A template id that does not exist gives the same -1 as one whose controls cannot be made.
    EXPECT_EQ(DialogBoxParam(testModule(), MAKEINTRESOURCE(555), *owner, settingsProc, 0), -1);
}

TEST_F(DialogTest, ModelessDialogNavigatesWithoutALoop)
{
    Owned top(makeTopLevel(300, 200));
    const DialogTemplate* t = findDialogTemplate(testModule(), MAKEINTRESOURCE(100));
    ASSERT_TRUE(t);
    // A copy, so that the module's own template keeps its style. Unlike a modal call, creating a
    // modeless dialog shows it only if the style includes WS_VISIBLE.
    DialogTemplate visible = *t;
    visible.style |= WS_VISIBLE;
    procLog.endOnCommands = true;
    HWND dlg = CreateDialogIndirectParam(testModule(), &visible, top, settingsProc, 0);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(GetActiveWindow(), dlg);
    EXPECT_EQ(GetFocus(), item(dlg, 1001));
    EXPECT_TRUE(IsWindowEnabled(top)); // modeless leaves the owner alone
    // No modal loop is running here, yet Tab and Esc must still be treated as dialog keys.
    uitest::pressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), item(dlg, 1002));
    uitest::pressKey(VK_ESCAPE);
    EXPECT_FALSE(IsWindowVisible(dlg)); // EndDialog hides a modeless dialog
    // Still needed after EndDialog, which hid the window but did not destroy it. Activation then
    // goes back to the owner.
    DestroyWindow(dlg);
    EXPECT_EQ(GetActiveWindow(), top.hwnd);
}

TEST_F(DialogTest, FocusGivenDuringInitStaysWithoutMarkingTheFirstButtonDefault)
{
    static const DialogItem items[] = {
        {WC_BUTTON, u"A", 1, 5, 5, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
        {WC_BUTTON, u"B", 2, 50, 5, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    };
    static const DialogTemplate tmpl{1, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 100, 30, u"Init", nullptr,
                                     0, items};
    auto proc = [](HWND dlg, UINT msg, WPARAM, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG) {
            SendMessage(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, 2)), TRUE);
        }
        // FALSE tells the dialog that the procedure has set the focus itself, so the focus is not
        // moved to the first tab stop, button 1.
        return FALSE;
    };
    Owned top(makeTopLevel(300, 200));
    HWND dlg = CreateDialogIndirectParam(nullptr, &tmpl, top, proc, 0);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(GetFocus(), item(dlg, 2));
    EXPECT_EQ(GetWindowLong(item(dlg, 1), GWL_STYLE) & BS_TYPEMASK, LONG(BS_PUSHBUTTON));
    // Neither button is a default in the template; button 2 shows as one because it has the focus.
    EXPECT_EQ(GetWindowLong(item(dlg, 2), GWL_STYLE) & BS_TYPEMASK, LONG(BS_DEFPUSHBUTTON));
    DestroyWindow(dlg);
}

TEST_F(DialogTest, TheOriginalDesktopsDialogFacesKeepItsDialogUnits)
{
    // About 6 x 12 pixels a unit there, so a 400 x 300-unit dialog comes out about 600 x 450.
    struct Case
    {
        const char* what;
        DWORD style;
        const char16_t* face;
        int points;
    };
    const Case cases[] = {
        {"the system's dialog face", 0, nullptr, 0},
        {"MS UI Gothic by name", DS_SETFONT, u"MS UI Gothic", 9},
        {"the proportional gothic", DS_SETFONT, u"ＭＳ Ｐゴシック", 9},
        {"the fixed-pitch gothic", DS_SETFONT, u"ＭＳ ゴシック", 9},
    };
    Owned top(makeTopLevel(300, 200));
    for (const Case& c : cases) {
        const DialogTemplate tmpl{1, WS_POPUP | c.style, 0, 0, 0, 400, 300, u"単位", c.face, c.points, {}};
        // Runs without a dialog procedure, so size and units come from the template alone.
        HWND dlg = CreateDialogIndirectParam(nullptr, &tmpl, top, nullptr, 0);
        ASSERT_TRUE(dlg) << c.what;
        RECT unit{0, 0, 4, 8};
        ASSERT_TRUE(MapDialogRect(dlg, &unit));
        EXPECT_NEAR(unit.right, 6, 1) << c.what;
        EXPECT_NEAR(unit.bottom, 12, 1) << c.what;
        RECT client;
        GetClientRect(dlg, &client);
        // Adding half the divisor rounds to the nearest pixel. At 6 by 12 pixels this is 2402 / 4
        // = 600 and 3604 / 8 = 450; a height of 11 would give 3304 / 8 = 413, up from 412.5.
        EXPECT_EQ(client.right, (400 * unit.right + 2) / 4) << c.what;
        EXPECT_EQ(client.bottom, (300 * unit.bottom + 4) / 8) << c.what;
        DestroyWindow(dlg);
    }
}

// A dialog of the program run without an owner is owned by the active window and opens over it;
// with no window active, a centred one opens in the middle of the screen, not at its corner.
TEST_F(DialogTest, DialogWithoutAnOwnerOpensOverTheActiveWindow)
{
    const DialogTemplate* t = findDialogTemplate(testModule(), MAKEINTRESOURCE(100));
    ASSERT_TRUE(t);
    DialogTemplate centred = *t;
    // The module's template is const and shared, so the centring goes into a copy.
    centred.style |= DS_CENTER;
    Owned top(makeTopLevel(700, 500));
    SetWindowPos(top, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(top, SW_SHOW);
    RECT screen;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &screen, 0);
    const auto centre = [](const RECT& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
    struct Case
    {
        const char* what;
        bool active;
        // The owner the dialog is expected to have, and below it the point its centre should fall
        // on.
        HWND owner;
        QPoint over;
    };
    RECT topRect;
    GetWindowRect(top, &topRect);
    for (const Case& c : {Case{"the frame active", true, top.hwnd, centre(topRect)},
                          Case{"no window active", false, nullptr, centre(screen)}}) {
        SCOPED_TRACE(c.what);
        SetActiveWindow(c.active ? top.hwnd : nullptr);
        // Neither expected value, so a step that never ran cannot pass for the case where the
        // owner is null.
        HWND owner = reinterpret_cast<HWND>(1);
        bool ownerEnabled = true;
        QPoint at;
        uitest::ModalScript script;
        // Records while the dialog is open and leaves the checks for later, since its window is
        // gone once the call returns.
        script.then([&](HWND dlg) {
            owner = GetWindow(dlg, GW_OWNER);
            ownerEnabled = IsWindowEnabled(top);
            RECT r;
            GetWindowRect(dlg, &r);
            at = centre(r);
            EndDialog(dlg, IDOK);
        });
        // A null argument makes modalOwner choose: the active frame in the first case, no owner in
        // the second.
        EXPECT_EQ(DialogBoxIndirectParam(testModule(), &centred, modalOwner(nullptr), settingsProc, 0), IDOK);
        EXPECT_EQ(owner, c.owner);
        EXPECT_EQ(ownerEnabled, !c.active); // the owner waits for the dialog
        // A distance of up to 2 pixels, both axes added together, allows for the rounding when
        // sizes are halved.
        EXPECT_LE((at - c.over).manhattanLength(), 2) << at.x() << "," << at.y();
        EXPECT_TRUE(IsWindowEnabled(top));
    }
}

} // namespace dialogtest
