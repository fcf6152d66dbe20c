/*
 * Runs a top-level window whose Frame object lives exactly as long as the window once create has
 * succeeded. The object's pointer sits in the window's extra bytes, where proc finds it and hands
 * each message to dispatch. Menu, accelerator and control commands all pass through routeCommand,
 * first to ask for the state and then to run, so a disabled command is refused wherever it comes
 * from. The bars_ list drives both the layout and the refresh of command states. Handlers may
 * destroy the window, and with it the object, so code after a routed command must not touch
 * members unchecked.
 */
#include "platform/framework/Frame.h"

#include "platform/controls/Rebar.h"
#include "platform/controls/Tooltip.h"
#include "platform/framework/App.h"
#include "platform/framework/Document.h"
#include "platform/framework/MenuBar.h"
#include "platform/framework/StatusBar.h"
#include "platform/framework/View.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/system/Registry.h"
#include "platform/system/Resources.h"
#include "platform/system/SysError.h"
#include "platform/windows/Input.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace plat {

namespace {

constexpr const char16_t* kClass = u"DorvaneFrame";

void registerOnce()
{
    // A static initialiser runs once, so later frames reuse the registered class.
    static const bool done = [] {
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc; // each frame subclasses its window with its object
        // Room for one pointer at offset 0: create stores the Frame there, and proc and fromWindow
        // read it back.
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        wc.lpszClassName = kClass;
        return RegisterClass(&wc) != 0;
    }();
    (void)done;
}

// Placement record: x, y, width, height (of the normal rectangle, on the screen), maximised.
constexpr DWORD kPlacementSize = 5 * sizeof(std::int32_t);

} // namespace

Frame::Frame() = default;

Frame::~Frame()
{
    // The handle is tested first, as it may be null or already destroyed.
    if (IsMenu(menu_))
        DestroyMenu(menu_);
}

Frame* Frame::fromWindow(HWND hwnd)
{
    for (HWND h = hwnd; h != nullptr; h = GetParent(h)) {
        if (className(h).compare(QStringView(kClass), Qt::CaseInsensitive) == 0)
            return reinterpret_cast<Frame*>(GetWindowLongPtr(h, 0));
        // GetParent answers the owner for a top-level window, so the walk stops at the first
        // window that is not a child. Without this, a dialog would be taken for part of the frame
        // that owns it.
        if (!(GetWindowLong(h, GWL_STYLE) & WS_CHILD))
            break;
    }
    return nullptr;
}

bool Frame::create(const QString& title, DWORD style, const RECT& rect, HWND owner)
{
    registerOnce();
    HWND hwnd = CreateWindowEx(0, kClass, reinterpret_cast<LPCWSTR>(title.utf16()), style & ~WS_VISIBLE,
                               rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, owner,
                               nullptr, nullptr, nullptr);
    if (!hwnd)
        return false;
    hwnd_ = hwnd;
    // The pointer goes in before the subclassing, so proc finds its object from the first message
    // it gets. Messages sent during CreateWindowEx went to DefWindowProc.
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(this));
    subclassWindow(hwnd, proc);
    GetWindowRect(hwnd, &normalRect_);
    if (!onCreate()) {
        // Detached first, so that the window's end does not take the object with it.
        SetWindowLongPtr(hwnd, 0, 0);
        DestroyWindow(hwnd);
        // The object outlives its window here and returns to the caller, so nothing in it may
        // still refer to windows that are gone. menu_ stays for the destructor to destroy.
        hwnd_ = nullptr;
        menuBar_ = nullptr;
        bars_.clear();
        view_ = nullptr;
        return false;
    }
    // Registered only after onCreate succeeded, so the failure path above has neither a translator
    // nor a top-level entry to undo. WM_NCDESTROY undoes both.
    translator_ = std::make_unique<TranslatorScope>([this](MSG& m) { return translateKey(m); });
    if (App* app = App::current())
        app->addTopLevel(hwnd);
    if (style & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOW);
    return true;
}

void Frame::setMenu(std::span<const MenuEntry> table)
{
    // Built before anything old is destroyed: when it fails, the frame keeps its present menu and
    // bar.
    HMENU menu = buildMenu(table);
    if (!menu)
        return;
    // The old bar goes before the menu it was made from.
    if (menuBar_)
        DestroyWindow(menuBar_);
    if (IsMenu(menu_))
        DestroyMenu(menu_);
    menu_ = menu;
    menuBar_ = createMenuBar(hwnd_, menu_);
    recalcLayout();
}

