// The system's message box: the button sets, icons, default buttons and the check box of its
// styles, its size and place by its text and owner, and what the screen shows.
#include "core/controls/CoMsgBoxDlg.h"
#include "core/controls/tests/ControlPictures.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/MessageText.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/system/Beep.h"
#include "platform/system/Resources.h"
#include "platform/windows/Input.h"
#include "testing/InkBands.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>

#include <algorithm>
#include <limits>

// A namespace of its own: the test files of an area compile together as one unit.
namespace msgboxtest {

using namespace plat;
using ctltest::artefactPath;
// Opens message boxes modally and checks their answers, the places of their parts and the pixels
// they draw. The call does not return while a box is open, so a test queues a step first; the step
// copies what it needs out of the live dialog and closes it, and the comparisons follow mostly on
// those copies. run() does this for a plain style, while tests that want the check box fill a
// CoMsgBoxDlg and call DoModal themselves. layoutOf() takes the snapshot for the geometry tests,
// which work out the expected places from the template's rectangles in the dialog's own pixels.
const auto clientRectOf = ctltest::rectIn;

namespace {

// In the order the buttons stand from left to right, so an index into this array is also an index
// into a case's labels and answers.
constexpr int kButtons[] = {IDC_MSGBOX_FIRST, IDC_MSGBOX_SECOND, IDC_MSGBOX_THIRD, IDC_MSGBOX_FOURTH};

// A rectangle of the template, in the dialog's pixels.
RECT templateRect(HWND dialog, int x, int y, int w, int h)
{
    // MapDialogRect turns dialog units into pixels by the dialog's font. It maps edges, not sizes,
    // so right and bottom are worked out before the call.
    RECT r{x, y, x + w, y + h};
    MapDialogRect(dialog, &r);
    return r;
}

class MsgBoxTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Beeps are recorded outside the fixture, so those of an earlier test would still be in
        // the list.
        clearBeeps();
        owner = CreateWindowEx(0, u"Vantor MsgBox Owner", u"勤務表", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                               80, 700, 500, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
        SetActiveWindow(owner);
    }
    void TearDown() override { DestroyWindow(owner); }

    // The class is registered once, before the first SetUp creates a window of it. The child
    // window in the owner test uses it as well.
    static void SetUpTestSuite()
    {
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = u"Vantor MsgBox Owner";
        wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
        RegisterClass(&wc);
    }

    // Runs the box of a style with `step` inside it; the answer.
    int run(const QString& text, UINT style, uitest::Step step)
    {
        // The step must be queued before the box opens: runMessageBox blocks until something
        // inside the box ends it.
        uitest::ModalScript script;
        script.then(std::move(step));
        const int answer = runMessageBox(owner, text, QStringLiteral("Dorvane"), style);
        // Taken from the script while it still exists; the tests read the list after run() has
        // returned.
        boxes = script.messageBoxes();
        return answer;
    }

    HWND owner = nullptr;
    // The boxes seen in the latest run(). A size of one shows that no second box opened on the
    // way.
    std::vector<MessageBoxParams> boxes;
};

struct SetCase
{
    // The low four bits of the style, which choose the buttons.
    UINT set;
    std::vector<QString> labels; // the buttons shown, left to right
    std::vector<int> answers;    // what each answers
    // Whether the system menu has its close entry. Sets without one are not sent WM_CLOSE in the
    // tests.
    bool closeItem;
    // The answer to Escape, which need not belong to a button: set 4 shows yes and no, yet Escape
    // answers IDCANCEL.
    int escape;
};

// Sets 7 and 15 have no buttons of their own and show OK alone. They differ from set 0 in that
// Escape answers IDCANCEL there, not IDOK. Sets 2 and 4 are the ones without a close entry.
const std::vector<SetCase> kSets = {
    {0, {"OK"}, {IDOK}, true, IDOK},
    {1, {"OK", "キャンセル"}, {IDOK, IDCANCEL}, true, IDCANCEL},
    {2, {"中止(&A)", "再試行(&R)", "無視(&I)"}, {IDABORT, IDRETRY, IDIGNORE}, false, IDCANCEL},
    {3, {"はい(&Y)", "いいえ(&N)", "キャンセル"}, {IDYES, IDNO, IDCANCEL}, true, IDCANCEL},
    {4, {"はい(&Y)", "いいえ(&N)"}, {IDYES, IDNO}, false, IDCANCEL},
    {5, {"再試行(&R)", "キャンセル"}, {IDRETRY, IDCANCEL}, true, IDCANCEL},
    {6, {"キャンセル", "再実行(&T)", "続行(&C)"}, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, true, IDCANCEL},
    {7, {"OK"}, {IDOK}, true, IDCANCEL},
    {15, {"OK"}, {IDOK}, true, IDCANCEL},
};

TEST_F(MsgBoxTest, EachButtonSetShowsItsButtonsAndAnswersTheOnePressed)
{
    for (const SetCase& c : kSets) {
        // A press ends the box, so it is opened again for each button: the set with three buttons
        // runs three times.
        for (std::size_t pressed = 0; pressed < c.labels.size(); ++pressed) {
            SCOPED_TRACE(testing::Message() << "set " << c.set << ", button " << pressed);
            std::vector<QString> labels;
            bool closeItem = false;
            const int answer =
                run(QStringLiteral("保存しますか？"), c.set | MB_ICONQUESTION, [&](HWND dialog) {
                    // Asks for the fourth button too, so that one shown by mistake would turn up
                    // as an extra label.
                    for (int i = 0; i < 4; ++i) {
                        HWND b = GetDlgItem(dialog, kButtons[i]);
                        if (IsWindowVisible(b))
                            labels.push_back(windowText(b));
                    }
                    // GetMenuState answers UINT(-1) for an entry that does not exist, which is how
                    // a removed close entry is told from a greyed one.
                    closeItem =
                        GetMenuState(GetSystemMenu(dialog, FALSE), UINT(SC_CLOSE), MF_BYCOMMAND) != UINT(-1);
                    HWND b = GetDlgItem(dialog, kButtons[pressed]);
                    RECT r;
                    GetClientRect(b, &r);
                    uitest::click(b, r.right / 2, r.bottom / 2);
                });
            EXPECT_EQ(labels, c.labels);
            EXPECT_EQ(answer, c.answers[pressed]);
            EXPECT_EQ(closeItem, c.closeItem);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, QStringLiteral("保存しますか？"));
            EXPECT_EQ(boxes[0].caption, QStringLiteral("Dorvane"));
        }
    }
}

