/*
 * Opens message boxes and checks their buttons, answers, icons, size and line breaks, and the
 * shapes of the stock icons. The box is modal, so a test hands over a step that runs while the box
 * is open, inspects it and must end it; only then does the call return the answer. The fixture's
 * show() wraps this and keeps the parameters the script recorded. Line breaking is also tested
 * without a box, by calling MessageBoxLines with many texts and widths, and one box test then ties
 * the two together by comparing the text shown with those lines.
 */
#include "TestWindows.h"

#include "platform/controls/Button.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/dialogs/MessageText.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/Resources.h"
#include "testing/InkBands.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include <algorithm>

// A namespace of its own: the test files of an area compile together as one unit.
namespace messageboxtest {

using namespace plat;
using namespace testwin;

namespace {

// The two lists run in parallel: labels[i] is the text of the button with ids[i].
struct Shown
{
    std::vector<int> ids;
    std::vector<std::u16string> labels;
};

// The box's buttons from left to right.
Shown buttonsOf(HWND dlg)
{
    std::vector<std::pair<LONG, HWND>> found;
    EnumChildWindows(dlg, [&](HWND c) {
        // Filtering by class leaves out the icon and the text, which are children of the box too.
        if (className(c) == WC_BUTTON) {
            RECT r;
            GetWindowRect(c, &r);
            found.emplace_back(r.left, c);
        }
        // TRUE keeps the enumeration going to the last child.
        return TRUE;
    });
    // Child windows need not be listed in the order they appear, so they are sorted by left edge.
    // Only that edge is compared, as the handles have no meaningful order.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Shown s;
    for (const auto& [x, c] : found) {
        s.ids.push_back(GetDlgCtrlID(c));
        s.labels.push_back(windowText(c).toStdU16String());
    }
    return s;
}

// Gives each test an active owner window and a way to run one box with one step.
class MessageBoxTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The list of beeps is shared, so sounds from earlier boxes must not be counted here.
        clearBeeps();
        SetFocus(nullptr);
        // Activation is dropped before the owner gets it, so that each test starts from the same
        // state whatever the one before left behind.
        SetActiveWindow(nullptr);
        SetActiveWindow(owner);
    }

    // Runs one box to its end and returns the answer. The step has to close the box, or messageBox
    // does not return. Each call replaces seen, so a test reads it before showing the next box.
    int show(const QString& text, UINT type, uitest::Step step)
    {
        uitest::ModalScript script;
        script.then(std::move(step));
        const int r = messageBox(owner, text, QStringLiteral("題名"), type);
        seen = script.messageBoxes();
        return r;
    }

    // The owner is created before SetUp makes it active, and the box is expected to be centred
    // over it.
    Owned owner{makeTopLevel(600, 400)};
    std::vector<MessageBoxParams> seen;
};

} // namespace

// Shows a fresh box for each button of each type, 13 in all, because pressing a button ends the
// box.
TEST_F(MessageBoxTest, EachTypeShowsItsButtonsAndAnswersTheOnePressed)
{
    struct Case
    {
        UINT type;
        std::vector<int> ids;
        std::vector<std::u16string> labels;
    };
    const std::vector<Case> cases = {
        {MB_OK, {IDOK}, {u"OK"}},
        {MB_OKCANCEL, {IDOK, IDCANCEL}, {u"OK", u"キャンセル"}},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, {u"中止(&A)", u"再試行(&R)", u"無視(&I)"}},
        {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, {u"はい(&Y)", u"いいえ(&N)", u"キャンセル"}},
        {MB_YESNO, {IDYES, IDNO}, {u"はい(&Y)", u"いいえ(&N)"}},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, {u"再試行(&R)", u"キャンセル"}},
    };
    for (const Case& c : cases)
        for (int pressed : c.ids) {
            const int r = show(QStringLiteral("よろしいですか？"), c.type, [&](HWND dlg) {
                const Shown s = buttonsOf(dlg);
                EXPECT_EQ(s.ids, c.ids) << c.type;
                EXPECT_EQ(s.labels, c.labels) << c.type;
                RECT b;
                // A client rectangle starts at 0,0, so half of right and bottom is the button's
                // centre.
                GetClientRect(GetDlgItem(dlg, pressed), &b);
                uitest::click(GetDlgItem(dlg, pressed), b.right / 2, b.bottom / 2);
            });
            EXPECT_EQ(r, pressed) << c.type;
            // ASSERT guards the indexing below; one call must record exactly one box.
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].text, u"よろしいですか？");
            EXPECT_EQ(seen[0].caption, u"題名");
            EXPECT_EQ(seen[0].type, c.type);
        }
}

