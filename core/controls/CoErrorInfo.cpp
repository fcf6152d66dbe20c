/*
 * Reports a dialog's errors in balloons that point at the controls concerned. EIM_ADD stores a
 * record with a hidden balloon; EIM_SHOW then brings out the first and as many others as fit
 * beside it. Dismissing a balloon or moving the focus to a reported control brings out further
 * ones, while a timer, the deactivation of the top-level window or the reporter's end clears them
 * all. Reporters in one top-level window share a subclass of it, and all reporters with messages
 * out share one focus hook. Positions come from weighing many candidate places around the control.
 */
#include "core/controls/CoErrorInfo.h"

#include "core/service/ServiceMessages.h"
#include "platform/controls/Button.h"
#include "platform/controls/EditLayout.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/Beep.h"
#include "platform/windows/Hooks.h"
#include "platform/windows/Timer.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

using namespace plat;

namespace {

constexpr const char16_t* kProperty = u"Vantor Me";
constexpr UINT_PTR kTimer = 1;
// Milliseconds, counted anew each time a balloon is shown.
constexpr UINT kTimeout = 5000;
// Used both to measure and to draw the text, so that it fits the balloon made for it.
constexpr UINT kTextFormat = DT_CENTER | DT_NOPREFIX;

// The subclass of one top-level window, shared by its reporters.
struct TopLevelHook
{
    WNDPROC saved = nullptr;
    std::vector<HWND> reporters;
};

// The window property keeps a pointer to its entry. A map leaves its entries in place when others
// come or go, which a vector would not.
std::map<HWND, TopLevelHook>& hooks()
{
    static std::map<HWND, TopLevelHook> all;
    return all;
}

// Every reporter of the window hears it; a reporter that goes meanwhile is skipped.
void tellReporters(const TopLevelHook& hook, UINT msg, LPARAM lParam)
{
    // Copied because a reporter destroyed while handling the message takes itself out of the
    // hook's list.
    const std::vector<HWND> reporters = hook.reporters;
    for (HWND reporter : reporters)
        if (IsWindow(reporter))
            SendMessage(reporter, msg, 0, lParam);
}

LRESULT topLevelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* hook = static_cast<TopLevelHook*>(GetProp(hwnd, kProperty));
    // The property is gone once WM_DESTROY has been handled, and so is the saved procedure.
    if (!hook)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // Taken out now because WM_DESTROY erases the hook that holds it.
    const WNDPROC saved = hook->saved;
    switch (msg) {
    case WM_ACTIVATE:
        // Clicking a balloon does not end up here, since CoInfoWnd refuses activation.
        if (LOWORD(wParam) == WA_INACTIVE)
            tellReporters(*hook, EIM_CLEAR, 0);
        break;
    case WM_WINDOWPOSCHANGED:
        tellReporters(*hook, EIM_PARENTMOVED, lParam);
        break;
    case WM_DESTROY: {
        RemoveProp(hwnd, kProperty);
        hooks().erase(hwnd);
        // The original procedure still gets WM_DESTROY, and is then put back so that later
        // messages go straight to it.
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

// The reporters that have balloons out, and the focus hook that serves them while there are any.
std::vector<HWND>& waitingReporters()
{
    static std::vector<HWND> all;
    return all;
}
HHOOK g_focusHook = nullptr;

using Pointer = CoInfoWnd::Pointer;

// `tip` counts along the side the pointer is on: from the frame's left for Down and Up, from its
// top for Left and Right.
struct Placement
{
    RECT frame;
    Pointer pointer;
    int tip;
    bool clear = true; // inside the work area, over nothing it was to avoid
};

// A pointer's tip stays clear of the body's rounded corners.
int tipWithin(int tip, int length)
{
    // A length of 100 allows 15 to 85. At a length of 20 both bounds become 10, so `lo` never
    // exceeds `hi`, as clamp requires.
    const int lo = std::min(15, length / 2), hi = std::max(length - 15, lo);
    return std::clamp(tip, lo, hi);
}

// The balloon on one side of `target`, its tip at `tipAt` along that side (screen), the balloon
// standing `lead` pixels before the tip along that side, slid to stay inside `work`.
Placement candidate(Pointer pointer, SIZE text, const RECT& target, const RECT& work, int tipAt, int lead)
{
    Placement p{{}, pointer, 0};
    if (pointer == Pointer::Down || pointer == Pointer::Up) {
        // Text of 80 by 16 makes a balloon of 100 by 36, with 10 of the height for the pointer. At
        // the sides the pointer takes its 10 from the width, hence the 30 there.
        const int w = text.cx + 20, h = text.cy + 20;
        // For a tip at 220 and a lead of 20, left is 200 and the tip 20. If the work area ends at
        // 250, left slides to 150 and the tip becomes 70, still at 220 on the screen. The outer
        // max keeps the left edge visible when the balloon is wider than the area.
        const int left = std::max(work.left, std::min(tipAt - lead, int(work.right) - w));
        p.tip = tipWithin(tipAt - left, w);
        const int top = pointer == Pointer::Down ? target.top - h : target.bottom;
        p.frame = RECT{left, top, left + w, top + h};
    } else {
        const int w = text.cx + 30, h = text.cy + 20;
        const int top = std::max(work.top, std::min(tipAt - lead, int(work.bottom) - h));
        p.tip = tipWithin(tipAt - top, h);
        const int left = pointer == Pointer::Right ? target.left - w : target.right;
        p.frame = RECT{left, top, left + w, top + h};
    }
    return p;
}

bool fits(const Placement& p, const RECT& target, const RECT& work)
{
    const RECT& f = p.frame;
    if (f.left < work.left || f.top < work.top || f.right > work.right || f.bottom > work.bottom)
        return false;
    // tipWithin() may have pushed the tip off the target. For a control from 0 to 8 at the work
    // area's left edge the tip is moved to 15, past the control, so the place does not fit.
    if (p.pointer == Pointer::Down || p.pointer == Pointer::Up)
        return f.left + p.tip >= target.left && f.left + p.tip <= target.right;
    return f.top + p.tip >= target.top && f.top + p.tip <= target.bottom;
}

using Neighbour = CoErrorInfo::Neighbour;

long long area(const RECT& r)
{
    // Widened before multiplying, so the product does not overflow an int.
    return (long long)rectWidth(r) * rectHeight(r);
}

// Above, below, right, left, each first with its tip 20 pixels in from the control's edge (its
// middle beside it) and the balloon running on from there, then slid along that side. The first
// inside the work area that covers none of `avoid` (reported controls, balloons shown), then the
// fewest buttons of `neighbours` (the dialog's other controls: a button covered takes no click),
// the fewest of them, and at that the one inside `dialog` and over the least of them; failing
// `avoid`, the one that breaks the fewest, marked not clear.
Placement placeBalloon(SIZE text, const RECT& target, const RECT& work, const std::vector<RECT>& avoid,
                       const std::vector<Neighbour>& neighbours, const RECT& dialog)
{
    struct Cost
    {
        int off, reported, buttons, covered, outside;
        long long over;
        // Compared from left to right, so an earlier count decides whatever the later ones say:
        // covering five labels is preferred to covering one button.
        auto key() const { return std::tie(off, reported, buttons, covered, outside, over); }
    };
    const int across = rectWidth(target), down = rectHeight(target);
    // A control 120 wide is pointed at 20 pixels in, one 12 wide at its middle, 6.
    const int inX = across > 20 ? 20 : across / 2, inY = down > 20 ? 10 : down / 2;
    std::vector<Placement> tried;
    // These four preferred places go in first, one for each side. The comparison below replaces
    // the best only by a cheaper one, so they win ties. Beside the control the lead is half the
    // balloon's height, which centres it on the tip.
    for (const Pointer pointer : {Pointer::Down, Pointer::Up, Pointer::Left, Pointer::Right}) {
        const bool vertical = pointer == Pointer::Down || pointer == Pointer::Up;
        tried.push_back(vertical ? candidate(pointer, text, target, work, target.left + inX, 20)
                                 : candidate(pointer, text, target, work, (target.top + target.bottom) / 2,
                                             (text.cy + 20) / 2));
    }
    // Then come the slid variants: three tips and three leads on each of the four sides, 36 in
    // all.
    for (const Pointer pointer : {Pointer::Down, Pointer::Up, Pointer::Left, Pointer::Right}) {
        const bool vertical = pointer == Pointer::Down || pointer == Pointer::Up;
        const int length = vertical ? text.cx + 20 : text.cy + 20;
        const int tips[] = {vertical ? int(target.left) + inX : int(target.top) + inY,
                            vertical ? (target.left + target.right) / 2 : (target.top + target.bottom) / 2,
                            vertical ? int(target.right) - inX : int(target.bottom) - inY};
        for (const int tip : tips)
            for (const int lead : {20, length / 2, length - 20})
                tried.push_back(candidate(pointer, text, target, work, tip, lead));
    }
    Placement best{};
    std::optional<Cost> bestCost;
    for (const Placement& p : tried) {
        Cost cost{fits(p, target, work) ? 0 : 1, 0, 0, 0, 0, 0};
        RECT common;
        for (const RECT& r : avoid)
            cost.reported += IntersectRect(&common, &p.frame, &r) ? 1 : 0;
        for (const Neighbour& n : neighbours)
            if (IntersectRect(&common, &p.frame, &n.frame)) {
                cost.buttons += n.button ? 1 : 0;
                ++cost.covered;
                cost.over += area(common);
            }
        // The common area equals the frame's only when the balloon lies wholly inside the dialog.
        cost.outside = IntersectRect(&common, &p.frame, &dialog) && area(common) == area(p.frame) ? 0 : 1;
        if (!bestCost || cost.key() < bestCost->key()) {
            best = p;
            // Neighbours and the dialog's edge affect the choice but not this flag, so covering
            // one of them does not keep a balloon from being shown.
            best.clear = cost.off == 0 && cost.reported == 0;
            bestCost = cost;
        }
    }
    return best;
}

bool overlaps(const RECT& a, const RECT& b)
{
    // Rectangles that only share an edge have no common area and do not count as overlapping.
    RECT common;
    return IntersectRect(&common, &a, &b);
}

// The balloon's outline in its own coordinates: the pointer-down form is the original one, the
// others are it mirrored or turned.
struct Outline
{
    RECT body;    // of the window's region
    RECT frame;   // the painted rounded rectangle
    POINT tip[3]; // the pointer's triangle
    POINT gap[2]; // the stretch of the frame opened into the pointer
    RECT text;
};

// For a Down balloon of 100 by 36 with its tip at 20, the body ends at 26 and the triangle runs
// (15, 25), (20, 36), (25, 25). The gap at height 24 lies on the frame's lower line, where paint()
// opens it. shape() and paint() both take their figures from here and so stay aligned.
Outline outlineOf(int w, int h, Pointer pointer, int t)
{
    switch (pointer) {
    case Pointer::Up:
        return {{0, 10, w, h},
                {0, 11, w - 1, h},
                {{t - 5, 10}, {t, -1}, {t + 5, 10}},
                {{t - 5, 11}, {t + 5, 11}},
                {0, 16, w, h}};
    case Pointer::Right:
        return {{0, 0, w - 10, h},
                {0, 0, w - 11, h - 1},
                {{w - 11, t - 5}, {w, t}, {w - 11, t + 5}},
                {{w - 12, t - 5}, {w - 12, t + 5}},
                {0, 10, w - 11, h}};
    case Pointer::Left:
        return {{10, 0, w, h},
                {11, 0, w, h - 1},
                {{10, t - 5}, {-1, t}, {10, t + 5}},
                {{11, t - 5}, {11, t + 5}},
                {11, 10, w, h}};
    case Pointer::Down:
    default:
        return {{0, 0, w, h - 10},
                {0, 0, w - 1, h - 11},
                {{t - 5, h - 11}, {t, h}, {t + 5, h - 11}},
                {{t - 5, h - 12}, {t + 5, h - 12}},
                {0, 5, w, h}};
    }
}

BOOL registerBalloonClass()
{
    return ctl::registerControlClass({kInfoWndClass, nullptr, COLOR_INFOBK, 0, CS_DROPSHADOW}, ctl::popupProc,
                                     nullptr);
}

} // namespace

// Both classes are needed: the reporter is a window itself, and Add() creates a balloon window for
// each message.
BOOL RegisterInfoClasses()
{
    if (!ctl::ControlClass<CoErrorInfo>::registerClass({kInfoClass, nullptr, COLOR_WINDOW, 0}))
        return 0;
    return registerBalloonClass();
}

CoErrorInfo::~CoErrorInfo() = default;

// One handle for each record in the order added, so an entry can be null if its balloon was not
// created.
std::vector<HWND> CoErrorInfo::balloons() const
{
    std::vector<HWND> out;
    for (const Record& record : m_records)
        out.push_back(record.balloon);
    return out;
}

// Includes balloons that stepped aside for another: they are hidden, but their `out` stays set.
std::vector<HWND> CoErrorInfo::balloonsOut() const
{
    std::vector<HWND> out;
    for (const Record& record : m_records)
        if (record.out && record.balloon)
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
            // A window timer goes on firing until it is killed, and one expiry is enough.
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
    // Pages and other child windows are passed over, since activation and moves are reported to
    // the top-level window.
    while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD))
        top = GetParent(top);
    m_parentPos = parentPosition();
    // Without a top-level window the reporter still works, but is not told of moves or
    // deactivation.
    if (!top)
        return;
    m_topLevel = top;
    // A second reporter in the window joins the first one's subclass instead of subclassing the
    // window again, which would make every message run through the hook without end.
    if (auto* hook = static_cast<TopLevelHook*>(GetProp(top, kProperty))) {
        hook->reporters.push_back(hwnd());
        return;
    }
    // The entry and its property are in place before the window is subclassed, so topLevelProc()
    // finds them from its first message on.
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
    // A top-level window gets WM_DESTROY before its children do, so the property may already be
    // gone.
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
    // Values below 0x10000 are no addresses but string numbers to be looked up; others point to
    // UTF-16 text. With 0 the message stays empty.
    if (text && std::uintptr_t(text) < 0x10000)
        copy = svc::coreString(UINT(text));
    else if (text)
        copy = QString::fromUtf16(reinterpret_cast<LPCWSTR>(text));

