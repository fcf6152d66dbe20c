#include "platform/Edit.h"
#include "platform/Beep.h"
#include "platform/Button.h"
#include "platform/Clipboard.h"
#include "platform/Dialog.h"
#include "platform/Ime.h"
#include "platform/Input.h"
#include "platform/Paint.h"
#include "platform/ScrollBar.h"
#include "platform/SysColors.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QWidget>

#include <cstring>
#include <functional>
#include <optional>

using namespace plat;
using uitest::command;
using uitest::ParentSpy;
using uitest::Report;

namespace {

constexpr int kId = 7;

class EditTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        registerStandardControls();
        SetFocus(nullptr);
        ReleaseCapture();
        clearBeeps();
    }
    static HWND make(HWND parent, DWORD style, const char16_t* text = u"", int width = 200, int height = 24,
                     int id = kId)
    {
        return CreateWindowEx(WS_EX_CLIENTEDGE, WC_EDIT, text, WS_CHILD | WS_VISIBLE | style, 10, 10, width,
                              height, parent, idAsMenu(UINT_PTR(id)), nullptr, nullptr);
    }
    static std::pair<int, int> sel(HWND e)
    {
        DWORD from = 99, to = 99;
        SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        return {int(from), int(to)};
    }
    static void setText(HWND e, const char16_t* text)
    {
        SendMessage(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }
    static void replaceSel(HWND e, const char16_t* text, bool undoable = true)
    {
        SendMessage(e, EM_REPLACESEL, undoable, reinterpret_cast<LPARAM>(text));
    }
    static void ctrl(UINT vk)
    {
        uitest::withKey(VK_CONTROL, [&] { uitest::pressKey(vk); });
    }
    static void shift(UINT vk, int times = 1)
    {
        uitest::withKey(VK_SHIFT, [&] {
            for (int i = 0; i < times; ++i)
                uitest::pressKey(vk);
        });
    }
    static QImage shot(HWND e)
    {
        UpdateWindow(e);
        return uitest::renderToImage(e);
    }
    static std::vector<Report> changes(int n)
    {
        std::vector<Report> r;
        for (int i = 0; i < n; ++i) {
            r.push_back(command(kId, EN_UPDATE));
            r.push_back(command(kId, EN_CHANGE));
        }
        return r;
    }
    static std::vector<Report> concat(std::vector<Report> a, const std::vector<Report>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

QString clipboardText()
{
    QString t;
    if (!OpenClipboard(nullptr))
        return QStringLiteral("<busy>");
    if (auto* h = static_cast<HGLOBAL>(GetClipboardData(CF_UNICODETEXT))) {
        t = QString::fromUtf16(static_cast<const char16_t*>(GlobalLock(h)));
        GlobalUnlock(h);
    }
    CloseClipboard();
    return t;
}

void setClipboardText(const QString& text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, std::size_t(text.size() + 1) * 2);
    std::memcpy(GlobalLock(h), text.utf16(), std::size_t(text.size() + 1) * 2);
    GlobalUnlock(h);
    SetClipboardData(CF_UNICODETEXT, h);
    CloseClipboard();
}

} // namespace

