/*
 * Feeds test input into the window layer's routing, records what a parent window is told and
 * judges rendered pixels. Mouse helpers turn client points into screen points before routing them;
 * key helpers send a virtual key with the character it types under the modifiers held at that
 * moment, so a modifier has to be routed before the key it affects. ParentSpy finds itself again
 * through a window property, logs each control report and only then lets scripted answers, the
 * `other` callback and the previous or default procedure decide the result.
 */
#include "testing/UiTest.h"

#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace uitest {

namespace {

POINT toScreen(HWND hwnd, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

void mouse(HWND hwnd, int x, int y, MouseAction a, MouseButton b)
{
    // The event arrives where the point is, like a real one: the whole screen is searched.
    routeMouse(nullptr, a, b, toScreen(hwnd, x, y));
}

// Letters depend on the modifiers: 'A' (65) gives "a" (97) alone, "A" with Shift and character 1
// with Ctrl, which wins over Shift. A key that types nothing gives an empty string.
QString charOf(UINT vk)
{
    const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    const bool ctrl = GetKeyState(VK_CONTROL) & 0x8000;
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl)
            return QString(QChar(char16_t(vk - 'A' + 1)));
        return QString(QChar(char16_t(shift ? vk : vk + 32)));
    }
    // With Ctrl down the digits, Space, Enter, Tab, Esc and Backspace below type nothing.
    if (ctrl)
        return {};
    if (vk >= '0' && vk <= '9')
        return QString(QChar(char16_t(vk)));
    switch (vk) {
    case VK_SPACE:
        return QStringLiteral(" ");
    case VK_RETURN:
        return QStringLiteral("\r");
    case VK_TAB:
        return QStringLiteral("\t");
    case VK_ESCAPE:
        return QString(QChar(char16_t(0x1B)));
    case VK_BACK:
        return QString(QChar(char16_t(0x08)));
    default:
        return {};
    }
}

} // namespace

void mouseMove(HWND hwnd, int x, int y)
{
    mouse(hwnd, x, y, MouseAction::Move, MouseButton::None);
}

void mouseDown(HWND hwnd, int x, int y, MouseButton b)
{
    mouse(hwnd, x, y, MouseAction::Press, b);
}

void mouseUp(HWND hwnd, int x, int y, MouseButton b)
{
    mouse(hwnd, x, y, MouseAction::Release, b);
}

void click(HWND hwnd, int x, int y, MouseButton b)
{
    // The screen point is taken once, so the release lands where the press did even if the press
    // moves the window.
    const POINT p = toScreen(hwnd, x, y);
    routeMouse(nullptr, MouseAction::Press, b, p);
    routeMouse(nullptr, MouseAction::Release, b, p);
}

void doubleClick(HWND hwnd, int x, int y)
{
    const POINT p = toScreen(hwnd, x, y);
    routeMouse(nullptr, MouseAction::Press, MouseButton::Left, p);
    routeMouse(nullptr, MouseAction::Release, MouseButton::Left, p);
    routeMouse(nullptr, MouseAction::DoubleClick, MouseButton::Left, p);
    routeMouse(nullptr, MouseAction::Release, MouseButton::Left, p);
}

void wheel(HWND hwnd, int x, int y, int delta)
{
    routeWheel(toScreen(hwnd, x, y), delta);
}

void mouseExit()
{
    routeMouseExit();
}

void keyDown(UINT vk)
{
    routeKey(vk, true, charOf(vk));
}

void keyUp(UINT vk)
{
    routeKey(vk, false);
}

void pressKey(UINT vk)
{
    keyDown(vk);
    keyUp(vk);
}

// Goes through Qt's event delivery to the top-level widget instead of calling routeKey, so the
// widget's own key handling takes part. The closing Shift release is sent even when `modifiers`
// has no Shift.
void toolkitKey(HWND anyWindow, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QWidget* top = windowWidget(GetAncestor(anyWindow, GA_ROOT));
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QCoreApplication::sendEvent(top, &press);
    QCoreApplication::sendEvent(top, &release);
    QCoreApplication::sendEvent(top, &shiftUp);
}

void typeText(const QString& text)
{
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        // Virtual keys of letters are the capital codes, so 'a' (97) becomes 65. A capital letter
        // stays at 0 and goes out as a bare character, because its key would need Shift held.
        UINT vk = 0;
        if (c >= 'a' && c <= 'z')
            vk = UINT(c - 32);
        else if ((c >= '0' && c <= '9') || c == ' ')
            vk = UINT(c);
        if (vk) {
            routeKey(vk, true, QString(ch));
            routeKey(vk, false);
        } else {
            routeChars(QString(ch));
        }
    }
}

// A failed ASSERT inside `f` only leaves `f`, so the key is still released and does not affect
// later input.
void withKey(UINT vk, const std::function<void()>& f)
{
    routeKey(vk, true);
    f();
    routeKey(vk, false);
}

// Builds an expected report to compare with a logged one; `from` can stay null because equality
// ignores it.
Report notify(UINT_PTR id, UINT code)
{
    return Report{WM_NOTIFY, id, code, nullptr};
}

Report command(UINT_PTR id, UINT code)
{
    return Report{WM_COMMAND, id, code, nullptr};
}