    Record record{control, copy, nullptr, {}, false};
    const RECT at = targetOf(record);

    RECT measured{0, 0, 0, 0};
    {
        WindowDc screen(nullptr);
        screen.dc()->drawText(copy, &measured, DT_CALCRECT | kTextFormat);
    }
    const int tw = rectWidth(measured), th = rectHeight(measured);
    record.textSize = SIZE{tw, th};
    // The position this record is about to get, by which its balloon reports a dismissal. It stays
    // right because records are only appended until Clear() drops them all.
    const std::size_t index = m_records.size();
    // Owned by the dialog: the window manager keeps it above the dialog even over a main window
    // that fills the screen, where an unowned window, on top or not, goes beneath.
    record.balloon =
        ctl::createPopup(std::make_unique<CoInfoWnd>(copy, [this, index] { balloonDismissed(index); }),
                         WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kInfoWndClass, copy, WS_POPUP, at.left,
                         at.top - (th + 20), tw + 20, th + 20, hwnd());
    // The balloon stays hidden and `out` false until Show(). The position given above is
    // provisional, as showRecord() works out the real one.
    m_records.push_back(record);
    return 1;
}

RECT CoErrorInfo::targetOf(const Record& record) const
{
    // Worked out afresh on each call, so a control that has moved is found where it now is.
    // Without a control the target is a strip of no height, which places the balloon against the
    // parent's top edge.
    RECT at{};
    if (record.control && IsWindow(record.control)) {
        GetWindowRect(record.control, &at);
    } else if (HWND parent = GetParent(hwnd())) {
        // The top edge of the parent's client area.
        GetClientRect(parent, &at);
        MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&at), 2);
        at.bottom = at.top;
    }
    return at;
}

