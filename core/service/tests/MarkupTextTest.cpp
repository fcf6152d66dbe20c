// Markup text: parsing, plain and HTML formatting with the names of a ward, drawing and its
// measure mode, the week-mask descriptions, and the service operations behind them.
#include "core/model/CoDuty.h"
#include "core/service/CoMarkupText.h"
#include "core/service/WeekMaskText.h"
#include "core/service/tests/ServiceFixture.h"
#include "platform/graphics/Dc.h"
#include "testing/FakeWard.h"
#include "testing/ModelFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace markuptexttest {

namespace {

using vtest::FakeWard;

using Tokens = std::vector<std::pair<int, QString>>;

// Each token becomes its kind and its own text, so a whole parse can be checked with one
// comparison. The text is read through the CoMarkupText that made the token, which therefore has
// to live until the loop ends.
Tokens tokensOf(const QString& markup)
{
    CoMarkupText text(markup);
    Tokens out;
    for (const auto& token : text.tokens())
        out.emplace_back(token.kind, text.text(token));
    return out;
}

// One markup string and the tokens it must give. GoogleTest finds PrintTo through the argument's
// type and prints the case by its name instead of dumping its bytes.
struct ParseCase
{
    const char* what;
    const char16_t* markup;
    // Kind 1 is plain text, 2 to 7 are Duty, Staff, Date, Level, GroupSet and GroupItem in that
    // order, and -1 is a tag with an unknown name.
    Tokens tokens;
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.what; }
};

// A comma splits a tag's content, so a lone comma gives two empty tokens. Tag names match without
// regard to case. An opening tag without its closing tag ends the parsing: the text from the end
// of the last complete tag onwards becomes one plain token, even if a complete tag follows. So
// "<Duty>1</Duty>a<b>c" gives "1" and then "a<b>c" whole.
const ParseCase kParseCases[] = {
    {"TextAroundATag", u"A<Duty>5</Duty>B", {{1, "A"}, {2, "5"}, {1, "B"}}},
    {"ListInATag", u"<Staff>3,4</Staff>", {{3, "3"}, {3, "4"}}},
    {"EmptyListElements", u"<Duty>,</Duty>", {{2, ""}, {2, ""}}},
    {"NamesWithoutCase", u"<duty>5</DUTY><gRoUpSeT>2</GROUPset>", {{2, "5"}, {6, "2"}}},
    {"EveryKind",
     u"<Duty>1</Duty><Staff>2</Staff><Date>3</Date><Level>0</Level><GroupSet>5</GroupSet><GroupItem>6</"
     u"GroupItem>",
     {{2, "1"}, {3, "2"}, {4, "3"}, {5, "0"}, {6, "5"}, {7, "6"}}},
    {"UnknownTag", u"<Dutyx>5</Dutyx>", {{-1, "5"}}},
    {"NoClosingTag", u"x<Duty>5", {{1, "x<Duty>5"}}},
    {"NoClosingTagLater", u"<Duty>1</Duty>a<b>c", {{2, "1"}, {1, "a<b>c"}}},
    {"OpenTagWithoutItsClosingTagKeepsTheRestPlain", u"<b>x <Duty>5</Duty>", {{1, "<b>x <Duty>5</Duty>"}}},
    {"ClosingTagAlone", u"a</b>c", {{1, "a</b>c"}}},
    {"NestedTagIsContent", u"<Staff>1<Duty>2</Duty></Staff>", {{3, "1<Duty>2</Duty>"}}},
    {"ClosingTagCutShort", u"<Duty>5</Duty", {{1, "<Duty>5</Duty"}}},
    {"TrailingBracket", u"<Level>1</Level>tail<", {{5, "1"}, {1, "tail<"}}},
    {"Empty", u"", {}},
};

class MarkupParseTest : public testing::TestWithParam<ParseCase>
{
};

TEST_P(MarkupParseTest, Tokens)
{
    EXPECT_EQ(tokensOf(QString::fromUtf16(GetParam().markup)), GetParam().tokens);
}

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MarkupParseTest, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.what); });