// Tries Escape and WM_CLOSE on each type, as both must give the same answer. With a lone OK button
// they answer IDOK, although there is no Cancel.
TEST_F(MessageBoxTest, EscAndTheCloseBoxAnswerCancelOnlyWhereThereIsACancel)
{
    struct Case
    {
        UINT type;
        int answer; // 0: the box stays open
    };
    const Case cases[] = {
        {MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNOCANCEL, IDCANCEL}, {MB_RETRYCANCEL, IDCANCEL},
        {MB_YESNO, 0}, {MB_ABORTRETRYIGNORE, 0}};
    for (const Case& c : cases)
        for (const bool close : {false, true}) {
            const int r = show(QStringLiteral("?"), c.type, [&](HWND dlg) {
                if (close)
                    SendMessage(dlg, WM_CLOSE);
                else
                    uitest::pressKey(VK_ESCAPE);
                EXPECT_EQ(dialogEnded(dlg), c.answer != 0) << c.type;
                // A box that ignored the key or the close is still running, so its leftmost button
                // is pressed to let show() return.
                if (!dialogEnded(dlg))
                    SendMessage(GetDlgItem(dlg, buttonsOf(dlg).ids.front()), BM_CLICK);
            });
            // Where the box stayed open, the answer comes from that leftmost button: Yes for
            // MB_YESNO and Abort for MB_ABORTRETRYIGNORE.
            EXPECT_EQ(r, c.answer ? c.answer : (c.type == MB_YESNO ? IDYES : IDABORT)) << c.type;
        }
}

