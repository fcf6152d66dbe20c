#include "core/controls/CoErrorInfo.h"

#include "core/service/ServiceMessages.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/Beep.h"
#include "platform/windows/Timer.h"

#include <map>

using namespace plat;

namespace {

constexpr const char16_t* kProperty = u"Vantor Me";
constexpr UINT_PTR kTimer = 1;
constexpr UINT kTimeout = 5000;
constexpr UINT kTextFormat = DT_CENTER | DT_NOPREFIX;

// The subclass of one top-level window, shared by its reporters.
struct TopLevelHook
{
    WNDPROC saved = nullptr;
    std::vector<HWND> reporters;
};

std::map<HWND, TopLevelHook>& hooks()
{
    static std::map<HWND, TopLevelHook> all;
    return all;
}

// Every reporter of the window hears it; a reporter that goes meanwhile is skipped.
void tellReporters(const TopLevelHook& hook, UINT msg, LPARAM lParam)
{
    const std::vector<HWND> reporters = hook.reporters;
    for (HWND reporter : reporters)
        if (IsWindow(reporter))
            SendMessage(reporter, msg, 0, lParam);
}

LRESULT topLevelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* hook = static_cast<TopLevelHook*>(GetProp(hwnd, kProperty));
    if (!hook)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    const WNDPROC saved = hook->saved;
    switch (msg) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            tellReporters(*hook, EIM_CLEAR, 0);
        break;
    case WM_WINDOWPOSCHANGED:
        tellReporters(*hook, EIM_PARENTMOVED, lParam);
        break;
    case WM_DESTROY: {
        RemoveProp(hwnd, kProperty);
        hooks().erase(hwnd);
        const LRESULT result = CallWindowProc(saved, hwnd, msg, wParam, lParam);
        if (IsWindow(hwnd))
            subclassWindow(hwnd, saved);
        return result;
    }
    default:
        break;
    }
    return CallWindowProc(saved, hwnd, msg, wParam, lParam);
}

BOOL registerBalloonClass()
{
    return ctl::registerControlClass({kInfoWndClass, nullptr, COLOR_INFOBK, 0, CS_DROPSHADOW}, ctl::popupProc,
                                     nullptr);
}

} // namespace

BOOL RegisterInfoClasses()
{
    if (!ctl::ControlClass<CoErrorInfo>::registerClass({kInfoClass, nullptr, COLOR_WINDOW, 0}))
        return 0;
    return registerBalloonClass();
}

CoErrorInfo::~CoErrorInfo() = default;

std::vector<HWND> CoErrorInfo::balloons() const
{
    std::vector<HWND> out;
    for (const Record& record : m_records)
        out.push_back(record.balloon);
    return out;
}

LRESULT CoErrorInfo::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case EIM_ADD:
        return Add(reinterpret_cast<HWND>(wParam), lParam);
    case EIM_CLEAR:
        Clear();
        return 1;
    case EIM_SHOW:
        return Show();
    case EIM_PARENTMOVED:
        ParentMoved(reinterpret_cast<const WINDOWPOS*>(lParam));
        return 1;
    case WM_CREATE: {
        const LRESULT result = defaultProc(msg, wParam, lParam);
        if (result != -1)
            OnCreate();
        return result;
    }
    case WM_TIMER:
        if (wParam == kTimer) {
            KillTimer(hwnd(), kTimer);
            Clear();
            return 0;
        }
        break;
    case WM_DESTROY:
        OnDestroy();
        break;
    default:
        break;
    }
    return defaultProc(msg, wParam, lParam);
}

void CoErrorInfo::OnCreate()
{
    HWND top = GetParent(hwnd());
    while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD))
        top = GetParent(top);
    m_parentPos = parentPosition();
    if (!top)
        return;
    m_topLevel = top;
    // A second reporter in the window joins the first one's subclass instead of subclassing the
    // window again, which would make every message run through the hook without end.
    if (auto* hook = static_cast<TopLevelHook*>(GetProp(top, kProperty))) {
        hook->reporters.push_back(hwnd());
        return;
    }
    TopLevelHook& hook = hooks()[top];
    hook.reporters = {hwnd()};
    SetProp(top, kProperty, &hook);
    hook.saved = subclassWindow(top, topLevelProc);
}

void CoErrorInfo::OnDestroy()
{
    Clear();
    KillTimer(hwnd(), kTimer);
    if (!m_topLevel || !IsWindow(m_topLevel))
        return;
    if (auto* hook = static_cast<TopLevelHook*>(GetProp(m_topLevel, kProperty)))
        std::erase(hook->reporters, hwnd());
}