std::ostream& operator<<(std::ostream& os, const Report& r)
{
    // The code is printed signed because common control notifications are negative numbers kept in
    // an unsigned field: 0xFFFFFFFE reads as -2.
    return os << (r.msg == WM_NOTIFY    ? "WM_NOTIFY"
                  : r.msg == WM_COMMAND ? "WM_COMMAND"
                                        : "?")
              << "(id " << r.id << ", code " << int(r.code) << ")";
}

namespace {

const char16_t kSpyClass[] = u"UiTestSpy";
const char16_t kSpyProp[] = u"UiTestSpy";

} // namespace

ParentSpy::ParentSpy(int clientWidth, int clientHeight) : own_(true)
{
    WNDCLASS wc;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = kSpyClass;
    wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
    RegisterClass(&wc);
    // A popup without border or caption has no frame, so the size given here is also the client
    // size.
    hwnd_ = CreateWindowEx(0, kSpyClass, u"spy", WS_POPUP | WS_VISIBLE, 20, 20, clientWidth, clientHeight,
                           nullptr, nullptr, nullptr, this);
    // Messages sent during creation find no property yet and get default handling; logging starts
    // here.
    SetProp(hwnd_, kSpyProp, this);
}

ParentSpy::ParentSpy(HWND existing) : hwnd_(existing)
{
    // The property is set before the subclass, since proc sends messages of a window without one
    // to DefWindowProc, past the window's own procedure.
    SetProp(hwnd_, kSpyProp, this);
    previous_ = subclassWindow(hwnd_, proc);
}

ParentSpy::~ParentSpy()
{
    if (!IsWindow(hwnd_))
        return;
    // With the property gone first, the messages that DestroyWindow sends no longer reach this
    // object.
    RemoveProp(hwnd_, kSpyProp);
    if (own_)
        DestroyWindow(hwnd_);
    else if (previous_)
        subclassWindow(hwnd_, previous_);
}

// Compares the code alone, so WM_NOTIFY and WM_COMMAND reports can both match; the order of
// arrival is kept.
std::vector<Report> ParentSpy::reportsOf(const std::vector<UINT>& codes) const
{
    std::vector<Report> out;
    for (const Report& r : reports_)
        if (std::find(codes.begin(), codes.end(), r.code) != codes.end())
            out.push_back(r);
    return out;
}

void ParentSpy::answer(UINT code, LRESULT result)
{
    // A later answer for the same code replaces this one.
    answers_[code] = [result](NMHDR*) { return result; };
}

void ParentSpy::answer(UINT code, std::function<LRESULT(NMHDR*)> fn)
{
    answers_[code] = std::move(fn);
}

// A scripted WM_NOTIFY answer ends the handling at once. Without one, the spy's own window returns
// 0, while a subclassed window goes on to `other` and then its previous procedure. WM_COMMAND is
// logged and always goes on.
LRESULT ParentSpy::proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* spy = static_cast<ParentSpy*>(GetProp(hwnd, kSpyProp));
    if (!spy)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    const WNDPROC next = spy->previous_;
    if (msg == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        spy->reports_.push_back(Report{msg, hdr->idFrom, hdr->code, hdr->hwndFrom});
        auto it = spy->answers_.find(hdr->code);
        if (it != spy->answers_.end())
            return it->second(hdr);
        if (!next)
            return 0;
    } else if (msg == WM_COMMAND && lParam) {
        // Commands from menus and accelerators have a null lParam and are not logged. The low word
        // is the id and the high word the code: 0x00010064 is id 100, code 1.
        spy->reports_.push_back(Report{msg, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
    }
    if (spy->other) {
        LRESULT r = 0;
        if (spy->other(msg, wParam, lParam, r))
            return r;
    }
    return next ? CallWindowProc(next, hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}

QImage renderToImage(HWND hwnd)
{
    return renderWindow(hwnd);
}

// Gives a null image for a child window or one without a widget.
QImage screenImage(HWND topLevel)
{
    QWidget* widget = windowWidget(topLevel);
    if (!widget || GetAncestor(topLevel, GA_ROOT) != topLevel)
        return QImage();
    // Pending painting is finished for the window and its children first, or the capture could
    // show old content.
    UpdateWindow(topLevel);
    EnumChildWindows(topLevel, [](HWND c) {
        UpdateWindow(c);
        return TRUE;
    });
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Projects the pixel onto the line from background to ink; `t` is the ink's share. For black on
// white, grey 100 gives t = 155/255, about 0.61, and counts as ink, while grey 200 gives about
// 0.22 and does not. Pure red gives t of about 0.67 but lies far off the line, so it is rejected.
bool isInk(QRgb pixel, QRgb ink, QRgb background)
{
    const int p[3] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
    const int c[3] = {qRed(ink), qGreen(ink), qBlue(ink)};
    const int b[3] = {qRed(background), qGreen(background), qBlue(background)};
    double along = 0, length = 0;
    for (int i = 0; i < 3; ++i) {
        along += double(p[i] - b[i]) * (c[i] - b[i]);
        length += double(c[i] - b[i]) * (c[i] - b[i]);
    }
    // Equal ink and background leave no line to project on and would divide by zero.
    if (length == 0)
        return pixel == ink;
    const double t = std::clamp(along / length, 0.0, 1.0);
    for (int i = 0; i < 3; ++i)
        if (std::abs(p[i] - (b[i] + t * (c[i] - b[i]))) > 12)
            return false;
    return t >= 0.5;
}

} // namespace uitest
