/*
 * Draws one shared icon at registration and shows it in a static control that places itself beside
 * a push button. Registration has to come first, since highIcon otherwise returns an empty icon.
 * Placement comes either from HIM_ATTACH or from a search among the parent's children when the
 * background is erased; both end in Attach, which records success and so stops further searches.
 */
#include "core/controls/CoHighIcon.h"

#include "platform/controls/Button.h"
#include "platform/controls/Static.h"
#include "platform/graphics/SysColors.h"

#include <QPainter>

using namespace plat;

namespace {

Icon& iconStore()
{
    static Icon icon;
    return icon;
}

// An orange diamond with a white mark, drawn for the small-icon size.
Icon drawHighIcon()
{
    const int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
    QImage image(cx, cy, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The corners sit half a pixel inside the image, so the one-pixel outline is not cut off: at
    // 16 by 16 they are (8, 0.5), (15.5, 8), (8, 15.5) and (0.5, 8).
    const QPointF diamond[] = {{cx / 2.0, 0.5}, {cx - 0.5, cy / 2.0}, {cx / 2.0, cy - 0.5}, {0.5, cy / 2.0}};
    painter.setPen(QPen(QColor(160, 80, 0), 1));
    painter.setBrush(QColor(255, 150, 20));
    painter.drawPolygon(diamond, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(cx / 2.0 - 1, cy * 0.22, 2, cy * 0.36));
    painter.drawRect(QRectF(cx / 2.0 - 1, cy * 0.66, 2, 2));
    return Icon(image);
}

} // namespace

const Icon& highIcon()
{
    return iconStore();
}

BOOL RegisterHighIconClass()
{
    iconStore() = drawHighIcon();
    return ctl::ControlClass<CoHighIcon>::registerClass({kHighIconClass, WC_STATIC});
}

void CoHighIcon::adjustStyles(DWORD& style, DWORD&)
{
    // The icon takes no input, so the Tab key must pass it by.
    style &= ~WS_TABSTOP;
    style |= SS_ICON | SS_CENTERIMAGE;
}

LRESULT CoHighIcon::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case HIM_SHOW:
        ShowWindow(hwnd(), wParam ? SW_SHOW : SW_HIDE);
        return 1;
    case HIM_ATTACH:
        Attach(reinterpret_cast<HWND>(wParam));
        return 1;
    case WM_CREATE: {
        const LRESULT result = defaultProc(msg, wParam, lParam);
        // The control receives the address of the shared icon, which lives as long as the process.
        // If creation failed, no icon is set.
        if (result != -1)
            SendMessage(hwnd(), STM_SETICON, reinterpret_cast<WPARAM>(&highIcon()));
        return result;
    }
    case WM_ERASEBKGND:
        // A search that finds no button leaves m_attached false, so the next erase tries again.
        if (!m_attached)
            attachToAdvancedButton();
        break;
    default:
        break;
    }
    return defaultProc(msg, wParam, lParam);
}

void CoHighIcon::attachToAdvancedButton()
{
    HWND parent = GetParent(hwnd());
    if (!parent)
        return;
    HWND found = nullptr;
    EnumChildWindows(parent, [&found](HWND child) {
        // Ignores the lowest type bit, so plain (0) and default (1) push buttons both pass while
        // check boxes (2) and group boxes (7) do not.
        const bool pushButton = (GetWindowLong(child, GWL_STYLE) & 0x0E) == 0;
        if (className(child).compare(QStringLiteral("button"), Qt::CaseInsensitive) == 0 && pushButton &&
            windowText(child).contains(QStringLiteral("高度な"))) {
            found = child;
            return FALSE;
        }
        return TRUE;
    });
    if (found)
        Attach(found);
}

void CoHighIcon::Attach(HWND button)
{
    HWND parent = GetParent(hwnd());
    if (!button || !IsWindow(button) || !parent)
        return;
    // Taken in the parent's coordinates, as SetWindowPos expects for a child window.
    const RECT r = windowRectIn(button, parent);
    const int bh = rectHeight(r);
    const int iw = GetSystemMetrics(SM_CXSMICON), ih = GetSystemMetrics(SM_CYSMICON);
    // The window is 2 pixels larger than the icon. For a button at (100, 50), 24 high, and a
    // 16-pixel icon, x = 100 - 24 + 3 = 79 and y = 53, leaving 3 pixels on either side.
    SetWindowPos(hwnd(), nullptr, r.left - bh + (bh - iw - 2) / 2, r.top + (bh - ih - 2) / 2, iw + 2, ih + 2,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    m_attached = true;
}
