// The progress graph and the level label: the sample ring, the tick rules and the pictures they
// draw, checked at key pixels of the composed top-level window.
#include "app/autoschedule/CoCalcGraph.h"
#include "app/autoschedule/CoLevelLabel.h"
#include "core/model/CoCalcProgress.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace calcgraphtest {

using namespace plat;

namespace {

// The curve and axis checks compare pixels with these for equality, so a blended or slightly
// different shade does not count.
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kAxis = qRgb(0, 192, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);      // level 0
constexpr QRgb kOrange = qRgb(255, 128, 0); // level 1

// The arguments run step, time, breaks, while the aggregate below runs breaks, time, step. All are
// ints, so a changed order would compile and mix the values up unnoticed.
CalcSample sample(int step, int time, int b0, int b1 = 0, int b2 = 0)
{
    return {b0, b1, b2, time, step};
}

// The ring drops its oldest samples once full: of steps 0 to 2499 the first 500 go, so position 0
// holds step 500 and position 1999 step 2499. The breaks cycle from 100 down to 94, which gives
// the lowest.
TEST(CalcSampleRing, KeepsTheLastTwoThousandOldestFirst)
{
    CalcSampleRing ring;
    EXPECT_EQ(ring.size(), 0);
    EXPECT_EQ(ring.lowestBreak0(), -1);
    for (int i = 0; i < 2500; ++i)
        ring.add(sample(i, i * 500, 100 - i % 7));
    ASSERT_EQ(ring.size(), 2000);
    EXPECT_EQ(ring.at(0).step, 500);
    EXPECT_EQ(ring.at(1999).step, 2499);
    EXPECT_EQ(ring.lowestBreak0(), 94);
    ring.reset();
    EXPECT_EQ(ring.size(), 0);
    EXPECT_EQ(ring.lowestBreak0(), -1);
    // A break of 0 is a real lowest value and must stay apart from the -1 that stands for an empty
    // ring.
    ring.add(sample(7, 0, 0));
    EXPECT_EQ(ring.at(0).step, 7);
    EXPECT_EQ(ring.lowestBreak0(), 0);
}

// Checks both sides of the limit: the 2000th sample still leaves step 0 in front, and only the
// 2001st pushes it out, so step 1 comes first and step 2000 last.
TEST(CalcSampleRing, ExactlyFullKeepsTheFirstSample)
{
    CalcSampleRing ring;
    for (int i = 0; i < 2001; ++i) {
        ring.add(sample(i, 0, 5));
        if (i == 1999) {
            EXPECT_EQ(ring.size(), 2000);
            EXPECT_EQ(ring.at(0).step, 0);
        }
    }
    EXPECT_EQ(ring.at(0).step, 1);
    EXPECT_EQ(ring.at(1999).step, 2000);
}

TEST(CalcGraphRules, ScaleAndCountTicks)
{
    // The expected scale is ten times the lowest count but at least 80, and the spacing a fifth of
    // the scale but at least 20. So 8 stays at 80, 9 gives 90, and 11 gives 110 with ticks every
    // 22. The -1 is what an empty ring reports.
    const struct
    {
        int lowest, scale, spacing;
    } cases[] = {{-1, 80, 20},  {0, 80, 20},   {8, 80, 20},     {9, 90, 20},
                 {10, 100, 20}, {11, 110, 22}, {100, 1000, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lowest);
        EXPECT_EQ(calcgraph::countScale(c.lowest), c.scale);
        EXPECT_EQ(calcgraph::countTickSpacing(c.scale), c.spacing);
    }
}

TEST(CalcGraphRules, TimeTickSpacingAtEveryBoundary)
{
    // Each limit belongs to the shorter range: a span of 4000 still has ticks every 500, and 4001
    // has them every 2000. Up to 1000 the spacing of 5000 exceeds the span itself. The last row is
    // the largest int.
    const struct
    {
        int span, spacing;
    } cases[] = {{0, 5000},        {1000, 5000},      {1001, 500},        {4000, 500},
                 {4001, 2000},     {16000, 2000},     {16001, 10000},     {60000, 10000},
                 {60001, 30000},   {240000, 30000},   {240001, 120000},   {960000, 120000},
                 {960001, 600000}, {3600000, 600000}, {3600001, 1800000}, {2147483647, 1800000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.span);
        EXPECT_EQ(calcgraph::timeTickSpacing(c.span), c.spacing);
    }
}

TEST(CalcGraphRules, TimeTickLabels)
{
    // The span, not the tick, picks the unit: 30000 ms reads "30" in a span of 20000 but "0.5", in
    // minutes, in one of 90000. Spans above 3600000 are labelled in hours, so 5400000 reads "1.5".
    // Whole values carry no decimals.
    const struct
    {
        int span;
        long long k;
        const char* label;
    } cases[] = {
        {3600001, 0, "0"},     {3600001, 1800000, "0.5"}, {3600001, 5400000, "1.5"}, {1000000, 1200000, "20"},
        {300000, 240000, "4"}, {90000, 30000, "0.5"},     {90000, 60000, "1"},       {20000, 30000, "30"},
        {5000, 4000, "4"},     {2000, 1500, "1.5"},       {2000, 2000, "2"},         {500, 10000, "10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(calcgraph::timeTickLabel(c.span, c.k), QString::fromLatin1(c.label));
    }
}

TEST(CalcGraphRules, NinetySecondsGiveTicksEveryThirtySeconds)
{
    // Samples come every 500 ms, so the first is at half a second and the last at 90.5 s.
    const auto ticks = calcgraph::timeTicks(500, 90500, 10, 900);
    ASSERT_EQ(ticks.size(), 3u);
    const char* labels[] = {"0.5", "1", "1.5"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ticks[i].label, QString::fromLatin1(labels[i]));
        // Ticks stand at round times, not at round distances from the first sample. For 30000 the
        // offset is 29500 * 900 / 90000 = 295, so x is 305; the others land at 605 and 905.
        EXPECT_EQ(ticks[i].x, 10 + int((30000LL * (i + 1) - 500) * 900 / 90000));
    }
    // Equal first and last times make a span of zero, which has no width to spread ticks over.
    EXPECT_TRUE(calcgraph::timeTicks(4000, 4000, 0, 100).empty());
    // A tick beyond the plot's right end is not drawn.
    EXPECT_TRUE(calcgraph::timeTicks(1, 900, 0, 100).empty());
}

TEST(CalcGraphRules, StepSpanOfZeroPutsPointsAtTheLeftEdge)
{
    EXPECT_EQ(calcgraph::stepX(40, 40, 40, 12, 300), 12);
    EXPECT_EQ(calcgraph::stepX(0, 0, 0, 5, 300), 5);
    EXPECT_EQ(calcgraph::stepX(50, 0, 100, 0, 300), 150);
    // The product 2000000000 * 300 does not fit in 32 bits, so this case fails if the position is
    // computed in plain int.
    EXPECT_EQ(calcgraph::stepX(2000000000, 0, 2000000000, 3, 300), 303);
}

// A top-level window holding a graph of 320 x 180 pixels at (10, 10).
class GraphPicture : public ::testing::Test
{
  protected:
    // The window class must be registered before the window is created, and the graph object is
    // then looked up from its window.
    void SetUp() override
    {
        CoCalcGraph::registerClass();
        graphWindow =
            CreateWindowEx(0, reinterpret_cast<LPCWSTR>(CoCalcGraph::kClassName), u"", WS_CHILD | WS_VISIBLE,
                           10, 10, 320, 180, parent.hwnd(), idAsMenu(1067), nullptr, nullptr);
        ASSERT_NE(graphWindow, nullptr);
        graph = CoCalcGraph::fromWindow(graphWindow);
        ASSERT_NE(graph, nullptr);
        ShowWindow(parent.hwnd(), SW_SHOW);
        // The plot's geometry, as the graph measures it.
        Dc dc;
        // The tests must measure with the font the graph uses, since the plot gets what the labels
        // leave: the width of "0000" is kept free at the right and one text height at the bottom.
        // A text of 24 by 12 pixels would give W = 294 and H = 165.
        Font font(makeLogFont(QStringLiteral("MS UI Gothic"), 12));
        dc.selectFont(font);
        const SIZE text = dc.textExtent(QStringLiteral("0000"));
        left = 1;
        top = 1;
        W = 319 - text.cx - left;
        H = 179 - text.cy - top - 1;
    }
    void add(const CalcSample& s)
    {
        CoCalcProgress p;
        p.SetStep(s.step);
        p.SetTime(s.time);
        p.SetBreak(0, s.break0);
        p.SetBreak(1, s.break1);
        p.SetBreak(2, s.break2);
        graph->AddSample(&p);
    }
    // The picture, in the graph's client coordinates.
    QImage picture()
    {
        // Lets a pending repaint happen first, so that the picture shows the samples just added or
        // cleared.
        UpdateWindow(graphWindow);
        return uitest::screenImage(parent.hwnd()).copy(clientOrigin().x, clientOrigin().y, 320, 180);
    }
    // Goes through screen coordinates because the picture covers the whole parent window: the
    // result then includes any frame around the parent's client area as well as the graph's own
    // offset.
    POINT clientOrigin() const
    {
        POINT p{0, 0};
        ClientToScreen(graphWindow, &p);
        RECT window{};
        GetWindowRect(parent.hwnd(), &window);
        return {p.x - window.left, p.y - window.top};
    }
    // Count 0 lies on the bottom axis at top + H and a count equal to the scale at top. The
    // division truncates: with H = 165, count 20 of 80 is 41 pixels up.
    int yOf(int count, int scale) const { return top + H - count * H / scale; }
    // Looks at one row, from `from` up to but not including `to`.
    static int countIn(const QImage& image, int y, QRgb colour, int from, int to)
    {
        int n = 0;
        for (int x = from; x < to; ++x)
            n += image.pixel(x, y) == colour;
        return n;
    }

