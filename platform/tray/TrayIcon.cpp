/*
 * Keeps the tray icons that windows request through Shell_NotifyIcon, one per pair of window and
 * id, and shows them through Qt or through views from a replaceable maker. A request is checked,
 * matched against the shared icon map and copied into the entry's view. Events travel the other
 * way: the view calls its onEvent, which looks the entry up again by key and posts the entry's
 * callback message to the window. A maker has to be set before an icon is added to have an effect
 * on it.
 */
#include "platform/tray/TrayIcon.h"

#include "platform/system/SysError.h"
#include "platform/windows/Input.h"

#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <map>
#include <utility>

namespace plat {

namespace detail {

namespace {

class QtTrayIconView : public TrayIconView
{
  public:
    QtTrayIconView()
    {
        // Capturing this is sound because icon_ is a member: the connection ends when the view and
        // its icon are destroyed.
        QObject::connect(&icon_, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason r) {
            if (!onEvent)
                return;
            switch (r) {
            case QSystemTrayIcon::Trigger:
                onEvent(TrayEvent::Click);
                break;
            case QSystemTrayIcon::DoubleClick:
                onEvent(TrayEvent::DoubleClick);
                break;
            case QSystemTrayIcon::Context:
                onEvent(TrayEvent::Context);
                break;
            case QSystemTrayIcon::MiddleClick:
                onEvent(TrayEvent::Middle);
                break;
            default:
                break;
            }
        });
        QObject::connect(&icon_, &QSystemTrayIcon::messageClicked, [this] {
            if (onEvent)
                onEvent(TrayEvent::BalloonClick);
        });
    }
    void setIcon(const Icon& icon) override { icon_.setIcon(QIcon(QPixmap::fromImage(icon.image()))); }
    void setTip(const QString& tip) override { icon_.setToolTip(tip); }
    void showBalloon(const QString& title, const QString& text, DWORD kind, int milliseconds) override
    {
        const auto qtKind = kind == NIIF_INFO      ? QSystemTrayIcon::Information
                            : kind == NIIF_WARNING ? QSystemTrayIcon::Warning
                            : kind == NIIF_ERROR   ? QSystemTrayIcon::Critical
                                                   : QSystemTrayIcon::NoIcon;
        icon_.showMessage(title, text, qtKind, milliseconds);
    }
    void setVisible(bool visible) override { icon_.setVisible(visible); }

  private:
    QSystemTrayIcon icon_;
};

std::unique_ptr<TrayIconView> desktopView()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return nullptr;
    return std::make_unique<QtTrayIconView>();
}

// The maker starts empty, which makes makeView and systemTrayAvailable fall back to the Qt tray.
TrayViewMaker& maker()
{
    static TrayViewMaker m;
    return m;
}

} // namespace

void setTrayViewMaker(TrayViewMaker m)
{
    maker() = std::move(m);
}

} // namespace detail