// Leading spaces are skipped and reading stops at the first character that is no digit, so "  7x"
// gives 7. Content without a number gives 0, the same as a written 0, and a number too large for
// an int stops at INT_MAX instead of wrapping.
TEST(MarkupText, NumbersAreReadFromTheStartOfEachToken)
{
    const std::pair<const char16_t*, int> cases[] = {
        {u"12", 12},
        {u"  7x", 7},
        {u"", 0},
        {u"abc", 0},
        {u"-3", -3},
        {u"0012", 12},
        {u"99999999999", INT_MAX},
    };
    for (const auto& [content, value] : cases) {
        CoMarkupText text(QStringLiteral("<Date>") + QString::fromUtf16(content) + QStringLiteral("</Date>"));
        // Empty content still has to give one token; without this check the next line would index
        // an empty list.
        ASSERT_EQ(text.tokens().size(), 1u);
        EXPECT_EQ(text.number(text.tokens()[0]), value) << QString::fromUtf16(content).toStdString();
    }
}

// A ward with names worth escaping.
class MarkupWard : public testing::Test
{
  protected:
    // Day 0 is 25 March and the period begins 7 days later, on 1 April, which is why PlainText
    // expects these two dates for index 0 and for periodDay(0).
    MarkupWard() : ward(CoDate(2024, 3, 25), 7, 30, 31)
    {
        // Duty 6 carries markup, quotes and an ampersand in its name. The "%2" in its short name
        // must come out unchanged: filling a template by chained QString::arg calls would replace
        // it with the next value.
        ward.duty(3, u"日勤", u"日").duty(6, u"<b>\"A&B\"</b>", u"%2<");
        ward.staff(10, u"山田").staff(11, u"佐藤").staff(12, u"<script>");
        // Set 1 is there twice, with an item 4 in both. PlainText expects the names of the one
        // added first, 資格 and 看護師.
        ward.groupSet(1, u"資格", {{4, u"看護師"}}, true).groupSet(1, u"病棟の資格", {{4, u"別"}});
        ward.groupSet(2, u"チーム", {{7, u"B班"}, {8, u"A&B"}});
    }
    QString format(const QString& markup, BOOL html) { return CoMarkupText(markup).Format(&ward, html); }
    FakeWard ward;
};

// An item's name is looked up in the set named by a GroupSet tag earlier in the same markup, so
// item 7 alone is unknown although set 2 holds it. Valid day indexes run from 0 to GetDayCount() -
// 1, and the cases try the value just outside each end. An unknown tag vanishes with its content.
TEST_F(MarkupWard, PlainText)
{
    const int first = ward.periodDay(0);
    const std::pair<QString, QString> cases[] = {
        {"A<Duty>3</Duty>B", "A日勤B"},
        {"<Duty>77</Duty>", "#不明#"},
        {"<Staff>10,11</Staff>", "山田佐藤"},
        {"<Staff>99</Staff>", "#不明なスタッフ#"},
        {QStringLiteral("<Date>%1</Date>").arg(first), "4月1日"},
        {"<Date>0</Date>", "3月25日"},
        {"<Date>-1</Date>", "#不明な日付#"},
        {QStringLiteral("<Date>%1</Date>").arg(ward.GetDayCount()), "#不明な日付#"},
        {"<Level>0</Level><Level>1</Level><Level>2</Level>", "絶対！できれば可能なら…"},
        {"<Level>3</Level>", "#不明なレベル#"},
        {"<GroupSet>2</GroupSet><GroupItem>7</GroupItem>", "チーム：B班"},
        {"<GroupSet>1</GroupSet><GroupItem>4</GroupItem>", "資格：看護師"},
        {"<GroupItem>7</GroupItem>", "#不明なグループ#"},
        {"<GroupSet>99</GroupSet>", "#不明なユニット#"},
        {"<Dutyx>3</Dutyx>x", "x"},
        {"1 < 2", "1 < 2"},
    };
    for (const auto& [markup, plain] : cases)
        EXPECT_EQ(format(markup, 0), plain) << markup;
}

// Duties and levels become pictures here. An unknown duty still gets one, DUTY2.bmp with "？" as
// its alternative text, while an unknown level is left as bare text.
TEST_F(MarkupWard, HtmlEscapesEveryNameAndText)
{
    const std::pair<QString, QString> cases[] = {
        {"<Duty>3</Duty>", R"(<IMG alt="日" src="../Bitmaps/DUTY3.bmp" align=middle>日勤)"},
        {"<Duty>77</Duty>", R"(<IMG alt="？" src="../Bitmaps/DUTY2.bmp" align=middle>#不明#)"},
        {"<Duty>6</Duty>",
         R"(<IMG alt="%2&lt;" src="../Bitmaps/DUTY6.bmp" align=middle>&lt;b&gt;&quot;A&amp;B&quot;&lt;/b&gt;)"},
        {"<Level>1</Level>", R"(<IMG alt="できれば" src="../../common/Bitmaps/Level1.bmp" align=middle> )"},
        {"<Level>7</Level>", "#不明なレベル#"},
        {"<Staff>12</Staff>", "&lt;script&gt;"},
        {"<GroupSet>2</GroupSet><GroupItem>8</GroupItem>", "チーム：A&amp;B"},
        {"a<b & \"c\">", "a&lt;b &amp; &quot;c&quot;&gt;"},
        {"<Staff>99</Staff>", "#不明なスタッフ#"},
    };
    for (const auto& [markup, html] : cases)
        EXPECT_EQ(format(markup, 1), html) << markup;
}

