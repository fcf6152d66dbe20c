// Windows under a real window manager, with real X input: an owned window names its owner, keeps
// above it when the owner is clicked, and a modal one keeps the focus; menus open above every
// window of the program. Runs on a virtual X display with openbox.
#include "ScreenCompare.h"
#include "platform/controls/Button.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Paint.h"
#include "platform/menus/Menu.h"
#include "platform/windows/Input.h"
#include "platform/windows/TipWindow.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowClass.h"
#include "testing/RealInput.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

using namespace plat;
using screentest::compare;
using screentest::Match;
using screentest::screenRect;

namespace {

constexpr COLORREF kFrameColor = RGB(0, 128, 128);
constexpr COLORREF kToolColor = RGB(200, 60, 160);

// The key presses each window was sent.
std::map<HWND, int> keysSeen;
// The windows activated, in order.
std::vector<HWND> activations;

void noteActivation(HWND hwnd, UINT msg, WPARAM wParam)
{
    if (msg == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE)
        activations.push_back(hwnd);
}

LRESULT paintedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    noteActivation(hwnd, msg, wParam);
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN)
        ++keysSeen[hwnd];
    if (msg != WM_PAINT)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    dc->fillRect(client, GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW ? kToolColor : kFrameColor);
    EndPaint(hwnd, &ps);
    return 0;
}

HWND makeWindow(DWORD exStyle, DWORD style, const char16_t* caption, QRect r, HWND owner)
{
    WNDCLASS wc;
    wc.lpfnWndProc = paintedProc;
    wc.lpszClassName = u"ManagedWindow";
    RegisterClass(&wc);
    HWND w = CreateWindowEx(exStyle, u"ManagedWindow", caption, style, r.x(), r.y(), r.width(), r.height(),
                            owner, nullptr, nullptr, nullptr);
    ShowWindow(w, SW_SHOWNOACTIVATE);
    realinput::waitFor([w] { return realinput::shown(w); });
    return w;
}

const DialogItem kItems[] = {
    {WC_STATIC, u"勤務表を閉じますか。", 100, 10, 10, 150, 10, WS_VISIBLE | SS_LEFT},
    {WC_BUTTON, u"OK", IDOK, 50, 40, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
};
const DialogTemplate kDialog{1,       DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                             0,       0,
                             0,       170,
                             62,      u"確認",
                             nullptr, 0,
                             kItems};

INT_PTR plainDialog(HWND dlg, UINT msg, WPARAM wParam, LPARAM)
{
    noteActivation(dlg, msg, wParam);
    return msg == WM_INITDIALOG ? TRUE : FALSE;
}

// A box's own procedure, with its activations noted.
WNDPROC boxProc = nullptr;
LRESULT notedBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    noteActivation(hwnd, msg, wParam);
    return CallWindowProc(boxProc, hwnd, msg, wParam, lParam);
}

using realinput::clickAt;
using realinput::hasKeyboard;
using realinput::inLoop;
using realinput::settle;
using realinput::shownAt;
using realinput::waitFor;
using realinput::xdotool;
using realinput::xid;

// The window the manager was told owns `hwnd`'s desktop window; 0 for none.
quint64 transientFor(HWND hwnd)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), {"-id", QString::number(xid(hwnd)), "WM_TRANSIENT_FOR"});
    p.waitForFinished();
    const QString out = QString::fromLatin1(p.readAllStandardOutput());
    const int at = out.indexOf(QLatin1String("0x"));
    return at < 0 ? 0 : out.mid(at + 2).section(QLatin1Char('\n'), 0, 0).toULongLong(nullptr, 16);
}

void keep(const char* what, HWND hwnd)
{
    const QByteArray folder = qgetenv("SCREEN_TEST_ARTEFACTS");
    if (folder.isEmpty())
        return;
    const QRect r = screenRect(hwnd);
    QDir().mkpath(QString::fromLocal8Bit(folder));
    QGuiApplication::primaryScreen()
        ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
        .save(QString::fromLocal8Bit(folder) + "/managed_" + what + ".png");
}