TEST_F(MsgBoxTest, EscapeAndTheCloseBoxCancelExceptOnTheOkAloneSet)
{
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.set);
        EXPECT_EQ(run(QStringLiteral("確認"), c.set, [](HWND) { uitest::pressKey(VK_ESCAPE); }), c.escape);
        if (c.closeItem) {
            EXPECT_EQ(run(QStringLiteral("確認"), c.set, [](HWND dialog) { SendMessage(dialog, WM_CLOSE); }),
                      c.escape);
        }
    }
}

TEST_F(MsgBoxTest, TheFourthButtonStaysHiddenAndDoesNothing)
{
    const int answer = run(QStringLiteral("確認"), MB_YESNOCANCEL, [](HWND dialog) {
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_MSGBOX_FOURTH)));
        // The command a real press would send, delivered although the button is hidden: the box
        // must ignore it and stay open.
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_MSGBOX_FOURTH, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_MSGBOX_FOURTH)));
        EXPECT_FALSE(dialogEnded(dialog));
        // The letter is the mnemonic of いいえ(&N). It ends the box, and the answer IDNO shows that
        // the command before had no effect.
        uitest::pressKey('N');
    });
    EXPECT_EQ(answer, IDNO);
}

TEST_F(MsgBoxTest, IconsOfTheStyleAndTheBeepOfItsIconKind)
{
    struct Case
    {
        UINT style;
        UINT icon; // 0: none
        UINT beep;
        UINT shown; // the style as the box reads it
    };
    // A style without an icon gets one by its button set: set 0 the asterisk, set 1 the
    // exclamation mark, so MB_OKCANCEL reads as 0x30 | 1 = 0x31. Kinds 0x50 and 0xF0 have no icon
    // but still beep with their own value.
    const Case cases[] = {
        {0, IDI_ASTERISK, 0x40, 0x40},
        {MB_ICONHAND, IDI_HAND, 0x10, 0x10},
        {MB_ICONQUESTION | MB_YESNO, IDI_QUESTION, 0x20, 0x24},
        {MB_OKCANCEL, IDI_EXCLAMATION, 0x30, 0x31},
        {MB_ICONEXCLAMATION, IDI_EXCLAMATION, 0x30, 0x30},
        {MB_ICONASTERISK | MB_OKCANCEL, IDI_ASTERISK, 0x40, 0x41},
        {0x50, 0, 0x50, 0x50},
        {0xF0 | MB_YESNO, 0, 0xF0, 0xF4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        clearBeeps();
        HICON shown = nullptr;
        run(QStringLiteral("お知らせ"), c.style, [&](HWND dialog) {
            // Asked for while the dialog exists; the handle is compared later with what LoadIcon
            // gives for the same stock icon.
            shown = reinterpret_cast<HICON>(SendDlgItemMessage(dialog, IDC_MSGBOX_ICON, STM_GETICON, 0, 0));
            uitest::pressKey(VK_ESCAPE);
        });
        EXPECT_EQ(shown, c.icon ? LoadIcon(nullptr, MAKEINTRESOURCE(c.icon)) : nullptr);
        // One beep for each box, with the icon bits alone: 0x24 beeps as 0x20.
        EXPECT_EQ(beeps(), std::vector<UINT>{c.beep});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].type, c.shown);
    }
}

