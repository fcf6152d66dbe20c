// Windows as a real display shows them: the screen is read back from the window system while
// each window is up, inside the loop that runs it, and must show what the window drew, never
// the black of a window mapped and left unpainted. Runs on a virtual X display.
#include "ScreenCompare.h"
#include "platform/controls/Button.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/windows/Animate.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowClass.h"
#include "testing/ScreenShow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

using namespace plat;
using screentest::compare;
using screentest::Match;
using screentest::screenRect;

namespace {

constexpr COLORREF kFrameColor = RGB(0, 128, 128);
constexpr COLORREF kMarkColor = RGB(255, 200, 0);

LRESULT frameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_PAINT)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    dc->fillRect(client, kFrameColor);
    dc->fillRect(RECT{20, 20, 120, 60}, kMarkColor);
    EndPaint(hwnd, &ps);
    return 0;
}

HWND makeFrame(int x, int y)
{
    WNDCLASS wc;
    wc.lpfnWndProc = frameProc;
    wc.lpszClassName = u"ScreenFrame";
    RegisterClass(&wc);
    HWND frame = CreateWindowEx(0, u"ScreenFrame", u"画面の枠", WS_OVERLAPPEDWINDOW, x, y, 560, 420, nullptr,
                                nullptr, nullptr, nullptr);
    ShowWindow(frame, SW_SHOW);
    return frame;
}