// Messages and keys in; text, selection, notifications and beeps out.
TEST_F(EditTest, SingleLineSequences)
{
    struct Case
    {
        const char* name;
        DWORD style;
        const char16_t* initial;
        std::function<void(HWND)> act;
        QString text;
        std::pair<int, int> selection;
        std::vector<Report> reports;
        std::size_t beeps = 0;
    };
    using namespace uitest;
    const Case cases[] = {
        {"typing", ES_AUTOHSCROLL, u"", [](HWND) { typeText("abc"); }, "abc", {3, 3}, changes(3)},
        {"set text", ES_AUTOHSCROLL, u"old", [](HWND e) { setText(e, u"xyz"); }, "xyz", {0, 0}, changes(1)},
        {"set selection is silent",
         ES_AUTOHSCROLL,
         u"hello",
         [](HWND e) { SendMessage(e, EM_SETSEL, 1, 3); },
         "hello",
         {1, 3},
         {}},
        {"select all",
         ES_AUTOHSCROLL,
         u"hello",
         [](HWND e) { SendMessage(e, EM_SETSEL, 0, -1); },
         "hello",
         {0, 5},
         {}},
        {"selection backwards",
         ES_AUTOHSCROLL,
         u"hello",
         [](HWND e) { SendMessage(e, EM_SETSEL, 4, 1); },
         "hello",
         {1, 4},
         {}},
        {"deselect",
         ES_AUTOHSCROLL,
         u"hello",
         [](HWND e) {
             SendMessage(e, EM_SETSEL, 1, 3);
             SendMessage(e, EM_SETSEL, WPARAM(-1), 0);
         },
         "hello",
         {3, 3},
         {}},
        {"replace selection",
         ES_AUTOHSCROLL,
         u"hello",
         [](HWND e) {
             SendMessage(e, EM_SETSEL, 1, 4);
             replaceSel(e, u"EY");
         },
         "hEYo",
         {3, 3},
         changes(1)},
        {"line breaks end a single line",
         ES_AUTOHSCROLL,
         u"",
         [](HWND e) { replaceSel(e, u"one\r\ntwo"); },
         "one",
         {3, 3},
         changes(1)},
        {"backspace",
         ES_AUTOHSCROLL,
         u"abc",
         [](HWND) {
             pressKey(VK_END);
             pressKey(VK_BACK);
         },
         "ab",
         {2, 2},
         changes(1)},
        {"backspace at the start does nothing",
         ES_AUTOHSCROLL,
         u"abc",
         [](HWND) { pressKey(VK_BACK); },
         "abc",
         {0, 0},
         {}},
        {"backspace takes a surrogate pair whole",
         ES_AUTOHSCROLL,
         u"a\U0001F600",
         [](HWND) {
             pressKey(VK_END);
             pressKey(VK_BACK);
         },
         "a",
         {1, 1},
         changes(1)},
        {"delete",
         ES_AUTOHSCROLL,
         u"abc",
         [](HWND) {
             pressKey(VK_RIGHT);
             pressKey(VK_DELETE);
         },
         "ac",
         {1, 1},
         changes(1)},
        {"shift selects, typing replaces",
         ES_AUTOHSCROLL,
         u"abcd",
         [](HWND) {
             pressKey(VK_END);
             shift(VK_LEFT, 2);
             typeText("X");
         },
         "abX",
         {3, 3},
         changes(1)},
        {"shift home",
         ES_AUTOHSCROLL,
         u"abcd",
         [](HWND) {
             pressKey(VK_RIGHT);
             pressKey(VK_RIGHT);
             shift(VK_HOME);
         },
         "abcd",
         {0, 2},
         {}},
        {"ctrl arrows go by words",
         ES_AUTOHSCROLL,
         u"one two three",
         [](HWND) {
             pressKey(VK_END);
             ctrl(VK_LEFT);
             ctrl(VK_LEFT);
             ctrl(VK_RIGHT);
         },
         "one two three",
         {8, 8},
         {}},
        {"ctrl+A then typing",
         ES_AUTOHSCROLL,
         u"hello",
         [](HWND) {
             ctrl('A');
             typeText("z");
         },
         "z",
         {1, 1},
         changes(1)},
        {"uppercase",
         ES_AUTOHSCROLL | ES_UPPERCASE,
         u"",
         [](HWND) { typeText("ab"); },
         "AB",
         {2, 2},
         changes(2)},
        {"read-only refuses typing",
         ES_AUTOHSCROLL | ES_READONLY,
         u"abc",
         [](HWND) {
             typeText("x");
             pressKey(VK_BACK);
             pressKey(VK_DELETE);
         },
         "abc",
         {0, 0},
         {},
         3},
        {"read-only still takes the program's text",
         ES_AUTOHSCROLL | ES_READONLY,
         u"abc",
         [](HWND e) { replaceSel(e, u"1"); },
         "1abc",
         {1, 1},
         changes(1)},
        {"digits only",
         ES_AUTOHSCROLL | ES_NUMBER,
         u"",
         [](HWND) { typeText("1a2"); },
         "12",
         {2, 2},
         changes(2),
         1},
        {"limit cuts typing",
         ES_AUTOHSCROLL,
         u"",
         [](HWND e) {
             SendMessage(e, EM_LIMITTEXT, 3);
             typeText("abcd");
         },
         "abc",
         {3, 3},
         concat(changes(3), {command(kId, EN_MAXTEXT)})},
        {"limit cuts a replacement",
         ES_AUTOHSCROLL,
         u"",
         [](HWND e) {
             SendMessage(e, EM_LIMITTEXT, 3);
             replaceSel(e, u"12345");
         },
         "123",
         {3, 3},
         concat({command(kId, EN_MAXTEXT)}, changes(1))},
        {"limit counts the replaced selection free",
         ES_AUTOHSCROLL,
         u"abc",
         [](HWND e) {
             SendMessage(e, EM_LIMITTEXT, 3);
             SendMessage(e, EM_SETSEL, 0, 2);
             typeText("x");
         },
         "xc",
         {1, 1},
         changes(1)},
        {"set text ignores the limit",
         ES_AUTOHSCROLL,
         u"",
         [](HWND e) {
             SendMessage(e, EM_LIMITTEXT, 2);
             setText(e, u"long text");
         },
         "long text",
         {0, 0},
         changes(1)},
        {"without scrolling the field's width limits",
         0,
         u"",
         [](HWND) { typeText(QString(40, u'W')); },
         "",
         {-1, -1},
         {}},
    };
    for (const Case& c : cases) {
        ParentSpy spy;
        HWND e = make(spy, c.style, c.initial, c.style & ES_AUTOHSCROLL ? 200 : 60);
        SetFocus(e);
        spy.clear();
        clearBeeps();
        c.act(e);
        if (c.selection.first < 0) {
            // The field fills up and then refuses with EN_MAXTEXT.
            const QString t = windowText(e);
            EXPECT_GT(t.size(), 0) << c.name;
            EXPECT_LT(t.size(), 40) << c.name;
            EXPECT_LE(Font().textWidth(t), 60 - 4 - 2) << c.name;
            EXPECT_EQ(spy.reports().back(), command(kId, EN_MAXTEXT)) << c.name;
            EXPECT_EQ(spy.reportsOf({EN_CHANGE}).size(), std::size_t(t.size())) << c.name;
            continue;
        }
        EXPECT_EQ(windowText(e), c.text) << c.name;
        EXPECT_EQ(GetWindowTextLength(e), c.text.size()) << c.name;
        EXPECT_EQ(sel(e), c.selection) << c.name;
        EXPECT_EQ(spy.reports(), c.reports) << c.name;
        EXPECT_EQ(beeps().size(), c.beeps) << c.name;
    }
}