// Whether the screen over `hwnd` shows what it drew, within a few seconds; keeps the screen
// otherwise.
bool showsOnTop(const char* what, HWND hwnd)
{
    QImage shot;
    const bool shown = waitFor([&] { return compare(hwnd, {}, &shot).good(); });
    if (!shown)
        keep(what, hwnd);
    return shown;
}

// Runs `check` on each modal dialog or box as it opens, from a turn of the loop, and then ends it.
void onModal(const std::function<void(HWND)>& check)
{
    setModalHook([check](HWND dlg) {
        QTimer::singleShot(0, [check, dlg] {
            check(dlg);
            if (IsWindow(dlg) && !dialogEnded(dlg))
                EndDialog(dlg, IDOK);
        });
    });
}

class UnderWindowManager : public testing::Test
{
  protected:
    void SetUp() override
    {
        if (!realinput::available())
            GTEST_SKIP() << "needs an X display, xdotool and xprop";
    }
    void TearDown() override
    {
        setModalHook(nullptr);
        for (HWND w : owned_)
            if (IsWindow(w))
                DestroyWindow(w);
        settle(100);
    }
    HWND frame()
    {
        owned_.push_back(makeWindow(0, WS_OVERLAPPEDWINDOW, u"勤務表", QRect(40, 40, 560, 420), nullptr));
        return owned_.back();
    }
    std::vector<HWND> owned_;
};

// A point of the frame's client area that the centred box leaves uncovered.
QPoint besideTheBox(HWND frame)
{
    const QRect r = screenRect(frame);
    return QPoint(r.left() + 30, r.bottom() - 30);
}

TEST_F(UnderWindowManager, ModalDialogStaysAboveItsOwnerAndKeepsTheKeyboardWhenTheOwnerIsClicked)
{
    HWND f = frame();
    settle(300);
    bool named = false, shownFirst = false, focusedFirst = false, shownAfter = false, focusedAfter = false;
    setModalHook([&](HWND dlg) {
        QTimer::singleShot(0, [&, dlg] {
            named = transientFor(dlg) == xid(f);
            shownFirst = showsOnTop("dialog_first", dlg);
            focusedFirst = waitFor([&] { return hasKeyboard(dlg); });
            clickAt(besideTheBox(f));
            shownAfter = showsOnTop("dialog_after_click", dlg);
            focusedAfter = waitFor([&] { return hasKeyboard(dlg); });
            EndDialog(dlg, IDOK);
        });
    });
    inLoop([&] { DialogBoxIndirectParam(nullptr, &kDialog, f, plainDialog, 0); });
    EXPECT_TRUE(named) << "the dialog does not name its owner to the window manager";
    EXPECT_TRUE(shownFirst);
    EXPECT_TRUE(focusedFirst);
    EXPECT_TRUE(shownAfter) << "a click on the owner covered the dialog";
    EXPECT_TRUE(focusedAfter) << "a click on the owner took the keyboard from the dialog";
}

TEST_F(UnderWindowManager, MessageBoxStaysAboveItsOwnerWhenTheOwnerIsClicked)
{
    HWND f = frame();
    settle(300);
    bool named = false, shownAfter = false, focusedAfter = false;
    setModalHook([&](HWND box) {
        QTimer::singleShot(0, [&, box] {
            showsOnTop("box_first", box);
            named = transientFor(box) == xid(f);
            clickAt(besideTheBox(f));
            shownAfter = showsOnTop("box_after_click", box);
            focusedAfter = waitFor([&] { return hasKeyboard(box); });
            EndDialog(box, IDOK);
        });
    });
    inLoop([&] { MessageBox(f, u"計算範囲が変更されました。", u"病棟の設定", MB_OK); });
    EXPECT_TRUE(named) << "the box does not name its owner to the window manager";
    EXPECT_TRUE(shownAfter) << "a click on the owner covered the box";
    EXPECT_TRUE(focusedAfter) << "a click on the owner took the keyboard from the box";
}

