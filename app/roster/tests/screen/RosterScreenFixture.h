#pragma once
// The main program on the sample ward under a real window manager, with the user's mouse: the
// roster window put into each state a user puts it in (maximised by its caption's own button, at
// the start, by the window manager, or restored), and what the screen shows of a window over it.
// Runs on a virtual X display with openbox.
#include "RosterFixture.h"

#include "app/shell/CoWindowPlacement.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/Registry.h"
#include "platform/tests/screen/ScreenCompare.h"
#include "testing/RealInput.h"

#include <QDir>
#include <QScreen>

#include <algorithm>
#include <string>

namespace rosterscreen {

using namespace plat;

enum class Way { CaptionButton, AtTheStart, WindowManager, Restored };

struct WayCase
{
    const char* what;
    Way way;
};

inline constexpr WayCase kWays[] = {
    {"maximised by its caption's button", Way::CaptionButton},
    {"maximised at the start, as it ended", Way::AtTheStart},
    {"maximised by the window manager", Way::WindowManager},
    {"restored", Way::Restored},
};

// A short name of the state, for the screenshots kept.
inline QString wayName(Way way)
{
    return QString::fromLatin1(way == Way::CaptionButton   ? "caption_maximised"
                               : way == Way::AtTheStart    ? "started_maximised"
                               : way == Way::WindowManager ? "manager_maximised"
                                                           : "restored");
}

// A box of the window's caption (HTMAXBUTTON, HTMINBUTTON), by the window's own hit test; empty
// when none.
inline QRect captionBox(HWND hwnd, LRESULT part)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    QRect box;
    for (int y = r.top; y < r.top + 40; ++y)
        for (int x = r.right - 100; x < r.right; ++x)
            if (SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(WORD(x), WORD(y))) == part)
                box |= QRect(x, y, 1, 1);
    return box;
}

inline QRect maximiseBox(HWND hwnd)
{
    return captionBox(hwnd, HTMAXBUTTON);
}

// The screen, kept for the record.
inline void keepScreen(const QString& name)
{
    const QString folder = QStringLiteral(VANTOR_ARTEFACTS);
    QDir().mkpath(folder);
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u'/' + name + QStringLiteral(".png"));
}

// Whether the screen shows `hwnd` over its owner: stacked above it by the window manager and its
// picture on the screen (only `part` of it, for a shaped window).
inline bool showsAbove(HWND hwnd, HWND owner, const QRect& part = {})
{
    QImage shot;
    return realinput::waitFor([&] {
        return realinput::shown(hwnd) && realinput::stackedAbove(hwnd, owner) &&
               screentest::compare(hwnd, {}, &shot, part).good();
    });
}

// Maximised, its caption offering to restore, and moved over the work area: a click aimed at the
// caption's button before the move would miss it.
inline bool maximisedOnScreen(HWND hwnd)
{
    RECT r{}, work{};
    GetWindowRect(hwnd, &r);
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    const QRect window(r.left, r.top, rectWidth(r), rectHeight(r));
    return IsZoomed(hwnd) && windowWidget(hwnd)->geometry() == window &&
           window.contains(QRect(work.left, work.top, rectWidth(work), rectHeight(work)));
}

inline std::string describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

class RosterScreenTest : public rostertest::RosterTest
{
  protected:
    void SetUp() override
    {
        if (!realinput::available())
            GTEST_SKIP() << "needs an X display, xdotool and xprop";
        RosterTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(useSampleData(QStringLiteral(VANTOR_SETUP_FOLDER)));
        ASSERT_NO_FATAL_FAILURE(startWithWard());
        ASSERT_TRUE(realinput::waitFor([&] { return realinput::shown(frame()->hwnd()); }));
    }
    // The roster window placed at `r`, not maximised, as the screen shows it.
    void placeAt(const QRect& r)
    {
        HWND main = frame()->hwnd();
        ShowWindow(main, SW_RESTORE);
        if (windowWidget(main)->isMaximized())
            windowWidget(main)->showNormal();
        ASSERT_TRUE(
            realinput::waitFor([&] { return !IsZoomed(main) && !windowWidget(main)->isMaximized(); }));
        MoveWindow(main, r.x(), r.y(), r.width(), r.height(), TRUE);
        ASSERT_TRUE(realinput::waitFor([&] {
            return windowWidget(main)->geometry() == r && realinput::shown(main);
        })) << "the window manager did not place the roster window";
    }
    // The roster window put into the state the user chose, by the way the user chose.
    void putInto(Way way)
    {
        HWND main = frame()->hwnd();
        ShowWindow(main, SW_RESTORE);
        if (windowWidget(main)->isMaximized())
            windowWidget(main)->showNormal(); // the window manager's maximised state too
        ASSERT_TRUE(realinput::waitFor(
            [&] { return !IsZoomed(main) && !windowWidget(main)->isMaximized() && realinput::shown(main); }));
        ASSERT_NO_FATAL_FAILURE(maximise(way));
    }
    // The roster window maximised the way the user chose, from whatever state it is in.
    void maximise(Way way)
    {
        HWND main = frame()->hwnd();
        switch (way) {
        case Way::CaptionButton: {
            SetActiveWindow(main);
            const QRect box = maximiseBox(main);
            ASSERT_FALSE(box.isEmpty()) << "the caption has no maximise box";
            realinput::clickAt(box.center());
            break;
        }
        case Way::AtTheStart: {
            finish();
            writeKey(dataFolder, DWORD(wardId), DWORD(today()));
            RECT work{};
            SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
            const CoWindowPlacement stored{work.left + 40, work.top + 50, 800, 600, 1};
            HKEY key = nullptr;
            ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, mesk5test::kKey, 0, KEY_ALL_ACCESS, &key),
                      ERROR_SUCCESS);
            RegSetValueEx(key, u"MainFramePos", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&stored),
                          sizeof stored);
            RegCloseKey(key);
            ASSERT_TRUE(start());
            app->runIdle();
            break;
        }
        case Way::WindowManager:
            // The window manager is asked, as its own menu or keys would.
            windowWidget(main)->showMaximized();
            break;
        case Way::Restored:
            return;
        }
        // The window manager's state, or the window's own: the one the way set.
        main = frame()->hwnd();
        ASSERT_TRUE(realinput::waitFor([&] {
            return way == Way::WindowManager ? windowWidget(main)->isMaximized() : IsZoomed(main);
        })) << "the roster window was not maximised";
    }
};

} // namespace rosterscreen