const DialogItem kDialogItems[] = {
    {WC_STATIC, u"勤務表を閉じますか。", 100, 10, 10, 150, 10, WS_VISIBLE | SS_LEFT},
    {WC_BUTTON, u"OK", IDOK, 50, 40, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 110, 40, 50, 14, WS_VISIBLE | WS_TABSTOP},
};
constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
const DialogTemplate kDialog{1, kDialogStyle, 0, 0, 0, 170, 62, u"確認", nullptr, 0, kDialogItems};
// Smaller, so that the dialog it opens over leaves a margin showing around it.
const DialogItem kSmallItems[] = {
    {WC_STATIC, u"保存しますか。", 100, 10, 6, 100, 10, WS_VISIBLE | SS_LEFT},
    {WC_BUTTON, u"OK", IDOK, 35, 20, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
};
const DialogTemplate kSmallDialog{2, kDialogStyle, 0, 0, 0, 120, 40, u"確認", nullptr, 0, kSmallItems};

// What each modal dialog does once its loop runs, in the order the dialogs open.
std::deque<std::function<void(HWND)>>& onDialogUp()
{
    static std::deque<std::function<void(HWND)>> queue;
    return queue;
}

INT_PTR dialogProc(HWND dlg, UINT msg, WPARAM, LPARAM)
{
    if (msg != WM_INITDIALOG)
        return FALSE;
    if (onDialogUp().empty())
        return TRUE;
    std::function<void(HWND)> up = std::move(onDialogUp().front());
    onDialogUp().pop_front();
    // Queued, so that it runs in the dialog's own loop once the dialog is shown.
    QTimer::singleShot(0, [dlg, up] {
        if (IsWindow(dlg))
            up(dlg);
    });
    return TRUE;
}

// The windows a check looks at, topmost first.
struct Shown
{
    const char* what;
    std::vector<HWND> windows;
};

struct Outcome
{
    bool matched = false;
    std::string detail;
};

// Polls the screen from timers of whatever loop runs, up to twenty seconds, until every window
// shows what it drew; then calls done. The screen is compared only between two turns of that
// loop, so what paints it is the loop the window lives in, not the check.
class ScreenCheck
{
  public:
    ScreenCheck(std::function<Shown()> windows, std::function<void()> done)
        : windows_(std::move(windows)), done_(std::move(done))
    {
        clock_.start();
        timer_.setInterval(25);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    const Outcome& outcome() const { return outcome_; }
    bool finished() const { return finished_; }

  private:
    void poll()
    {
        const Shown shown = windows_();
        std::string detail;
        bool all = !shown.windows.empty();
        for (size_t i = 0; i < shown.windows.size(); ++i) {
            const HWND w = shown.windows[i];
            const std::vector<HWND> above(shown.windows.begin(), shown.windows.begin() + long(i));
            QImage shot;
            const Match m = IsWindowVisible(w) ? compare(w, above, &shot) : Match{};
            const bool good = m.compared > 0 && m.same >= m.compared * 99 / 100;
            if (!good) {
                all = false;
                detail += std::string(shown.what) + ": window " + std::to_string(i) + " shows " +
                          std::to_string(m.same) + " of " + std::to_string(m.compared) +
                          " pixels as drawn, " + std::to_string(m.black) + " black; ";
                keep(shown.what, int(i), shot);
            }
        }
        // Long enough for a busy machine: a window left unpainted stays black for good.
        if (!all && clock_.elapsed() < 20000)
            return;
        timer_.stop();
        if (!all)
            screenshow::show("waited 20 s in vain for the screen to show what the windows drew: " + detail);
        outcome_ = {all, detail};
        finished_ = true;
        if (done_)
            done_();
    }

    static void keep(const char* what, int index, const QImage& shot)
    {
        const QByteArray folder = qgetenv("SCREEN_TEST_ARTEFACTS");
        if (folder.isEmpty() || shot.isNull())
            return;
        QDir().mkpath(QString::fromLocal8Bit(folder));
        shot.save(QString::fromLocal8Bit(folder) + "/screen_" + what + "_" + QString::number(index) + ".png");
    }

    std::function<Shown()> windows_;
    std::function<void()> done_;
    QTimer timer_;
    QElapsedTimer clock_;
    Outcome outcome_;
    bool finished_ = false;
};

// Runs `start` from a running event loop and returns once `finished` holds.
void runLoop(const std::function<void()>& start, const std::function<bool()>& finished)
{
    QEventLoop loop;
    QTimer::singleShot(0, [&] {
        start();
        if (finished())
            loop.quit();
    });
    QTimer quitter;
    QObject::connect(&quitter, &QTimer::timeout, [&] {
        if (finished())
            loop.quit();
    });
    quitter.start(10);
    loop.exec();
}

class OnScreen : public testing::Test
{
  protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs a display, runs on " << QGuiApplication::platformName().toStdString();
    }
    void TearDown() override
    {
        onDialogUp().clear();
        setModalHook(nullptr);
        for (HWND w : owned_)
            if (IsWindow(w))
                DestroyWindow(w);
    }
    HWND frame(int x = 40, int y = 40)
    {
        owned_.push_back(makeFrame(x, y));
        return owned_.back();
    }
    std::vector<HWND> owned_;
};

TEST_F(OnScreen, FrameShowsWhatItPaintsOnceTheLoopRuns)
{
    HWND f = frame();
    std::unique_ptr<ScreenCheck> check;
    runLoop(
        [&] {
            check = std::make_unique<ScreenCheck>([&] { return Shown{"frame", {f}}; }, nullptr);
        },
        [&] { return check && check->finished(); });
    EXPECT_TRUE(check->outcome().matched) << check->outcome().detail;
}

TEST_F(OnScreen, PopupMenuAndTheFrameBelowShowWhatTheyDraw)
{
    HWND f = frame();
    HMENU menu = CreatePopupMenu();
    for (const char16_t* text : {u"切り取り(&T)", u"コピー(&C)", u"貼り付け(&P)"})
        AppendMenu(menu, MF_STRING, UINT_PTR(100 + GetMenuItemCount(menu)), text);
    std::unique_ptr<ScreenCheck> check;
    bool tracked = false;
    runLoop(
        [&] {
            check = std::make_unique<ScreenCheck>(
                [&] {
                    return Shown{"popup", {openMenuWindow(), f}};
                },
                [] { EndMenu(); });
            TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, f, nullptr);
            tracked = true;
        },
        [&] { return tracked; });
    DestroyMenu(menu);
    ASSERT_TRUE(check->finished());
    EXPECT_TRUE(check->outcome().matched) << check->outcome().detail;
}