// A dialog over the frame and a box over the dialog: a click on the frame sends the keyboard to
// the box, which stays on top. The box is the first window activated, the disabled dialog never.
TEST_F(UnderWindowManager, ClickOnTheFrameBeneathADialogAndItsBoxSendsTheKeysToTheBox)
{
    HWND f = frame();
    settle(300);
    bool boxFirst = false, shownAfter = false, focusedAfter = false;
    HWND dlg = nullptr, box = nullptr;
    std::vector<HWND> afterClick;
    setModalHook([&](HWND opened) {
        if (dlg) { // the box
            box = opened;
            boxProc = subclassWindow(opened, notedBoxProc);
            QTimer::singleShot(0, [&, opened] {
                boxFirst = waitFor([&] { return hasKeyboard(opened); });
                activations.clear();
                clickAt(besideTheBox(f));
                shownAfter = showsOnTop("box_over_dialog_after_click", opened);
                focusedAfter = waitFor([&] { return GetActiveWindow() == opened && hasKeyboard(opened); });
                afterClick = activations;
                EndDialog(opened, IDOK);
            });
            return;
        }
        dlg = opened;
        QTimer::singleShot(0, [&] {
            waitFor([&] { return hasKeyboard(dlg); });
            MessageBox(dlg, u"計算範囲が変更されました。", u"病棟の設定", MB_OK);
            EndDialog(dlg, IDOK);
        });
    });
    inLoop([&] { DialogBoxIndirectParam(nullptr, &kDialog, f, plainDialog, 0); });
    EXPECT_TRUE(boxFirst);
    EXPECT_TRUE(shownAfter) << "a click on the frame covered the box";
    EXPECT_TRUE(focusedAfter) << "a click on the frame did not send the keyboard to the box";
    EXPECT_EQ(std::count(afterClick.begin(), afterClick.end(), dlg), 0)
        << "the disabled dialog was activated";
    EXPECT_TRUE(afterClick.empty() || afterClick.front() == box) << "another window came before the box";
}

// A dialog modal in another window (an editor of the condition window) while the frame is
// disabled for it: a click on the frame, which owns a window the user worked in before (the duty
// palette, or the automatic-scheduling window), sends the keyboard to the dialog, which stays above
// the frame; the frame's own window takes neither.
TEST_F(UnderWindowManager, ClickOnADisabledFrameSendsTheKeysToTheDialogOfAnotherWindowNotToItsOwnWindow)
{
    struct Case
    {
        const char* what;
        DWORD exStyle;
    };
    for (const Case& c : {Case{"a palette", WS_EX_TOOLWINDOW}, Case{"a window of its own", 0}}) {
        SCOPED_TRACE(c.what);
        HWND f = frame();
        HWND side =
            makeWindow(c.exStyle, WS_POPUP | WS_CAPTION | WS_SYSMENU, u"勤務", QRect(480, 60, 160, 200), f);
        owned_.push_back(side);
        HWND conditions = makeWindow(0, WS_OVERLAPPEDWINDOW, u"条件設定", QRect(140, 120, 420, 320), nullptr);
        owned_.push_back(conditions);
        bool sideFirst = false, shown = false, focused = false, shownAfter = false, focusedAfter = false;
        inLoop([&] {
            SetActiveWindow(side); // the user worked in the frame's own window
            sideFirst = waitFor([&] { return hasKeyboard(side); });
            clickAt(screenRect(conditions).topLeft() + QPoint(40, 300));
        });
        onModal([&](HWND dlg) {
            shown = showsOnTop("dialog_of_another_window", dlg);
            focused = waitFor([&] { return hasKeyboard(dlg); });
            clickAt(besideTheBox(f));
            shownAfter = waitFor([&] { return realinput::stackedAbove(dlg, f); }) &&
                         showsOnTop("dialog_of_another_window_after_click", dlg);
            focusedAfter = waitFor([&] { return GetActiveWindow() == dlg && hasKeyboard(dlg); });
        });
        inLoop([&] {
            EnableWindow(f, FALSE);
            DialogBoxIndirectParam(nullptr, &kDialog, conditions, plainDialog, 0);
            EnableWindow(f, TRUE);
        });
        setModalHook(nullptr);
        EXPECT_TRUE(sideFirst);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(focused);
        EXPECT_TRUE(shownAfter) << "a click on the disabled frame covered the dialog";
        EXPECT_TRUE(focusedAfter) << "a click on the disabled frame left the dialog without the keyboard";
        for (HWND w : {side, conditions, f})
            DestroyWindow(w);
    }
}