void Frame::setAccelerators(std::span<const ACCEL> table)
{
    accelerators_.assign(table.begin(), table.end());
}

void Frame::addBar(HWND bar, Edge edge)
{
    bars_.push_back({bar, edge, nullptr, true});
    recalcLayout();
}

void Frame::addCommandBar(CommandBar* bar, Edge edge)
{
    bars_.push_back({bar->barWindow(), edge, bar, true});
    recalcLayout();
}

void Frame::watchCommandBar(CommandBar* bar)
{
    // The edge is only a filler: with laidOut false, recalcLayout and viewRect skip the entry.
    bars_.push_back({bar->barWindow(), Edge::Top, bar, false});
}

void Frame::removeCommandBar(CommandBar* bar)
{
    // `bar` must not be null: bars added through addBar are stored with null commands and would
    // all match.
    std::erase_if(bars_, [bar](const Bar& b) { return b.commands == bar; });
}

// Repeats the arithmetic of recalcLayout without moving anything, so the two must change together.
// In a client area 600 high, a menu bar of 20, a toolbar of 30 and a status bar of 22 leave the
// view top 50 and bottom 578.
RECT Frame::viewRect() const
{
    RECT r;
    GetClientRect(hwnd_, &r);
    const auto height = [](HWND h) {
        RECT b;
        GetWindowRect(h, &b);
        return b.bottom - b.top;
    };
    if (menuBar_)
        r.top += height(menuBar_);
    for (const Bar& bar : bars_) {
        if (!bar.laidOut || !IsWindow(bar.hwnd) || !(GetWindowLong(bar.hwnd, GWL_STYLE) & WS_VISIBLE))
            continue;
        if (bar.edge == Edge::Top)
            r.top += height(bar.hwnd);
        else
            r.bottom -= height(bar.hwnd);
    }
    // Bars taller than the client area give an empty rectangle, not an inverted one.
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

void Frame::recalcLayout()
{
    if (!hwnd_)
        return;
    RECT client;
    GetClientRect(hwnd_, &client);
    const int width = client.right - client.left;
    int top = 0;
    int bottom = client.bottom;
    const auto height = [](HWND h) {
        RECT b;
        GetWindowRect(h, &b);
        return b.bottom - b.top;
    };
    if (menuBar_) {
        MoveWindow(menuBar_, 0, top, width, height(menuBar_), TRUE);
        top += height(menuBar_);
    }
    // Order in bars_ decides the place: of two bottom bars 22 and 30 high in a client area of 600,
    // the first added sits at 578 and the second above it at 548. A hidden bar takes no room. The
    // test reads the bar's own WS_VISIBLE, because IsWindowVisible would be false for every bar
    // while the frame itself is hidden.
    for (const Bar& bar : bars_) {
        if (!bar.laidOut || !IsWindow(bar.hwnd) || !(GetWindowLong(bar.hwnd, GWL_STYLE) & WS_VISIBLE))
            continue;
        const int h = height(bar.hwnd);
        if (bar.edge == Edge::Top) {
            MoveWindow(bar.hwnd, 0, top, width, h, TRUE);
            top += h;
        } else {
            bottom -= h;
            MoveWindow(bar.hwnd, 0, bottom, width, h, TRUE);
        }
    }
    if (view_ && IsWindow(view_->hwnd()))
        MoveWindow(view_->hwnd(), 0, top, width, std::max(0, bottom - top), TRUE);
}

std::vector<HWND> Frame::barWindows() const
{
    std::vector<HWND> windows;
    for (const Bar& bar : bars_)
        if (IsWindow(bar.hwnd))
            windows.push_back(bar.hwnd);
    return windows;
}

void Frame::showBar(HWND bar, bool show)
{
    HWND parent = GetParent(bar);
    if (parent != hwnd_ && className(parent).compare(QStringView(REBARCLASSNAME), Qt::CaseInsensitive) == 0) {
        // The rebar hides the band's child and tells the frame when its height changes.
        for (int i = 0, n = int(SendMessage(parent, RB_GETBANDCOUNT)); i < n; ++i) {
            // The band is found by its child window, as its index changes when bands are
            // reordered.
            REBARBANDINFO info;
            info.fMask = RBBIM_CHILD;
            if (SendMessage(parent, RB_GETBANDINFO, WPARAM(i), reinterpret_cast<LPARAM>(&info)) &&
                info.hwndChild == bar)
                SendMessage(parent, RB_SHOWBAND, WPARAM(i), show);
        }
    } else {
        ShowWindow(bar, show ? SW_SHOW : SW_HIDE);
    }
    recalcLayout();
}

bool Frame::barShown(HWND bar) const
{
    return IsWindow(bar) && (GetWindowLong(bar, GWL_STYLE) & WS_VISIBLE);
}

StatusBar* Frame::statusBar() const
{
    for (const Bar& bar : bars_)
        if (StatusBar* status = StatusBar::fromWindow(bar.hwnd))
            return status;
    return nullptr;
}

void Frame::setMessageText(const QString& text)
{
    if (StatusBar* status = statusBar())
        status->showMessage(text);
}

void Frame::setView(View* view)
{
    view_ = view;
    recalcLayout();
}

Document* Frame::activeDocument() const
{
    return view_ ? view_->document() : nullptr;
}

bool Frame::routeCommand(UINT id, CmdUI* ui)
{
    // The first target that handles the command ends the search. It returns at once, because the
    // handler may have destroyed this frame.
    if (view_ && view_->routeCommand(id, ui))
        return true;
    if (handleOwn(id, ui))
        return true;
    App* app = App::current();
    return app && app->routeCommand(id, ui);
}

CmdUI Frame::commandState(UINT id)
{
    // A CmdUI starts out disabled, so an id that no target answers comes back disabled.
    CmdUI ui(id);
    routeCommand(id, &ui);
    return ui;
}

bool Frame::runCommand(UINT id)
{
    // The state is asked afresh, so a command that was enabled when its menu or button was last
    // drawn is still refused if it no longer applies.
    if (!commandState(id).enabled())
        return false;
    return routeCommand(id, nullptr);
}

void Frame::updateMenu(HMENU menu)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT id = GetMenuItemID(menu, i);
        if (id == 0 || id == UINT(-1)) // separators and submenus
            continue;
        const CmdUI ui = commandState(id);
        // The text is replaced only when it differs. ModifyMenu also resets the item's state, so
        // enabling and check mark have to be set after it.
        if (ui.text() && *ui.text() != menuString(menu, UINT(i), MF_BYPOSITION))
            ModifyMenu(menu, UINT(i), MF_BYPOSITION | MF_STRING, id,
                       reinterpret_cast<LPCWSTR>(ui.text()->utf16()));
        EnableMenuItem(menu, UINT(i), MF_BYPOSITION | (ui.enabled() ? MF_ENABLED : MF_GRAYED));
        CheckMenuItem(menu, UINT(i), MF_BYPOSITION | (ui.checked() ? MF_CHECKED : MF_UNCHECKED));
    }
}

