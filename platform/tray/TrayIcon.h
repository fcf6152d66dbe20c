#pragma once
// Icons in the desktop's notification area (the system tray): a window adds, changes and deletes
// its icons, each with a tip and a balloon, and hears the user's clicks on them as a message of
// its choosing: wParam the icon's id, lParam the mouse message (WM_LBUTTONUP, WM_LBUTTONDBLCLK,
// WM_RBUTTONUP, WM_MBUTTONUP) or NIN_BALLOONUSERCLICK. A menu is the window's to open, with
// TrackPopupMenu at the cursor.
//
// Where the desktop has no system tray, NIM_ADD fails with ERROR_NOT_SUPPORTED: a window that
// would hide there must stay where the user can reach it.
#include "platform/graphics/Gdi.h"
#include "platform/windows/Window.h"

#include <QString>

#include <functional>
#include <memory>

namespace plat {

constexpr DWORD NIM_ADD = 0;
constexpr DWORD NIM_MODIFY = 1;
constexpr DWORD NIM_DELETE = 2;

constexpr UINT NIF_MESSAGE = 0x01;
constexpr UINT NIF_ICON = 0x02;
constexpr UINT NIF_TIP = 0x04;
constexpr UINT NIF_INFO = 0x10;

constexpr DWORD NIIF_NONE = 0;
constexpr DWORD NIIF_INFO = 1;
constexpr DWORD NIIF_WARNING = 2;
constexpr DWORD NIIF_ERROR = 3;

constexpr UINT NIN_BALLOONUSERCLICK = WM_USER + 5;

struct NOTIFYICONDATA
{
    DWORD cbSize = sizeof(NOTIFYICONDATA);
    HWND hWnd = nullptr;
    UINT uID = 0;
    UINT uFlags = 0;
    UINT uCallbackMessage = 0; // NIF_MESSAGE
    HICON hIcon = nullptr;     // NIF_ICON; the icon keeps a copy
    char16_t szTip[128] = {};  // NIF_TIP; lines split by "\n"
    char16_t szInfo[256] = {}; // NIF_INFO: the balloon's text; empty hides the balloon
    UINT uTimeout = 10000;     // the balloon's time in milliseconds
    char16_t szInfoTitle[64] = {};
    DWORD dwInfoFlags = NIIF_NONE;
};

// FALSE with the reason in GetLastError: ERROR_NOT_SUPPORTED without a system tray,
// ERROR_INVALID_WINDOW_HANDLE for a window that is gone, ERROR_INVALID_PARAMETER for an icon
// added twice or changed or deleted when it was never added.
BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data);
// Whether the desktop shows a system tray now.
bool systemTrayAvailable();

namespace detail {

enum class TrayEvent { Click, DoubleClick, Context, Middle, BalloonClick };

// One icon as the tray shows it. The desktop's is Qt's system tray icon.
class TrayIconView
{
  public:
    virtual ~TrayIconView() = default;
    virtual void setIcon(const Icon& icon) = 0;
    virtual void setTip(const QString& tip) = 0;
    virtual void showBalloon(const QString& title, const QString& text, DWORD kind, int milliseconds) = 0;
    virtual void setVisible(bool visible) = 0;
    // Set by the tray: the user's clicks on the icon.
    std::function<void(TrayEvent)> onEvent;
};

// Makes the icons' views; null from it means no tray. An empty maker restores the desktop's.
using TrayViewMaker = std::function<std::unique_ptr<TrayIconView>()>;
void setTrayViewMaker(TrayViewMaker maker);

} // namespace detail

} // namespace plat