// A box the program raises by itself (no click or key of the user's) over a window that lies
// under another of the program's: the window being closed beneath the violation list, or the
// frame while another window is active. It opens above all of them and takes the keyboard.
TEST_F(UnderWindowManager, BoxOfAWindowUnderAnotherOpensAboveEveryWindowAndTakesTheKeyboard)
{
    HWND f = frame();
    HWND owned =
        makeWindow(0, WS_POPUP | WS_CAPTION | WS_SYSMENU, u"自動スケジュール", QRect(60, 70, 300, 260), f);
    owned_.push_back(owned);
    HWND other = makeWindow(0, WS_OVERLAPPEDWINDOW, u"違反一覧", QRect(20, 20, 720, 520), nullptr);
    owned_.push_back(other);
    for (HWND owner : {owned, f}) {
        SCOPED_TRACE(owner == f ? "owned by the frame" : "owned by the window beneath");
        bool otherOnTop = false, shown = false, focused = false;
        inLoop([&] {
            clickAt(QPoint(700, 500)); // the user works in the other window
            otherOnTop = showsOnTop("other_window", other);
        });
        onModal([&](HWND box) {
            shown = showsOnTop("box_over_other", box);
            focused = waitFor([&] { return hasKeyboard(box); });
        });
        inLoop([&] { MessageBox(owner, u"計算結果を破棄しますか", u"Dorvane", MB_OKCANCEL); });
        setModalHook(nullptr);
        EXPECT_TRUE(otherOnTop);
        EXPECT_TRUE(shown) << "the box opened behind another window of the program";
        EXPECT_TRUE(focused) << "the box did not take the keyboard";
    }
}

// A box the program raises while the user worked in another of its windows, which the program
// disabled for the box's time (the main window's menu closes the condition window, and the
// question is the condition window's): the box opens above the window the user worked in, and a
// click on that window sends the keyboard to the box. Repeated, as the order it fails by is
// intermittent.
TEST_F(UnderWindowManager, BoxOfAWindowBeneathTheDisabledActiveOneOpensAboveItAndTakesItsClicks)
{
    HWND f = frame();
    HWND asker = makeWindow(0, WS_OVERLAPPEDWINDOW, u"条件設定", QRect(120, 90, 460, 340), nullptr);
    owned_.push_back(asker);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        bool frameFirst = false, shown = false, focused = false, shownAfter = false, focusedAfter = false;
        inLoop([&] {
            clickAt(screenRect(asker).topLeft() + QPoint(200, 300)); // the user was in the asker before
            clickAt(besideTheBox(f));                                // and now works in the frame
            frameFirst = waitFor([&] { return GetActiveWindow() == f && hasKeyboard(f); });
        });
        onModal([&](HWND box) {
            shown = showsOnTop("asker_box", box);
            focused = waitFor([&] { return hasKeyboard(box); });
            clickAt(besideTheBox(f));
            shownAfter = showsOnTop("asker_box_after_click", box);
            focusedAfter = waitFor([&] { return hasKeyboard(box); });
        });
        inLoop([&] {
            EnableWindow(f, FALSE);
            MessageBox(asker, u"条件テンプレートが変更されました。", u"Dorvane", MB_YESNOCANCEL);
            EnableWindow(f, TRUE);
        });
        setModalHook(nullptr);
        EXPECT_TRUE(frameFirst);
        EXPECT_TRUE(shown) << "the box opened beneath the window the user worked in";
        EXPECT_TRUE(focused);
        EXPECT_TRUE(shownAfter) << "a click on the disabled window covered the box";
        EXPECT_TRUE(focusedAfter) << "a click on the disabled window left the box without the keyboard";
    }
}

