/*
 * Holds the samples of a run in a fixed ring, turns them into plot coordinates and paints a grid,
 * its labels and three curves. AddSample and Reset change the ring and then just invalidate the
 * window; the drawing happens later in paint, which reads the ring afresh. The functions in
 * calcgraph keep no state, so scales, ticks and labels follow from their arguments alone. paint
 * calls makeFont first, because the text size measured there sets the margins of the plot.
 */
#include "app/autoschedule/CoCalcGraph.h"

#include "core/model/CoCalcProgress.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Edges.h"
#include "platform/graphics/LogFont.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Messages.h"

#include <algorithm>

using namespace plat;

namespace {

constexpr COLORREF kAxisColor = RGB(0, 192, 0);
constexpr char16_t kDefaultFace[] = u"MS UI Gothic";

} // namespace

// Samples -------------------------------------------------------------------------------------

void CalcSampleRing::reset()
{
    // The old samples stay in the array, but size() reports 0 and new ones overwrite them from
    // slot 0.
    m_write = 0;
    m_count = 0;
    m_oldest = 0;
    m_lowestBreak0 = -1;
}

void CalcSampleRing::add(const CalcSample& sample)
{
    // The count is tested first because the initial -1 would otherwise stay below any real count.
    // The minimum covers the whole run, including samples the ring has since overwritten.
    if (m_count == 0 || sample.break0 < m_lowestBreak0)
        m_lowestBreak0 = sample.break0;
    m_samples[std::size_t(m_write)] = sample;
    ++m_count;
    // Once the ring is full, the next slot to write is also the oldest sample. Sample 2001 goes
    // into slot 0, m_count becomes 2001 and both m_write and m_oldest become 1. At exactly 2000
    // samples m_write has wrapped to 0, where m_oldest still stands.
    m_write = int(m_count % kCapacity);
    if (m_count > kCapacity)
        m_oldest = m_write;
}

int CalcSampleRing::size() const
{
    return int(std::min<long long>(m_count, kCapacity));
}

const CalcSample& CalcSampleRing::at(int j) const
{
    // j counts from the oldest sample and wraps: with m_oldest 1500, j = 600 reads slot 100. The
    // caller keeps j within 0 to size() - 1.
    return m_samples[std::size_t((m_oldest + j) % kCapacity)];
}

// Geometry ------------------------------------------------------------------------------------

namespace calcgraph {

int countScale(int lowestBreak0)
{
    // A lowest count of 5 gives 80 and one of 12 gives 120. The -1 of an empty ring also gives 80,
    // so paint never divides by 0.
    return std::max(80, 10 * lowestBreak0);
}

int countTickSpacing(int scale)
{
    // A scale of 80 would give 16 and is raised to 20, so the ticks are 0, 20, 40 and 60; a scale
    // of 120 gives 24.
    return std::max(20, scale / 5);
}

int timeTickSpacing(int span)
{
    // The limits are exclusive: a span of exactly 60000 gets 10000, one of 60001 gets 30000.
    if (span > 3600000)
        return 1800000;
    if (span > 960000)
        return 600000;
    if (span > 240000)
        return 120000;
    if (span > 60000)
        return 30000;
    if (span > 16000)
        return 10000;
    if (span > 4000)
        return 2000;
    if (span > 1000)
        return 500;
    return 5000;
}

QString timeTickLabel(int span, long long k)
{
    const int spacing = timeTickSpacing(span);
    const long long p = k / spacing;
    // p is the number of whole spacings in k. For the spacings of half an hour, half a minute and
    // half a second, p = 3 gives "1.5" and p = 4 gives "2". The label carries no unit.
    const auto halves = [p] { return QString::number(p / 2) + (p % 2 ? QStringLiteral(".5") : QString()); };
    switch (spacing) {
    case 1800000:
    case 30000:
    case 500:
        return halves();
    case 600000:
    case 10000:
        return QString::number(10 * p);
    case 120000:
    case 2000:
        return QString::number(2 * p);
    default:
        return QString::number(5 * p);
    }
}

std::vector<TimeTick> timeTicks(int t0, int t1, int left, int width)
{
    std::vector<TimeTick> ticks;
    const long long span = (long long)t1 - t0;
    if (span <= 0)
        return ticks;
    const int spacing = timeTickSpacing(int(span));
    for (long long t = t0;;) {
        // Rounds t up to a multiple of the spacing, so ticks stand at round times and not at t0.
        // With t0 = 4300 and t1 = 12300 the spacing is 2000 and the first k is 6000; at width 400
        // it lies 1700 * 400 / 8000 = 85 pixels from the left.
        const long long k = (std::max(0LL, t) + spacing - 1) / spacing * spacing;
        const long long x = left + (k - t0) * width / span;
        // Rounding up can carry the last tick past the newest sample, and such a tick is dropped.
        if (x > left + width)
            break;
        ticks.push_back({int(x), timeTickLabel(int(span), k)});
        t += spacing;
        if (t >= t1)
            break;
    }
    return ticks;
}

int stepX(int step, int s0, int s1, int left, int width)
{
    // Two ticks may come before the worker finishes a step, so the span can be 0.
    if (s1 == s0)
        return left;
    // The product is formed in 64 bits, since step times width could exceed an int. Steps 100 to
    // 300 over 400 pixels put step 150 at 100.
    return int(left + ((long long)step - s0) * width / ((long long)s1 - s0));
}

} // namespace calcgraph

