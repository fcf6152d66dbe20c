#include "TestWindows.h"

#include "platform/system/SysError.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <thread>

// A namespace of its own: the test files of an area compile together as one unit.
namespace postfromthreadtest {

using namespace plat;
using namespace testwin;

namespace {

constexpr UINT kTagged = WM_USER + 40; // wParam: the tag of the window it was posted to

struct Receiver
{
    std::vector<std::pair<HWND, WPARAM>> received; // UI thread only
    std::vector<HWND> destroyed;
};

Receiver* receiver = nullptr;

LRESULT receiverProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == kTagged) {
        // A destroyed window's procedure must never run again.
        EXPECT_EQ(std::count(receiver->destroyed.begin(), receiver->destroyed.end(), h), 0);
        receiver->received.emplace_back(h, w);
        return 0;
    }
    if (m == WM_NCDESTROY)
        receiver->destroyed.push_back(h);
    return DefWindowProc(h, m, w, l);
}

HWND makeReceiver()
{
    WNDCLASS wc;
    wc.lpfnWndProc = receiverProc;
    wc.lpszClassName = u"TestPostReceiver";
    RegisterClass(&wc);
    return CreateWindowEx(0, u"TestPostReceiver", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                          nullptr);
}

} // namespace

TEST(PostFromThreadTest, AWindowDestroyedWhileAWorkerPostsGetsNothingMore)
{
    Receiver r;
    receiver = &r;
    // Rounds, each with windows made and destroyed while the worker posts.
    for (WPARAM round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        r.received.clear();
        HWND target = makeReceiver();
        ASSERT_TRUE(target);

        // The worker posts until its posts have been refused a while, so that it is still posting
        // when the window dies.
        constexpr int kStart = 2000, kRefusals = 2000;
        std::atomic<int> posted{0};
        std::atomic<int> firstRefused{-1};
        std::atomic<bool> successAfterRefusal{false};
        std::thread worker([&] {
            int refusals = 0;
            for (int i = 0; refusals < kRefusals; ++i) {
                const BOOL ok = PostMessage(target, kTagged, round, i);
                if (ok && firstRefused.load() >= 0)
                    successAfterRefusal = true;
                if (!ok) {
                    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
                    if (refusals++ == 0)
                        firstRefused = i;
                }
                posted = i + 1;
            }
        });

        // Some messages are delivered while the window lives; then it dies with more on their way,
        // and other windows come and go (one may take its address).
        while (posted.load() < kStart || r.received.empty())
            QCoreApplication::processEvents();
        const std::size_t beforeDeath = r.received.size();
        DestroyWindow(target);
        std::vector<HWND> others;
        for (int i = 0; i < 40; ++i)
            others.push_back(makeReceiver());
        worker.join();
        QCoreApplication::sendPostedEvents();

        EXPECT_GT(beforeDeath, 0u);
        EXPECT_EQ(r.received.size(), beforeDeath) << "messages reached a destroyed window";
        for (const auto& [hwnd, tag] : r.received)
            EXPECT_EQ(tag, round);
        EXPECT_GE(firstRefused.load(), kStart);
        EXPECT_FALSE(successAfterRefusal.load());

        // A window that lives receives what a worker posts to it.
        std::thread([&] { EXPECT_TRUE(PostMessage(others.back(), kTagged, 99, 0)); }).join();
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(r.received.size(), beforeDeath + 1);
        EXPECT_EQ(r.received.back(), std::make_pair(others.back(), WPARAM(99)));
        for (HWND o : others)
            DestroyWindow(o);
    }
    receiver = nullptr;
}

} // namespace postfromthreadtest
