#pragma once
// The user's mouse and keys on a real X display (xdotool), and waiting for what they cause while
// the program's loop runs: for tests under a window manager. A wait that runs out shows the
// screen (testing/ScreenShow.h).
//
//     realinput::clickAt(QPoint(100, 200));
//     EXPECT_TRUE(realinput::waitFor([&] { return realinput::hasKeyboard(dlg); }));
#include "platform/windows/Window.h"
#include "platform/windows/WindowWidget.h"
#include "testing/ScreenShow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <iostream>
#include <source_location>
#include <string>
#include <vector>

namespace realinput {

// Whether the display and the tools these tests need are there.
inline bool available()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty();
}

// Lets the window manager and the program handle what is under way for `ms` milliseconds.
inline void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// Long enough for a loaded machine; a check that holds returns at once. One that never holds says
// where it waited and shows the screen. Once waits have run out for a minute in all, later ones
// only look, so that a program whose screen stopped answering still ends well before ctest's limit.
inline bool waitFor(const std::function<bool()>& done, int ms = 10000,
                    const std::source_location& where = std::source_location::current())
{
    static qint64 spentInVain = 0;
    constexpr qint64 kVainBudget = 60000;
    const bool spent = spentInVain >= kVainBudget;
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (spent || clock.elapsed() > ms) {
            spentInVain += clock.elapsed();
            const std::string at = std::string(where.file_name()) + ":" + std::to_string(where.line());
            if (spent)
                std::cout << "a wait at " << at
                          << " found its event missing; waits ran out for a minute already" << std::endl;
            else
                screenshow::show("waited " + std::to_string(clock.elapsed()) + " ms in vain at " + at);
            return false;
        }
        settle(20);
    }
    return true;
}

// Runs xdotool with the arguments, for at most 20 seconds: a --sync step waits for the window
// manager, which may never answer.
inline bool xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(20000)) {
        tool.kill();
        tool.waitForFinished();
        screenshow::show("xdotool " + arguments.join(u' ').toStdString() + " did not end within 20 s");
        return false;
    }
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

inline void moveTo(QPoint p)
{
    xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())});
}

// A press and release of the left button at a screen point, as the user's mouse sends them.
inline void clickAt(QPoint p)
{
    xdotool({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
    settle(400);
}

inline quint64 xid(plat::HWND hwnd)
{
    QWidget* w = plat::windowWidget(hwnd);
    return w ? quint64(w->winId()) : 0;
}

// Where the X server shows a window now. During a move the window manager tells the program the
// window's place only when the move ends.
inline QPoint shownAt(plat::HWND hwnd)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), {"getwindowgeometry", QString::number(xid(hwnd))});
    p.waitForFinished(10000);
    const QString out = QString::fromLatin1(p.readAllStandardOutput());
    const int at = out.indexOf(QLatin1String("Position: "));
    if (at < 0)
        return QPoint(-1, -1);
    const QStringList xy = out.mid(at + 10).section(QLatin1Char(' '), 0, 0).split(QLatin1Char(','));
    return xy.size() == 2 ? QPoint(xy[0].toInt(), xy[1].toInt()) : QPoint(-1, -1);
}

// Whether `hwnd`'s window is on the screen. The window manager maps a new window in its own time:
// a click before that goes to whatever lay beneath.
inline bool shown(plat::HWND hwnd)
{
    QWidget* w = plat::windowWidget(hwnd);
    return w && w->windowHandle() && w->windowHandle()->isExposed();
}

// Whether the desktop's keyboard focus lies in `hwnd`'s window.
inline bool hasKeyboard(plat::HWND hwnd)
{
    QWidget* w = plat::windowWidget(hwnd);
    return w && QGuiApplication::focusWindow() == w->windowHandle();
}

// The windows the window manager stacks, bottom first.
inline std::vector<quint64> stacking()
{
    QProcess p;
    p.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    p.waitForFinished();
    std::vector<quint64> ids;
    const QString out = QString::fromLatin1(p.readAllStandardOutput());
    for (const QString& part : out.section(u'#', 1).split(u','))
        ids.push_back(part.trimmed().toULongLong(nullptr, 16));
    return ids;
}

// Whether the window manager stacks `upper` above `lower`.
inline bool stackedAbove(plat::HWND upper, plat::HWND lower)
{
    const std::vector<quint64> ids = stacking();
    const auto at = [&](plat::HWND hwnd) { return std::find(ids.begin(), ids.end(), xid(hwnd)); };
    return at(upper) != ids.end() && at(lower) != ids.end() && at(upper) > at(lower);
}

// Runs `body` from a turn of the running loop and returns when it has run.
inline void inLoop(const std::function<void()>& body)
{
    QEventLoop loop;
    QTimer::singleShot(0, [&] {
        body();
        loop.quit();
    });
    loop.exec();
}

} // namespace realinput