TEST_F(MsgBoxTest, DefaultButtonTakesTheFocusSoEnterPressesIt)
{
    struct Case
    {
        UINT style;
        // What the dialog names as its default. That may be a hidden button, so it can differ from
        // the one with the focus.
        int defId;
        int enter;
    };
    const Case cases[] = {
        {MB_YESNOCANCEL, IDC_MSGBOX_FIRST, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDC_MSGBOX_SECOND, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDC_MSGBOX_THIRD, IDCANCEL},
        // The hidden fourth button cannot take the focus: the first one has it.
        {MB_YESNOCANCEL | 0x300, IDC_MSGBOX_FOURTH, IDYES},
        // A default past the shown buttons is the dialog's default, the focus stays first.
        {MB_OK | MB_DEFBUTTON3, IDC_MSGBOX_THIRD, IDOK},
        // Any other value leaves the template's default, which is none.
        {MB_YESNO | 0x400, 0, IDYES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        LRESULT defId = 0;
        HWND focus = nullptr, expectedFocus = nullptr;
        const int answer = run(QStringLiteral("削除しますか？"), c.style, [&](HWND dialog) {
            defId = SendMessage(dialog, DM_GETDEFID);
            focus = GetFocus();
            // The first button is expected to have the focus where the default cannot take it: the
            // fourth is hidden, 0 means no default, and the third is not shown in the set with OK
            // alone.
            const int focused =
                c.defId == IDC_MSGBOX_FOURTH || c.defId == 0 || c.style == (MB_OK | MB_DEFBUTTON3)
                    ? IDC_MSGBOX_FIRST
                    : c.defId;
            expectedFocus = GetDlgItem(dialog, focused);
            // Enter presses the button with the focus, not the dialog's default: with 0x300 the
            // default is the fourth button, yet the answer is IDYES from the first.
            uitest::pressKey(VK_RETURN);
        });
        // DM_GETDEFID puts the ID in the low word and a flag in the high one, so just the low word
        // is compared.
        EXPECT_EQ(LOWORD(defId), c.defId);
        EXPECT_EQ(focus, expectedFocus);
        EXPECT_EQ(answer, c.enter);
    }
}

TEST_F(MsgBoxTest, TheOwnerIsDisabledWhileTheBoxRuns)
{
    // The box is asked for from a child window. It must take the top window above as its owner,
    // since disabling the child alone would leave the rest open to input.
    HWND child = CreateWindowEx(0, u"Vantor MsgBox Owner", u"", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, owner,
                                nullptr, nullptr, nullptr);
    BOOL enabledDuring = TRUE;
    HWND boxOwner = nullptr;
    uitest::ModalScript script;
    script.then([&](HWND dialog) {
        enabledDuring = IsWindowEnabled(owner);
        boxOwner = GetWindow(dialog, GW_OWNER);
        uitest::pressKey(VK_RETURN);
    });
    EXPECT_EQ(runMessageBox(child, QStringLiteral("了解"), QStringLiteral("Dorvane"), 0), IDOK);
    EXPECT_FALSE(enabledDuring);
    EXPECT_EQ(boxOwner, owner);
    // Enabled again once the box is gone, or the program would take no more input.
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// A copy of the dialog's geometry, taken while it is open because its windows are gone when the
// checks run. The rectangles are in client coordinates, except `window`, which is on the screen.
struct Layout
{
    RECT client{};
    RECT window{};
    RECT edit{};
    RECT icon{};
    std::vector<RECT> buttons; // the shown ones
    RECT check{};
    bool checkShown = false;
    SIZE text{};         // as the dialog's font measures the message, its lines at the face's spacing
    int lineSpacing = 0; // the dialog font's face's line spacing
    QString editText;
    int checkLabelWidth = 0; // the check box's label in the dialog's font
    // Where the template puts these controls, in pixels, before the box moves them for its text;
    // the tests derive the expected places from them.
    RECT first{}, second{}, editTemplate{}, checkTemplate{};
    int templateHeight = 0; // the client height the template gives
};

// Has to be called from within a step, while the dialog and its font still exist. `message` is the
// text as given, before the box breaks it into lines.
Layout layoutOf(HWND dialog, const QString& message)
{
    Layout l;
    GetClientRect(dialog, &l.client);
    GetWindowRect(dialog, &l.window);
    l.edit = clientRectOf(dialog, GetDlgItem(dialog, IDC_MSGBOX_TEXT));
    l.icon = clientRectOf(dialog, GetDlgItem(dialog, IDC_MSGBOX_ICON));
    for (int id : kButtons)
        if (IsWindowVisible(GetDlgItem(dialog, id)))
            l.buttons.push_back(clientRectOf(dialog, GetDlgItem(dialog, id)));
    l.check = clientRectOf(dialog, GetDlgItem(dialog, IDC_MSGBOX_CHECK));
    l.checkShown = IsWindowVisible(GetDlgItem(dialog, IDC_MSGBOX_CHECK));
    Dc dc;
    dc.selectFont(*reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT)));
    RECT t{0, 0, 0, 0};
    // DT_CALCRECT measures without drawing, and DT_NOPREFIX counts an ampersand as a letter, as
    // the field shows it.
    dc.drawText(message, &t, DT_CALCRECT | DT_NOPREFIX);
    const TEXTMETRIC& tm = dc.font().metrics();
    // The larger of two measures of the same face: cell height plus external leading, and the
    // spacing Qt reports. A smaller step could let lines touch.
    l.lineSpacing =
        std::max(int(tm.tmHeight + tm.tmExternalLeading), QFontMetrics(dc.font().qfont()).lineSpacing());
    // Counts just the breaks in the message itself: four of them make five lines, and an empty
    // text still takes one. Lines the box adds by wrapping are not included.
    l.text = SIZE{rectWidth(t), int(message.count(u'\n') + 1) * l.lineSpacing};
    l.editText = windowText(GetDlgItem(dialog, IDC_MSGBOX_TEXT));
    RECT label{0, 0, 0, 0};
    dc.drawText(windowText(GetDlgItem(dialog, IDC_MSGBOX_CHECK)), &label, DT_CALCRECT | DT_SINGLELINE);
    l.checkLabelWidth = rectWidth(label);
    // These are the template's own numbers in dialog units: the first button ends at 56 and the
    // second starts at 63, which gives a gap of 7 units.
    l.first = templateRect(dialog, 6, 57, 50, 14);
    l.second = templateRect(dialog, 63, 57, 50, 14);
    l.editTemplate = templateRect(dialog, 24, 6, 174, 30);
    l.checkTemplate = templateRect(dialog, 30, 42, 150, 10);
    l.templateHeight = rectHeight(templateRect(dialog, 0, 0, 234, 77));
    return l;
}