// Whether the balloon can be seen now. `out` says whether it is meant to be, and the two differ
// while it is stepping aside.
bool CoErrorInfo::shown(std::size_t index) const
{
    const HWND balloon = m_records[index].balloon;
    return balloon && IsWindow(balloon) && IsWindowVisible(balloon);
}

std::vector<Neighbour> CoErrorInfo::neighbours(HWND control) const
{
    std::vector<Neighbour> out;
    if (!m_topLevel)
        return out;
    RECT target{};
    if (control)
        GetWindowRect(control, &target);
    // Visits windows at every depth, and returning TRUE means only to go on to the next.
    EnumChildWindows(m_topLevel, [&](HWND w) {
        RECT r{};
        if (w == control || w == hwnd() || !IsWindowVisible(w) || !GetWindowRect(w, &r) ||
            r.right <= r.left || r.bottom <= r.top)
            return TRUE;
        // The parts of a control (a grid's bars, a combo box's field) are that control.
        if (HWND parent = GetParent(w); parent != m_topLevel && !(control && IsChild(parent, control)))
            return TRUE;
        // What holds the control (its page, the sheet's tabs) and what it holds are no neighbours;
        // of a group box only its caption is, what it frames counts on its own.
        RECT common{};
        // The rectangle test catches a tab control that surrounds the control on screen without
        // being its parent: a sibling that covers the whole of the control counts as holding it.
        const bool holds = control && (IsChild(w, control) || IsChild(control, w) ||
                                       (IntersectRect(&common, &r, &target) && EqualRect(&common, &target)));
        const bool isButton = className(w).compare(QString::fromUtf16(WC_BUTTON), Qt::CaseInsensitive) == 0;
        // These style bits mean something else in other window classes, so they are used only
        // together with isButton.
        const DWORD type = GetWindowLong(w, GWL_STYLE) & BS_TYPEMASK;
        if (isButton && type == BS_GROUPBOX) {
            const auto font = reinterpret_cast<HFONT>(SendMessage(w, WM_GETFONT));
            const QString caption = windowText(w);
            if (font && !caption.isEmpty())
                out.push_back(
                    {RECT{r.left, r.top, std::min(int(r.right), int(r.left) + font->textWidth(caption) + 16),
                          std::min(int(r.bottom), int(r.top) + lineSpacing(*font))},
                     false});
            return TRUE;
        }
        // Check boxes and radio buttons count as neighbours, but only push buttons weigh as
        // buttons.
        if (!holds)
            out.push_back({r, isButton && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)});
        return TRUE;
    });
    return out;
}

