#pragma once
// Whether a dialog's labels show whole: every static text and button of the dialog (and of the
// pages inside it), measured in the control's own font on one line, fits the control, no
// control reaches outside its dialog, and every list column is as wide as its header.
#include "platform/controls/Button.h"
#include "platform/controls/Static.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Window.h"
#include "testing/HeaderFit.h"

#include <QString>

#include <vector>

namespace rostertest {

// The texts that are cut off or stick out, each with its control's id; list column headers cut
// off by their text.
inline std::vector<QString> clippedLabels(plat::HWND dlg)
{
    using namespace plat;
    std::vector<QString> out = uitest::cutHeaders(dlg);
    RECT outer{};
    GetWindowRect(dlg, &outer);
    EnumChildWindows(dlg, [&](HWND child) {
        if (!IsWindowVisible(child))
            return TRUE;
        RECT r{};
        GetWindowRect(child, &r);
        const int id = GetDlgCtrlID(child);
        if (r.left < outer.left || r.top < outer.top || r.right > outer.right || r.bottom > outer.bottom)
            out.push_back(QStringLiteral("%1 outside the dialog").arg(id));
        const QString cls = className(child);
        const bool isStatic = cls.compare(QStringLiteral("Static"), Qt::CaseInsensitive) == 0;
        const bool isButton = cls.compare(QStringLiteral("Button"), Qt::CaseInsensitive) == 0;
        QString text = windowText(child);
        if ((!isStatic && !isButton) || text.isEmpty())
            return TRUE;
        text.remove(QChar(u'&'));
        WindowDc window(child);
        Dc& dc = *window.dc();
        if (const auto* font = reinterpret_cast<HFONT>(SendMessage(child, WM_GETFONT)))
            dc.selectFont(*font);
        const int width = int(dc.textExtent(text).cx);
        const DWORD type = DWORD(GetWindowLongPtr(child, GWL_STYLE)) & BS_TYPEMASK;
        int room = int(r.right - r.left);
        if (isButton && type != BS_GROUPBOX)
            room -= type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON ? 4 : 16;
        if (width > room)
            out.push_back(QStringLiteral("%1 \"%2\" needs %3 of %4").arg(id).arg(text).arg(width).arg(room));
        return TRUE;
    });
    return out;
}

} // namespace rostertest