TEST_F(EditTest, ReplacementIsCutToWhatTheFixedFieldShows)
{
    ParentSpy spy;
    HWND e = make(spy, 0, u"", 60);
    replaceSel(e, u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    const QString t = windowText(e);
    const int room = 60 - 4 - 2;
    EXPECT_LE(Font().textWidth(t), room);
    EXPECT_GT(Font().textWidth(t + "W"), room); // no more than needed was cut
    EXPECT_EQ(spy.reports(), concat({command(kId, EN_MAXTEXT)}, changes(1)));
}

TEST_F(EditTest, ModifyFlagFollowsTheUserAndTheProgramResetsIt)
{
    ParentSpy spy;
    HWND e = make(spy, ES_AUTOHSCROLL, u"abc");
    EXPECT_FALSE(SendMessage(e, EM_GETMODIFY));
    SetFocus(e);
    uitest::typeText("d");
    EXPECT_TRUE(SendMessage(e, EM_GETMODIFY));
    setText(e, u"new");
    EXPECT_FALSE(SendMessage(e, EM_GETMODIFY));
    SendMessage(e, EM_SETMODIFY, TRUE);
    EXPECT_TRUE(SendMessage(e, EM_GETMODIFY));
    EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT), 30000);
    SendMessage(e, EM_LIMITTEXT, 0);
    EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT), 0x7FFFFFFE);
}

TEST_F(EditTest, FocusNotifiesAndOwnsTheCaretAtTheInsertionPoint)
{
    ParentSpy spy;
    HWND e = make(spy, ES_AUTOHSCROLL, u"ab");
    HWND other = make(spy, ES_AUTOHSCROLL, u"", 200, 24, 8);
    SetFocus(e);
    EXPECT_EQ(caretState().owner, e);
    EXPECT_EQ(caretState().hideCount, 0);
    const int x0 = caretState().rect.left();
    uitest::pressKey(VK_END);
    EXPECT_EQ(caretState().rect.left(), x0 + Font().textWidth("ab"));
    EXPECT_EQ(caretState().rect.height(), Font().metrics().tmHeight);
    SetFocus(other);
    EXPECT_EQ(caretState().owner, other);
    EXPECT_EQ(spy.reports(), (std::vector<Report>{command(kId, EN_SETFOCUS), command(kId, EN_KILLFOCUS),
                                                  command(8, EN_SETFOCUS)}));
}