// The control ----------------------------------------------------------------------------------

CoCalcGraph::CoCalcGraph(HWND hwnd) : m_hwnd(hwnd) {}

void CoCalcGraph::setLevelColor(int level, COLORREF color)
{
    // Levels outside 0 to 2 are ignored. Nothing is invalidated here, so a new colour shows at the
    // next repaint.
    if (level >= 0 && level < 3)
        m_colors[std::size_t(level)] = color;
}

void CoCalcGraph::Reset()
{
    m_ring.reset();
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CoCalcGraph::AddSample(const CoCalcProgress* progress)
{
    if (!progress)
        return;
    // The values must stand in the order of CalcSample's fields, time before step. The record
    // itself is not kept.
    m_ring.add({progress->GetBreak(0), progress->GetBreak(1), progress->GetBreak(2), progress->GetTime(),
                progress->GetStep()});
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CoCalcGraph::makeFont(Dc& dc)
{
    // The font is made once per control, at its first paint; a WM_SETFONT after that has no effect
    // on the labels.
    if (m_fontMade)
        return;
    const auto* windowFont = reinterpret_cast<HFONT>(SendMessage(m_hwnd, WM_GETFONT));
    LogFont lf = windowFont ? windowFont->logFont() : makeLogFont(QString::fromUtf16(kDefaultFace), 12);
    lf.lfHeight = -12;
    m_font = Font(lf);
    m_fontMade = true;
    // The caller's font is selected again after measuring, so this leaves the device context as it
    // found it.
    const Font previous = dc.selectFont(m_font);
    const SIZE size = dc.textExtent(QStringLiteral("0000"));
    dc.selectFont(previous);
    m_textWidth = size.cx;
    m_textHeight = size.cy;
}

void CoCalcGraph::paint(Dc& dc)
{
    makeFont(dc);
    const int saved = dc.save();
    RECT inner{};
    GetClientRect(m_hwnd, &inner);
    dc.fillRect(inner, RGB(0, 0, 0));
    DrawEdge(&dc, &inner, BDR_SUNKENOUTER, BF_RECT);
    InflateRect(&inner, -1, -1);
    // The clip keeps labels and curves off the sunken edge. It also cuts curve points that lie
    // above the scale.
    dc.intersectClipRect(inner.left, inner.top, inner.right, inner.bottom);
    const int n = m_ring.size();
    const int wT = m_textWidth, hT = m_textHeight;
    const int left = inner.left, top = inner.top;
    // One label width is kept free on the right for the counts and one label height below for the
    // times.
    const int W = inner.right - wT - left;
    const int H = inner.bottom - hT - top - 1;
    const int Y = calcgraph::countScale(m_ring.lowestBreak0());
    dc.selectFont(m_font);
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(kAxisColor);

    dc.selectPen(Pen(PS_SOLID, 1, kAxisColor));
    dc.moveTo(left, top + H);
    dc.lineTo(left + W, top + H);
    dc.moveTo(left + W, top);
    dc.lineTo(left + W, top + H);

    dc.selectPen(Pen(PS_DOT, 1, kAxisColor));
    const int spacing = calcgraph::countTickSpacing(Y);
    // The loop stops short of Y, so the top of the scale has no line. With Y = 80 and H = 160, v =
    // 20 is drawn 40 pixels above the bottom axis.
    for (int v = 0; v < Y; v += spacing) {
        const int y = top + H - int((long long)v * H / Y);
        dc.moveTo(left, y);
        dc.lineTo(left + W, y);
        RECT box{left + W, y - hT / 2, left + W + wT, y - hT / 2 + hT};
        dc.drawText(QString::asprintf("%3d", v), &box, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    // A run paused in its first moment has no curve yet, but its grid shows that it is a graph.
    if (n < 2) {
        dc.restore(saved);
        return;
    }
    const CalcSample& oldest = m_ring.at(0);
    const CalcSample& newest = m_ring.at(n - 1);
    for (const calcgraph::TimeTick& tick : calcgraph::timeTicks(oldest.time, newest.time, left, W)) {
        dc.moveTo(tick.x, top);
        dc.lineTo(tick.x, top + H);
        RECT box{tick.x - wT / 2, inner.bottom - hT, tick.x - wT / 2 + wT, inner.bottom};
        dc.drawText(tick.label, &box, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }

    // The buffer is a member so that repaints can reuse its memory.
    m_points.resize(std::size_t(n));
    // Level 0 is drawn last and so lies on top where curves overlap.
    for (int level = 2; level >= 0; --level) {
        dc.selectPen(Pen(PS_SOLID, 1, m_colors[std::size_t(level)]));
        for (int j = 0; j < n; ++j) {
            const CalcSample& s = m_ring.at(j);
            m_points[std::size_t(j)] = {calcgraph::stepX(s.step, oldest.step, newest.step, left, W),
                                        top + H - int((long long)s.level(level) * H / Y)};
        }
        dc.polyline(m_points.data(), n);
    }
    dc.restore(saved);
}