void Frame::updateCommandStates()
{
    // A copy: an update handler may destroy a bar. Each is looked up again before its turn.
    const std::vector<Bar> bars = bars_;
    for (const Bar& bar : bars) {
        if (!IsWindow(hwnd_))
            return;
        // The copied pointer is only compared until a match in bars_ shows the bar is still
        // registered; a bar removed by an earlier handler is never called.
        const bool live =
            std::any_of(bars_.begin(), bars_.end(), [&](const Bar& b) { return b.commands == bar.commands; });
        if (bar.commands && live)
            bar.commands->updateCommandStates(*this);
    }
    if (IsWindow(hwnd_))
        onStatesUpdated();
}

bool Frame::handleNotify(NMHDR* hdr, LRESULT& result)
{
    if (!hdr)
        return false;
    switch (hdr->code) {
    case RBN_HEIGHTCHANGE:
        // The rebar has grown or shrunk by itself, so the bars after it and the view must move.
        recalcLayout();
        result = 0;
        return true;
    case TTN_GETDISPINFO: {
        // A toolbar button's tip: the text after the prompt in the command's string.
        auto* info = reinterpret_cast<NMTTDISPINFO*>(hdr);
        // With the string "Save the file\nSave" the tip is "Save", while the hot item case below
        // shows "Save the file". A string without a line break gives an empty tip.
        tipText_ = loadString(resources_, UINT(hdr->idFrom)).section(u'\n', 1, 1);
        info->lpszText = reinterpret_cast<LPWSTR>(tipText_.data());
        result = 0;
        return true;
    }
    case TBN_HOTITEMCHANGE: {
        // Fly-by help: the command's prompt while the mouse is on its button.
        const auto* hot = reinterpret_cast<const NMTBHOTITEM*>(hdr);
        // idNew is 0 when the mouse leaves the buttons; the empty text then gives the pane back
        // its own.
        setMessageText(hot->idNew ? loadString(resources_, UINT(hot->idNew)).section(u'\n', 0, 0)
                                  : QString());
        result = 0;
        return true;
    }
    default:
        return false;
    }
}