// A box of the main window's raised over a dialog the user works in, modal in another window (help
// asked for in a condition dialog): when it closes, the dialog has the keyboard again and the main
// window stays beneath the dialog's window.
TEST_F(UnderWindowManager, BoxOfAnotherWindowGivesTheKeyboardBackToTheDialogItOpenedOver)
{
    HWND f = frame();
    HWND conditions = makeWindow(0, WS_OVERLAPPEDWINDOW, u"条件設定", QRect(120, 90, 520, 400), nullptr);
    owned_.push_back(conditions);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        bool dialogFirst = false, boxShown = false, dialogBack = false, dialogOnTop = false;
        HWND dlg = nullptr;
        setModalHook([&](HWND opened) {
            if (dlg) { // the box, over the dialog
                QTimer::singleShot(0, [&, opened] {
                    boxShown = showsOnTop("help_box", opened);
                    xdotool({"key", "Return"});
                });
                return;
            }
            dlg = opened;
            QTimer::singleShot(0, [&] {
                dialogFirst = waitFor([&] { return hasKeyboard(dlg); });
                MessageBox(f, u"ヘルプを表示できませんでした。", u"Dorvane", MB_OK | MB_ICONEXCLAMATION);
                dialogBack = waitFor([&] { return GetActiveWindow() == dlg && hasKeyboard(dlg); });
                dialogOnTop = showsOnTop("dialog_after_box", dlg);
                EndDialog(dlg, IDOK);
            });
        });
        inLoop([&] {
            clickAt(screenRect(conditions).topLeft() + QPoint(40, 360));
            DialogBoxIndirectParam(nullptr, &kDialog, conditions, plainDialog, 0);
        });
        setModalHook(nullptr);
        EXPECT_TRUE(dialogFirst);
        EXPECT_TRUE(boxShown) << "the box opened beneath the dialog";
        EXPECT_TRUE(dialogBack) << "the keyboard did not return to the dialog";
        EXPECT_TRUE(dialogOnTop) << "the main window came over the dialog";
    }
}

// A window that takes the activation back when the one it owns closes (the roster window when the
// automatic-scheduling window goes) comes above the window the user worked in meanwhile, so that
// neither it nor a box it opens next lies beneath that one.
TEST_F(UnderWindowManager, OwnerThatTakesTheActivationBackComesAboveTheOtherWindows)
{
    HWND f = frame();
    HWND owned =
        makeWindow(0, WS_POPUP | WS_CAPTION | WS_SYSMENU, u"自動スケジュール", QRect(60, 70, 300, 260), f);
    owned_.push_back(owned);
    HWND other = makeWindow(0, WS_OVERLAPPEDWINDOW, u"違反一覧", QRect(200, 150, 500, 380), nullptr);
    owned_.push_back(other);
    bool otherOnTop = false, ownerOnTop = false, focused = false;
    inLoop([&] {
        clickAt(QPoint(150, 100)); // on the owned window
        clickAt(QPoint(650, 500)); // then on the other
        otherOnTop = showsOnTop("other_before_close", other);
        SetActiveWindow(owned);
        settle(300);
        ShowWindow(owned, SW_HIDE);
        ownerOnTop = showsOnTop("owner_after_close", f);
        focused = waitFor([&] { return hasKeyboard(f); });
    });
    EXPECT_TRUE(otherOnTop);
    EXPECT_TRUE(ownerOnTop) << "the owner took the activation beneath another window";
    EXPECT_TRUE(focused);
}