// Checks three signs of the default button that have to agree: it holds the focus, it has the
// default style, and Enter presses it.
TEST_F(MessageBoxTest, TheDefaultButtonHasTheFocusAndTakesEnter)
{
    struct Case
    {
        UINT type;
        int expected;
    };
    const Case cases[] = {{MB_YESNOCANCEL | MB_DEFBUTTON1, IDYES},
                          {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
                          {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                          {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
                          {MB_OKCANCEL | MB_DEFBUTTON3, IDOK}, // no third button: the first
                          {MB_OK | MB_DEFBUTTON2, IDOK}};
    for (const Case& c : cases) {
        const int r = show(QStringLiteral("?"), c.type, [&](HWND dlg) {
            EXPECT_EQ(GetActiveWindow(), dlg);
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.expected) << std::hex << c.type;
            // The kind of button is held in the low bits of the style, so they are masked out
            // before the comparison.
            EXPECT_EQ(GetWindowLong(GetDlgItem(dlg, c.expected), GWL_STYLE) & BS_TYPEMASK,
                      LONG(BS_DEFPUSHBUTTON))
                << std::hex << c.type;
            uitest::pressKey(VK_RETURN);
        });
        EXPECT_EQ(r, c.expected) << std::hex << c.type;
    }
}

// The letters are the ones marked with & in the labels. R is tried in two types, since the same
// Retry button appears in both.
TEST_F(MessageBoxTest, MnemonicLettersPressTheirButtons)
{
    const std::vector<std::tuple<UINT, UINT, int>> cases = {{MB_YESNO, 'Y', IDYES},
                                                            {MB_YESNO, 'N', IDNO},
                                                            {MB_ABORTRETRYIGNORE, 'A', IDABORT},
                                                            {MB_ABORTRETRYIGNORE, 'R', IDRETRY},
                                                            {MB_ABORTRETRYIGNORE, 'I', IDIGNORE},
                                                            {MB_RETRYCANCEL, 'R', IDRETRY}};
    for (const auto& [type, key, expected] : cases) {
        uitest::ModalScript script;
        // The key alone ends the box, so no step is needed to look inside it.
        script.pressKey(key);
        EXPECT_EQ(messageBox(owner, QStringLiteral("?"), QStringLiteral("題名"), type), expected)
            << char(key);
    }
}

TEST_F(MessageBoxTest, TheOwnerIsDisabledWhileTheBoxRuns)
{
    HWND box = nullptr;
    const int r = show(QStringLiteral("?"), MB_OK, [&](HWND dlg) {
        // The handle is kept outside the step, to check after the call that the window has really
        // been destroyed.
        box = dlg;
        EXPECT_FALSE(IsWindowEnabled(owner));
        EXPECT_EQ(GetParent(dlg), owner.hwnd);
        uitest::pressKey(VK_RETURN);
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_FALSE(IsWindow(box));
    // The owner must be enabled again and active once the box is gone; otherwise the user would be
    // left with a window that takes no input.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner.hwnd);
}

TEST_F(MessageBoxTest, IconsShowAndBeepByType)
{
    // Each row pairs an icon flag with the stock icon expected. The last row is a box without an
    // icon, which still beeps, with type 0.
    const std::pair<UINT, UINT> cases[] = {{MB_ICONHAND, IDI_HAND},
                                           {MB_ICONQUESTION, IDI_QUESTION},
                                           {MB_ICONEXCLAMATION, IDI_EXCLAMATION},
                                           {MB_ICONASTERISK, IDI_ASTERISK},
                                           {0, 0}};
    for (const auto& [type, iconId] : cases) {
        // Cleared in each round, so the comparison at the end proves exactly one beep for this
        // box.
        clearBeeps();
        show(QStringLiteral("?"), MB_OK | type, [&](HWND dlg) {
            HWND icon = GetDlgItem(dlg, kMessageBoxIconId);
            HWND text = GetDlgItem(dlg, kMessageBoxTextId);
            ASSERT_TRUE(text);
            RECT tr;
            GetWindowRect(text, &tr);
            // Without an icon flag the icon control must not exist at all, rather than be there
            // and empty.
            if (!iconId) {
                EXPECT_FALSE(icon);
            } else {
                ASSERT_TRUE(icon);
                HICON expected = LoadIcon(nullptr, MAKEINTRESOURCE(iconId));
                // The handles are compared, so the control must hold the very icon that LoadIcon
                // returns for this id.
                EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(icon, STM_GETICON)), expected);
                // The icon's pixels are what the box shows, left of the text.
                RECT ir;
                GetWindowRect(icon, &ir);
                EXPECT_LT(ir.right, tr.left);
                RECT dr;
                GetWindowRect(dlg, &dr);
                const POINT at{ir.left - dr.left, ir.top - dr.top}; // the image holds the frame too
                // Paints the box and its children at once, so that the image taken next does not
                // show an unpainted icon.
                RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                const QImage shot = uitest::renderToImage(dlg);
                // The icon's own image serves as the reference: a point x,20 in it must match the
                // same point offset by the icon's place in the box.
                const QImage own = expected->image();
                // Points well inside every icon's shape, where it is opaque.
                for (const int x : {12, 20})
                    EXPECT_EQ(shot.pixel(at.x + x, at.y + 20), own.pixel(x, 20)) << type << " at " << x;
            }
            uitest::pressKey(VK_RETURN);
        });
        EXPECT_EQ(beeps(), std::vector<UINT>{type});
    }
}

// Measures four boxes and compares them with each other, so no pixel size is fixed here and the
// test holds for other fonts.
TEST_F(MessageBoxTest, TheBoxSizesItselfToItsTextAndSitsOverItsOwner)
{
    struct Measure
    {
        RECT box{}, text{}, firstButton{};
    };
    // Opens a box for one text, notes the rectangles while it is open, and closes it with Escape,
    // which MB_OKCANCEL accepts.
    auto measure = [&](const QString& text) {
        Measure m;
        show(text, MB_OKCANCEL | MB_ICONQUESTION, [&](HWND dlg) {
            GetWindowRect(dlg, &m.box);
            GetWindowRect(GetDlgItem(dlg, kMessageBoxTextId), &m.text);
            GetWindowRect(GetDlgItem(dlg, IDOK), &m.firstButton);
            uitest::pressKey(VK_ESCAPE);
        });
        return m;
    };
    const Measure shortOne = measure(QStringLiteral("保存しました"));
    const Measure wide =
        measure(QStringLiteral("勤務表を保存しましたが、いくつかの勤務の割り当てを確認してください"));
    const Measure lines = measure(QStringLiteral("一行目\n二行目\n三行目\n四行目"));
    // 200 ideographs with no space or punctuation, so the only places to break are between
    // characters.
    const Measure endless = measure(QString(200, QChar(u'勤')));

    // Wider text, wider box; more lines, taller box with the buttons below the text.
    EXPECT_GT(rectWidth(wide.box), rectWidth(shortOne.box));
    // Both texts are meant to fit one line, so only the width may differ.
    EXPECT_EQ(rectHeight(wide.box), rectHeight(shortOne.box));
    // Four lines against one: more than three times the height leaves some room for how the text's
    // margins are counted.
    EXPECT_GT(rectHeight(lines.text), 3 * rectHeight(shortOne.text));
    EXPECT_GT(rectHeight(lines.box), rectHeight(shortOne.box));
    EXPECT_GE(lines.firstButton.top, lines.text.bottom);
    // Text without breaks wraps between ideographs at a width within the screen.
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // A text that goes on without a break must wrap rather than push the box beyond the screen's
    // work area.
    EXPECT_LE(rectWidth(endless.box), rectWidth(work));
    EXPECT_GT(rectHeight(endless.text), 2 * rectHeight(shortOne.text));
    // Centred on the owner.
    RECT o;
    GetWindowRect(owner, &o);
    for (const Measure* m : {&shortOne, &wide, &lines}) {
        // Halving whole pixels can round the two centres differently, hence the tolerance of 1.
        EXPECT_NEAR((m->box.left + m->box.right) / 2, (o.left + o.right) / 2, 1);
        EXPECT_NEAR((m->box.top + m->box.bottom) / 2, (o.top + o.bottom) / 2, 1);
    }
}

TEST_F(MessageBoxTest, LinesKeepTheFacesLineSpacingAndNeverTouch)
{
    // Kanji fill their character cell: lines a cell apart touch.
    const QString line = QStringLiteral("ヘルプを表示できません");
    const Font font;
    // The expected distance between lines is the larger of two figures: the character height with
    // its external leading, and the line spacing Qt gives for the same font.
    const int spacing = std::max(int(font.metrics().tmHeight + font.metrics().tmExternalLeading),
                                 QFontMetrics(font.qfont()).lineSpacing());
    // If the spacing were no more than the character height, the test could not tell spaced lines
    // from touching ones.
    ASSERT_GT(spacing, int(font.metrics().tmHeight));
    QImage shot;
    RECT text{}, dialog{};
    // The same line three times, so the ink begins at the same height within each line and the
    // distance between two bands is the distance between two lines.
    show(line + u'\n' + line + u'\n' + line, MB_OK | MB_ICONEXCLAMATION, [&](HWND dlg) {
        GetWindowRect(dlg, &dialog);
        GetWindowRect(GetDlgItem(dlg, kMessageBoxTextId), &text);
        RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        shot = uitest::renderToImage(dlg);
        uitest::pressKey(VK_RETURN);
    });
    ASSERT_FALSE(shot.isNull());
    // The window rectangles are in screen coordinates; moving the text by the dialog's origin
    // gives its place in the image.
    OffsetRect(&text, -dialog.left, -dialog.top);
    const QRgb face = toQRgb(GetSysColor(COLOR_3DFACE));
    const auto bands =
        uitest::inkBands(shot, QRect(text.left, text.top, rectWidth(text), rectHeight(text)), face);
    // Lines that touched would run together into fewer bands, so three bands already show that
    // there are gaps.
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[1].first - bands[0].first, spacing);
    EXPECT_EQ(bands[2].first - bands[1].first, spacing);
}

// A message breaks where a reader pauses, after a comma or full stop, never inside the words
// between, at a measure that reads well even on a wide screen, with no line starting with
// closing punctuation, and as narrow as keeps its number of lines; a path wider than a line
// breaks where it must, and the text's own breaks stay.
TEST(MessageBoxLinesTest, BreakWhereAReaderPausesAndFitTheText)
{
    const Font font;
    // The longest line allowed is 40 ideographs wide, however much room the screen has.
    const int measure = 40 * font.textWidth(QStringLiteral("国"));
    const int wideScreen = 1000; // what a screen 1,600 pixels wide allows a line
    const QString moved = QStringLiteral(
        "データフォルダ「/srv/share/Data」は、開いたときのフォルダではなくなりました（名前が変えられた"
        "か、別のフォルダに置き換えられました）。元に戻されるか、病棟を開き直すまで、そこには何も保存し"
        "ません。");
    // 132 characters with no space, so a line break has to fall somewhere inside the path.
    const QString path = QStringLiteral("/srv/share/") + QString(60, u'a') + u'/' + QString(60, u'b');
    const struct
    {
        const char* what;
        QString text;
        int widest;
        QStringList whole; // words no line may cut
    } cases[] = {
        {"the moved folder",
         moved,
         wideScreen,
         {QStringLiteral("開き直す"), QStringLiteral("置き換えられました"),
          QStringLiteral("名前が変えられたか")}},
        {"the moved folder on a narrow screen", moved, 300, {QStringLiteral("開き直す")}},
        {"a long path",
         QStringLiteral("ファイル「%1」は他のユーザーが使用中です。\n再試行しますか？").arg(path),
         wideScreen,
         {QStringLiteral("他のユーザーが使用中です。"), QStringLiteral("再試行しますか？")}},
        {"lines of its own", QStringLiteral("一行目\n\n三行目"), wideScreen, {QStringLiteral("三行目")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList lines = MessageBoxLines(c.text, font, c.widest);
        SCOPED_TRACE(lines.join(u'|').toStdString());
        // Putting the lines back together must give the text without its own line breaks, so
        // wrapping neither drops nor adds a character.
        EXPECT_EQ(lines.join(QString()), QString(c.text).remove(u'\n')) << "nothing lost";
        // The text's own breaks set the least number of lines: two breaks mean at least three
        // lines, even where one is blank.
        EXPECT_GE(lines.size(), c.text.count(u'\n') + 1);
        int widestLine = 0;
        for (const QString& line : lines) {
            widestLine = std::max(widestLine, font.textWidth(line));
            // The narrower of the two limits counts: the width asked for, such as 300, or the 40
            // ideographs.
            EXPECT_LE(font.textWidth(line), std::min(c.widest, measure)) << line.toStdString();
            // A blank line has no first character to look at, so emptiness is tested first.
            EXPECT_FALSE(!line.isEmpty() && QStringView(u"、。」）").contains(line.front()))
                << line.toStdString();
        }
        // A phrase counts as uncut if some single line contains all of it.
        for (const QString& word : c.whole)
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) {
                return l.contains(word);
            })) << word.toStdString();
    }
    // The blank line between the two has to come back as an empty string and not be dropped.
    EXPECT_EQ(MessageBoxLines(QStringLiteral("一行目\n\n三行目"), font, wideScreen),
              (QStringList{QStringLiteral("一行目"), QString(), QStringLiteral("三行目")}));
    // Five phrases of ten fill four to the measure and leave one alone; the box is as narrow as
    // keeps two lines instead.
    const QString phrase = QStringLiteral("一二三四五六七八九、");
    const QStringList balanced = MessageBoxLines(phrase.repeated(5), font, wideScreen);
    // Fifty characters need two lines either way. Filling the first would give 40 and 10; the
    // narrowest split that still has two lines is 30 and 20.
    EXPECT_EQ(balanced, (QStringList{phrase.repeated(3), phrase.repeated(2)}));
    // One pixel less than three phrases leaves room for two on a line, so five phrases take three
    // lines: two, two and one.
    EXPECT_EQ(MessageBoxLines(phrase.repeated(5), font, font.textWidth(phrase.repeated(3)) - 1).size(), 3);
}