TEST_F(OnScreen, MessageBoxShownFromTheRunningLoopShowsItsText)
{
    HWND f = frame();
    HWND box = nullptr;
    setModalHook([&](HWND d) { box = d; });
    std::unique_ptr<ScreenCheck> check;
    bool answered = false;
    runLoop(
        [&] {
            check = std::make_unique<ScreenCheck>(
                [&] {
                    return Shown{"message_box", {box, f}};
                },
                [&] { EndDialog(box, IDOK); });
            MessageBox(f, u"この勤務表は他の利用者が開いています。", u"勤務表", MB_OKCANCEL);
            answered = true;
        },
        [&] { return answered; });
    ASSERT_TRUE(check->finished());
    EXPECT_TRUE(check->outcome().matched) << check->outcome().detail;
}

TEST_F(OnScreen, ModalDialogShownFromTheRunningLoopShowsItsControls)
{
    HWND f = frame();
    std::unique_ptr<ScreenCheck> check;
    onDialogUp().push_back([&](HWND dlg) {
        check = std::make_unique<ScreenCheck>(
            [dlg, f] {
                return Shown{"dialog", {dlg, f}};
            },
            [dlg] { EndDialog(dlg, IDOK); });
    });
    INT_PTR result = 0;
    bool ended = false;
    runLoop(
        [&] {
            result = DialogBoxIndirectParam(nullptr, &kDialog, f, dialogProc, 0);
            ended = true;
        },
        [&] { return ended; });
    EXPECT_EQ(result, IDOK);
    ASSERT_TRUE(check && check->finished());
    EXPECT_TRUE(check->outcome().matched) << check->outcome().detail;
}

// A dialog opened from another modal dialog's loop, and the first one again once the second goes.
TEST_F(OnScreen, DialogOpenedInsideAnotherModalLoopAndTheOneBelowAfterwards)
{
    HWND f = frame();
    std::unique_ptr<ScreenCheck> inner, outerAgain;
    HWND outerDialog = nullptr;
    onDialogUp().push_back([&](HWND outer) {
        outerDialog = outer;
        onDialogUp().push_back([&, outer](HWND dlg) {
            inner = std::make_unique<ScreenCheck>(
                [dlg, outer, f] {
                    return Shown{"inner", {dlg, outer, f}};
                },
                [dlg] { EndDialog(dlg, IDCANCEL); });
        });
        DialogBoxIndirectParam(nullptr, &kSmallDialog, outer, dialogProc, 0);
        outerAgain = std::make_unique<ScreenCheck>(
            [outer, f] {
                return Shown{"outer_again", {outer, f}};
            },
            [outer] { EndDialog(outer, IDOK); });
    });
    bool ended = false;
    runLoop(
        [&] {
            DialogBoxIndirectParam(nullptr, &kDialog, f, dialogProc, 0);
            ended = true;
        },
        [&] { return ended; });
    ASSERT_NE(outerDialog, nullptr);
    ASSERT_TRUE(inner && inner->finished());
    EXPECT_TRUE(inner->outcome().matched) << inner->outcome().detail;
    ASSERT_TRUE(outerAgain && outerAgain->finished());
    EXPECT_TRUE(outerAgain->outcome().matched) << outerAgain->outcome().detail;
}

// A frame shown and kept busy before the loop ever painted it, then a dialog over it.
TEST_F(OnScreen, DialogOverAFrameBusyBeforeItsFirstPaint)
{
    std::unique_ptr<ScreenCheck> check;
    bool ended = false;
    runLoop(
        [&] {
            HWND f = frame(80, 60);
            QThread::msleep(400);
            onDialogUp().push_back([&, f](HWND dlg) {
                check = std::make_unique<ScreenCheck>(
                    [dlg, f] {
                        return Shown{"over_busy", {dlg, f}};
                    },
                    [dlg] { EndDialog(dlg, IDOK); });
            });
            DialogBoxIndirectParam(nullptr, &kDialog, f, dialogProc, 0);
            ended = true;
        },
        [&] { return ended; });
    ASSERT_TRUE(check && check->finished());
    EXPECT_TRUE(check->outcome().matched) << check->outcome().detail;
}