TEST_F(EditTest, DialogCodes)
{
    ParentSpy spy;
    const LRESULT base = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
    MSG enter;
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    struct Case
    {
        DWORD style;
        MSG* msg;
        LRESULT expected;
    };
    const Case cases[] = {
        {ES_AUTOHSCROLL, nullptr, base},
        {ES_AUTOHSCROLL, &enter, base},
        {ES_MULTILINE, &enter, base},
        {ES_MULTILINE | ES_WANTRETURN, &enter, base | DLGC_WANTMESSAGE},
        {ES_MULTILINE | ES_WANTRETURN, nullptr, base},
    };
    for (const Case& c : cases) {
        HWND e = make(spy, c.style);
        EXPECT_EQ(SendMessage(e, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(c.msg)), c.expected) << c.style;
        DestroyWindow(e);
    }
}

TEST_F(EditTest, UndoTakesBackTheLastChangeAndUndoingAgainRedoes)
{
    ParentSpy spy;
    HWND e = make(spy, ES_AUTOHSCROLL);
    SetFocus(e);
    EXPECT_FALSE(SendMessage(e, EM_CANUNDO));
    uitest::typeText("ab");
    EXPECT_TRUE(SendMessage(e, EM_CANUNDO));
    uitest::pressKey(VK_LEFT); // ends the typing run
    uitest::typeText("X");
    EXPECT_EQ(windowText(e), "aXb");
    spy.clear();
    EXPECT_TRUE(SendMessage(e, EM_UNDO));
    EXPECT_EQ(windowText(e), "ab");
    EXPECT_EQ(spy.reports(), changes(1));
    ctrl('Z');
    EXPECT_EQ(windowText(e), "aXb");
    SendMessage(e, WM_UNDO);
    SendMessage(e, WM_UNDO);
    EXPECT_EQ(windowText(e), "aXb");

    // A typing run is one step.
    SendMessage(e, EM_SETSEL, 0, -1);
    uitest::typeText("run");
    SendMessage(e, EM_UNDO);
    EXPECT_EQ(windowText(e), "aXb");

    SendMessage(e, EM_EMPTYUNDOBUFFER);
    EXPECT_FALSE(SendMessage(e, EM_CANUNDO));
    EXPECT_FALSE(SendMessage(e, EM_UNDO));
    replaceSel(e, u"!", false);
    EXPECT_FALSE(SendMessage(e, EM_CANUNDO));
    replaceSel(e, u"?", true);
    EXPECT_TRUE(SendMessage(e, EM_CANUNDO));
    setText(e, u"fresh");
    EXPECT_FALSE(SendMessage(e, EM_CANUNDO));
}

TEST_F(EditTest, ClipboardRoundTrip)
{
    ParentSpy spy;
    HWND from = make(spy, ES_AUTOHSCROLL, u"hello world");
    HWND to = make(spy, ES_AUTOHSCROLL, u"", 200, 24, 8);
    SetFocus(from);
    SendMessage(from, EM_SETSEL, 0, 5);
    ctrl('C');
    EXPECT_EQ(clipboardText(), "hello");
    EXPECT_EQ(windowText(from), "hello world");
    SetFocus(to);
    ctrl('V');
    ctrl('V');
    EXPECT_EQ(windowText(to), "hellohello");

    SetFocus(from);
    SendMessage(from, EM_SETSEL, 5, 11);
    ctrl('X');
    EXPECT_EQ(windowText(from), "hello");
    EXPECT_EQ(clipboardText(), " world");
    uitest::withKey(VK_SHIFT, [] { uitest::pressKey(VK_INSERT); });
    EXPECT_EQ(windowText(from), "hello world");

    SendMessage(from, EM_SETSEL, 0, 6);
    SendMessage(from, WM_CLEAR);
    EXPECT_EQ(windowText(from), "world");

    // One line of a multi-line clipboard goes into a single-line field.
    setClipboardText("first\r\nsecond");
    setText(to, u"");
    SendMessage(to, WM_PASTE);
    EXPECT_EQ(windowText(to), "first");
}

TEST_F(EditTest, PasteRefusalsAndPasswordsStayOffTheClipboard)
{
    ParentSpy spy;
    HWND number = make(spy, ES_AUTOHSCROLL | ES_NUMBER, u"1");
    setClipboardText("12a");
    SendMessage(number, WM_PASTE);
    EXPECT_EQ(windowText(number), "1");
    EXPECT_EQ(beeps().size(), 1u);
    setClipboardText("23");
    SendMessage(number, EM_SETSEL, 1, 1);
    SendMessage(number, WM_PASTE);
    EXPECT_EQ(windowText(number), "123");

    HWND readOnly = make(spy, ES_AUTOHSCROLL | ES_READONLY, u"fixed");
    SendMessage(readOnly, WM_PASTE);
    SendMessage(readOnly, EM_SETSEL, 0, -1);
    SendMessage(readOnly, WM_CUT);
    EXPECT_EQ(windowText(readOnly), "fixed");
    EXPECT_EQ(clipboardText(), "23");

    HWND password = make(spy, ES_AUTOHSCROLL | ES_PASSWORD, u"secret");
    SendMessage(password, EM_SETSEL, 0, -1);
    SendMessage(password, WM_COPY);
    SendMessage(password, WM_CUT);
    EXPECT_EQ(clipboardText(), "23");
    EXPECT_EQ(windowText(password), "secret");
}

