#pragma once
// While the automatic-scheduling window holds the ward (a run, or its results neither applied nor
// given up) nothing that would change the ward may change, and whatever the lock stops says what
// the user has to close: a dialog by a line beneath its controls (a property sheet beneath its
// buttons), a window's command by its status bar. A ward opened for reference is another user's
// and says so in the main window's title.
//
// A dialog or page that viewonly::follow locks gets the line from it; any other calls
//     if (readOnly)
//         calclock::explain(dialog, service);
#include "core/interfaces/CoScheduleInterface.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Geometry.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Window.h"

#include <QString>

namespace calclock {

// The id of a dialog's line that says why it is locked.
inline constexpr int kLineId = 3011;

inline QString text()
{
    return QStringLiteral("自動スケジュールの画面を閉じるまで変更できません。");
}

// Whether the automatic-scheduling window holds the open ward, so that it is read-only.
inline bool holds(const CoScheduleInterface* service)
{
    return service && service->IsWardOpen() && service->IsReadOnly() && !service->IsReferenceMode();
}

namespace detail {

// The window grows by the line beneath everything it holds, in its own font.
inline void addLine(plat::HWND window)
{
    using namespace plat;
    if (!window || GetDlgItem(window, kLineId))
        return;
    RECT margins{7, 2, 7, 4}; // dialog units: left, above the line, right, below it
    MapDialogRect(window, &margins);
    RECT client{}, outer{};
    GetClientRect(window, &client);
    GetWindowRect(window, &outer);
    const auto font = reinterpret_cast<HFONT>(SendMessage(window, WM_GETFONT, 0, 0));
    const LONG top = client.bottom + margins.top;
    RECT line{margins.left, top, client.right - margins.right, top};
    Dc dc;
    if (font)
        dc.selectFont(*font);
    dc.drawText(text(), &line, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    line.right = client.right - margins.right;
    SetWindowPos(window, nullptr, 0, 0, rectWidth(outer),
                 rectHeight(outer) + margins.top + rectHeight(line) + margins.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const std::u16string words = text().toStdU16String();
    HWND shown = CreateWindowEx(0, WC_STATIC, words.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                line.left, line.top, rectWidth(line), rectHeight(line), window,
                                idAsMenu(kLineId), nullptr, nullptr);
    SendMessage(shown, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
}

} // namespace detail

// While the window holds the ward, the dialog grows by a line beneath its controls that says so;
// otherwise, and on a dialog that has the line, nothing changes.
inline void explain(plat::HWND dialog, const CoScheduleInterface* service)
{
    if (holds(service))
        detail::addLine(dialog);
}

// The same for a property sheet, told by one of its pages: the line goes beneath the sheet's
// buttons, as the page lies in the sheet's tab and cannot grow.
inline void explainSheet(plat::HWND page, const CoScheduleInterface* service)
{
    if (holds(service) && page)
        detail::addLine(plat::GetParent(page));
}

} // namespace calclock