// A window faded out and shown again, plainly or with the blend, ends fully opaque, and the
// screen shows it.
TEST_F(OnScreen, AWindowFadedOutAndShownAgainIsFullyVisible)
{
    for (const bool fadeIn : {false, true}) {
        SCOPED_TRACE(fadeIn);
        HWND f = frame();
        std::unique_ptr<ScreenCheck> check;
        QElapsedTimer clock;
        clock.start();
        const auto opaque = [&] { return IsWindow(f) && windowWidget(f)->windowOpacity() == 1.0; };
        runLoop(
            [&] {
                ASSERT_EQ(AnimateWindow(f, 150, AW_BLEND | AW_HIDE), TRUE);
                EXPECT_FALSE(IsWindowVisible(f));
                if (fadeIn)
                    ASSERT_EQ(AnimateWindow(f, 150, AW_BLEND), TRUE);
                else
                    ShowWindow(f, SW_SHOW);
                EXPECT_TRUE(IsWindowVisible(f));
                check = std::make_unique<ScreenCheck>([&] { return Shown{"faded", {f}}; }, nullptr);
            },
            // The blend in runs on from the loop; a blend that never ends fails below.
            [&] { return check && check->finished() && (opaque() || clock.elapsed() > 20000); });
        EXPECT_TRUE(IsWindowVisible(f));
        ASSERT_NE(windowWidget(f), nullptr);
        EXPECT_EQ(windowWidget(f)->windowOpacity(), 1.0);
        EXPECT_TRUE(check->outcome().matched) << check->outcome().detail;
        DestroyWindow(f);
    }
}

// What the recording window's procedure handled, in order.
std::vector<std::string>& handled()
{
    static std::vector<std::string> log;
    return log;
}

constexpr UINT kNote = WM_USER + 7;

LRESULT recordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == kNote) {
        handled().push_back("posted");
        return 0;
    }
    if (msg != WM_PAINT)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    handled().push_back("paint");
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
}

std::string joined(const std::vector<std::string>& log)
{
    std::string out;
    for (const std::string& entry : log)
        out += entry + "; ";
    return out;
}

// A blend, out or in, handles nothing that waits in the program's queue: neither a close of its
// own window nor another window's posted message or painting. Each waits until the blend has
// returned, the window shown or hidden as asked, and the loop then handles it.
TEST_F(OnScreen, ABlendHandlesNothingThatWaitsInTheQueue)
{
    WNDCLASS wc;
    wc.lpfnWndProc = recordingProc;
    wc.lpszClassName = u"ScreenRecorder";
    RegisterClass(&wc);
    HWND other = CreateWindowEx(0, u"ScreenRecorder", u"別の窓", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 80,
                                300, 200, nullptr, nullptr, nullptr, nullptr);
    owned_.push_back(other);
    const auto pumpUntil = [](const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    };
    const auto has = [](const char* entry) {
        return std::find(handled().begin(), handled().end(), entry) != handled().end();
    };
    ASSERT_TRUE(pumpUntil([&] { return has("paint"); })) << "the other window was never painted";
    for (const DWORD direction : {DWORD(AW_HIDE), DWORD(0)}) {
        SCOPED_TRACE(direction ? "hiding" : "showing");
        HWND f = frame();
        if (!direction)
            ShowWindow(f, SW_HIDE);
        handled().clear();
        InvalidateRect(other, nullptr, FALSE);
        PostMessage(other, kNote, 0, 0);
        PostMessage(f, WM_CLOSE, 0, 0);

        EXPECT_EQ(AnimateWindow(f, 150, AW_BLEND | direction), TRUE);
        EXPECT_TRUE(handled().empty()) << "handled while the window blended: " << joined(handled());
        ASSERT_TRUE(IsWindow(f)) << "the close was handled while the window blended";
        EXPECT_EQ(IsWindowVisible(f) != 0, direction == 0);

        EXPECT_TRUE(pumpUntil([&] { return !IsWindow(f) && has("posted") && has("paint"); }))
            << "after the blend the loop handled: " << joined(handled())
            << (IsWindow(f) ? " and not the close" : "");
    }
}

} // namespace