TEST_F(EditTest, PasswordShowsItsCharacterOnly)
{
    ParentSpy spy;
    HWND password = make(spy, ES_AUTOHSCROLL | ES_PASSWORD, u"secret");
    HWND stars = make(spy, ES_AUTOHSCROLL, u"******");
    HWND plain = make(spy, ES_AUTOHSCROLL, u"secret");
    EXPECT_EQ(SendMessage(password, EM_GETPASSWORDCHAR), '*');
    EXPECT_EQ(SendMessage(plain, EM_GETPASSWORDCHAR), 0);
    EXPECT_EQ(windowText(password), "secret");
    EXPECT_EQ(shot(password), shot(stars));
    EXPECT_NE(shot(password), shot(plain));

    SendMessage(password, EM_SETPASSWORDCHAR, '#');
    setText(stars, u"######");
    EXPECT_EQ(shot(password), shot(stars));
    SendMessage(password, EM_SETPASSWORDCHAR, 0);
    EXPECT_FALSE(GetWindowLong(password, GWL_STYLE) & ES_PASSWORD);
    EXPECT_EQ(shot(password), shot(plain));
}

TEST_F(EditTest, PaintsBackgroundTextSelectionAndAlignment)
{
    ParentSpy spy;
    const Font font;
    const int w = font.textWidth("MMMM");
    const int h = font.metrics().tmHeight;
    auto rgb = [](COLORREF c) { return QRgb((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)); };
    // Client (0, 0) lies inside the 2-pixel sunken edge.
    auto pixel = [&](HWND e, int x, int y) { return shot(e).pixel(x + 2, y + 2) & 0xFFFFFF; };
    // Whether a pixel of the text line in the columns [from, to) has the colour (or, without
    // one, differs from the background at the field's left edge).
    auto anyIn = [&](HWND e, int from, int to, std::optional<QRgb> colour = std::nullopt) {
        const QImage img = shot(e);
        const QRgb background = img.pixel(2, 3) & 0xFFFFFF;
        for (int x = from; x < to; ++x)
            for (int y = 1; y <= h; ++y) {
                const QRgb p = img.pixel(x + 2, y + 2) & 0xFFFFFF;
                if (colour ? p == *colour : p != background)
                    return true;
            }
        return false;
    };
    HWND e = make(spy, ES_AUTOHSCROLL, u"MMMM");
    EXPECT_EQ(pixel(e, 150, h / 2), rgb(GetSysColor(COLOR_WINDOW)));
    EXPECT_TRUE(anyIn(e, 1, 1 + w));
    EXPECT_FALSE(anyIn(e, 2 + w, 190));

    // The selection shows while the field has the focus.
    const QRgb highlight = rgb(GetSysColor(COLOR_HIGHLIGHT));
    const int half = font.textWidth("MM");
    SendMessage(e, EM_SETSEL, 0, 2);
    EXPECT_FALSE(anyIn(e, 0, 190, highlight));
    SetFocus(e);
    EXPECT_TRUE(anyIn(e, 1, 1 + half, highlight));
    EXPECT_FALSE(anyIn(e, 1 + half, 190, highlight));

    HWND right = make(spy, ES_AUTOHSCROLL | ES_RIGHT, u"MMMM");
    EXPECT_FALSE(anyIn(right, 0, 195 - w - 1));
    EXPECT_TRUE(anyIn(right, 195 - w, 195));
    HWND centre = make(spy, ES_AUTOHSCROLL | ES_CENTER, u"MMMM");
    const int left = 1 + (194 - w) / 2;
    EXPECT_FALSE(anyIn(centre, 0, left - 1));
    EXPECT_TRUE(anyIn(centre, left, left + w));
    EXPECT_FALSE(anyIn(centre, left + w + 1, 196));

    // Read-only and disabled fields take the dialog's colour; the parent can choose another.
    const QRgb face = rgb(GetSysColor(COLOR_3DFACE));
    ASSERT_NE(face, rgb(GetSysColor(COLOR_WINDOW)));
    HWND ro = make(spy, ES_AUTOHSCROLL | ES_READONLY, u"");
    EXPECT_EQ(pixel(ro, 50, h / 2), face);
    HWND off = make(spy, ES_AUTOHSCROLL, u"MMMM");
    EnableWindow(off, FALSE);
    EXPECT_EQ(pixel(off, 150, h / 2), face);
    EXPECT_TRUE(anyIn(off, 1, 1 + w, rgb(GetSysColor(COLOR_GRAYTEXT))));
    static const Brush red(RGB(255, 0, 0));
    spy.other = [](UINT msg, WPARAM, LPARAM, LRESULT& r) {
        if (msg != WM_CTLCOLOREDIT)
            return false;
        r = reinterpret_cast<LRESULT>(&red);
        return true;
    };
    InvalidateRect(off, nullptr, TRUE);
    InvalidateRect(e, nullptr, TRUE);
    EXPECT_EQ(pixel(off, 150, h / 2), face);
    EXPECT_EQ(pixel(e, 150, h / 2), 0xFF0000u);
}