// A white canvas with the system font selected.
struct Canvas
{
    // Declared before the context, so it is destroyed after it and is never gone while still
    // selected.
    plat::Bitmap bitmap{200, 60};
    plat::Dc dc;
    Canvas()
    {
        dc.selectBitmap(bitmap);
        dc.fillRect(plat::RECT{0, 0, 200, 60}, 0xFFFFFF);
    }
    bool blank() const
    {
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x)
                if (dc.getPixel(x, y) != 0xFFFFFF)
                    return false;
        return true;
    }
};

// With 1 as its last argument, Draw only works out the size. The expected widths are measured with
// the same context, so they hold for whatever system font is there.
TEST_F(MarkupWard, MeasuringNeverPaints)
{
    Canvas canvas;
    const auto metrics = canvas.dc.textMetrics();
    const int h = metrics.tmHeight;
    const int overhang = metrics.tmOverhang;
    const int name = canvas.dc.textExtent(QStringLiteral("日勤")).cx;
    const int note = canvas.dc.textExtent(QStringLiteral("（メモ）")).cx;
    struct Case
    {
        QString markup, note;
        int width;
    };
    // A duty takes a box as wide as the text is high, 2 pixels for its frame, and its name: with a
    // height of 16 and a name 24 wide, 42 pixels. A note is measured inside its full-width
    // brackets. The overhang is added once at the end, even for empty markup.
    const Case cases[] = {
        {"<Level>0</Level>", {}, FakeWard::kStateBitmapSize + 2 + overhang},
        {"<Duty>3</Duty>", {}, h + 2 + name + overhang},
        {"<Duty>3</Duty>", "メモ", h + 2 + name + note + overhang},
        {"<Level>9</Level>", {}, canvas.dc.textExtent(QStringLiteral("#不明なレベル#")).cx + overhang},
        {"", {}, overhang},
    };
    for (const Case& c : cases) {
        plat::RECT rect{20, 10, 180, 50};
        EXPECT_EQ(CoMarkupText(c.markup).Draw(&canvas.dc, &rect, c.note, &ward, 1), 1);
        // The rectangle passed in is overwritten: it moves to the origin and takes the measured
        // size, so nothing of 20, 10, 180, 50 remains.
        EXPECT_EQ(rect, (plat::RECT{0, 0, c.width, h})) << c.markup.toStdString();
        EXPECT_TRUE(canvas.blank()) << c.markup.toStdString();
    }
}

TEST_F(MarkupWard, DrawsDutyBoxesIconsAndTextInsideTheRectangle)
{
    // A colour of its own tells the inside of the duty's box from the black frame and the white
    // canvas.
    static_cast<CoDuty*>(ward.dutyList()->GetByID(3))->SetBackColor(CoDuty::StylePlanned, 0x00FF00);
    Canvas canvas;
    const int h = canvas.dc.textMetrics().tmHeight;
    plat::RECT rect{10, 10, 120, 50};
    // The line is centred in the 40 pixels between 10 and 50; a text height of 16 puts its top at
    // 22.
    const int y = 10 + (40 - h) / 2;
    ASSERT_EQ(CoMarkupText("<Duty>3</Duty><Level>0</Level>日勤日勤日勤日勤日勤日勤")
                  .Draw(&canvas.dc, &rect, {}, &ward, 0),
              1);
    EXPECT_EQ(rect, (plat::RECT{10, 10, 120, 50})) << "drawing leaves the rectangle alone";
    EXPECT_EQ(canvas.dc.getPixel(10, y + h / 2), 0x000000u) << "the frame one pixel outside the box";
    EXPECT_EQ(canvas.dc.getPixel(11 + h / 2, y + 1), 0x00FF00u) << "the duty's own box";
    // Left edge, box with its frame, the duty's name, then one of the icon's 2 spare pixels.
    const int iconX = 10 + h + 2 + canvas.dc.textExtent(QStringLiteral("日勤")).cx + 1;
    const plat::Bitmap* icon = ward.LoadStateBitmap(0);
    // The icon's corner stands for its colour, so the state bitmap must have that same colour
    // where the canvas is sampled, one column in at mid-height.
    const COLORREF iconColour = icon->pixel(0, 0);
    // LoadStateBitmap hands the bitmap over to the caller.
    delete icon;
    EXPECT_EQ(canvas.dc.getPixel(iconX + 1, 30), iconColour) << "the level icon, centred";
    // ASSERT stops at the first stray pixel, where EXPECT could report 4800 of them.
    for (int x = 120; x < 200; ++x)
        for (int yy = 0; yy < 60; ++yy)
            ASSERT_EQ(canvas.dc.getPixel(x, yy), 0xFFFFFFu) << "nothing right of the rectangle";
}