// Whatever width the screen leaves the box, no line starts with closing punctuation, and a
// quoted path that fits a line of its own is never broken: not inside the words before it, nor
// to make the box narrower. The words between two pauses stay on one line where they fit one.
TEST(MessageBoxLinesTest, NoLineStartsWithClosingPunctuationAndAQuotedPathThatFitsAStaysWhole)
{
    const Font font;
    const int em = font.textWidth(QStringLiteral("国"));
    const int measure = 40 * em;
    // The path has a space near its start and ends in Japanese, so it offers tempting places to
    // break inside the quotes. The length sets how many letters stand in between.
    const auto path = [](int length) {
        return QStringLiteral("/home/nurse/My Data.moved/") + QString(length, u'a') +
               QStringLiteral("/東3階病棟");
    };
    const QString saved = QStringLiteral("入力した内容を、開いたときの病棟のフォルダ「%1」に保存しました。");
    const QString asked = QStringLiteral("開いたときの病棟のフォルダは、いま「%1」にあります。\n"
                                         "入力した内容を、このフォルダに保存しますか？");
    const QString busy = QStringLiteral("ファイル「%1」、「%2」は他のユーザーが使用中です。");
    const QStringList words{QStringLiteral("入力した内容を、"),
                            QStringLiteral("開いたときの病棟のフォルダ"),
                            QStringLiteral("に保存しました。"),
                            QStringLiteral("にあります。"),
                            QStringLiteral("このフォルダに保存しますか？"),
                            QStringLiteral("は他のユーザーが使用中です。")};
    QStringList texts;
    // Paths that fit beside the words, alone on a line, and only broken.
    for (const int length : {4, 8, 16, 22, 26, 30, 34, 40, 60, 90}) {
        texts << saved.arg(path(length)) << asked.arg(path(length));
        // The second path is about half as long in its middle part, so one may fit on a line where
        // the other does not.
        texts << busy.arg(path(length), path(length / 2));
    }
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // A quote with the punctuation that closes on it, which no line may start with.
        QStringList quoted;
        // Collects each quoted piece from its opening bracket on. The search for the closing one
        // relies on the texts above, in which each bracket is closed.
        for (qsizetype open = text.indexOf(u'「'); open >= 0; open = text.indexOf(u'「', open + 1)) {
            qsizetype end = text.indexOf(u'」', open) + 1;
            // A comma or full stop after the bracket is counted as part of the piece, since it may
            // not begin the next line and so has to fit along with the quote.
            while (end < text.size() && QStringView(u"、。").contains(text[end]))
                ++end;
            quoted << text.mid(open, end - open);
        }
        // Steps of 3 pixels from 14 ideographs up to one beyond the 40 allowed, so that breaks are
        // tried at many widths and the upper limit is exceeded at the end.
        for (int widest = 14 * em; widest <= measure + em; widest += 3) {
            const QStringList lines = MessageBoxLines(text, font, widest);
            // Names the width and the lines in a failure message; with so many combinations the
            // failed one could not be found otherwise.
            SCOPED_TRACE(testing::Message() << widest << " pixels: " << lines.join(u'|').toStdString());
            // A line that ends at a space drops it.
            ASSERT_EQ(lines.join(QString()).remove(u' '), QString(text).remove(u'\n').remove(u' '))
                << "nothing lost";
            const int limit = std::min(widest, measure);
            for (const QString& line : lines) {
                EXPECT_LE(font.textWidth(line), limit) << line.toStdString();
                ASSERT_FALSE(!line.isEmpty() && QStringView(u"、。，．！？」』）】").contains(line.front()))
                    << "a line starts with closing punctuation: " << line.toStdString();
            }
            // Tells whether a piece was kept whole. A piece wider than the limit passes without a
            // look, since it has to be broken somewhere.
            const auto onOneLine = [&](const QString& piece) {
                return font.textWidth(piece) > limit ||
                       std::any_of(lines.begin(), lines.end(),
                                   [&](const QString& l) { return l.contains(piece); });
            };
            for (const QString& piece : quoted)
                ASSERT_TRUE(onOneLine(piece))
                    << "a quoted path that fits a line is broken: " << piece.toStdString();
            for (const QString& word : words) {
                // The list covers all three sentences, so words that the current text lacks are
                // skipped.
                if (text.contains(word)) {
                    ASSERT_TRUE(onOneLine(word)) << "broken inside: " << word.toStdString();
                }
            }
        }
    }
}