TEST_F(EditTest, MouseSetsCaretDragsSelectionAndDoubleClickTakesAWord)
{
    ParentSpy spy;
    const Font font;
    HWND e = make(spy, ES_AUTOHSCROLL, u"one two three");
    auto xAt = [&](int chars) { return 1 + font.textWidth(QString("one two three").left(chars)); };
    const int y = 5;
    uitest::click(e, xAt(2), y);
    EXPECT_EQ(GetFocus(), e);
    EXPECT_EQ(sel(e), std::make_pair(2, 2));
    uitest::mouseDown(e, xAt(4), y);
    uitest::mouseMove(e, xAt(7), y);
    EXPECT_EQ(sel(e), std::make_pair(4, 7));
    uitest::mouseMove(e, 0, y); // dragging on past the start
    uitest::mouseUp(e, 0, y);
    EXPECT_EQ(sel(e), std::make_pair(0, 4));
    EXPECT_EQ(GetCapture(), nullptr);
    uitest::mouseMove(e, xAt(10), y);
    EXPECT_EQ(sel(e), std::make_pair(0, 4));
    uitest::withKey(VK_SHIFT, [&] { uitest::click(e, xAt(9), y); }); // from the anchor
    EXPECT_EQ(sel(e), std::make_pair(4, 9));
    uitest::doubleClick(e, xAt(9), y);
    EXPECT_EQ(sel(e), std::make_pair(8, 13));
    EXPECT_TRUE(spy.reportsOf({EN_CHANGE}).empty());
}

TEST_F(EditTest, MultiLineBreaksWrapsAndReportsLines)
{
    ParentSpy spy;
    const Font font;
    HWND e = make(spy, ES_MULTILINE | ES_AUTOVSCROLL, u"ab\r\ncde\r\n", 200, 100);
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT), 3);
    struct Case
    {
        int line;
        LRESULT index;
    };
    for (const Case c : {Case{0, 0}, Case{1, 4}, Case{2, 9}, Case{3, -1}})
        EXPECT_EQ(SendMessage(e, EM_LINEINDEX, c.line), c.index) << c.line;
    EXPECT_EQ(SendMessage(e, EM_LINELENGTH, 5), 3);
    EXPECT_EQ(SendMessage(e, EM_LINELENGTH, 9), 0);
    char16_t buf[8] = {};
    buf[0] = 8;
    EXPECT_EQ(SendMessage(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf)), 3);
    EXPECT_EQ(QString::fromUtf16(buf, 3), "cde");
    buf[0] = 2;
    EXPECT_EQ(SendMessage(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf)), 2);
    SendMessage(e, EM_SETSEL, 5, 5);
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, WPARAM(-1)), 4);
    EXPECT_EQ(SendMessage(e, EM_LINELENGTH, WPARAM(-1)), 3);

    // Up and Down keep the column; Backspace joins lines; Enter makes one.
    SetFocus(e);
    uitest::pressKey(VK_UP);
    EXPECT_EQ(sel(e), std::make_pair(1, 1));
    uitest::pressKey(VK_DOWN);
    uitest::pressKey(VK_DOWN);
    EXPECT_EQ(sel(e), std::make_pair(9, 9));
    uitest::pressKey(VK_BACK);
    EXPECT_EQ(windowText(e), "ab\r\ncde");
    uitest::pressKey(VK_HOME);
    uitest::pressKey(VK_RETURN);
    EXPECT_EQ(windowText(e), "ab\r\n\r\ncde");
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT), 3);

    // Wrapping: at the last space that fits; Japanese text anywhere; no line wider than the field.
    const int width = font.textWidth("aaaa bbbb") + 4 + 2 + 2;
    HWND w = make(spy, ES_MULTILINE, u"aaaa bbbb cccc", width, 100);
    EXPECT_EQ(SendMessage(w, EM_GETLINECOUNT), 2);
    EXPECT_EQ(SendMessage(w, EM_LINEINDEX, 1), 10);
    const QString jp = QStringLiteral("あいうえおかきくけこさしすせそ");
    HWND j = make(spy, ES_MULTILINE, reinterpret_cast<const char16_t*>(jp.utf16()),
                  font.textWidth(jp) / 3 + 8, 100);
    const int lines = int(SendMessage(j, EM_GETLINECOUNT));
    EXPECT_GE(lines, 3);
    for (int i = 0; i < lines; ++i) {
        const int start = int(SendMessage(j, EM_LINEINDEX, i));
        const int length = int(SendMessage(j, EM_LINELENGTH, start));
        EXPECT_GT(length, 0);
        EXPECT_LE(font.textWidth(jp.mid(start, length)), font.textWidth(jp) / 3 + 8 - 6);
    }
    // Sideways scrolling does not wrap.
    HWND nowrap = make(spy, ES_MULTILINE | ES_AUTOHSCROLL, u"aaaa bbbb cccc", width, 100);
    EXPECT_EQ(SendMessage(nowrap, EM_GETLINECOUNT), 1);
}