TEST(MarkupText, DrawingNeedsAContextAndARectangle)
{
    FakeWard ward;
    plat::Dc dc;
    plat::RECT rect{};
    EXPECT_EQ(CoMarkupText("x").Draw(nullptr, &rect, {}, &ward, 1), 0);
    EXPECT_EQ(CoMarkupText("x").Draw(&dc, nullptr, {}, &ward, 1), 0);
}

// Bits 0 to 6 are Sunday to Saturday, and bits 8 to 14 the same weekdays when they are public
// holidays. So 0x7F41 is Sunday, Saturday and all holidays: 土日祝. The upper byte has a plain
// wording when it is 0, 0x7F or equal to the lower byte; 0x3E41 and 0x0100 are neither and count
// as special. 0x10000 and 0x20000 stand outside this scheme.
TEST(WeekMaskText, Descriptions)
{
    const std::pair<WeekMask, const char16_t*> cases[] = {
        {0x0000, u"全ての日が対象外"},
        {0x003E, u"平日"},
        {0x007E, u"月～土"},
        {0x7F41, u"土日祝"},
        {0x7F01, u"日祝"},
        {0x7F00, u"祝"},
        {0x10000, u"振替を除く祝日"},
        {0x20000, u"振替を除く祝日 以外"},
        {0x0041, u"日土"},
        {0x7F3E, u"月火水木金祝"},
        {0x3E3E, u"祝日に関わらず、月火水木金"},
        {0x3E41, u"特殊な設定"},
        {0x7F7E, u"月火水木金土祝"},
        {0x0001, u"日"},
        {0x007F, u"日月火水木金土"},
        {0x0100, u"特殊な設定"},
    };
    for (const auto& [mask, text] : cases)
        EXPECT_EQ(DescribeWeekMask(mask), QString::fromUtf16(text)) << std::hex << mask;
    // This mask takes in each weekday, holiday or not, so there is no limit to describe. The
    // answer is a null string, which an empty one would not satisfy.
    EXPECT_TRUE(DescribeWeekMask(0x7F7F).isNull());
}

using ServiceMarkup = vtest::ServiceTest;

// With no ward open, names fall back to the same texts as unknown ids, while levels, week masks
// and state icons need no ward.
TEST_F(ServiceMarkup, TheServiceOperationsAnswerWithoutAWard)
{
    EXPECT_EQ(service->FormatMarkup("<Staff>1</Staff>と<Level>2</Level>", 0), "#不明なスタッフ#と可能なら…");
    EXPECT_EQ(service->FormatMarkup("<Duty>3</Duty>", 1),
              R"(<IMG alt="？" src="../Bitmaps/DUTY2.bmp" align=middle>#不明#)");
    EXPECT_EQ(service->DescribeWeekMask(0x003E), "平日");
    EXPECT_TRUE(service->DescribeWeekMask(0x7F7F).isNull());
    plat::Dc dc;
    plat::RECT rect{5, 5, 50, 50};
    EXPECT_EQ(service->DrawMarkup(&dc, &rect, "ab", QString(), 1), 1);
    EXPECT_EQ(rect.right, dc.textExtent("ab").cx + dc.textMetrics().tmOverhang);
    std::unique_ptr<plat::Bitmap> icon(service->LoadStateBitmap(2));
    ASSERT_TRUE(icon);
    EXPECT_EQ(service->DrawMarkup(&dc, &rect, "<Level>2</Level>", QString(), 1), 1);
    EXPECT_EQ(rect.right, icon->width() + 2 + dc.textMetrics().tmOverhang);
}

} // namespace

} // namespace markuptexttest