// A frame the desktop activates while another frame of the program has the keyboard, through the
// window manager's switcher or a click on its caption, takes the keyboard: the keys go to it, not
// to the frame the user left.
TEST_F(UnderWindowManager, FrameTheDesktopActivatesTakesTheKeys)
{
    HWND f = frame();
    HWND other = makeWindow(0, WS_OVERLAPPEDWINDOW, u"条件設定", QRect(200, 150, 500, 380), nullptr);
    owned_.push_back(other);
    const struct
    {
        const char* way;
        std::function<void()> activate;
    } ways[] = {
        {"switcher",
         [&] {
             xdotool({"windowactivate", "--sync", QString::number(xid(f))});
         }},
        {"caption", [&] { clickAt(screenRect(f).topLeft() + QPoint(120, 8)); }},
        {"slow caption",
         [&] {
             const QPoint p = screenRect(f).topLeft() + QPoint(120, 8);
             xdotool({"mousemove", QString::number(p.x()), QString::number(p.y()), "mousedown", "1"});
             settle(300);
             xdotool({"mouseup", "1"});
             settle(300);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        bool otherFirst = false, activated = false, focused = false;
        keysSeen.clear();
        inLoop([&] {
            clickAt(QPoint(650, 500)); // the user works in the other frame
            otherFirst = waitFor([&] { return GetActiveWindow() == other && hasKeyboard(other); });
            way.activate();
            activated = waitFor([&] { return GetActiveWindow() == f; });
            focused = waitFor([&] { return hasKeyboard(f); });
            xdotool({"key", "x"});
            waitFor([&] { return keysSeen[f] + keysSeen[other] > 0; });
        });
        EXPECT_TRUE(otherFirst);
        EXPECT_TRUE(activated) << "the program did not see the desktop activate the frame";
        EXPECT_TRUE(focused);
        EXPECT_EQ(keysSeen[f], 1);
        EXPECT_EQ(keysSeen[other], 0) << "the keys went to the frame the user left";
    }
}

// Windows the program activates one after another faster than the desktop answers (the condition
// and check windows opened at once, a click in between) each take the keyboard once when the
// desktop gets to them, and the last one asked for keeps it: an answer the program echoed as a
// new request would be answered again while the other's echo is on its way, and the windows
// would take the keyboard from each other for as long as that lasts.
TEST_F(UnderWindowManager, WindowsActivatedInQuickSuccessionSettleOnTheLastOne)
{
    HWND f = frame();
    HWND conditions = makeWindow(0, WS_OVERLAPPEDWINDOW, u"条件設定", QRect(200, 150, 400, 300), nullptr);
    owned_.push_back(conditions);
    HWND check = makeWindow(0, WS_OVERLAPPEDWINDOW, u"違反一覧", QRect(320, 260, 400, 300), nullptr);
    owned_.push_back(check);
    std::size_t asked = 0, answered = 0;
    bool settled = false, kept = false;
    inLoop([&] {
        clickAt(screenRect(f).topLeft() + QPoint(30, 200));
        waitFor([&] { return hasKeyboard(f); });
        activations.clear();
        for (int round = 0; round < 2; ++round)
            for (HWND w : {conditions, check})
                SetActiveWindow(w);
        asked = activations.size();
        settled = waitFor([&] { return GetActiveWindow() == check && hasKeyboard(check); });
        // Long enough for every answer of the desktop to come, and for many rounds of echoes.
        settle(2000);
        answered = activations.size() - asked;
        kept = GetActiveWindow() == check && hasKeyboard(check);
    });
    EXPECT_TRUE(settled);
    EXPECT_TRUE(kept) << "the window asked for last lost the keyboard";
    // The desktop answers each request, and the raise that goes with it, once at most; the program
    // follows an answer without asking again. Echoed, the answers would not end.
    EXPECT_LE(answered, 2 * asked) << "the windows took the keyboard from each other " << answered
                                   << " times";
}

// Whether the program has taken up a move of the mouse with the left button held: the frame
// hands a drag on its caption to the window manager there, from where the mouse is then.
class DragMoveSeen : public QObject
{
  public:
    DragMoveSeen() { QCoreApplication::instance()->installEventFilter(this); }
    ~DragMoveSeen() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool seen = false;

  protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseMove && (static_cast<QMouseEvent*>(e)->buttons() & Qt::LeftButton))
            seen = true;
        return false;
    }
};