// The box shows its text in those lines and is as wide as the widest.
TEST_F(MessageBoxTest, TheBoxShowsItsTextInTheLinesItReadsBestIn)
{
    // The text is long enough to need several lines, with commas and a bracketed remark to break
    // at.
    const QString text =
        QStringLiteral("病棟「東3階病棟」は、開いたときのフォルダではなくなりました（名前が変えられたか、"
                       "別のフォルダに置き換えられました）。元に戻されるか、病棟を開き直すまで、そこに"
                       "は何も保存しません。");
    QString shown;
    QStringList lines;
    RECT field{};
    int widest = 0;
    show(text, MB_OK | MB_ICONEXCLAMATION, [&](HWND dlg) {
        const HWND edit = GetDlgItem(dlg, kMessageBoxTextId);
        shown = windowText(edit);
        GetWindowRect(edit, &field);
        // The dialog's own font is used to compute the expected lines, because a different face
        // would give other widths and other breaks.
        const Font& font = *reinterpret_cast<HFONT>(SendMessage(dlg, WM_GETFONT));
        // The width limit is worked out from the owner's work area with the platform's own
        // functions, so the expectation follows the screen the test runs on.
        lines = MessageBoxLines(text, font, MessageBoxTextWidth(MessageBoxWorkArea(owner)));
        for (const QString& line : lines)
            widest = std::max(widest, font.textWidth(line));
        uitest::pressKey(VK_RETURN);
    });
    // With a single line the comparison below would say nothing about where the box breaks its
    // text.
    ASSERT_GT(lines.size(), 1);
    // The text control holds the breaks as carriage return and line feed, so the lines are joined
    // with that pair.
    EXPECT_EQ(shown, lines.join(QStringLiteral("\r\n")));
    // The control is 2 pixels wider than the text it has to hold.
    EXPECT_EQ(rectWidth(field), widest + 2) << "as wide as its widest line";
}

