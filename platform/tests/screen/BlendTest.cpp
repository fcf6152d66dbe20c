// The blend of a window on a real display: another client of the X server sees the window's
// opacity pass through the steps between clear and opaque, falling while it fades out and rising
// once it is shown, and end opaque. Runs on a virtual X display.
#include "platform/windows/Animate.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowClass.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Last: the X headers define names (None, Bool, Status) that other headers use.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using namespace plat;

constexpr std::uint32_t kOpaque = 0xFFFFFFFFu;

// The opacity the display holds for a window, as another client reads it.
class OpacityReader
{
  public:
    OpacityReader() : display_(XOpenDisplay(nullptr))
    {
        if (display_)
            atom_ = XInternAtom(display_, "_NET_WM_WINDOW_OPACITY", False);
    }
    ~OpacityReader()
    {
        if (display_)
            XCloseDisplay(display_);
    }
    OpacityReader(const OpacityReader&) = delete;
    OpacityReader& operator=(const OpacityReader&) = delete;
    bool connected() const { return display_ != nullptr; }
    // Opaque when the window has no opacity of its own.
    std::uint32_t read(unsigned long window) const
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::uint32_t value = kOpaque;
        if (XGetWindowProperty(display_, window, atom_, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                               &after, &data) == Success &&
            data && format == 32 && count == 1)
            value = std::uint32_t(*reinterpret_cast<unsigned long*>(data));
        if (data)
            XFree(data);
        return value;
    }

  private:
    Display* display_;
    Atom atom_ = 0;
};

// The distinct values read, in order.
struct Readings
{
    std::vector<std::uint32_t> values;
    void add(std::uint32_t value)
    {
        if (values.empty() || values.back() != value)
            values.push_back(value);
    }
    bool passedBetween() const
    {
        for (std::uint32_t v : values)
            if (v != 0 && v != kOpaque)
                return true;
        return false;
    }
    bool ordered(bool rising) const
    {
        for (std::size_t i = 1; i < values.size(); ++i)
            if (rising ? values[i] < values[i - 1] : values[i] > values[i - 1])
                return false;
        return true;
    }
    std::string text() const
    {
        std::string out;
        for (std::uint32_t v : values)
            out += std::to_string(v / 0x1000000u) + "/255 ";
        return out;
    }
};

class Blend : public testing::Test
{
  protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs a display, runs on " << QGuiApplication::platformName().toStdString();
        ASSERT_TRUE(reader_.connected()) << "no second connection to the display";
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = u"BlendFrame";
        RegisterClass(&wc);
        window_ = CreateWindowEx(0, u"BlendFrame", u"溶ける窓", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 400,
                                 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        xid_ = windowWidget(window_)->winId();
        ASSERT_TRUE(pumpUntil([&] { return windowWidget(window_)->windowHandle()->isExposed(); }))
            << "the window never showed";
    }
    void TearDown() override
    {
        if (IsWindow(window_))
            DestroyWindow(window_);
    }
    static bool pumpUntil(const std::function<bool()>& done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }

    OpacityReader reader_;
    HWND window_ = nullptr;
    unsigned long xid_ = 0;
};

// Long against the steps, so that a busy machine still reads several of them.
constexpr DWORD kBlendMillis = 800;

TEST_F(Blend, FadingOutTheDisplayShowsTheOpacityFall)
{
    Readings seen;
    std::atomic<bool> blending{true};
    // Read from a thread of its own: the blend out returns only once the window is hidden.
    std::thread watcher([&] {
        OpacityReader reader;
        while (blending)
            seen.add(reader.read(xid_));
    });
    const BOOL faded = AnimateWindow(window_, kBlendMillis, AW_BLEND | AW_HIDE);
    blending = false;
    watcher.join();
    EXPECT_EQ(faded, TRUE);
    EXPECT_FALSE(IsWindowVisible(window_));
    EXPECT_TRUE(seen.passedBetween()) << "the display saw no step of the blend: " << seen.text();
    EXPECT_TRUE(seen.ordered(false)) << "the opacity did not only fall: " << seen.text();
}

TEST_F(Blend, ShownTheDisplayShowsTheOpacityRiseToOpaque)
{
    ShowWindow(window_, SW_HIDE);
    ASSERT_EQ(AnimateWindow(window_, kBlendMillis, AW_BLEND), TRUE);
    EXPECT_TRUE(IsWindowVisible(window_));
    Readings seen;
    const bool opaque = pumpUntil([&] {
        seen.add(reader_.read(xid_));
        return seen.values.back() == kOpaque;
    });
    EXPECT_TRUE(opaque) << "the blend never ended: " << seen.text();
    EXPECT_EQ(windowWidget(window_)->windowOpacity(), 1.0);
    EXPECT_TRUE(seen.passedBetween()) << "the display saw no step of the blend: " << seen.text();
    EXPECT_TRUE(seen.ordered(true)) << "the opacity did not only rise: " << seen.text();
}

} // namespace