TEST_F(EditTest, MultiLineScrollsToTheCaretAndWithItsBar)
{
    ParentSpy spy;
    QString text;
    for (int i = 0; i < 20; ++i)
        text += QString("line %1\r\n").arg(i);
    const int h = Font().metrics().tmHeight;
    HWND e = make(spy, ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL,
                  reinterpret_cast<const char16_t*>(text.utf16()), 200, 5 * h + 6);
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(e, SB_VERT, &si));
    EXPECT_EQ(si.nPos, 0);
    EXPECT_EQ(si.nMax, 20);
    EXPECT_EQ(si.nPage, 5u);
    SetFocus(e);
    ctrl(VK_END);
    GetScrollInfo(e, SB_VERT, &si);
    EXPECT_EQ(si.nPos, 16);
    EXPECT_EQ(caretState().rect.top(), 1 + 4 * h);
    SendMessage(e, WM_VSCROLL, SB_TOP);
    GetScrollInfo(e, SB_VERT, &si);
    EXPECT_EQ(si.nPos, 0);
    SendMessage(e, WM_VSCROLL, SB_LINEDOWN);
    GetScrollInfo(e, SB_VERT, &si);
    EXPECT_EQ(si.nPos, 1);
    uitest::pressKey(VK_UP); // the caret brings its line back into view
    GetScrollInfo(e, SB_VERT, &si);
    EXPECT_EQ(si.nPos, 15);

    // The bar's range follows the lines the narrower field wraps into.
    const QString words = QString("word ").repeated(30);
    HWND wrapped = make(spy, ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL,
                        reinterpret_cast<const char16_t*>(words.utf16()), 120, 3 * h + 6);
    GetScrollInfo(wrapped, SB_VERT, &si);
    EXPECT_GT(SendMessage(wrapped, EM_GETLINECOUNT), 3);
    EXPECT_EQ(si.nMax, SendMessage(wrapped, EM_GETLINECOUNT) - 1);

    // Without automatic scrolling the lines must fit.
    HWND fixed = make(spy, ES_MULTILINE, u"", 200, 2 * h + 6);
    SetFocus(fixed);
    spy.clear();
    for (int i = 0; i < 3; ++i)
        uitest::typeText("x\r");
    EXPECT_EQ(windowText(fixed), "x\r\nxx");
    EXPECT_EQ(spy.reportsOf({EN_MAXTEXT}).size(), 2u);
}