// Passes null for both owner and caption: the box then has no parent and uses the title エラー.
TEST_F(MessageBoxTest, WithoutOwnerOrCaption)
{
    uitest::ModalScript script;
    script.then([](HWND dlg) {
        EXPECT_EQ(windowText(dlg), u"エラー");
        EXPECT_FALSE(GetParent(dlg));
        uitest::pressKey(VK_ESCAPE);
    });
    // Escape ends a box that has only an OK button, so the answer is IDOK.
    EXPECT_EQ(MessageBox(nullptr, u"失敗しました", nullptr, MB_OK | MB_ICONHAND), IDOK);
    ASSERT_EQ(script.messageBoxes().size(), 1u);
    EXPECT_EQ(script.messageBoxes()[0].text, u"失敗しました");
    // The recorded caption is the title actually shown, already filled in for the null that was
    // passed.
    EXPECT_EQ(script.messageBoxes()[0].caption, u"エラー");
}

// Samples single pixels of each stock icon and sorts them into a few colours, so a small change of
// shade passes but a missing or misplaced mark does not.
TEST(StockIconTest, EachIconHasItsOwnShapeAndMark)
{
    enum class Is { Clear, Red, Yellow, White, Blue, Black };
    auto kind = [](QRgb c) {
        // Transparency is tested first, because the colour values of a fully transparent pixel say
        // nothing.
        if (qAlpha(c) == 0)
            return Is::Clear;
        const int r = qRed(c), g = qGreen(c), b = qBlue(c);
        if (r > 230 && g > 230 && b > 230)
            return Is::White;
        // The limits leave gaps between the colours on purpose: a blended edge pixel such as 200,
        // 100, 100 is neither red nor white.
        if (r > 150 && g < 60 && b < 60)
            return Is::Red;
        if (r > 200 && g > 170 && b < 80)
            return Is::Yellow;
        if (b > 150 && r < 60 && g < 60)
            return Is::Blue;
        if (r < 40 && g < 40 && b < 40)
            return Is::Black;
        return Is::Clear; // an edge in between: matches nothing asked below
    };
    struct Case
    {
        const char* what;
        UINT id;
        QPoint at;
        Is expected;
    };
    // The points are in the icon's own pixels and are chosen in pairs that show a shape: the cross
    // is white at 11,11 and at 21,11, the same distance either side of x 16, while the disc at
    // 16,5 is red.
    const Case cases[] = {
        {"error: the cross", IDI_HAND, {11, 11}, Is::White},
        {"error: the cross, other arm", IDI_HAND, {21, 11}, Is::White},
        {"error: the disc beside it", IDI_HAND, {16, 5}, Is::Red},
        {"error: outside the disc", IDI_HAND, {1, 1}, Is::Clear},
        {"warning: the triangle's corner", IDI_EXCLAMATION, {5, 26}, Is::Yellow},
        {"warning: above the corner", IDI_EXCLAMATION, {5, 10}, Is::Clear},
        {"warning: the mark's bar", IDI_EXCLAMATION, {16, 15}, Is::Black},
        {"warning: the mark's dot", IDI_EXCLAMATION, {16, 24}, Is::Black},
        {"warning: beside the mark", IDI_EXCLAMATION, {22, 22}, Is::Yellow},
        {"information: the dot", IDI_ASTERISK, {16, 9}, Is::Blue},
        {"information: the stem", IDI_ASTERISK, {16, 18}, Is::Blue},
        {"information: the body", IDI_ASTERISK, {7, 16}, Is::White},
        {"question: the dot", IDI_QUESTION, {16, 23}, Is::Blue},
        {"question: the body", IDI_QUESTION, {7, 20}, Is::White},
        {"question: outside", IDI_QUESTION, {1, 30}, Is::Clear},
    };
    for (const Case& c : cases) {
        HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(c.id));
        // The icon is dereferenced in the next line, so a missing one has to stop the test here.
        ASSERT_TRUE(icon) << c.what;
        // The values are compared as numbers so that a failure prints them readably, for example 3
        // for White and 1 for Red.
        EXPECT_EQ(int(kind(icon->image().pixel(c.at))), int(c.expected)) << c.what;
    }
}

} // namespace messageboxtest