TEST_F(MsgBoxTest, SizeFollowsTheTextAndTheButtonsStayCentred)
{
    struct Case
    {
        const char* what;
        QString text;
        UINT style;
    };
    // Each text reaches another branch of the size: the least width, a text with no ink, a text
    // wider than the button row, and one higher than the template's field.
    const Case cases[] = {
        {"one short line", QStringLiteral("保存しました"), MB_OK},
        {"empty", QString(), MB_OKCANCEL},
        {"wider than three buttons",
         QStringLiteral("病棟「第一内科」の勤務表は他のコンピュータで編集中のため、参照モードで開きます"),
         MB_YESNOCANCEL},
        {"more lines than fit", QStringLiteral("一行目\n二行目\n三行目\n四行目\n五行目"), MB_YESNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layout l;
        run(c.text, c.style, [&](HWND dialog) {
            l = layoutOf(dialog, c.text);
            uitest::pressKey(VK_ESCAPE);
        });
        // Gap and width come from mapped rectangles, not from units scaled here, so they carry the
        // same rounding as the dialog.
        const int buttonWidth = rectWidth(l.first), gap = l.second.left - l.first.right;
        // The text starts where the template says or right of the icon, whichever is further.
        const int margin = l.edit.left + 1;
        EXPECT_GE(margin, l.editTemplate.left);
        EXPECT_GE(margin, l.icon.left + GetSystemMetrics(SM_CXICON));
        // The client is at least wide enough for three buttons with four gaps, even if fewer are
        // shown. With buttons of 75 and gaps of 11 that is 225 + 44 = 269, and a longer text
        // widens it.
        const int expectedWidth = std::max(3 * buttonWidth + 4 * gap, int(l.text.cx) + 2 * margin);
        EXPECT_EQ(rectWidth(l.client), expectedWidth);
        // The check box is hidden: its height is taken off and the buttons stand where it stood,
        // lower by what the text needs beyond the edit field's height.
        const int grow = std::max(0, int(l.text.cy) - rectHeight(l.editTemplate));
        const int buttonTop = l.checkTemplate.top + grow;
        ASSERT_FALSE(l.buttons.empty());
        for (const RECT& b : l.buttons)
            EXPECT_EQ(b.top, buttonTop);
        const int pitch = l.second.left - l.first.left;
        // From the left edge of the first button to the right edge of the last: three buttons of
        // 75 at a pitch of 86 make 2 * 86 + 75 = 247.
        const int row = int(l.buttons.size() - 1) * pitch + buttonWidth;
        EXPECT_EQ(l.buttons.front().left, (rectWidth(l.client) - row) / 2);
        EXPECT_EQ(l.buttons.back().right, l.buttons.front().left + row);
        // The text stands in the edit field's place, centred vertically when it is lower.
        const int textTop = l.text.cy < rectHeight(l.editTemplate)
                                ? l.editTemplate.top + (rectHeight(l.editTemplate) - int(l.text.cy)) / 2
                                : l.editTemplate.top;
        // The field is one pixel larger than its text on each side, hence the 1 here and the 2
        // taken off width and height below.
        EXPECT_EQ(l.edit.top + 1, textTop);
        EXPECT_EQ(rectWidth(l.edit) - 2, rectWidth(l.client) - 2 * margin);
        EXPECT_EQ(rectHeight(l.edit) - 2, int(l.text.cy));
        // Without the check box the client loses the distance between its row and the buttons'
        // row, 57 - 42 = 15 units, and then grows with the text.
        EXPECT_EQ(rectHeight(l.client), l.templateHeight - (l.first.top - l.checkTemplate.top) + grow);
        // An edit field breaks lines at a carriage return and line feed, so the box turns the
        // message's single line feeds into pairs.
        EXPECT_EQ(l.editText, QString(c.text).replace(u'\n', QStringLiteral("\r\n")));
    }
}

TEST_F(MsgBoxTest, ALongFirstLineStartsRightOfTheIcon)
{
    const QString text = QStringLiteral(
        "/home/nurse/.local/share/Dorvane/Data/first-ward-folder\u306f\n"
        "Dorvane\u306e\u30c7\u30fc\u30bf\u30d5\u30a9\u30eb\u30c0\u3067\u306f\u3042\u308a\u307e\u305b\u3093");
    QImage screen;
    Layout l;
    run(text, MB_OK | MB_ICONEXCLAMATION, [&](HWND dialog) {
        l = layoutOf(dialog, text);
        screen = uitest::screenImage(dialog);
        screen.save(artefactPath(QStringLiteral("message-box-long-line.png")));
        uitest::pressKey(VK_RETURN);
    });
    ASSERT_FALSE(screen.isNull());
    RECT window{0, 0, 0, 0};
    // Adjusting an empty rectangle leaves the frame's thickness as negative left and top: -3 and
    // -22 would put the client's corner at (3, 22) of the picture.
    AdjustWindowRectEx(&window, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, FALSE, 0);
    const QPoint origin(-window.left, -window.top);
    const QRgb face = toQRgb(GetSysColor(COLOR_3DFACE));
    const QRgb ink = toQRgb(GetSysColor(COLOR_WINDOWTEXT));
    const int iconRight = l.icon.left + GetSystemMetrics(SM_CXICON);
    // The text stands right of the icon and its first line starts close to it.
    EXPECT_GE(l.edit.left + 1, iconRight);
    // Starts at the far edge, so a picture without ink fails the check below instead of passing
    // it.
    int leftmost = l.client.right;
    // The message has two lines, so the upper half of the field holds the first one.
    for (int y = l.edit.top; y < l.edit.top + rectHeight(l.edit) / 2; ++y)
        for (int x = iconRight; x < l.client.right; ++x)
            if (uitest::isInk(screen.pixel(origin + QPoint(x, y)), ink, face))
                leftmost = std::min(leftmost, x);
    EXPECT_LT(leftmost, iconRight + 20);
    // Every pixel of the icon its static shows is the icon's: no letter lies over it.
    const QImage icon = LoadIcon(nullptr, MAKEINTRESOURCE(IDI_EXCLAMATION))->image();
    int opaque = 0, same = 0;
    for (int y = 0; y < std::min(icon.height(), rectHeight(l.icon)); ++y)
        for (int x = 0; x < std::min(icon.width(), rectWidth(l.icon)); ++x)
            if (qAlpha(icon.pixel(x, y)) == 255) {
                // Just fully opaque pixels are compared; the others let the dialog's face show
                // through and could not equal the icon's own.
                ++opaque;
                same += screen.pixel(origin + QPoint(l.icon.left + x, l.icon.top + y)) == icon.pixel(x, y);
            }
    // Guards the next check, which would hold with nothing compared, as 0 equals 0.
    EXPECT_GT(opaque, 100);
    EXPECT_EQ(same, opaque);
}

TEST_F(MsgBoxTest, ALineWiderThanTheWorkAreaIsWrappedInsideIt)
{
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // 800 characters without a space or a break: the box has to find places to break the line by
    // itself.
    const QString longLine = QString(QStringLiteral("勤務")).repeated(400);
    Layout l;
    run(longLine, MB_OK, [&](HWND dialog) {
        l = layoutOf(dialog, longLine);
        uitest::pressKey(VK_RETURN);
    });
    EXPECT_GE(l.window.left, work.left);
    EXPECT_LE(l.window.right, work.right);
    // Broken into lines; nothing of the text is lost.
    EXPECT_TRUE(l.editText.contains(QStringLiteral("\r\n")));
    // The message had no breaks of its own, so taking out the pairs must give it back letter for
    // letter.
    EXPECT_EQ(QString(l.editText).remove(QStringLiteral("\r\n")), longLine);
    EXPECT_GT(rectHeight(l.edit), 3 * rectHeight(l.editTemplate));
}

TEST_F(MsgBoxTest, LinesKeepTheFacesLineSpacingAndNeverTouch)
{
    // Kanji fill their character cell: lines a cell apart touch.
    const QString line = QStringLiteral("勤務表を保存しますか？");
    // The same sentence three times, so the ink of each line begins at the same height within its
    // line and the distances between bands can be compared exactly.
    const QString text = line + u'\n' + line + u'\n' + line;
    QImage screen;
    Layout l;
    LRESULT shownLines = 0;
    run(text, MB_OK | MB_ICONQUESTION, [&](HWND dialog) {
        l = layoutOf(dialog, text);
        // Counts the lines as the field shows them, with those it wrapped itself; three means that
        // it added none.
        shownLines = SendDlgItemMessage(dialog, IDC_MSGBOX_TEXT, EM_GETLINECOUNT, 0, 0);
        screen = uitest::screenImage(dialog);
        screen.save(artefactPath(QStringLiteral("message-box-line-spacing.png")));
        uitest::pressKey(VK_RETURN);
    });
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(shownLines, 3);
    Font dialogFont(makeLogFont(QStringLiteral("MS UI Gothic"), 12));
    // A condition for the test: if the spacing were no more than the cell height, the checks below
    // could not tell the two apart.
    EXPECT_GT(l.lineSpacing, int(dialogFont.metrics().tmHeight));
    RECT window{0, 0, 0, 0};
    AdjustWindowRectEx(&window, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, FALSE, 0);
    const QPoint origin(-window.left, -window.top);
    const QRgb face = toQRgb(GetSysColor(COLOR_3DFACE));
    const auto bands = uitest::inkBands(
        screen, QRect(origin + QPoint(l.edit.left, l.edit.top), QSize(rectWidth(l.edit), rectHeight(l.edit))),
        face);
    // Three lines of ink with bare rows between them, each the face's line spacing below the last.
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[1].first - bands[0].first, l.lineSpacing);
    EXPECT_EQ(bands[2].first - bands[1].first, l.lineSpacing);
    EXPECT_EQ(rectHeight(l.edit) - 2, 3 * l.lineSpacing);
}

