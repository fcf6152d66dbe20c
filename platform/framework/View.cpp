/*
 * Ties a View object to a child window of a frame and to a document. The object's address sits in
 * the window's extra bytes, where proc and fromWindow find it; proc offers messages to
 * handleMessage first and paints or falls back to the default handling afterwards. Destroying the
 * window deletes the object, whose destructor leaves the document.
 */
#include "platform/framework/View.h"

#include "platform/framework/Document.h"
#include "platform/framework/Frame.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"

namespace plat {

namespace {

constexpr const char16_t* kViewClass = u"DorvaneView";

void registerViewClass()
{
    // The static initializer runs once, however many views are made.
    static const bool done = [] {
        WNDCLASS wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = DefWindowProc; // each view subclasses its window with its object
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        wc.lpszClassName = kViewClass;
        return RegisterClass(&wc) != 0;
    }();
    (void)done;
}

} // namespace

View::View() = default;

View::~View()
{
    if (document_)
        document_->removeView(this);
}

View* View::fromWindow(HWND hwnd)
{
    // The class is checked first because the extra bytes of another class's window would not hold
    // a View pointer.
    if (!IsWindow(hwnd) || className(hwnd).compare(QStringView(kViewClass), Qt::CaseInsensitive) != 0)
        return nullptr;
    return reinterpret_cast<View*>(GetWindowLongPtr(hwnd, 0));
}

bool View::create(Frame& frame, Document* document, DWORD style, DWORD exStyle)
{
    registerViewClass();
    const RECT r = frame.viewRect();
    HWND hwnd = CreateWindowEx(exStyle, kViewClass, u"", style | WS_CHILD, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, frame.hwnd(), nullptr, nullptr, nullptr);
    if (!hwnd)
        return false;
    hwnd_ = hwnd;
    // Stored before subclassing, as proc reads it on each message. Messages sent during
    // CreateWindowEx, WM_CREATE among them, therefore never reach handleMessage.
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(this));
    subclassWindow(hwnd, proc);
    document_ = document;
    if (document)
        document->addView(this);
    return true;
}

Frame* View::frame() const
{
    return hwnd_ ? Frame::fromWindow(GetParent(hwnd_)) : nullptr;
}

bool View::routeCommand(UINT id, CmdUI* ui)
{
    if (handleOwn(id, ui))
        return true;
    return document_ && document_->routeCommand(id, ui);
}

void View::onUpdate(View*, LPARAM, void*)
{
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void View::onDraw(HDC) {}

bool View::handleMessage(UINT, WPARAM, LPARAM, LRESULT&)
{
    return false;
}

LRESULT View::proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    View* view = reinterpret_cast<View*>(GetWindowLongPtr(hwnd, 0));
    if (!view)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    LRESULT result = 0;
    // WM_NCDESTROY is withheld from handleMessage, so an override cannot swallow the message that
    // deletes the object.
    if (msg != WM_NCDESTROY && view->handleMessage(msg, wParam, lParam, result))
        return result;
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        view->onPrepareDC(dc);
        view->onDraw(dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCDESTROY: {
        // Cleared first, so that fromWindow no longer yields the view while it is being taken
        // down; the frame then drops it if it was active, before the delete.
        SetWindowLongPtr(hwnd, 0, 0);
        if (Frame* f = Frame::fromWindow(GetParent(hwnd)); f && f->activeView() == view)
            f->setView(nullptr);
        const LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        delete view;
        return r;
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace plat