POINT CoErrorInfo::parentPosition() const
{
    RECT r{};
    if (HWND parent = GetParent(hwnd()))
        GetWindowRect(parent, &r);
    return POINT{r.left, r.top};
}

BOOL CoErrorInfo::Add(HWND control, LPARAM text)
{
    QString copy;
    if (text && std::uintptr_t(text) < 0x10000)
        copy = svc::coreString(UINT(text));
    else if (text)
        copy = QString::fromUtf16(reinterpret_cast<LPCWSTR>(text));

    RECT at{};
    if (control && IsWindow(control)) {
        GetWindowRect(control, &at);
    } else if (HWND parent = GetParent(hwnd())) {
        GetClientRect(parent, &at);
        MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&at), 2);
    }

    RECT measured{0, 0, 0, 0};
    {
        WindowDc screen(nullptr);
        screen.dc()->drawText(copy, &measured, DT_CALCRECT | kTextFormat);
    }
    const int tw = rectWidth(measured), th = rectHeight(measured);
    HWND balloon =
        ctl::createPopup(std::make_unique<CoInfoWnd>(copy), WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kInfoWndClass,
                         copy, WS_POPUP, at.left, at.top - (th + 20), tw + 20, th + 20, nullptr);
    m_records.push_back({control, copy, balloon});
    return 1;
}

BOOL CoErrorInfo::Show()
{
    for (const Record& record : m_records)
        if (record.balloon)
            ShowWindow(record.balloon, SW_SHOWNOACTIVATE);
    const bool any = !m_records.empty();
    if (any) {
        if (m_records.front().control)
            SendMessage(GetParent(hwnd()), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_records.front().control),
                        TRUE);
        MessageBeep(MB_ICONEXCLAMATION);
        SetTimer(hwnd(), kTimer, kTimeout);
    }
    m_parentPos = parentPosition();
    return any ? 1 : 0;
}

void CoErrorInfo::Clear()
{
    std::vector<Record> records;
    records.swap(m_records);
    for (const Record& record : records)
        if (record.balloon && IsWindow(record.balloon))
            DestroyWindow(record.balloon);
}

void CoErrorInfo::ParentMoved(const WINDOWPOS* position)
{
    if (!position || (position->flags & SWP_NOMOVE))
        return;
    const POINT now = parentPosition();
    const int dx = now.x - m_parentPos.x, dy = now.y - m_parentPos.y;
    for (const Record& record : m_records) {
        if (!record.balloon)
            continue;
        RECT r;
        GetWindowRect(record.balloon, &r);
        SetWindowPos(record.balloon, nullptr, r.left + dx, r.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_parentPos = now;
}

LRESULT CoInfoWnd::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE: {
        const LRESULT result = defaultProc(msg, wParam, lParam);
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        const int w = cs->cx, h = cs->cy;
        Region shape = Region::roundRect(0, 0, w, h - 10, 20, 20);
        const POINT pointer[] = {{15, h - 11}, {20, h}, {25, h - 11}};
        shape.combine(shape, Region::polygon(pointer, 3), RGN_OR);
        SetWindowRgn(hwnd(), &shape, FALSE);
        return result;
    }
    case WM_PAINT: {
        PaintDc painting(hwnd());
        paint(*painting.dc());
        return 0;
    }
    case WM_LBUTTONDOWN:
        ShowWindow(hwnd(), SW_HIDE);
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    default:
        return defaultProc(msg, wParam, lParam);
    }
}

void CoInfoWnd::paint(Dc& dc)
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    const int w = rc.right, h = rc.bottom;
    const int saved = dc.save();
    const Brush background = *GetSysColorBrush(COLOR_INFOBK);
    dc.selectBrush(background);
    dc.setTextColor(GetSysColor(COLOR_INFOTEXT));
    dc.setBkMode(TRANSPARENT);
    dc.roundRect(0, 0, w - 1, h - 11, 20, 20);
    dc.moveTo(15, h - 11);
    dc.lineTo(20, h);
    dc.lineTo(25, h - 11);
    dc.selectPen(Pen(PS_SOLID, 1, GetSysColor(COLOR_INFOBK)));
    dc.moveTo(15, h - 12);
    dc.lineTo(25, h - 12);
    RECT text = rc;
    text.top += 5;
    dc.drawText(m_text, &text, kTextFormat);
    dc.restore(saved);
}