TEST_F(MsgBoxTest, AShortSentenceStaysOnOneLine)
{
    const QString text = QStringLiteral("スタッフの並び順が変更されています。\n保存しますか？");
    Layout l;
    LRESULT shownLines = 0;
    run(text, MB_YESNO | MB_ICONQUESTION, [&](HWND dialog) {
        l = layoutOf(dialog, text);
        shownLines = SendDlgItemMessage(dialog, IDC_MSGBOX_TEXT, EM_GETLINECOUNT, 0, 0);
        uitest::pressKey(VK_ESCAPE);
    });
    // The box is as wide as its longest line: the field breaks only where the message does.
    EXPECT_EQ(shownLines, 2);
    EXPECT_EQ(l.editText, QString(text).replace(u'\n', QStringLiteral("\r\n")));
    EXPECT_GE(rectWidth(l.edit) - 2, int(l.text.cx));
}

// A long message shows in the lines it reads best in, each word whole, and the box fits them.
TEST_F(MsgBoxTest, ALongMessageBreaksWhereAReaderPausesAndTheBoxFitsIt)
{
    const QString text = QStringLiteral(
        "データフォルダ「/srv/share/"
        "Data」は、開いたときのフォルダではなくなりました（名前が変えられたか、別のフォ"
        "ルダに置き換えられました）。元に戻されるか、病棟を開き直すまで、そこには何も保存しません。");
    Layout l;
    Font shownFont;
    LRESULT shownLines = 0;
    run(text, MB_OK | MB_ICONEXCLAMATION, [&](HWND dialog) {
        l = layoutOf(dialog, text);
        // Copied while the dialog is open, since the lines are measured again after it has closed.
        shownFont = *reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT));
        shownLines = SendDlgItemMessage(dialog, IDC_MSGBOX_TEXT, EM_GETLINECOUNT, 0, 0);
        uitest::pressKey(VK_RETURN);
    });
    // With the greatest possible width no line is broken for lack of room, so these are the breaks
    // chosen for reading alone. The box must show the same ones.
    const QStringList lines = MessageBoxLines(text, shownFont, std::numeric_limits<int>::max());
    EXPECT_EQ(l.editText, lines.join(QStringLiteral("\r\n")));
    EXPECT_EQ(shownLines, lines.size()) << "the field breaks nowhere else";
    // The word has to stand whole in one of the lines; a break inside it would leave no line that
    // contains it.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const QString& line) { return line.contains(QStringLiteral("開き直す")); }));
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, shownFont.textWidth(line));
    // The box follows its widest line after breaking, not the length of the message, with one
    // pixel for rounding.
    EXPECT_LE(rectWidth(l.edit) - 2, widest + 1);
}