    uitest::ParentSpy parent{400, 240};
    HWND graphWindow = nullptr;
    CoCalcGraph* graph = nullptr;
    int left = 0, top = 0, W = 0, H = 0;
};

// A run paused in its first moment still shows a graph: its axes and count grid, without a curve.
TEST_F(GraphPicture, FewerThanTwoSamplesShowTheEmptyGrid)
{
    // One sample already sets the scale, 30 giving 300 with ticks every 60, although no curve can
    // be drawn yet. Without samples the scale is 80.
    const struct
    {
        int samples, scale;
        std::vector<int> ticks;
    } cases[] = {{0, 80, {20, 40, 60}}, {1, 300, {60, 120, 180}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.samples);
        graph->Reset();
        if (c.samples == 1)
            add(sample(1, 500, 30, 30, 30));
        const QImage image = picture();
        // Axes are solid and may miss one pixel; the tick lines are dotted, so a quarter of the
        // width is enough for them.
        EXPECT_GE(countIn(image, top + H, kAxis, left, left + W), W - 1) << "the bottom axis";
        for (int v : c.ticks)
            EXPECT_GT(countIn(image, yOf(v, c.scale), kAxis, left, left + W), W / 4) << v;
        for (QRgb curve : {kRed, kOrange})
            for (int y = top; y <= top + H; ++y)
                ASSERT_EQ(countIn(image, y, curve, left, left + W), 0) << y;
    }
}

TEST_F(GraphPicture, ShowsTheLastTwoThousandSamplesOldestFirst)
{
    // The first 500 samples stand at 60, the later ones at 20: only 20 may be seen.
    for (int i = 0; i < 2500; ++i)
        add(sample(i, i * 500, 0, i < 500 ? 60 : 20));
    ASSERT_EQ(graph->samples().size(), 2000);
    const QImage image = picture();
    EXPECT_EQ(countIn(image, yOf(60, 80), kOrange, left, left + W), 0);
    EXPECT_GE(countIn(image, yOf(20, 80), kOrange, left, left + W), W - 1);
    // Level 0 lies on the bottom axis and is drawn over it.
    EXPECT_EQ(image.pixel(left + W / 2, top + H), kRed);
}

TEST_F(GraphPicture, ScaleIsEightyWithoutAbsoluteViolations)
{
    // Level 0 stays at 0, so the scale keeps its minimum of 80 whatever level 1 holds.
    add(sample(0, 500, 0, 79));
    add(sample(100, 1000, 0, 79));
    const QImage image = picture();
    // Count ticks at 0, 20, 40 and 60 as dotted lines, none at 80.
    for (int v : {20, 40, 60})
        EXPECT_GT(countIn(image, yOf(v, 80), kAxis, left, left + W), W / 4) << v;
    EXPECT_EQ(countIn(image, yOf(80, 80), kAxis, left, left + W - 1), 0);
    // 79 of 80 is just below the top.
    EXPECT_GE(countIn(image, yOf(79, 80), kOrange, left, left + W), W - 1);
    // Each count label is drawn right of the plot at its tick.
    for (int v : {0, 20, 40, 60}) {
        int ink = 0;
        // The band of six rows either side of the tick is clipped to the image, as pixel() needs
        // valid coordinates.
        for (int y = std::max(0, yOf(v, 80) - 6); y <= std::min(178, yOf(v, 80) + 6); ++y)
            for (int x = left + W + 1; x < 319; ++x)
                ink += uitest::isInk(image.pixel(x, y), kAxis, kBlack);
        EXPECT_GT(ink, 3) << v;
    }
    // Nothing is written where an 80 would stand.
    int above = 0;
    // Stops eight rows above the tick at 60, clear of that label's own band.
    for (int y = 1; y < std::max(1, yOf(60, 80) - 8); ++y)
        for (int x = left + W + 1; x < 319; ++x)
            above += uitest::isInk(image.pixel(x, y), kAxis, kBlack);
    EXPECT_EQ(above, 0);
    image.save(QStringLiteral(VANTOR_ARTEFACTS "/calc_graph_scale80.png"));
}

TEST_F(GraphPicture, NinetySecondsDrawTicksAtHalfMinutes)
{
    for (int t = 500; t <= 90500; t += 500)
        add(sample(t, t, 10, 0));
    const QImage image = picture();
    for (int k : {30000, 60000, 90000}) {
        // The same mapping as the time ticks: the first sample's 500 ms is taken off before
        // scaling to the plot's width.
        const int x = left + int((k - 500LL) * W / 90000);
        int dots = 0;
        for (int y = top; y < top + H; ++y)
            dots += image.pixel(x, y) == kAxis;
        EXPECT_GT(dots, H / 4) << k;
    }
    // No tick at the left edge, since 0 lies before the first sample: only the count ticks cross it.
    int dots = 0;
    for (int y = top; y < top + H - 1; ++y)
        dots += image.pixel(left, y) == kAxis;
    // The count ticks leave a few dots in this column, while a dotted time tick would fill more
    // than a quarter of the height.
    EXPECT_LT(dots, 8);
}

// With no step span both points share the left column. The lowest count of 40 makes the scale 400,
// and the line joining 40 and 60 must pass through 50 there and nowhere to the right.
TEST_F(GraphPicture, SameStepDrawsAtTheLeftEdge)
{
    add(sample(40, 500, 40));
    add(sample(40, 1000, 60));
    const QImage image = picture();
    EXPECT_EQ(image.pixel(left, yOf(50, 400)), kRed);
    EXPECT_EQ(countIn(image, yOf(50, 400), kRed, left + 1, left + W), 0);
}

TEST_F(GraphPicture, ResetClearsTheSamples)
{
    add(sample(0, 500, 10, 10));
    add(sample(10, 1000, 10, 10));
    // Proves that a curve was there, or the checks after the reset would pass on a graph that
    // never drew. Both levels stand at 10, so the full red row also shows level 0 drawn over level
    // 1.
    ASSERT_GE(countIn(picture(), yOf(10, 100), kRed, left, left + W), W - 1);
    graph->Reset();
    EXPECT_EQ(graph->samples().size(), 0);
    // Only the empty grid is left.
    const QImage image = picture();
    for (QRgb curve : {kRed, kOrange})
        for (int y = top; y <= top + H; ++y)
            ASSERT_EQ(countIn(image, y, curve, left, left + W), 0) << y;
}

TEST(LevelLabel, DrawsItsPictureLeftAndItsTextRight)
{
    CoLevelLabel::registerClass();
    uitest::ParentSpy parent(200, 60);
    const HWND hwnd =
        CreateWindowEx(0, reinterpret_cast<LPCWSTR>(CoLevelLabel::kClassName), u"", WS_CHILD | WS_VISIBLE, 0,
                       0, 120, 20, parent.hwnd(), idAsMenu(1055), nullptr, nullptr);
    CoLevelLabel* label = CoLevelLabel::fromWindow(hwnd);
    ASSERT_NE(label, nullptr);
    Bitmap picture(16, 16);
    {
        // This Dc ends with the block, so it is gone before the label is given the bitmap.
        Dc dc;
        dc.selectBitmap(picture);
        dc.fillRect(RECT{0, 0, 16, 16}, RGB(255, 0, 0));
    }
    label->setBitmap(&picture);
    label->setText(QStringLiteral("1,234"));
    EXPECT_EQ(label->text(), QStringLiteral("1,234"));
    ShowWindow(parent.hwnd(), SW_SHOW);
    UpdateWindow(hwnd);
    const QImage image = uitest::renderToImage(hwnd);
    const QRgb face = QColor(GetRValue(GetSysColor(COLOR_BTNFACE)), GetGValue(GetSysColor(COLOR_BTNFACE)),
                             GetBValue(GetSysColor(COLOR_BTNFACE)))
                          .rgb();
    // The picture is inset by (height - width) / 2 within the one-pixel edge: 18 - 16 gives 1.
    EXPECT_EQ(image.pixel(2, 10), kRed);
    // The picture covers x from 2 to 17: one pixel of edge, one of inset, then 16 of bitmap. At 19
    // the button face shows again.
    EXPECT_EQ(image.pixel(17, 10), kRed);
    EXPECT_EQ(image.pixel(19, 10), face);
    // Text pixels are counted as anything that is not the face colour. The empty middle shows that
    // the text is set to the right and does not follow the picture.
    int inkRight = 0, inkMiddle = 0;
    for (int y = 2; y < 18; ++y) {
        for (int x = 80; x < 118; ++x)
            inkRight += image.pixel(x, y) != face;
        for (int x = 20; x < 60; ++x)
            inkMiddle += image.pixel(x, y) != face;
    }
    EXPECT_GT(inkRight, 10);
    EXPECT_EQ(inkMiddle, 0);
    // Locals end in reverse order, so the bitmap goes before the parent; destroying the label here
    // keeps it from outliving the picture it was given.
    DestroyWindow(hwnd);
}

} // namespace

} // namespace calcgraphtest
