#pragma once
// Whether every button of a frame's toolbar says what it does: resting the mouse on it puts a
// prompt in the status bar and shows a tip that names the command as the window's menu does.
#include "platform/controls/Toolbar.h"
#include "platform/framework/Frame.h"
#include "platform/framework/MenuTable.h"
#include "platform/framework/StatusBar.h"
#include "platform/windows/Timer.h"
#include "platform/windows/Window.h"
#include "testing/UiTest.h"

#include <QRegularExpression>
#include <QString>

#include <span>
#include <vector>

namespace uitest {

// A menu text as a tip names the command: without its keys, access key and the dots that say
// a dialog follows ("条件アイテムの追加(&N)..." is "条件アイテムの追加").
inline QString commandName(std::span<const plat::MenuEntry> menu, plat::UINT command)
{
    for (const plat::MenuEntry& e : menu)
        if (e.level > 0 && e.id == command && e.text)
            return QString::fromUtf16(e.text)
                .section(u'\t', 0, 0)
                .remove(QRegularExpression(QStringLiteral("\\(&.\\)(\\.+)?$")))
                .remove(u'&');
    return {};
}

// The buttons that say too little, as "command: what is wrong"; `idle` lets the frame catch
// up with the mouse as the program's idle time would.
template <typename Idle>
std::vector<QString> toolbarTipFaults(plat::Frame& frame, plat::HWND bar, std::span<const plat::MenuEntry> menu,
                                      Idle idle)
{
    using namespace plat;
    std::vector<QString> out;
    const QString idleText = frame.statusBar()->paneText(0);
    const HWND tip = reinterpret_cast<HWND>(SendMessage(bar, TB_GETTOOLTIPS));
    if (!IsWindow(tip))
        return {QStringLiteral("the bar has no tooltip")};
    const int count = int(SendMessage(bar, TB_BUTTONCOUNT));
    for (int i = 0; i < count; ++i) {
        TBBUTTON b;
        SendMessage(bar, TB_GETBUTTON, WPARAM(i), reinterpret_cast<LPARAM>(&b));
        if (b.fsStyle & BTNS_SEP)
            continue;
        RECT r{};
        SendMessage(bar, TB_GETRECT, WPARAM(b.idCommand), reinterpret_cast<LPARAM>(&r));
        mouseMove(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        idle();
        const QString id = QString::number(b.idCommand);
        const QString prompt = frame.statusBar()->paneText(0);
        if (prompt.isEmpty() || prompt == idleText)
            out.push_back(id + QStringLiteral(": no prompt"));
        // The tip's wait for the resting mouse, without waiting.
        if (timerInterval(tip, 1) > 0)
            SendMessage(tip, WM_TIMER, 1, 0);
        const QString name = commandName(menu, UINT(b.idCommand));
        if (!IsWindowVisible(tip))
            out.push_back(id + QStringLiteral(": no tip"));
        else if (windowText(tip) != name || name.isEmpty())
            out.push_back(id + QStringLiteral(": tip \"%1\" where the menu says \"%2\"").arg(windowText(tip), name));
        mouseExit();
        idle();
    }
    return out;
}

} // namespace uitest