bool Frame::translateKey(MSG& msg)
{
    // Takes no key while the frame is disabled, as under a modal dialog, nor one meant for a
    // window outside it.
    if (!IsWindowEnabled(hwnd_) || (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd)))
        return false;
    // While the menu bar is selected from the keyboard, every key is its own.
    if (menuBar_ && menuBarSelection(menuBar_) >= 0)
        return menuBarKey(menuBar_, msg);
    // Accelerators come first, then the view's Alt letters, then the menu bar. The Alt state is
    // tested for the view because F10 also arrives as WM_SYSKEYDOWN without Alt held.
    bool taken = false;
    if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && !accelerators_.empty()) {
        if (const WORD cmd = findAccelerator(accelerators_, UINT(msg.wParam)); cmd != 0) {
            // A key for a disabled command does nothing, as the grayed menu item would.
            const HWND self = hwnd_;
            // Asks and routes separately instead of calling runCommand, whose false would not tell
            // a disabled command from one that nobody ran.
            if (commandState(cmd).enabled())
                routeCommand(cmd, nullptr);
            else
                onRefusedKey(cmd);
            if (!IsWindow(self))
                return true; // the command closed the frame, and the object went with it
            // Set for a refused key too, so it does not go on to the focused control as ordinary
            // input.
            taken = true;
        }
    }
    // A view with buttons of its own (the print preview) takes their Alt letters from the menus.
    if (!taken && msg.message == WM_SYSKEYDOWN && (GetKeyState(VK_MENU) & 0x8000) && view_ &&
        view_->altKey(UINT(msg.wParam))) {
        if (!IsWindow(hwnd_))
            return true;
        taken = true;
    }
    // The menu bar hears of every key, to tell Alt pressed alone from Alt in a combination.
    const bool barTook = menuBar_ && IsWindow(menuBar_) && menuBarKey(menuBar_, msg, taken);
    return taken || barTook;
}

RECT Frame::normalRect() const
{
    // While minimised or maximised the window's own rectangle is not the normal one, so the last
    // one noted by WM_WINDOWPOSCHANGED or restorePlacement serves.
    RECT r = normalRect_;
    if (!IsIconic(hwnd_) && !IsZoomed(hwnd_))
        GetWindowRect(hwnd_, &r);
    return r;
}