// Chooses a place for one balloon and shows it there. BesideTheOthers gives up and returns false
// when no clear place exists; InItsPlace takes the best one and hides the balloons it overlaps.
// Both return false when the record has no balloon.
bool CoErrorInfo::showRecord(std::size_t index, Fit fit)
{
    Record& record = m_records[index];
    auto* balloon = record.balloon ? windowObjectOf<CoInfoWnd>(record.balloon) : nullptr;
    if (!balloon)
        return false;
    std::vector<RECT> fields, balloons;
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        if (i == index)
            continue;
        // The other reported controls are to stay uncovered even while their own balloons are
        // hidden.
        if (m_records[i].control && IsWindow(m_records[i].control))
            fields.push_back(targetOf(m_records[i]));
        if (shown(i)) {
            RECT r{};
            GetWindowRect(m_records[i].balloon, &r);
            balloons.push_back(r);
        }
    }
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // Balloons already shown count as obstacles only for BesideTheOthers, because InItsPlace may
    // send them away.
    std::vector<RECT> avoid = fields;
    if (fit == Fit::BesideTheOthers)
        avoid.insert(avoid.end(), balloons.begin(), balloons.end());
    // A message without a control stands on the client area's top edge, over no control.
    RECT dialog = work;
    if (m_topLevel && record.control)
        GetWindowRect(m_topLevel, &dialog);
    const Placement at =
        placeBalloon(record.textSize, targetOf(record), work, avoid,
                     record.control ? neighbours(record.control) : std::vector<Neighbour>{}, dialog);
    if (fit == Fit::BesideTheOthers && !at.clear)
        return false;
    // Shown whatever stands in its way: the balloons there step aside until their turn.
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        RECT r{};
        // Only hidden: `out` stays set, which lets showThoseThatFit() bring them back later.
        if (i != index && shown(i) && GetWindowRect(m_records[i].balloon, &r) && overlaps(r, at.frame))
            ShowWindow(m_records[i].balloon, SW_HIDE);
    }
    record.out = true;
    balloon->place(at.frame, at.pointer, at.tip);
    // Shown without activation. Otherwise the dialog would lose its own, and the WM_ACTIVATE
    // handling would clear all the balloons.
    ShowWindow(record.balloon, SW_SHOWNOACTIVATE);
    // Setting the same timer again restarts its five seconds.
    SetTimer(hwnd(), kTimer, kTimeout);
    return true;
}