namespace {

struct TrayEntry
{
    std::unique_ptr<detail::TrayIconView> view;
    UINT callback = 0; // 0: the window hears nothing
};

using Key = std::pair<HWND, UINT>;

// The map is never deleted, so views still in it are not destroyed during static destruction, when
// the QApplication may already be gone.
std::map<Key, TrayEntry>& icons()
{
    static auto* m = new std::map<Key, TrayEntry>;
    return *m;
}

// Icons of windows that are gone leave the tray.
void dropOrphans()
{
    auto& m = icons();
    for (auto it = m.begin(); it != m.end();)
        it = IsWindow(it->first.first) ? std::next(it) : m.erase(it);
}

std::unique_ptr<detail::TrayIconView> makeView()
{
    return detail::maker() ? detail::maker()() : detail::desktopView();
}

// Stops at the terminator or at the end of the array, whichever comes first, so a completely
// filled field needs no terminator. With size 4, "ab" followed by a zero gives 2 characters and
// "abcd" gives 4.
QString bounded(const char16_t* text, std::size_t size)
{
    std::size_t n = 0;
    while (n < size && text[n])
        ++n;
    return QString::fromUtf16(text, qsizetype(n));
}

// Takes the key and searches the map on each event, so an event for an entry that is not in the
// map is dropped.
void post(Key key, detail::TrayEvent e)
{
    auto it = icons().find(key);
    if (it == icons().end())
        return;
    // A gone window's icon leaves at the next call, not inside its own report.
    if (!IsWindow(key.first) || !it->second.callback)
        return;
    UINT mouse = 0;
    switch (e) {
    case detail::TrayEvent::Click:
        mouse = WM_LBUTTONUP;
        break;
    case detail::TrayEvent::DoubleClick:
        mouse = WM_LBUTTONDBLCLK;
        break;
    case detail::TrayEvent::Context:
        mouse = WM_RBUTTONUP;
        break;
    case detail::TrayEvent::Middle:
        mouse = WM_MBUTTONUP;
        break;
    case detail::TrayEvent::BalloonClick:
        mouse = NIN_BALLOONUSERCLICK;
        break;
    }
    // The id goes in wParam and the mouse message in lParam: a right click on icon 7 arrives as
    // the callback message with 7 and WM_RBUTTONUP.
    PostMessage(key.first, it->second.callback, key.second, LPARAM(mouse));
}

void apply(TrayEntry& entry, const NOTIFYICONDATA& d)
{
    // Only flagged fields are taken over, so a NIM_MODIFY with NIF_TIP alone keeps the earlier
    // callback and image.
    if (d.uFlags & NIF_MESSAGE)
        entry.callback = d.uCallbackMessage;
    if ((d.uFlags & NIF_ICON) && d.hIcon)
        entry.view->setIcon(*d.hIcon);
    if (d.uFlags & NIF_TIP)
        entry.view->setTip(bounded(d.szTip, std::size(d.szTip)));
    if (d.uFlags & NIF_INFO) {
        const QString text = bounded(d.szInfo, std::size(d.szInfo));
        entry.view->showBalloon(bounded(d.szInfoTitle, std::size(d.szInfoTitle)), text, d.dwInfoFlags,
                                text.isEmpty() ? 0 : int(d.uTimeout));
    }
}

} // namespace

bool systemTrayAvailable()
{
    // With a maker set, a view is made just to see whether it is null, and is discarded at once.
    return detail::maker() ? detail::maker()() != nullptr : QSystemTrayIcon::isSystemTrayAvailable();
}

BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* d)
{
    if (!d || d->cbSize != sizeof(NOTIFYICONDATA) || message > NIM_DELETE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsWindow(d->hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Must come before the lookup below, since erasing entries could invalidate an iterator
    // already found.
    dropOrphans();
    const Key key{d->hWnd, d->uID};
    auto it = icons().find(key);
    // Adding needs a free key, and the other two messages need an existing one. NIM_ADD on a
    // present key compares true with true, NIM_MODIFY on an absent one false with false, and both
    // fail. Past this point it is valid for modify and delete.
    if ((message == NIM_ADD) == (it != icons().end())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    switch (message) {
    case NIM_ADD: {
        TrayEntry entry;
        entry.view = makeView();
        if (!entry.view) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return FALSE;
        }
        // Captures the key by value, not the entry, because the local entry is moved into the map
        // below.
        entry.view->onEvent = [key](detail::TrayEvent e) { post(key, e); };
        apply(entry, *d);
        entry.view->setVisible(true);
        icons().emplace(key, std::move(entry));
        return TRUE;
    }
    case NIM_MODIFY:
        apply(it->second, *d);
        return TRUE;
    // Only NIM_DELETE gets here, as larger values were refused at the top. Erasing the entry
    // destroys its view.
    default:
        it->second.view->setVisible(false);
        icons().erase(it);
        return TRUE;
    }
}

} // namespace plat