TEST_F(MsgBoxTest, PlacedOverItsOwnerOrTheDesktopInsideTheWorkArea)
{
    RECT work, desktop;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(GetDesktopWindow(), &desktop);
    const auto centre = [](const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        // Whether the box is expected over the owner; a hidden or minimised one gives no place on
        // the screen, and the desktop's centre is used.
        bool onOwner;
    };
    const Case cases[] = {
        {"over the owner", [this] { MoveWindow(owner, 200, 150, 500, 400, TRUE); }, true},
        {"hidden owner", [this] { ShowWindow(owner, SW_HIDE); }, false},
        {"minimised owner", [this] { ShowWindow(owner, SW_MINIMIZE); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the hiding or minimising of the case before, so that each case starts from a
        // visible owner of normal size.
        ShowWindow(owner, SW_RESTORE);
        ShowWindow(owner, SW_SHOW);
        c.arrange();
        RECT ownerRect;
        GetWindowRect(owner, &ownerRect);
        RECT box{};
        run(QStringLiteral("確認"), MB_OK, [&](HWND dialog) {
            GetWindowRect(dialog, &box);
            uitest::pressKey(VK_RETURN);
        });
        const POINT expected = centre(c.onOwner ? ownerRect : desktop);
        // Halving odd widths and heights rounds, so the centres may be one pixel apart.
        EXPECT_LE(std::abs(centre(box).x - expected.x), 1);
        EXPECT_LE(std::abs(centre(box).y - expected.y), 1);
    }
    // An owner at the work area's corner: the box is pushed back inside.
    ShowWindow(owner, SW_RESTORE);
    // The owner's centre lies 10 pixels inside the right edge and exactly on the lower one, so a
    // box centred there would overhang on both sides. It must end flush with the two edges.
    MoveWindow(owner, work.right - 60, work.bottom - 40, 100, 80, TRUE);
    RECT box{};
    run(QStringLiteral("確認"), MB_OK, [&](HWND dialog) {
        GetWindowRect(dialog, &box);
        uitest::pressKey(VK_RETURN);
    });
    EXPECT_EQ(box.right, work.right);
    EXPECT_EQ(box.bottom, work.bottom);
}

TEST_F(MsgBoxTest, TheCheckBoxShowsOnlyWhenAskedAndKeepsItsPlace)
{
    for (BOOL showCheck : {0, 1}) {
        SCOPED_TRACE(showCheck);
        CoMsgBoxDlg box(owner);
        box.m_buttonSet = 1;
        box.m_iconKind = 0x30;
        // The one setting the two passes differ in: the buttons keep their place below the check
        // box or move up into its row.
        box.m_showCheck = showCheck;
        box.m_text = QStringLiteral("次回から確認しますか？");
        box.m_caption = QStringLiteral("Dorvane");
        Layout l;
        UINT checkedAfterClick = 0;
        uitest::ModalScript script;
        script.then([&](HWND dialog) {
            l = layoutOf(dialog, box.m_text);
            if (showCheck) {
                HWND check = GetDlgItem(dialog, IDC_MSGBOX_CHECK);
                // A point near the upper left corner, on the square itself. The state is read at
                // once, as the control is gone after the box closes.
                uitest::click(check, 4, 4);
                checkedAfterClick = IsDlgButtonChecked(dialog, IDC_MSGBOX_CHECK);
            }
            uitest::pressKey(VK_ESCAPE);
        });
        EXPECT_EQ(box.DoModal(), IDCANCEL);
        EXPECT_EQ(l.checkShown, showCheck != 0);
        ASSERT_EQ(l.buttons.size(), 2u);
        if (showCheck) {
            EXPECT_EQ(l.check, l.checkTemplate);
            EXPECT_EQ(l.buttons[0].top, l.first.top);
            EXPECT_EQ(checkedAfterClick, UINT(BST_CHECKED));
        } else {
            // With the check box hidden the buttons take over its row, so no empty strip is left.
            EXPECT_EQ(l.buttons[0].top, l.checkTemplate.top);
        }
    }
}

TEST_F(MsgBoxTest, TheScreenShowsIconTextAndButtons)
{
    const QString text = QStringLiteral("勤務表を保存しますか？\n保存しないと変更は失われます");
    QImage screen;
    Layout l;
    POINT iconAt{};
    run(text, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, [&](HWND dialog) {
        l = layoutOf(dialog, text);
        const RECT icon = clientRectOf(dialog, GetDlgItem(dialog, IDC_MSGBOX_ICON));
        iconAt = POINT{icon.left, icon.top};
        screen = uitest::screenImage(dialog);
        screen.save(artefactPath(QStringLiteral("message-box.png")));
        uitest::pressKey(VK_ESCAPE);
    });
    ASSERT_FALSE(screen.isNull());
    RECT window{0, 0, 0, 0};
    AdjustWindowRectEx(&window, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, FALSE, 0);
    const QPoint origin(-window.left, -window.top); // client (0, 0) in the image
    const QRgb face = toQRgb(GetSysColor(COLOR_3DFACE));
    const QRgb ink = toQRgb(GetSysColor(COLOR_WINDOWTEXT));
    // Takes a rectangle in client coordinates and shifts it by `origin`, as the picture includes
    // the frame and the caption.
    const auto inkIn = [&](const RECT& r) {
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                count += uitest::isInk(screen.pixel(origin + QPoint(x, y)), ink, face) ? 1 : 0;
        return count;
    };
    // Two lines of text, each centred: ink in both halves of the text, none far left or right of it.
    const RECT firstLine{l.edit.left, l.edit.top, l.edit.right, l.edit.top + rectHeight(l.edit) / 2};
    const RECT secondLine{l.edit.left, l.edit.top + rectHeight(l.edit) / 2, l.edit.right, l.edit.bottom};
    EXPECT_GT(inkIn(firstLine), 20);
    EXPECT_GT(inkIn(secondLine), 20);
    // The shorter first line is centred: as much bare face on either side of its ink.
    int leftmost = l.edit.right, rightmost = l.edit.left;
    for (int y = firstLine.top; y < firstLine.bottom; ++y)
        for (int x = firstLine.left; x < firstLine.right; ++x)
            if (uitest::isInk(screen.pixel(origin + QPoint(x, y)), ink, face)) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    EXPECT_GT(leftmost - l.edit.left, 10);
    // The bare width on the left against that on the right. `rightmost` is itself an ink pixel,
    // hence the extra 1. Three pixels allow for the letters' side bearings and for rounding.
    EXPECT_LE(std::abs((leftmost - l.edit.left) - (l.edit.right - 1 - rightmost)), 3);
    // The question icon is drawn where its static stands.
    const QImage icon = LoadIcon(nullptr, MAKEINTRESOURCE(IDI_QUESTION))->image();
    int iconPixels = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            if (qAlpha(icon.pixel(x, y)) == 255)
                iconPixels += screen.pixel(origin + QPoint(iconAt.x + x, iconAt.y + y)) == icon.pixel(x, y);
    EXPECT_GT(iconPixels, 100);
    // Three buttons with their labels; the face between them is bare.
    ASSERT_EQ(l.buttons.size(), 3u);
    // Three pixels in from each side, so the button's edge is not counted as part of its label.
    for (const RECT& b : l.buttons)
        EXPECT_GT(inkIn(RECT{b.left + 3, b.top + 3, b.right - 3, b.bottom - 3}), 10);
    // Two pixels right of the first button lies in the gap, where the plain face must show.
    EXPECT_EQ(screen.pixel(origin + QPoint(l.buttons[0].right + 2, l.buttons[0].top + 5)), face);
}

TEST_F(MsgBoxTest, EachStyleShowsItsIconButtonsDefaultAndCheckBox)
{
    struct Case
    {
        const char* what;
        UINT style;
        BOOL showCheck;
        UINT icon;         // 0: none drawn
        std::size_t shown; // buttons
        // Counted among the shown buttons, so it can differ from the default in the style: 0x300
        // names the hidden fourth, and the first one has the frame.
        int defaultIndex;  // the button framed as the default
    };
    const Case cases[] = {
        {"stop-ok", MB_OK | MB_ICONHAND, 0, IDI_HAND, 1, 0},
        {"question-yesno-second", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, 0, IDI_QUESTION, 2, 1},
        {"exclamation-abort-third", MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION | MB_DEFBUTTON3, 0,
         IDI_EXCLAMATION, 3, 2},
        {"information-okcancel-check", MB_OKCANCEL | MB_ICONASTERISK, 1, IDI_ASTERISK, 2, 0},
        // The hidden default leaves the focus on the first button, which then looks the default.
        {"no-icon-fourth-default", 0x50 | MB_RETRYCANCEL | 0x300, 0, 0, 2, 0},
    };
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, FALSE, 0);
    const QPoint origin(-frame.left, -frame.top);
    const QRgb face = toQRgb(GetSysColor(COLOR_3DFACE));
    const QRgb ink = toQRgb(GetSysColor(COLOR_WINDOWTEXT));
    const QRgb frameInk = toQRgb(GetSysColor(COLOR_WINDOWFRAME));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoMsgBoxDlg box(owner);
        // The style is split by hand because the dialog is filled directly. Yes and no with the
        // question icon and the second default is 0x124, which gives 4, 0x20 and 0x100.
        box.m_buttonSet = int(c.style & 0x0F);
        box.m_iconKind = int(c.style & 0xF0);
        box.m_defaultButton = int(c.style & 0xF00);
        box.m_showCheck = c.showCheck;
        box.m_text = QStringLiteral("勤務表の変更を保存しますか？");
        box.m_caption = QStringLiteral("Dorvane");
        QImage screen;
        Layout l;
        RECT icon{};
        uitest::ModalScript script;
        script.then([&](HWND dialog) {
            l = layoutOf(dialog, box.m_text);
            icon = clientRectOf(dialog, GetDlgItem(dialog, IDC_MSGBOX_ICON));
            screen = uitest::screenImage(dialog);
            screen.save(artefactPath(QStringLiteral("message-box-%1.png").arg(QLatin1String(c.what))));
            uitest::pressKey(VK_ESCAPE);
        });
        box.DoModal();
        ASSERT_FALSE(screen.isNull());
        const auto at = [&](int x, int y) { return screen.pixel(origin + QPoint(x, y)); };

        // The icon of the kind where its static stands, or bare face.
        int iconMatches = 0, iconInk = 0;
        // A null picture stands for no icon; the matching below is then skipped and just the bare
        // face is checked.
        const QImage image = c.icon ? LoadIcon(nullptr, MAKEINTRESOURCE(c.icon))->image() : QImage();
        for (int y = icon.top; y < icon.top + 32; ++y)
            for (int x = icon.left; x < icon.left + 32; ++x) {
                // Counts each pixel that differs from the face, so even a faint remnant fails a
                // case that should show no icon.
                iconInk += at(x, y) != face;
                const QPoint p(x - icon.left, y - icon.top);
                if (!image.isNull() && image.valid(p) && qAlpha(image.pixel(p)) == 255)
                    iconMatches += at(x, y) == image.pixel(p);
            }
        if (c.icon)
            EXPECT_GT(iconMatches, 100);
        else
            EXPECT_EQ(iconInk, 0);

        // Each button shows its label; only the default one has the dark outer frame.
        ASSERT_EQ(l.buttons.size(), c.shown);
        for (std::size_t i = 0; i < l.buttons.size(); ++i) {
            const RECT& b = l.buttons[i];
            SCOPED_TRACE(i);
            int labelInk = 0;
            for (int y = b.top + 3; y < b.bottom - 3; ++y)
                for (int x = b.left + 5; x < b.right - 5; ++x)
                    labelInk += uitest::isInk(at(x, y), ink, face) ? 1 : 0;
            EXPECT_GT(labelInk, 10);
            // The middle of the left edge lies on the outer frame. Comparing the two truths checks
            // both ways: the default button has the dark pixel and the others do not.
            EXPECT_EQ(at(b.left, (b.top + b.bottom) / 2) == frameInk, int(i) == c.defaultIndex);
        }

        // The check box: its white square and its label, only when asked for.
        EXPECT_EQ(l.checkShown, c.showCheck != 0);
        if (c.showCheck) {
            const int midY = (l.check.top + l.check.bottom) / 2;
            // Six pixels in from the left falls inside the unticked square, which is filled with
            // the window colour. The label starts at 17, so the count below leaves the square out.
            EXPECT_EQ(at(l.check.left + 6, midY), toQRgb(GetSysColor(COLOR_WINDOW)));
            int labelInk = 0;
            for (int y = l.check.top; y < l.check.bottom; ++y)
                for (int x = l.check.left + 17; x < l.check.right; ++x)
                    labelInk += uitest::isInk(at(x, y), ink, face) ? 1 : 0;
            EXPECT_GT(labelInk, 20);
            // The whole label fits beside the square: none of it is cut off.
            EXPECT_LE(17 + l.checkLabelWidth, rectWidth(l.check));
        }
    }
}

} // namespace

} // namespace msgboxtest

