#include "EditTestFixture.h"

#include "platform/windows/Ime.h"
#include "platform/graphics/SysColors.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QTextCharFormat>
#include <QWidget>

// A namespace of its own: the test files of an area compile together as one unit.
namespace editcompositiontest {

using namespace edittest;

namespace {

QRgb rgb(COLORREF c)
{
    return toQRgb(c) & 0xFFFFFF;
}

// What the input method sends: the composition with its highlighted (being converted) segment
// and its cursor, or the committed text.
void composeIn(HWND anyWindow, const QString& text, int cursor, int convertFrom = 0, int convertTo = 0)
{
    QList<QInputMethodEvent::Attribute> attributes;
    QTextCharFormat typed;
    typed.setFontUnderline(true);
    attributes.append({QInputMethodEvent::TextFormat, 0, int(text.size()), typed});
    if (convertTo > convertFrom) {
        QTextCharFormat converting;
        converting.setBackground(Qt::darkBlue);
        converting.setForeground(Qt::white);
        attributes.append({QInputMethodEvent::TextFormat, convertFrom, convertTo - convertFrom, converting});
    }
    attributes.append({QInputMethodEvent::Cursor, cursor, 1, QVariant()});
    QInputMethodEvent e(text, attributes);
    QCoreApplication::sendEvent(windowWidget(GetAncestor(anyWindow, GA_ROOT)), &e);
}

void commitIn(HWND anyWindow, const QString& text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QCoreApplication::sendEvent(windowWidget(GetAncestor(anyWindow, GA_ROOT)), &e);
}

int cursorX(HWND anyWindow)
{
    QWidget* root = windowWidget(GetAncestor(anyWindow, GA_ROOT));
    return root->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
}

// The field's client area as the screen shows it, caret included.
QImage onScreen(HWND field)
{
    HWND top = GetAncestor(field, GA_ROOT);
    RECT frame;
    GetWindowRect(top, &frame);
    POINT origin{0, 0};
    ClientToScreen(field, &origin);
    RECT client;
    GetClientRect(field, &client);
    return uitest::screenImage(top).copy(origin.x - frame.left, origin.y - frame.top, client.right,
                                         client.bottom);
}

} // namespace

TEST_F(EditTest, TheCompositionShowsInTheFieldAtTheCaretUntilItIsCommitted)
{
    ParentSpy spy;
    const Font font;
    const int h = font.metrics().tmHeight;
    const int underline = h; // the last row of the line: client rows 1 to h
    auto x = [&](const QString& s) { return 1 + font.textWidth(s); };
    const QRgb window = rgb(GetSysColor(COLOR_WINDOW)), text = rgb(GetSysColor(COLOR_WINDOWTEXT));
    const QRgb highlight = rgb(GetSysColor(COLOR_HIGHLIGHT));
    // Pixels of a colour (as ink over the field's background) in the columns [from, to) of the line.
    auto count = [&](const QImage& img, int from, int to, QRgb colour, int top = 1, int bottom = -1) {
        bottom = bottom < 0 ? 1 + h : bottom;
        int n = 0;
        for (int px = from; px < to; ++px)
            for (int py = top; py < bottom; ++py)
                n += uitest::isInk(img.pixel(px, py) & 0xFFFFFF, colour, window);
        return n;
    };

    HWND e = make(spy, ES_AUTOHSCROLL, u"看護");
    SetFocus(e);
    SendMessage(e, EM_SETSEL, 2, 2);
    const int caretBefore = cursorX(e);
    spy.clear();

    const QString kana = QStringLiteral("しょく");
    composeIn(e, kana, 3);
    QImage img = onScreen(e);
    EXPECT_EQ(windowText(e), "看護");
    EXPECT_TRUE(spy.reports().empty()); // the text has not changed yet
    EXPECT_GT(count(img, x("看護") + 1, x("看護しょく"), text, 1, underline), 10) << "the typed kana show";
    EXPECT_TRUE(uitest::isInk(img.pixel(x("看護") + 2, underline) & 0xFFFFFF, text, window)) << "dotted";
    EXPECT_FALSE(uitest::isInk(img.pixel(x("看護") + 3, underline) & 0xFFFFFF, text, window)) << "dotted";
    EXPECT_EQ(count(img, 1, img.width(), highlight), 0);
    EXPECT_EQ(cursorX(e) - caretBefore, font.textWidth(kana)) << "the candidate window follows the caret";

    // Converted: a surrogate pair and a kanji being converted, the rest converted already.
    const QString kichi = QString::fromUtf16(u"\U00020BB7");
    const QString converted = kichi + QStringLiteral("職員");
    composeIn(e, converted, 3, 0, 3);
    img = onScreen(e);
    const int segmentEnd = x("看護" + kichi + "職");
    EXPECT_EQ(windowText(e), "看護");
    EXPECT_GT(count(img, x("看護"), segmentEnd, highlight), h * font.textWidth(kichi) / 2) << "marked";
    EXPECT_GT(count(img, x("看護"), segmentEnd, rgb(GetSysColor(COLOR_HIGHLIGHTTEXT)), 1, underline - 2), 0);
    EXPECT_EQ(count(img, segmentEnd, img.width(), highlight), 0);
    EXPECT_EQ(
        count(img, segmentEnd + 1, x("看護") + font.textWidth(converted) - 1, text, underline, underline + 1),
        font.textWidth(QStringLiteral("員")) - 2)
        << "a solid line under the converted rest";
    EXPECT_GT(count(img, segmentEnd + 1, x("看護") + font.textWidth(converted), text, 1, underline - 1), 5);
    EXPECT_EQ(cursorX(e) - caretBefore, segmentEnd - x("看護"));

    commitIn(e, converted);
    img = onScreen(e);
    EXPECT_EQ(windowText(e), "看護" + converted);
    EXPECT_EQ(sel(e), std::make_pair(6, 6));
    EXPECT_EQ(spy.reports(), changes(3)); // a pair is one character
    EXPECT_EQ(count(img, 1, img.width(), highlight), 0);
    EXPECT_EQ(cursorX(e) - caretBefore, font.textWidth(converted));
}

TEST_F(EditTest, TheCompositionTakesThePlaceOfTheSelectionAndGoesWhereTheFocusLeavesIt)
{
    ParentSpy spy;
    HWND e = make(spy, ES_AUTOHSCROLL, u"看護師");
    HWND other = make(spy, ES_AUTOHSCROLL, u"", 200, 24, 8);
    HWND reference = make(spy, ES_AUTOHSCROLL, u"看か師", 200, 24, 9);
    SetFocus(e);
    SendMessage(e, EM_SETSEL, 1, 2);
    composeIn(e, QStringLiteral("か"), 1);
    // Drawn as the text it would become, but for the line under the composition.
    const QImage shown = shot(e), expected = shot(reference);
    ASSERT_EQ(shown.size(), expected.size());
    std::vector<int> differing;
    for (int y = 0; y < shown.height(); ++y)
        if (shown.copy(0, y, shown.width(), 1) != expected.copy(0, y, shown.width(), 1))
            differing.push_back(y);
    EXPECT_EQ(differing.size(), 1u);
    EXPECT_EQ(windowText(e), "看護師");

    spy.clear();
    SetFocus(other);
    EXPECT_EQ(windowText(e), "看か師");
    EXPECT_EQ(windowText(other), "");
    EXPECT_EQ(spy.reportsOf({EN_CHANGE}).size(), 1u);
    commitIn(other, QStringLiteral("か")); // what is typed next goes to the field with the focus
    EXPECT_EQ(windowText(e), "看か師");
    EXPECT_EQ(windowText(other), "か");
}

} // namespace editcompositiontest
