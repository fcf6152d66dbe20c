// The system's beep on a real display: another client of the X server hears the bell that
// MessageBeep rings. Runs on a virtual X display.
#include "platform/system/Beep.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <poll.h>

#include <chrono>
#include <string>

// Last: the X headers define names (None, Bool, Status) that other headers use.
#include <X11/XKBlib.h>

namespace {

class Bell : public testing::Test
{
  protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs a display, runs on " << QGuiApplication::platformName().toStdString();
        int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
        listener_ = XkbOpenDisplay(nullptr, &event_, &error, &major, &minor, &opcode);
        ASSERT_NE(listener_, nullptr) << "no keyboard extension on the display";
        XkbSelectEvents(listener_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
        XSync(listener_, False);
    }
    void TearDown() override
    {
        if (listener_)
            XCloseDisplay(listener_);
    }
    // The bells the display announced until one came or the time ran out; what else came is
    // named in `seen`.
    int bellsHeard(std::chrono::milliseconds within, std::string& seen)
    {
        const auto end = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < end) {
            while (XPending(listener_) > 0) {
                XEvent e;
                XNextEvent(listener_, &e);
                const auto* xkb = reinterpret_cast<const XkbAnyEvent*>(&e);
                if (e.type == event_ && xkb->xkb_type == XkbBellNotify)
                    return 1;
                seen += "event " + std::to_string(e.type) + "; ";
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd fd{ConnectionNumber(listener_), POLLIN, 0};
            poll(&fd, 1, int(std::max<long long>(1, left.count())));
        }
        return 0;
    }

    Display* listener_ = nullptr;
    int event_ = 0; // the keyboard extension's event type
};

TEST_F(Bell, MessageBeepRingsTheDisplaysBell)
{
    std::string seen;
    ASSERT_EQ(bellsHeard(std::chrono::milliseconds(200), seen), 0) << "a bell before the beep: " << seen;
    plat::MessageBeep(0);
    EXPECT_EQ(bellsHeard(std::chrono::seconds(10), seen), 1) << "no bell in 10 s; heard " << seen;
}

} // namespace