void CoErrorInfo::showThoseThatFit()
{
    // Goes in the order the messages were added. Each balloon shown becomes an obstacle for the
    // next, since showRecord() looks at what is visible each time.
    for (std::size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].out && !shown(i))
            showRecord(i, Fit::BesideTheOthers);
}

void CoErrorInfo::balloonDismissed(std::size_t index)
{
    if (index >= m_records.size())
        return;
    // Cleared first, or showThoseThatFit() would bring the dismissed balloon straight back.
    m_records[index].out = false;
    showThoseThatFit();
    // If a balloon is still visible the others wait for their turn. Otherwise a later one is
    // forced out, so the remaining messages do not end with this click.
    for (std::size_t i = 0; i < m_records.size(); ++i)
        if (shown(i))
            return;
    // None fits beside another: the next one in order comes in its place.
    for (std::size_t next = index + 1; next < m_records.size(); ++next)
        if (m_records[next].out && showRecord(next, Fit::InItsPlace))
            return;
}

void CoErrorInfo::focusMoving(HWND gaining)
{
    if (!gaining)
        return;
    auto holds = [gaining](const Record& r) {
        // A control's inner window, such as the field of a combo box, counts as the control.
        return r.control && (r.control == gaining || IsChild(r.control, gaining));
    };
    for (std::size_t i = 0; i < m_records.size(); ++i)
        if (holds(m_records[i])) {
            // `out` is not asked for, so coming back to a control also brings back a balloon the
            // user had dismissed.
            if (!shown(i))
                showRecord(i, Fit::InItsPlace);
            return;
        }
}