namespace msgboxtest {

// A temporary save named in a box shows the low line of its name, inside the text's field: the
// box differs from one naming the same file with a space there only under that letter.
TEST_F(MsgBoxTest, ALowLineInTheTextShowsUnderItsLetter)
{
    // Returns the whole box as a picture together with the text field's place in it, so that two
    // runs can be compared pixel by pixel.
    const auto shown = [&](const QString& name) {
        QImage picture;
        QRect field; // in the picture
        run(QStringLiteral("一時保存「%1」を開けません。").arg(name), MB_OK | MB_ICONEXCLAMATION,
            [&](HWND dialog) {
                picture = uitest::screenImage(dialog);
                RECT box{}, edit{};
                GetWindowRect(dialog, &box);
                GetWindowRect(GetDlgItem(dialog, IDC_MSGBOX_TEXT), &edit);
                // Both rectangles are on the screen; taking off the box's corner gives the field's
                // place in the picture, frame and caption included.
                field = QRect(edit.left - box.left, edit.top - box.top, rectWidth(edit), rectHeight(edit));
                EndDialog(dialog, IDOK);
            });
        return std::make_pair(picture, field);
    };
    const auto [withLine, field] = shown(QStringLiteral("Temp/20261201_1.xml"));
    const auto [withSpace, spaceField] = shown(QStringLiteral("Temp/20261201 1.xml"));
    // The pixels can be compared just if both names give a box of one size with the field in the
    // same place.
    ASSERT_EQ(withLine.size(), withSpace.size());
    ASSERT_EQ(field, spaceField);
    // Starts empty and grows to enclose each differing pixel, so one stray pixel elsewhere widens
    // it beyond the limits below.
    QRect changed;
    for (int y = 0; y < withLine.height(); ++y)
        for (int x = 0; x < withLine.width(); ++x)
            if (withLine.pixel(x, y) != withSpace.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    ASSERT_FALSE(changed.isEmpty()) << "the low line is not drawn";
    withLine.save(artefactPath(QStringLiteral("message-box-low-line.png")));
    EXPECT_LE(changed.width(), 12) << "more than the one letter changed";
    EXPECT_LE(changed.height(), 2) << "more than a line changed";
    EXPECT_TRUE(field.contains(changed)) << "the low line lies outside the text's field";
    // The message is a single line, so a stroke at the foot of a letter must lie below the middle
    // of the field.
    EXPECT_GT(changed.top(), field.center().y()) << "the line is not low";
}

} // namespace msgboxtest