// A drag on the caption moves the frame through the window manager, which lets the mouse and the
// keys go when the button is released. The window manager takes over at the first step of the
// mouse, so the frame moves by the way the mouse went from there. Each step waits for what it
// causes: on a busy machine the program would otherwise take up several steps as one, and the
// window manager could take over after some.
TEST_F(UnderWindowManager, CaptionDragMovesTheFrameAndLetsTheKeysGoOnRelease)
{
    HWND f = frame();
    settle(300);
    QRect before, after;
    bool pressed = false, handedOver = false, followed = false, focused = false;
    keysSeen.clear();
    inLoop([&] {
        before = screenRect(f);
        const QPoint shown = shownAt(f);
        const QPoint p = before.topLeft() + QPoint(120, 8);
        const QPoint step(10, 5);
        DragMoveSeen moved;
        xdotool({"mousemove", QString::number(p.x()), QString::number(p.y()), "mousedown", "1"});
        pressed = waitFor([] { return (GetKeyState(VK_LBUTTON) & 0x8000) != 0; });
        realinput::moveTo(p + step);
        handedOver = waitFor([&] { return moved.seen; });
        // The manager follows the moves that come once it holds the mouse: the mouse goes back and
        // forth by a step until the frame follows.
        int wiggle = 0;
        followed = waitFor([&] {
            realinput::moveTo(p + step * (++wiggle % 2 + 1));
            return shownAt(f) != shown;
        });
        for (int n = 2; n <= 6; ++n) {
            realinput::moveTo(p + step * n);
            waitFor([&] { return shownAt(f) == shown + step * (n - 1); });
        }
        xdotool({"mouseup", "1"});
        waitFor([&] { return screenRect(f).topLeft() == before.topLeft() + QPoint(50, 25); });
        after = screenRect(f);
        focused = waitFor([&] { return hasKeyboard(f); });
        xdotool({"key", "x"});
        waitFor([&] { return keysSeen[f] > 0; });
    });
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(handedOver) << "the program did not take up the drag";
    EXPECT_TRUE(followed) << "the window manager did not move the frame";
    EXPECT_EQ(after.topLeft() - before.topLeft(), QPoint(50, 25));
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(focused);
    EXPECT_EQ(keysSeen[f], 1) << "the window manager kept the keys after the drag";
}

// A palette: an owned tool window beside its owner's work, which the owner's clicks never cover.
TEST_F(UnderWindowManager, ToolWindowStaysAboveItsOwnerWhenTheOwnerIsClicked)
{
    HWND f = frame();
    HWND tool = makeWindow(WS_EX_TOOLWINDOW, WS_POPUP | WS_CAPTION | WS_SYSMENU, u"勤務",
                           QRect(300, 200, 160, 200), f);
    owned_.push_back(tool);
    bool named = false, shownFirst = false, shownAfter = false;
    inLoop([&] {
        shownFirst = showsOnTop("tool_first", tool);
        named = transientFor(tool) == xid(f);
        clickAt(QPoint(100, 300));
        shownAfter = showsOnTop("tool_after_click", tool);
    });
    EXPECT_TRUE(named) << "the tool window does not name its owner to the window manager";
    EXPECT_TRUE(shownFirst);
    EXPECT_TRUE(shownAfter) << "a click on the owner covered the tool window";
}