LRESULT CoErrorInfo::focusHook(int code, WPARAM wParam, LPARAM lParam)
{
    // Kept in a local, as is the list of reporters below: showing balloons runs other handlers,
    // and a Clear() among them may remove the hook and change the list.
    const HHOOK self = g_focusHook;
    if (code == HCBT_SETFOCUS) {
        const std::vector<HWND> reporters = waitingReporters();
        for (HWND reporter : reporters)
            if (auto* object = IsWindow(reporter) ? windowObjectOf<CoErrorInfo>(reporter) : nullptr)
                object->focusMoving(reinterpret_cast<HWND>(wParam));
    }
    return CallNextHookEx(self, code, wParam, lParam);
}

BOOL CoErrorInfo::Show()
{
    const bool any = !m_records.empty();
    if (any) {
        // Also those dismissed earlier, so a repeated Show() starts again with all the messages.
        for (Record& record : m_records)
            record.out = true;
        // The first message is shown in any event; the others only where there is room beside it.
        showRecord(0, Fit::InItsPlace);
        showThoseThatFit();
        auto& waiting = waitingReporters();
        if (std::find(waiting.begin(), waiting.end(), hwnd()) == waiting.end())
            waiting.push_back(hwnd());
        if (!g_focusHook)
            g_focusHook = SetWindowsHookEx(WH_CBT, focusHook, nullptr, 0);
        // Sent to the dialog instead of calling SetFocus, so that the dialog also brings its
        // default button up to date.
        if (m_records.front().control)
            SendMessage(GetParent(hwnd()), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_records.front().control),
                        TRUE);
        MessageBeep(MB_ICONEXCLAMATION);
        // Started here too, so the records are cleared in time even if no balloon could be shown.
        SetTimer(hwnd(), kTimer, kTimeout);
    }
    m_parentPos = parentPosition();
    return any ? 1 : 0;
}

