#pragma once
// The progress graph of the automatic-scheduling window: the violation counts of the three
// levels over the steps of the last 2000 timer ticks, with time ticks along the bottom and count
// ticks on the right. The window resets it when a run starts and adds one sample per tick; it
// reports nothing.
#include "app/autoschedule/PaintedControl.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/Window.h"

#include <QString>

#include <array>
#include <vector>

class CoCalcProgress;

// One timer tick of a run.
struct CalcSample
{
    int break0 = 0, break1 = 0, break2 = 0;
    int time = 0; // milliseconds
    int step = 0;
    int level(int i) const { return i == 0 ? break0 : i == 1 ? break1 : break2; }
};

// The last 2000 samples of a run, oldest first, and the lowest level-0 count seen.
class CalcSampleRing
{
  public:
    static constexpr int kCapacity = 2000;

    void reset();
    void add(const CalcSample& sample);
    // Samples held, at most kCapacity.
    int size() const;
    // j = 0 is the oldest sample held.
    const CalcSample& at(int j) const;
    // -1 before the first sample.
    int lowestBreak0() const { return m_lowestBreak0; }
    long long added() const { return m_count; }

  private:
    std::array<CalcSample, kCapacity> m_samples{};
    int m_write = 0;
    long long m_count = 0;
    int m_oldest = 0;
    int m_lowestBreak0 = -1;
};

namespace calcgraph {

// The vertical scale: ten times the lowest level-0 count, at least 80.
int countScale(int lowestBreak0);
// The distance between two count ticks: a fifth of the scale, at least 20.
int countTickSpacing(int scale);
// The distance in milliseconds between two time ticks for a run spanning `span` milliseconds.
int timeTickSpacing(int span);
// The label of the tick at time `k` (a multiple of the spacing) for that span.
QString timeTickLabel(int span, long long k);

struct TimeTick
{
    int x;
    QString label;
};
// The ticks between the oldest (t0) and newest (t1) sample time over a plot from `left`, `width`
// pixels wide; none when the span is 0.
std::vector<TimeTick> timeTicks(int t0, int t1, int left, int width);
// The x of a step over the plot; the left edge when the step span is 0.
int stepX(int step, int s0, int s1, int left, int width);

} // namespace calcgraph

class CoCalcGraph
{
  public:
    static constexpr char16_t kClassName[] = u"CoCalcGraph";
    static void registerClass() { PaintedControl<CoCalcGraph>::registerClass(); }
    // The graph of window `hwnd` (of class CoCalcGraph), null for another window.
    static CoCalcGraph* fromWindow(plat::HWND hwnd) { return PaintedControl<CoCalcGraph>::fromWindow(hwnd); }

    void setLevelColor(int level, plat::COLORREF color);
    plat::COLORREF levelColor(int level) const { return m_colors[std::size_t(level)]; }
    // Clears the samples and redraws.
    void Reset();
    // Takes the counts, time and step of the record and redraws.
    void AddSample(const CoCalcProgress* progress);
    const CalcSampleRing& samples() const { return m_ring; }
    // Draws the whole client area into `dc`.
    void paint(plat::Dc& dc);

  private:
    friend class PaintedControl<CoCalcGraph>;
    explicit CoCalcGraph(plat::HWND hwnd);
    void makeFont(plat::Dc& dc);

    plat::HWND m_hwnd;
    std::array<plat::COLORREF, 3> m_colors{0x0000FF, 0x0080FF, 0x80FF80};
    CalcSampleRing m_ring;
    std::vector<plat::POINT> m_points;
    // Look: the labels' font and the size of "0000" in it.
    plat::Font m_font;
    bool m_fontMade = false;
    int m_textWidth = 0, m_textHeight = 0;
};