// A tip: shown where it was placed over its owner, above it after the owner is clicked, never
// taking the keyboard, and leaving the owner's picture whole when it hides.
TEST_F(UnderWindowManager, TipShowsWherePlacedAboveItsOwnerWithoutTakingTheKeyboard)
{
    HWND f = frame();
    const Brush background(kToolColor);
    WNDCLASS wc;
    wc.lpfnWndProc = tipWindowProc;
    wc.hbrBackground = &background;
    wc.lpszClassName = u"ScreenTip";
    RegisterClass(&wc);
    TipWindow tip;
    ASSERT_TRUE(tip.createTip(u"ScreenTip", f, SIZE{10, 10}));
    bool placed = false, shownFirst = false, keyboardKept = false, shownAfter = false, noTrace = false;
    inLoop([&] {
        SetActiveWindow(f);
        waitFor([&] { return hasKeyboard(f); });
        const QRect owner = screenRect(f);
        const RECT at{owner.left() + 200, owner.top() + 150, owner.left() + 330, owner.top() + 190};
        tip.placeTip(at);
        tip.showTip(200);
        settle(300);
        placed = screenRect(tip.hwnd()) == QRect(at.left, at.top, 130, 40);
        shownFirst = showsOnTop("tip_first", tip.hwnd());
        keyboardKept = hasKeyboard(f);
        clickAt(QPoint(owner.left() + 40, owner.bottom() - 40));
        shownAfter = showsOnTop("tip_after_click", tip.hwnd());
        tip.hideTip();
        // Where the tip was, the screen shows the owner again.
        QImage shot;
        noTrace = waitFor([&] { return compare(f, {}, &shot).good(); });
        if (!noTrace)
            keep("tip_hidden", f);
    });
    EXPECT_TRUE(placed) << "the window manager moved the tip";
    EXPECT_TRUE(shownFirst);
    EXPECT_TRUE(keyboardKept) << "showing the tip took the keyboard";
    EXPECT_TRUE(shownAfter) << "a click on the owner covered the tip";
    EXPECT_TRUE(noTrace) << "the hidden tip left a trace";
}

// Menus open above the maximised frame, and above its owned windows.
TEST_F(UnderWindowManager, PopupMenuOpensAboveAMaximisedFrameAndItsToolWindow)
{
    HWND f = frame();
    HWND tool = makeWindow(WS_EX_TOOLWINDOW, WS_POPUP | WS_CAPTION | WS_SYSMENU, u"勤務",
                           QRect(300, 200, 160, 200), f);
    owned_.push_back(tool);
    HMENU menu = CreatePopupMenu();
    for (const char16_t* text : {u"切り取り(&T)", u"コピー(&C)", u"貼り付け(&P)", u"削除(&D)"})
        AppendMenu(menu, MF_STRING, UINT_PTR(100 + GetMenuItemCount(menu)), text);
    bool maximised = false, overFrame = false, overTool = false;
    inLoop([&] {
        ShowWindow(f, SW_MAXIMIZE);
        SetActiveWindow(f);
        settle(500);
        maximised = IsZoomed(f) && screenRect(f).width() > 1000;
        for (QPoint at : {QPoint(60, 80), QPoint(320, 240)}) {
            bool& shown = at.x() < 300 ? overFrame : overTool;
            QTimer::singleShot(0, [&] {
                shown = showsOnTop(at.x() < 300 ? "menu_over_frame" : "menu_over_tool", openMenuWindow());
                EndMenu();
            });
            TrackPopupMenu(menu, TPM_RETURNCMD, at.x(), at.y(), 0, f, nullptr);
        }
    });
    DestroyMenu(menu);
    EXPECT_TRUE(maximised);
    EXPECT_TRUE(overFrame) << "the menu opened behind the maximised frame";
    EXPECT_TRUE(overTool) << "the menu opened behind the tool window";
}

} // namespace