TEST_F(EditTest, DialogSelectsTheTextOnTabAndEnterFollowsWantReturn)
{
    static const DialogItem items[] = {
        {WC_EDIT, u"first", 100, 5, 5, 100, 12, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
        {WC_EDIT, u"notes", 101, 5, 20, 100, 30, WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN,
         WS_EX_CLIENTEDGE},
        {WC_BUTTON, u"OK", IDOK, 5, 60, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    };
    static const DialogTemplate tmpl{
        1, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 150, 80, u"Edit", nullptr, 0, items};
    static std::vector<int> commands;
    commands.clear();
    auto proc = [](HWND, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
        if (msg == WM_COMMAND && HIWORD(wParam) != EN_UPDATE && HIWORD(wParam) != EN_CHANGE)
            commands.push_back(LOWORD(wParam) | (HIWORD(wParam) << 16));
        return msg == WM_INITDIALOG;
    };
    HWND dlg = CreateDialogIndirectParam(nullptr, &tmpl, nullptr, proc, 0);
    ASSERT_TRUE(dlg);
    HWND first = GetDlgItem(dlg, 100), notes = GetDlgItem(dlg, 101);
    EXPECT_EQ(GetFocus(), first);
    EXPECT_EQ(SendMessage(first, WM_GETFONT), SendMessage(dlg, WM_GETFONT));
    uitest::pressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), notes);
    EXPECT_EQ(sel(notes), std::make_pair(0, 5));
    uitest::pressKey(VK_END);
    uitest::pressKey(VK_RETURN);
    EXPECT_EQ(windowText(notes), "notes\r\n");
    uitest::withKey(VK_SHIFT, [] { uitest::pressKey(VK_TAB); });
    EXPECT_EQ(GetFocus(), first);
    EXPECT_EQ(sel(first), std::make_pair(0, 5));
    uitest::pressKey(VK_RETURN); // the single-line field leaves Enter to the dialog
    EXPECT_EQ(windowText(first), "first");
    EXPECT_NE(std::find(commands.begin(), commands.end(), IDOK), commands.end());
    DestroyWindow(dlg);
}

TEST_F(EditTest, InputMethodStateFollowsTheFocusWindowAndCommitsType)
{
    ParentSpy spy;
    HWND name = make(spy, ES_AUTOHSCROLL, u"");
    HWND number = make(spy, ES_AUTOHSCROLL | ES_NUMBER, u"", 200, 24, 8);
    QWidget* root = windowWidget(spy);
    HIMC context = ImmGetContext(name);
    ASSERT_TRUE(context);
    EXPECT_EQ(ImmGetContext(number), context); // windows share the default context
    EXPECT_EQ(ImmAssociateContext(number, nullptr), context);
    EXPECT_EQ(ImmGetContext(number), nullptr);
    EXPECT_FALSE(ImmSetOpenStatus(nullptr, TRUE));

    SetFocus(name);
    ImmSetOpenStatus(context, TRUE);
    ImmSetConversionStatus(context, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE, IME_SMODE_AUTOMATIC);
    DWORD conversion = 0, sentence = 0;
    EXPECT_TRUE(ImmGetConversionStatus(context, &conversion, &sentence));
    EXPECT_EQ(conversion, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE);
    EXPECT_EQ(sentence, IME_SMODE_AUTOMATIC);
    EXPECT_TRUE(ImmGetOpenStatus(context));
    EXPECT_TRUE(root->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(root->inputMethodHints(), Qt::ImhNone);
    ImmSetOpenStatus(context, FALSE);
    EXPECT_TRUE(root->inputMethodHints() & Qt::ImhLatinOnly);
    ImmSetOpenStatus(context, TRUE);
    SetFocus(number);
    EXPECT_FALSE(root->testAttribute(Qt::WA_InputMethodEnabled));
    SetFocus(name);
    EXPECT_TRUE(root->testAttribute(Qt::WA_InputMethodEnabled));

    // Committed text arrives as typed characters.
    spy.clear();
    QInputMethodEvent pre(QStringLiteral("にほんご"), {});
    QCoreApplication::sendEvent(root, &pre);
    EXPECT_EQ(windowText(name), "");
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("日本語"));
    QCoreApplication::sendEvent(root, &commit);
    EXPECT_EQ(windowText(name), "日本語");
    EXPECT_EQ(sel(name), std::make_pair(3, 3));
    EXPECT_EQ(spy.reports(), changes(3));

    // Number and password fields add hints of their own.
    ImmAssociateContext(number, context);
    SetFocus(number);
    EXPECT_TRUE(root->inputMethodHints() & Qt::ImhDigitsOnly);
    HWND password = make(spy, ES_AUTOHSCROLL | ES_PASSWORD, u"", 200, 24, 9);
    SetFocus(password);
    EXPECT_TRUE(root->inputMethodHints() & Qt::ImhSensitiveData);
    EXPECT_TRUE(root->inputMethodHints() & Qt::ImhHiddenText);
    EXPECT_FALSE(root->inputMethodHints() & Qt::ImhDigitsOnly);
    SendMessage(password, EM_SETPASSWORDCHAR, 0);
    EXPECT_FALSE(root->inputMethodHints() & Qt::ImhSensitiveData);
    ImmSetOpenStatus(context, FALSE);
}
