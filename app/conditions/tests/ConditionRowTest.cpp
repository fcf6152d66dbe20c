// The condition list's rows: the markup renderer's pieces and names, and the row layout of set
// and item rows, drawn into pictures and checked at the pixels that show each part.
#include "app/conditions/ConditionRow.h"
#include "app/conditions/ConditionMarkup.h"
#include "app/conditions/tests/ConditionFixture.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/SysColors.h"
#include "testing/FakeWard.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <algorithm>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace conditionrowtest {

namespace {

using namespace plat;

using condtest::NamedSet;

// A picture to draw into, white, with the list font selected.
struct Canvas
{
    Canvas(int w, int h, const Font& font) : bitmap(w, h)
    {
        dc.selectBitmap(bitmap);
        dc.fillRect({0, 0, w, h}, 0xFFFFFF);
        dc.selectFont(font);
        dc.setBkMode(TRANSPARENT);
    }
    ~Canvas() { dc.selectBitmap(Bitmap(1, 1, 1)); }
    COLORREF at(int x, int y) const { return dc.getPixel(x, y); }
    const QImage& image() const { return bitmap.image(); }

    Bitmap bitmap;
    Dc dc;
};

// Columns with at least one pixel unlike the background in the rows' rectangle.
QRect inkBox(const QImage& image, QRgb background, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

QRgb rgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF stateColour(int kind)
{
    const QColor c = QColor::fromHsv(kind * 40, 255, 200);
    return RGB(c.red(), c.green(), c.blue());
}

class ConditionRowTest : public ::testing::Test
{
  protected:
    ConditionRowTest()
    {
        ward.duty(3, u"日勤", u"日").duty(4, u"夜勤", u"夜");
        ward.staff(12, u"山田").staff(13, u"佐藤");
        ward.groupSet(3, u"チーム", {{5, u"A班"}, {6, u"B班"}});
        set.reset(new NamedSet(&ward, QStringLiteral("勤務の回数")));
    }

    CoConditionItem* addItem(const QString& name, int level = 0, const QString& sub = QString())
    {
        CoItem* made = nullptr;
        set->AddNew(&made);
        auto* item = static_cast<CoConditionItem*>(made);
        item->SetName(name);
        item->SetLevel(level);
        item->SetSubName(sub);
        return item;
    }

    vtest::FakeWard ward;
    CoItemPtr<NamedSet> set;
};

TEST(ExtractTagContentTest, TakesTheTextUpToTheFirstEndTagOrNothing)
{
    struct Case
    {
        const char16_t* text;
        qsizetype from;
        const char16_t* content;
        qsizetype after;
    } cases[] = {
        {u"<Duty>5</Duty>x", 0, u"5", 14},
        {u"ab<Duty>1,2</Duty>", 2, u"1,2", 18},
        {u"<Duty></Duty>", 0, u"", 13},
        {u"<Duty>5</Duty><Duty>6</Duty>", 14, u"6", 28},
        {u"<Duty>5", 0, u"", 0},        // no end tag
        {u"<Duty>5</duty>", 0, u"", 0}, // the end tag in another case
        {u"</Duty><Duty>5", 0, u"", 0}, // the end tag before the start
        {u"", 0, u"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        qsizetype position = c.from;
        const QString content =
            ExtractTagContent(QString::fromUtf16(c.text), u"<Duty>", u"</Duty>", &position);
        EXPECT_EQ(content, QString::fromUtf16(c.content));
        EXPECT_EQ(position, c.content[0] || c.after ? c.after : c.from);
    }
}

// Each markup draws exactly what its plain text draws, and measures its width.
TEST_F(ConditionRowTest, TagsShowTheNamesOfTheWardOrTheirPlaceholders)
{
    ConditionRowPainter painter(&ward);
    struct Case
    {
        const char16_t* markup;
        const char16_t* shown;
    } cases[] = {
        {u"<Staff>12</Staff>さん、<Date>10</Date>", u"山田さん、4月4日"},
        {u"<Staff>12,99</Staff>", u"山田,#不明なスタッフ#"},
        {u"<Staff>,,13,</Staff>", u"佐藤"},
        {u"<Date>-1,0,27,28</Date>", u"#不明な日付#,3月25日,4月21日,#不明な日付#"},
        {u"<Level>2</Level>", u"可能なら…"},
        {u"<Level>1,0</Level>", u"絶対！"},
        {u"<Level>7</Level>", u"#不明なレベル#"},
        {u"<Level></Level>", u"#不明なレベル#"},
        {u"<GroupSet>3</GroupSet><GroupItem>5,6,9</GroupItem>", u"チームのA班,B班,#不明なグループ#"},
        {u"<GroupSet>8</GroupSet>", u"#不明なグループ#"},
        {u"<Duty>,,</Duty>後", u"後"},
        {u"<Duty>9</Duty>", u"#不明な勤務#"},
        {u"<duty>3</duty>", u"<duty>3</duty>"},
        {u"<Duty>3", u"<Duty>3"},
        {u"<Staff>12</staff>", u"<Staff>12</staff>"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        const QString markup = QString::fromUtf16(c.markup), shown = QString::fromUtf16(c.shown);
        SCOPED_TRACE(markup.toStdString());
        Canvas a(600, 24, painter.font()), b(600, 24, painter.font());
        const RECT r{5, 2, 600, 22};
        ConditionMarkupRenderer renderer(&ward);
        const int measured = renderer.Draw(a.dc, r, markup, true);
        EXPECT_EQ(measured, r.left + painter.font().textWidth(shown));
        EXPECT_EQ(inkBox(a.image(), qRgb(255, 255, 255), a.image().rect()), QRect())
            << "measuring paints nothing";
        EXPECT_EQ(renderer.Draw(a.dc, r, markup), measured);
        ConditionMarkupRenderer plain(&ward);
        plain.Draw(b.dc, r, shown);
        EXPECT_EQ(a.image(), b.image());
        EXPECT_EQ(inkBox(a.image(), qRgb(255, 255, 255), a.image().rect()).isEmpty(), shown.isEmpty());
    }
}

TEST_F(ConditionRowTest, AGroupItemWithoutItsOwnGroupSetUsesTheSetNamedLast)
{
    ConditionRowPainter painter(&ward);
    Canvas a(400, 24, painter.font()), b(400, 24, painter.font());
    ConditionMarkupRenderer renderer(&ward);
    EXPECT_EQ(renderer.groupSet(), 0);
    renderer.Draw(a.dc, {0, 0, 400, 20}, QStringLiteral("<GroupSet>3</GroupSet>"), true);
    EXPECT_EQ(renderer.groupSet(), 3);
    renderer.Draw(a.dc, {0, 0, 400, 20}, QStringLiteral("<GroupSet></GroupSet><GroupItem>6</GroupItem>"));
    ConditionMarkupRenderer plain(&ward);
    plain.Draw(b.dc, {0, 0, 400, 20}, QStringLiteral("チームのB班"));
    EXPECT_EQ(a.image(), b.image());
    EXPECT_EQ(renderer.groupSet(), 3);
}

// <Duty>3,4</Duty>: box and name of duty 3, ",", box and name of duty 4, a pixel after each.
TEST_F(ConditionRowTest, DutiesShowABoxBeforeTheirNames)
{
    ConditionRowPainter painter(&ward);
    Canvas canvas(400, 30, painter.font());
    ConditionMarkupRenderer renderer(&ward);
    const QString markup = QStringLiteral(" <Duty>3,4</Duty>");
    const Font& f = painter.font();
    RECT line{0, 0, 0, 0};
    canvas.dc.drawText(QStringLiteral(" "), &line, DT_CALCRECT | DT_SINGLELINE);
    const int h = line.bottom; // the pieces' height: the box's side
    const RECT r{10, 4, 400, 4 + 18};
    const int space = f.textWidth(QStringLiteral(" "));
    const int box1 = r.left + space;
    const int name1 = box1 + h + 1;
    const int box2 = name1 + f.textWidth(QStringLiteral("日勤")) + 1 + f.textWidth(QStringLiteral(",")) + 1;
    const int end = box2 + h + 1 + f.textWidth(QStringLiteral("夜勤"));
    EXPECT_EQ(renderer.Draw(canvas.dc, r, markup, true), end);
    EXPECT_EQ(renderer.Draw(canvas.dc, r, markup), end);
    canvas.image().save(QStringLiteral(VANTOR_ARTEFACTS "/condition-markup-duties.png"));
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    for (int box : {box1, box2}) {
        SCOPED_TRACE(box);
        EXPECT_EQ(canvas.at(box + 1, r.top + 1), shadow) << "the frame's corner";
        EXPECT_EQ(canvas.at(box + h - 2, r.top + h - 2), shadow) << "the frame's far corner";
        EXPECT_EQ(canvas.at(box, r.top + h / 2), 0xFFFFFFu) << "a pixel left of the frame";
        EXPECT_FALSE(
            inkBox(canvas.image(), qRgb(255, 255, 255), QRect(box + 2, r.top + 2, h - 4, h - 4)).isEmpty())
            << "the duty's symbol";
    }
    const QRect names = inkBox(canvas.image(), qRgb(255, 255, 255), QRect(name1, 0, box2 - name1 - 1, 30));
    EXPECT_FALSE(names.isEmpty());
    EXPECT_LE(inkBox(canvas.image(), qRgb(255, 255, 255), canvas.image().rect()).right(), end);
}

// A sample ward's list: two sets, one expanded with three items (one not in use, one selected),
// one collapsed, drawn row under row as the list draws them.
TEST_F(ConditionRowTest, ASampleListShowsBandsBoxesTreeLinesImagesAndGreyText)
{
    CoConditionItem* first = addItem(QStringLiteral("<Duty>3</Duty>は<Staff>12</Staff>さん"), 0);
    first->SetMemo(QStringLiteral("メモ"));
    first->SetIsHint(1);
    CoConditionItem* unused = addItem(QStringLiteral("<GroupSet>3</GroupSet><GroupItem>5</GroupItem>"), 1);
    unused->SetIsUse(0);
    unused->SetMemo(QStringLiteral("使わない"));
    CoConditionItem* selected = addItem(QStringLiteral("<Level>2</Level>の条件"), 2, QStringLiteral("副"));
    selected->SetIsHigh(1);
    selected->SetStaffTarget(12, CoConditionItem::TargetIncluded);
    selected->SetAllStaffs(0);
    CoItemPtr<CoMissingConditionSet> empty{new CoMissingConditionSet(&ward)};

    ConditionRowPainter painter(&ward);
    const int h = painter.rowHeight();
    ASSERT_EQ(h, 18) << "12 points at 96 dots per inch and two pixels";
    const auto columns = ConditionRowPainter::defaultColumns();
    ASSERT_EQ(columns[4].left, 64) << "four marks of 16 pixels";
    const int textLeft = columns[4].left, memoLeft = columns[5].left, end = columns[5].right;
    struct Row
    {
        int flags;
        CoConditionSet* set;
        CoConditionItem* item;
        ConditionRowPainter::State state;
    } rows[] = {
        {CRF_SET | CRF_EXPANDED, set.get(), nullptr, {}},
        {CRF_ITEM | CRF_FIRST, set.get(), first, {}},
        {CRF_ITEM, set.get(), unused, {}},
        {CRF_ITEM | CRF_LAST, set.get(), selected, {true, true}},
        {CRF_SET | CRF_COLLAPSED, set.get(), nullptr, {}},
        {CRF_SET | CRF_COLLAPSED | CRF_EMPTY, empty.get(), nullptr, {}},
    };
    constexpr int kRows = 6;
    Canvas canvas(end + 12, kRows * h, painter.font());
    int measured[kRows];
    for (int i = 0; i < kRows; ++i) {
        const Row& row = rows[i];
        const RECT r{0, i * h, end + 12, (i + 1) * h};
        painter.DrawRow(canvas.dc, r, columns, row.flags, row.set, row.item, row.state);
        const SIZE size = painter.MeasureRow(canvas.dc, columns, row.flags, row.set, row.item);
        EXPECT_EQ(size.cy, h);
        measured[i] = size.cx;
    }
    canvas.image().save(QStringLiteral(VANTOR_ARTEFACTS "/condition-rows.png"));
    const QImage& image = canvas.image();
    const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW),
                   light = GetSysColor(COLOR_BTNHIGHLIGHT), window = GetSysColor(COLOR_WINDOW),
                   highlight = GetSysColor(COLOR_HIGHLIGHT), grey = GetSysColor(COLOR_GRAYTEXT);
    const RECT box = ConditionRowPainter::BoxRect(textLeft, 0, h);
    EXPECT_EQ(box.right - box.left, 9);
    const int cx = box.left + 4, cy = box.top + 4;

    // Set rows: a raised band, the box with a minus, a plus when collapsed, none when empty.
    for (int i : {0, 4, 5}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(canvas.at(end - 8, i * h + 1), light);
        EXPECT_EQ(canvas.at(end - 8, i * h + h / 2), face);
        EXPECT_EQ(canvas.at(end - 8, i * h + h - 1), shadow);
    }
    EXPECT_EQ(canvas.at(box.left, box.top), shadow);
    EXPECT_EQ(canvas.at(cx + 2, cy), shadow) << "the minus";
    EXPECT_EQ(canvas.at(cx, cy - 2), face) << "no plus on an expanded set";
    EXPECT_EQ(canvas.at(cx, 4 * h + cy - 2), shadow) << "the plus of a collapsed set";
    EXPECT_EQ(canvas.at(box.left, 5 * h + box.top), face) << "no box on an empty set";
    EXPECT_EQ(canvas.at(cx, 5 * h + cy), face);
    // The set's name from one row height into the column.
    EXPECT_EQ(measured[0], textLeft + h + painter.font().textWidth(set->GetName()));
    const QRect name = inkBox(image, rgb(face), QRect(textLeft + h, 2, 600 - h, h - 4));
    EXPECT_GE(name.left(), textLeft + h);
    EXPECT_LE(name.right(), measured[0]);

    // Tree lines: through the row, to the middle on the set's last item; out to the box's edge.
    EXPECT_EQ(canvas.at(cx, 1 * h), shadow);
    EXPECT_EQ(canvas.at(cx, 2 * h - 1), shadow);
    EXPECT_EQ(canvas.at(box.right - 1, 1 * h + cy), shadow);
    EXPECT_EQ(canvas.at(cx, 3 * h + cy), shadow);
    EXPECT_EQ(canvas.at(cx, 3 * h + cy + 2), highlight) << "the last item's line ends at the middle";

    // Level images (the service's pictures): coloured in use, plain when not.
    EXPECT_EQ(canvas.at(columns[3].left + 5, 1 * h + 1 + 5), stateColour(0)) << "level 0";
    EXPECT_EQ(canvas.at(columns[3].left + 5, 2 * h + 1 + 5), stateColour(4)) << "level 1, not in use";
    EXPECT_NE(canvas.at(columns[3].left + 5, 3 * h + 1 + 5), stateColour(2)) << "selected: blended";
    // Marks: the hint's bulb, the windows of advanced settings, the whole face.
    EXPECT_FALSE(inkBox(image, rgb(window), QRect(columns[1].left, 1 * h, 16, 16)).isEmpty()) << "the bulb";
    EXPECT_TRUE(inkBox(image, rgb(window), QRect(columns[2].left, 1 * h, 16, 16)).isEmpty())
        << "no windows mark";
    EXPECT_TRUE(inkBox(image, rgb(window), QRect(0, 1 * h, 16, 16)).isEmpty()) << "all staff: blank";
    const QRect faceInk = inkBox(image, rgb(highlight), QRect(0, 3 * h + 1, columns[1].left, 16));
    EXPECT_GT(faceInk.right(), 7) << "the whole face, not its left half";
    EXPECT_FALSE(inkBox(image, rgb(highlight), QRect(columns[2].left, 3 * h + 1, 16, 16)).isEmpty())
        << "the windows";

    // Item text: measured as drawn; grey when not in use, also the memo.
    for (int i : {1, 2, 3}) {
        SCOPED_TRACE(i);
        const QRgb back = i == 3 ? rgb(highlight) : rgb(window);
        const QRect text = inkBox(image, back, QRect(textLeft + h + 1, i * h + 1, 600 - h - 1, h - 2));
        EXPECT_FALSE(text.isEmpty());
        EXPECT_LE(text.right(), measured[i] - 1);
        EXPECT_GE(text.right(), measured[i] - 4);
    }
    EXPECT_GT(measured[1], textLeft + h + painter.font().textWidth(QStringLiteral(" 日勤は山田さん")));
    bool greyText = false, greyMemo = false;
    for (int x = textLeft; x < end; ++x)
        for (int y = 2 * h; y < 3 * h; ++y) {
            const bool isGrey = image.pixel(x, y) == rgb(grey);
            (x < memoLeft ? greyText : greyMemo) |= isGrey;
        }
    EXPECT_TRUE(greyText);
    EXPECT_TRUE(greyMemo);
    EXPECT_FALSE(inkBox(image, rgb(window), QRect(memoLeft, 1 * h, 300, h)).isEmpty()) << "the memo";
    // The selected row is filled with the selection colour, its focus rectangle dotted.
    EXPECT_EQ(canvas.at(end - 8, 3 * h + h / 2), highlight);
}

// A name longer than its column ends in an ellipsis right after its last whole letter that
// leaves room for it, on set and item rows: no letter is drawn in part, which would read as
// the ellipsis drawn over it. A name that fits has none.
TEST_F(ConditionRowTest, ANameCutByTheMemoColumnEndsInAnEllipsisAfterAWholeLetter)
{
    const QString name = QStringLiteral("夜勤の後に日勤を続けて入れない長い名前の条件");
    CoConditionItem* item = addItem(name);
    const CoItemPtr<NamedSet> named(new NamedSet(&ward, name));
    ConditionRowPainter painter(&ward);
    const int h = painter.rowHeight();
    const Font& font = painter.font();
    const QString dots = QStringLiteral("\u2026");
    const int dotsWidth = font.textWidth(dots);
    const auto columnsOf = [](int textWidth) {
        auto columns = ConditionRowPainter::defaultColumns();
        columns[4].right = columns[4].left + textWidth;
        columns[5] = {columns[4].right, columns[4].right + 100};
        return columns;
    };
    const int textLeft = ConditionRowPainter::defaultColumns()[4].left + h;
    struct Case
    {
        const char* what;
        int flags;
        int textWidth; // of column 4, before it is moved off a letter's end
        bool cut;
    } cases[] = {
        {"item, cut", CRF_ITEM | CRF_LAST, 120, true},
        {"set, cut", CRF_SET | CRF_EXPANDED, h + 90, true},
        {"item, whole", CRF_ITEM | CRF_LAST, 600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Where the letters of the row's text end, one after the other.
        const QString shown = (c.flags & CRF_SET) ? name : ConditionRowPainter::ItemText(*item);
        std::vector<int> ends;
        for (qsizetype k = 0; k <= shown.size(); ++k)
            ends.push_back(textLeft + font.textWidth(shown.left(k)));
        const auto isEnd = [&](int x) { return std::find(ends.begin(), ends.end(), x) != ends.end(); };
        int width = c.textWidth;
        // An edge the ellipsis would not reach at a letter's end, as the user met it.
        while (c.cut && isEnd(ConditionRowPainter::defaultColumns()[4].left + width - dotsWidth))
            ++width;
        const auto columns = columnsOf(width);
        const int edge = columns[4].right;
        CoConditionSet* rowSet = (c.flags & CRF_SET) ? static_cast<CoConditionSet*>(named.get()) : set.get();
        Canvas row(columns[5].right, h, font);
        painter.DrawRow(row.dc, RECT{0, 0, columns[5].right, h}, columns, c.flags, rowSet, item, {});
        const COLORREF back = row.at(edge + 50, h / 2);
        // Nothing of the name reaches into the memo column.
        EXPECT_TRUE(inkBox(row.image(), rgb(back), QRect(edge, 2, 100, h - 4)).isEmpty());
        if (!c.cut) {
            EXPECT_EQ(inkBox(row.image(), rgb(back), QRect(ends.back(), 2, edge - ends.back(), h - 4)),
                      QRect())
                << "no ellipsis after a whole name";
            continue;
        }
        // The last letter's end that leaves room for the ellipsis before the edge.
        int at = ends.front();
        for (const int e : ends)
            if (e + dotsWidth <= edge)
                at = e;
        // The dots alone there, on the row's background.
        Canvas alone(columns[5].right, h, font);
        alone.dc.fillRect({0, 0, columns[5].right, h}, back);
        alone.dc.setTextColor(GetSysColor(COLOR_WINDOWTEXT));
        alone.dc.extTextOut(at, 2, 0, nullptr, dots);
        const QRect dotsArea(at, 2, dotsWidth, h - 4);
        EXPECT_EQ(row.image().copy(dotsArea), alone.image().copy(dotsArea))
            << "the ellipsis after letter " << at;
        // Before it the letters stand whole, as the name drawn uncut shows them.
        const auto wide = columnsOf(600);
        Canvas whole(wide[5].right, h, font);
        painter.DrawRow(whole.dc, RECT{0, 0, wide[5].right, h}, wide, c.flags, rowSet, item, {});
        const QRect letters(textLeft, 2, at - textLeft, h - 4);
        EXPECT_EQ(row.image().copy(letters), whole.image().copy(letters));
    }
}

TEST(ConditionRowImages, LevelsMapToImagesPlainWhenNotInUse)
{
    struct Case
    {
        int level;
        bool inUse;
        int image;
    } cases[] = {{0, true, CI_LEVEL0},
                 {1, true, CI_LEVEL1},
                 {2, true, CI_LEVEL2},
                 {0, false, CI_LEVEL0_UNUSED},
                 {1, false, CI_LEVEL1_UNUSED},
                 {2, false, CI_LEVEL2_UNUSED},
                 {7, true, 7},
                 {-1, false, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(ConditionRowPainter::LevelImage(c.level, c.inUse), c.image) << c.level << c.inUse;
}

} // namespace

namespace {

// The violation list's style: no pixel after duty names and their commas, an unknown level
// without its # marks, and pieces measured no wider than the space left.
TEST_F(ConditionRowTest, TheViolationListStyleAdvancesByThePiecesAlone)
{
    ConditionRowPainter painter(&ward);
    const Font& f = painter.font();
    Canvas canvas(400, 30, f);
    RECT line{0, 0, 0, 0};
    canvas.dc.drawText(QStringLiteral(" "), &line, DT_CALCRECT | DT_SINGLELINE);
    const int h = line.bottom;
    const RECT r{10, 4, 400, 4 + 18};
    // Duties follow a space, which gives the pieces their height.
    const int s = f.textWidth(QStringLiteral(" "));
    struct Case
    {
        const char16_t* markup;
        int conditionEnd, violationEnd;
    } cases[] = {
        {u"<Level>7</Level>", r.left + f.textWidth(QStringLiteral("#不明なレベル#")),
         r.left + f.textWidth(QStringLiteral("不明なレベル"))},
        {u"<Level>-1</Level>", r.left + f.textWidth(QStringLiteral("#不明なレベル#")),
         r.left + f.textWidth(QStringLiteral("不明なレベル"))},
        {u"<Level>2</Level>", r.left + f.textWidth(QStringLiteral("可能なら…")),
         r.left + f.textWidth(QStringLiteral("可能なら…"))},
        {u" <Duty>3</Duty>", r.left + s + h + 1 + f.textWidth(QStringLiteral("日勤")),
         r.left + s + h + 1 + f.textWidth(QStringLiteral("日勤"))},
        // A pixel after the first name and one after the comma.
        {u" <Duty>3,4</Duty>", r.left + s + 2 * (h + 1) + f.textWidth(QStringLiteral("日勤,夜勤")) + 2,
         r.left + s + 2 * (h + 1) + f.textWidth(QStringLiteral("日勤,夜勤"))},
        {u"<Staff>12,13</Staff>", r.left + f.textWidth(QStringLiteral("山田,佐藤")),
         r.left + f.textWidth(QStringLiteral("山田,佐藤"))},
    };
    for (const Case& c : cases) {
        const QString markup = QString::fromUtf16(c.markup);
        SCOPED_TRACE(markup.toStdString());
        ConditionMarkupRenderer condition(&ward);
        ConditionMarkupRenderer violation(&ward, MarkupStyle::ViolationList);
        EXPECT_EQ(condition.Draw(canvas.dc, r, markup, true), c.conditionEnd);
        EXPECT_EQ(violation.Draw(canvas.dc, r, markup, true), c.violationEnd);
        EXPECT_EQ(violation.Draw(canvas.dc, r, markup), c.violationEnd);
    }
    // A piece wider than the space left ends at its right edge.
    const QString wide = QStringLiteral("夜勤の回数が多すぎます、夜勤の回数が多すぎます");
    const RECT narrow{10, 4, 10 + f.textWidth(wide) / 2, 22};
    ConditionMarkupRenderer condition(&ward);
    ConditionMarkupRenderer violation(&ward, MarkupStyle::ViolationList);
    EXPECT_EQ(condition.Draw(canvas.dc, narrow, wide, true), narrow.left + f.textWidth(wide));
    EXPECT_LE(violation.Draw(canvas.dc, narrow, wide, true), narrow.right);
}

} // namespace

} // namespace conditionrowtest