bool Frame::savePlacement(const QString& keyPath, const QString& valueName) const
{
    RECT r = normalRect_;
    if (!IsIconic(hwnd_) && !IsZoomed(hwnd_))
        GetWindowRect(hwnd_, &r);
    // Stored as size, not as right and bottom: a window from (100, 50) to (900, 650) gives 100,
    // 50, 800, 600, 0.
    const std::array<std::int32_t, 5> record{r.left, r.top, r.right - r.left, r.bottom - r.top,
                                             IsZoomed(hwnd_) ? 1 : 0};
    HKEY key = nullptr;
    // Creates the key when it is absent. Failure, for instance for lack of write access to this
    // hive, is reported as false.
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, reinterpret_cast<LPCWSTR>(keyPath.utf16()), 0, nullptr,
                       REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG rc = RegSetValueEx(key, reinterpret_cast<LPCWSTR>(valueName.utf16()), 0, REG_BINARY,
                                  reinterpret_cast<const BYTE*>(record.data()), kPlacementSize);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

bool Frame::restorePlacement(const QString& keyPath, const QString& valueName)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, reinterpret_cast<LPCWSTR>(keyPath.utf16()), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    std::array<std::int32_t, 5> record{};
    DWORD type = 0;
    // Holds the buffer's size going in and the value's size coming out. A longer value makes the
    // query fail, and a shorter one is caught by the size test below.
    DWORD size = kPlacementSize;
    const LONG rc = RegQueryValueEx(key, reinterpret_cast<LPCWSTR>(valueName.utf16()), nullptr, &type,
                                    reinterpret_cast<BYTE*>(record.data()), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_BINARY || size != kPlacementSize)
        return false;
    // Added in 64 bits so that the sum cannot overflow: x 2147483000 with width 1000 gives
    // 2147484000, above INT32_MAX, and is rejected. A negative x or y passes, as on a monitor left
    // of or above the main one.
    const std::int64_t right = std::int64_t(record[0]) + record[2];
    const std::int64_t bottom = std::int64_t(record[1]) + record[3];
    if (record[2] <= 0 || record[3] <= 0 || right > INT32_MAX || bottom > INT32_MAX ||
        (record[4] != 0 && record[4] != 1))
        return false;
    const RECT r{record[0], record[1], LONG(right), LONG(bottom)};
    // Everything is checked by now, so the window changes only for a valid record. It leaves the
    // maximised or minimised state first, so that the move sets its normal rectangle.
    if (IsZoomed(hwnd_) || IsIconic(hwnd_))
        ShowWindow(hwnd_, SW_RESTORE);
    MoveWindow(hwnd_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    normalRect_ = r;
    // ShowWindow would bring up a hidden frame, so before the first showing only the rectangle is
    // applied.
    if (record[4] == 1 && IsWindowVisible(hwnd_))
        ShowWindow(hwnd_, SW_MAXIMIZE);
    return true;
}

bool Frame::handleMessage(UINT, WPARAM, LPARAM, LRESULT&)
{
    return false;
}

LRESULT Frame::proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Frame* frame = reinterpret_cast<Frame*>(GetWindowLongPtr(hwnd, 0));
    // Null before create has stored the object and after a failed onCreate cleared it; the window
    // then gets default handling, and its end does not delete the object.
    if (!frame)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    return frame->dispatch(msg, wParam, lParam);
}

LRESULT Frame::dispatch(UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // A derived frame sees each message first and can withhold it from the cases below. It must
    // not answer WM_NCDESTROY, or the cleanup and the deletion of the object are skipped.
    if (handleMessage(msg, wParam, lParam, result))
        return result;
    switch (msg) {
    case WM_SIZE:
        recalcLayout();
        break;
    case WM_WINDOWPOSCHANGED:
        // Remembers the rectangle only in the normal state. The message still goes on to
        // DefWindowProc, which sends WM_SIZE from it; answering here would stop the layout.
        if (!IsIconic(hwnd_) && !IsZoomed(hwnd_))
            GetWindowRect(hwnd_, &normalRect_);
        break;
    case WM_SETFOCUS:
        // The frame has no use for the keyboard itself, so focus goes on to the view.
        if (view_ && IsWindow(view_->hwnd()))
            SetFocus(view_->hwnd());
        return 0;
    case WM_NOTIFY:
        if (handleNotify(reinterpret_cast<NMHDR*>(lParam), result))
            return result;
        break;
    case WM_INITMENUPOPUP:
        // The system menu's items follow the window's state, not the command routing.
        if (HIWORD(std::uintptr_t(lParam)))
            break;
        // States are worked out just as the menu opens, so they need not be kept current while it
        // is closed.
        updateMenu(reinterpret_cast<HMENU>(wParam));
        return 0;
    // A button's click also has code 0 and so runs as a command. One that is disabled or unhandled
    // falls through to DefWindowProc.
    case WM_COMMAND:
        // Menus and accelerators send no code; a control's report goes to its handler as is.
        if (HIWORD(wParam) == 0 && runCommand(LOWORD(wParam)))
            return 0;
        break;
    case WM_CLOSE:
        // DestroyWindow brings WM_NCDESTROY, which deletes this object, so nothing after it may
        // use a member.
        if (canClose())
            DestroyWindow(hwnd_);
        return 0;
    // The last message of the window. The translator and the top-level entry go first, so neither
    // refers to a dying frame; onClosed runs while the object is still whole. The deletion comes
    // last, and only the local result is used after it.
    case WM_NCDESTROY: {
        HWND hwnd = hwnd_;
        translator_.reset();
        if (App* app = App::current())
            app->removeTopLevel(hwnd);
        onClosed();
        const LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        delete this;
        return r;
    }
    default:
        break;
    }
    return DefWindowProc(hwnd_, msg, wParam, lParam);
}

} // namespace plat