void CoErrorInfo::Clear()
{
    auto& waiting = waitingReporters();
    // The hook is removed with the last waiting reporter and not before, as the others still
    // depend on it.
    std::erase(waiting, hwnd());
    if (waiting.empty() && g_focusHook) {
        UnhookWindowsHookEx(g_focusHook);
        g_focusHook = nullptr;
    }
    std::vector<Record> records;
    // Emptied before the windows are destroyed, so a call coming back in meanwhile finds no
    // records and no half-destroyed balloons.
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
    // Balloons move by the same distance as the parent: from (100, 100) to (130, 90) shifts each
    // by 30 and -10. Their places are not chosen again, and hidden ones move along too.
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
        // Takes the outline from the size asked for at creation; place() renews it later.
        shape(cs->cx, cs->cy);
        return result;
    }
    case WM_PAINT: {
        PaintDc painting(hwnd());
        paint(*painting.dc());
        return 0;
    }
    case WM_LBUTTONDOWN:
        // Hidden before the callback, which looks for balloons still visible and must not count
        // this one.
        ShowWindow(hwnd(), SW_HIDE);
        if (m_dismissed)
            m_dismissed();
        return 0;
    case WM_MOUSEACTIVATE:
        // The click still arrives as WM_LBUTTONDOWN, but the dialog stays the active window.
        return MA_NOACTIVATE;
    default:
        return defaultProc(msg, wParam, lParam);
    }
}

void CoInfoWnd::shape(int w, int h)
{
    const Outline o = outlineOf(w, h, m_pointer, m_tip);
    Region region = Region::roundRect(o.body.left, o.body.top, o.body.right, o.body.bottom, 20, 20);
    // The body and the pointer's triangle are joined into one region; the corners outside it are
    // not part of the window.
    region.combine(region, Region::polygon(o.tip, 3), RGN_OR);
    SetWindowRgn(hwnd(), &region, FALSE);
}

void CoInfoWnd::place(const RECT& frame, Pointer pointer, int tip)
{
    // Stored first, since both shape() and the next paint read them.
    m_pointer = pointer;
    m_tip = tip;
    SetWindowPos(hwnd(), nullptr, frame.left, frame.top, rectWidth(frame), rectHeight(frame),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    shape(rectWidth(frame), rectHeight(frame));
    // The pointer may now be on another side, so the whole balloon is drawn again.
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void CoInfoWnd::paint(Dc& dc)
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    const Outline o = outlineOf(rc.right, rc.bottom, m_pointer, m_tip);
    const int saved = dc.save();
    const Brush background = *GetSysColorBrush(COLOR_INFOBK);
    dc.selectBrush(background);
    dc.setTextColor(GetSysColor(COLOR_INFOTEXT));
    dc.setBkMode(TRANSPARENT);
    dc.roundRect(o.frame.left, o.frame.top, o.frame.right, o.frame.bottom, 20, 20);
    // Draws only the triangle's two slanting sides; its base is left out.
    dc.moveTo(o.tip[0].x, o.tip[0].y);
    dc.lineTo(o.tip[1].x, o.tip[1].y);
    dc.lineTo(o.tip[2].x, o.tip[2].y);
    // A line in the background colour removes the stretch of the frame between the two sides, so
    // body and pointer look like one shape.
    dc.selectPen(Pen(PS_SOLID, 1, GetSysColor(COLOR_INFOBK)));
    dc.moveTo(o.gap[0].x, o.gap[0].y);
    dc.lineTo(o.gap[1].x, o.gap[1].y);
    RECT text = o.text;
    dc.drawText(m_text, &text, kTextFormat);
    // Puts back the brush, pen and text settings chosen above.
    dc.restore(saved);
}
