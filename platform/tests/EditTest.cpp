/*
 * Drives edit fields through window messages, simulated keys and the mouse, and checks the text,
 * selection, parent notifications, beeps, caret, clipboard and pixels that result. A test usually
 * creates a ParentSpy, makes fields on it, acts on them and compares what the spy recorded with
 * the expected list. Key helpers take no window and act on the focused field, so focus is set
 * before they are used. Table tests clear the record after that setup, since taking focus sends a
 * notification of its own. The clipboard is state shared by steps within a test, and some checks
 * rely on a refused action leaving the earlier text there.
 */
#include "EditTestFixture.h"

#include "platform/system/Clipboard.h"
#include "platform/windows/Hooks.h"
#include "platform/graphics/SysColors.h"

#include <cstring>
#include <functional>
#include <optional>

// A namespace of its own: the test files of an area compile together as one unit.
namespace editcases {

using namespace edittest;

namespace {

// Returns the marker "<busy>" when the clipboard can't be opened, so that failure reads
// differently from an empty result, which means no Unicode text was there. The handle still
// belongs to the clipboard, so it is unlocked but not freed.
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

// Returns void because ASSERT_TRUE needs that. A failed open leaves only this helper, not the test
// that called it.
void setClipboardText(const QString& text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Two bytes for each UTF-16 unit, plus the terminator that readers of CF_UNICODETEXT rely on:
    // "23" takes 6 bytes. The clipboard requires memory allocated as moveable.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, std::size_t(text.size() + 1) * 2);
    std::memcpy(GlobalLock(h), text.utf16(), std::size_t(text.size() + 1) * 2);
    GlobalUnlock(h);
    // Hands the block over to the clipboard, which is why it isn't freed here. It has to be
    // unlocked by now.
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
        // Gets the field under test; cases that work only through the keyboard ignore it, because
        // keys go to the focus.
        std::function<void(HWND)> act;
        QString text;
        // Start and end in UTF-16 units. A negative start marks the case whose outcome depends on
        // font widths and is checked by bounds instead.
        std::pair<int, int> selection;
        // The complete list in order, so an extra, absent or misplaced notification fails the
        // case.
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
        {"selection (0, 0) is the caret at the start, so typing inserts",
         ES_AUTOHSCROLL,
         u"hello",
         [](HWND e) {
             // Gives (0, 0) a selection to drop. If (0, 0) were taken as select all, typing would
             // replace the word and leave "ab" instead of "abhello".
             SendMessage(e, EM_SETSEL, 2, 5);
             SendMessage(e, EM_SETSEL, 0, 0);
             EXPECT_EQ(sel(e), std::make_pair(0, 0));
             typeText("ab");
         },
         "abhello",
         {2, 2},
         changes(2)},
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
             // A start of -1 only removes the selection: 1 to 3 collapses to its end, so the caret
             // is expected at 3.
             SendMessage(e, EM_SETSEL, WPARAM(-1), 0);
         },
         "hello",
         {3, 3},
         {}},
        {"replace selection",
         ES_AUTOHSCROLL,
         u"hello",
         [](HWND e) {
             // Units 1 to 4 are "ell", so "EY" between "h" and "o" gives "hEYo" with the caret at
             // 1 + 2 = 3. Removal and insertion count as one change.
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
             // A new field has its caret at 0, where backspace has nothing to remove, so the caret
             // goes to the end first.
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
             // The emoji fills units 1 and 2, so the end is 3 and a single backspace has to land
             // on 1. Stopping at 2 would leave half a character.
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
             // Goes from 4 back to 2, selecting "cd"; the typed "X" then replaces both in one
             // change and leaves the caret at 3.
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
             // The words start at 0, 4 and 8. From the end at 13 the two steps left reach 8 and 4,
             // and the step right goes to the start of the next word, 8, not to the end of "two".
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
             // Each of the three refused keys beeps once, and none of them notifies the parent.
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
        // What a Japanese input method types by default; ten must not become one.
        {"full-width digits, zero too",
         ES_AUTOHSCROLL | ES_NUMBER,
         u"",
         [](HWND) { typeText(QStringLiteral("１０９")); },
         "109",
         {3, 3},
         changes(3)},
        {"limit cuts typing",
         ES_AUTOHSCROLL,
         u"",
         [](HWND e) {
             // The first three letters each report a change; the fourth is refused and reports
             // only EN_MAXTEXT, so that comes last.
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
             // Here EN_MAXTEXT is reported ahead of the change, because one operation is both cut
             // and applied: "12345" goes in as "123".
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
             // The field is full at 3, but the two selected units are about to go: 3 - 2 + 1 = 2
             // fits, so no EN_MAXTEXT is expected.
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
             // The limit doesn't apply to text the program sets as a whole: nine units stand under
             // a limit of two, with no EN_MAXTEXT.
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
        // The case without ES_AUTOHSCROLL gets a narrow field, so that 40 wide letters are sure to
        // overfill it.
        HWND e = make(spy, c.style, c.initial, c.style & ES_AUTOHSCROLL ? 200 : 60);
        SetFocus(e);
        // Must follow SetFocus, whose EN_SETFOCUS would otherwise head each report list.
        spy.clear();
        clearBeeps();
        c.act(e);
        if (c.selection.first < 0) {
            // The field fills up and then refuses with EN_MAXTEXT.
            const QString t = windowText(e);
            EXPECT_GT(t.size(), 0) << c.name;
            EXPECT_LT(t.size(), 40) << c.name;
            // Of the 60 pixels, 4 go to the 2-pixel edges on both sides and 2 to the one-pixel
            // margins beside the text.
            EXPECT_LE(Font().textWidth(t), 60 - 4 - 2) << c.name;
            EXPECT_EQ(spy.reports().back(), command(kId, EN_MAXTEXT)) << c.name;
            // One EN_CHANGE for each letter that went in; the refused ones add none.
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

// Text replaced in one go is cut to the field's width, where typing is refused letter by letter.
// The two width checks enclose the result from both sides, so the test needs no fixed letter count
// for the font.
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
    // The text a field is created with doesn't count as a modification.
    EXPECT_FALSE(SendMessage(e, EM_GETMODIFY));
    SetFocus(e);
    uitest::typeText("d");
    EXPECT_TRUE(SendMessage(e, EM_GETMODIFY));
    // Setting the text clears the flag again, although it too changes the content.
    setText(e, u"new");
    EXPECT_FALSE(SendMessage(e, EM_GETMODIFY));
    SendMessage(e, EM_SETMODIFY, TRUE);
    EXPECT_TRUE(SendMessage(e, EM_GETMODIFY));
    EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT), 30000);
    // Zero doesn't mean no text at all: it lifts the limit from the default of 30000 to the
    // largest value.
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
    // Later positions are measured from here, so this part doesn't depend on where the text
    // begins.
    const int x0 = caretState().rect.left();
    uitest::pressKey(VK_END);
    EXPECT_EQ(caretState().rect.left(), x0 + Font().textWidth("ab"));
    EXPECT_EQ(caretState().rect.height(), Font().metrics().tmHeight);
    SetFocus(other);
    EXPECT_EQ(caretState().owner, other);
    // The old field reports losing the focus before the new one, with id 8, reports gaining it.
    // Creating the fields with text and moving the caret add nothing to the list.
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
    // DLGC_WANTMESSAGE, which keeps Enter from the dialog's default button, is expected only if
    // the field is multi-line, has ES_WANTRETURN and is asked about an Enter key. With any of the
    // three absent, the plain answer stands.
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
        // All rounds share one parent, so each field goes before the next is made.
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
    // Undo has a single level that swaps between two states: the first call removed only the "X",
    // and this one puts it back.
    ctrl('Z');
    EXPECT_EQ(windowText(e), "aXb");
    // Two undos cancel out: "aXb" becomes "ab" and then "aXb" again.
    SendMessage(e, WM_UNDO);
    SendMessage(e, WM_UNDO);
    EXPECT_EQ(windowText(e), "aXb");

    // A typing run is one step.
    SendMessage(e, EM_SETSEL, 0, -1);
    // Typing over the selection joins the run, so one undo removes all three letters and also
    // brings back the replaced text.
    uitest::typeText("run");
    SendMessage(e, EM_UNDO);
    EXPECT_EQ(windowText(e), "aXb");

    SendMessage(e, EM_EMPTYUNDOBUFFER);
    EXPECT_FALSE(SendMessage(e, EM_CANUNDO));
    EXPECT_FALSE(SendMessage(e, EM_UNDO));
    // Without the undo flag the replacement leaves nothing to take back; with it, the next one
    // does.
    replaceSel(e, u"!", false);
    EXPECT_FALSE(SendMessage(e, EM_CANUNDO));
    replaceSel(e, u"?", true);
    EXPECT_TRUE(SendMessage(e, EM_CANUNDO));
    // Setting the whole text discards the undo step that the line above has just confirmed.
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
    // A paste leaves the caret behind the pasted text, so the second one appends.
    ctrl('V');
    ctrl('V');
    EXPECT_EQ(windowText(to), "hellohello");

    SetFocus(from);
    SendMessage(from, EM_SETSEL, 5, 11);
    ctrl('X');
    EXPECT_EQ(windowText(from), "hello");
    EXPECT_EQ(clipboardText(), " world");
    // The cut left the caret at 5, so pasting " world" there restores the original text.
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
    // A paste with any non-digit is refused whole with one beep, unlike typing, where "1a2" keeps
    // its digits.
    SendMessage(number, WM_PASTE);
    EXPECT_EQ(windowText(number), "1");
    EXPECT_EQ(beeps().size(), 1u);
    setClipboardText("23");
    // Puts the caret behind the "1", so that "23" gives "123" and not "231".
    SendMessage(number, EM_SETSEL, 1, 1);
    SendMessage(number, WM_PASTE);
    EXPECT_EQ(windowText(number), "123");

    HWND readOnly = make(spy, ES_AUTOHSCROLL | ES_READONLY, u"fixed");
    SendMessage(readOnly, WM_PASTE);
    SendMessage(readOnly, EM_SETSEL, 0, -1);
    // A cut that merely spared the text but still copied it would show in the clipboard check
    // below, which expects the "23" from before.
    SendMessage(readOnly, WM_CUT);
    EXPECT_EQ(windowText(readOnly), "fixed");
    EXPECT_EQ(clipboardText(), "23");

    HWND password = make(spy, ES_AUTOHSCROLL | ES_PASSWORD, u"secret");
    SendMessage(password, EM_SETSEL, 0, -1);
    SendMessage(password, WM_COPY);
    SendMessage(password, WM_CUT);
    EXPECT_EQ(clipboardText(), "23");
    EXPECT_EQ(windowText(password), "secret");

    setClipboardText(QStringLiteral("０９"));
    // The caret is still at 3 after the previous paste, so the two full-width digits arrive at the
    // end as plain ones.
    SendMessage(number, WM_PASTE);
    EXPECT_EQ(windowText(number), "12309") << "full-width digits, zero too";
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
    // Compares with a field that really holds six stars, so the picture must match in both glyphs
    // and spacing while the text stays "secret".
    EXPECT_EQ(shot(password), shot(stars));
    EXPECT_NE(shot(password), shot(plain));

    SendMessage(password, EM_SETPASSWORDCHAR, '#');
    setText(stars, u"######");
    EXPECT_EQ(shot(password), shot(stars));
    // Zero removes the character and the ES_PASSWORD style with it, so the field draws its real
    // text.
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
    // COLORREF keeps red in the lowest byte and QRgb in the third, so red turns from 0x0000FF into
    // 0xFF0000. Alpha stays zero, which is why the pixels read below are masked to 24 bits.
    auto rgb = [](COLORREF c) { return QRgb((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)); };
    // Client (0, 0) lies inside the 2-pixel sunken edge.
    auto pixel = [&](HWND e, int x, int y) { return shot(e).pixel(x + 2, y + 2) & 0xFFFFFF; };
    // Whether a pixel of the text line in the columns [from, to) has the colour as ink (or,
    // without one, differs from the background at the field's left edge).
    auto anyIn = [&](HWND e, int from, int to, std::optional<QRgb> colour = std::nullopt) {
        const QImage img = shot(e);
        // This is client (0, 1), left of the text that starts at x 1, so it shows bare background.
        const QRgb background = img.pixel(2, 3) & 0xFFFFFF;
        for (int x = from; x < to; ++x)
            for (int y = 1; y <= h; ++y) {
                const QRgb p = img.pixel(x + 2, y + 2) & 0xFFFFFF;
                if (colour ? uitest::isInk(p, *colour, background) : p != background)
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
    // Without the focus the selection exists but isn't drawn.
    EXPECT_FALSE(anyIn(e, 0, 190, highlight));
    SetFocus(e);
    EXPECT_TRUE(anyIn(e, 1, 1 + half, highlight));
    EXPECT_FALSE(anyIn(e, 1 + half, 190, highlight));

    HWND right = make(spy, ES_AUTOHSCROLL | ES_RIGHT, u"MMMM");
    // The client area is 200 - 4 = 196 wide and keeps one pixel free on the right, so the text
    // ends at 195 and starts at 195 - w.
    EXPECT_FALSE(anyIn(right, 0, 195 - w - 1));
    EXPECT_TRUE(anyIn(right, 195 - w, 195));
    HWND centre = make(spy, ES_AUTOHSCROLL | ES_CENTER, u"MMMM");
    // Between the margins 194 pixels remain, and half of what the text leaves goes to its left:
    // for a width of 44 that is 1 + 75 = 76.
    const int left = 1 + (194 - w) / 2;
    EXPECT_FALSE(anyIn(centre, 0, left - 1));
    EXPECT_TRUE(anyIn(centre, left, left + w));
    EXPECT_FALSE(anyIn(centre, left + w + 1, 196));

    // Read-only and disabled fields take the dialog's colour; the parent can choose another.
    const QRgb face = rgb(GetSysColor(COLOR_3DFACE));
    // If the two colours were equal, the checks below couldn't tell a read-only or disabled field
    // from a normal one.
    ASSERT_NE(face, rgb(GetSysColor(COLOR_WINDOW)));
    HWND ro = make(spy, ES_AUTOHSCROLL | ES_READONLY, u"");
    EXPECT_EQ(pixel(ro, 50, h / 2), face);
    HWND off = make(spy, ES_AUTOHSCROLL, u"MMMM");
    EnableWindow(off, FALSE);
    EXPECT_EQ(pixel(off, 150, h / 2), face);
    EXPECT_TRUE(anyIn(off, 1, 1 + w, rgb(GetSysColor(COLOR_GRAYTEXT))));
    // The handler returns this object's address as the brush, so it has to outlive every paint
    // that uses it.
    static const Brush red(RGB(255, 0, 0));
    spy.other = [](UINT msg, WPARAM, LPARAM, LRESULT& r) {
        if (msg != WM_CTLCOLOREDIT)
            return false;
        r = reinterpret_cast<LRESULT>(&red);
        return true;
    };
    InvalidateRect(off, nullptr, TRUE);
    InvalidateRect(e, nullptr, TRUE);
    // A disabled field isn't coloured through WM_CTLCOLOREDIT, so only the enabled one turns red.
    EXPECT_EQ(pixel(off, 150, h / 2), face);
    EXPECT_EQ(pixel(e, 150, h / 2), 0xFF0000u);
}

TEST_F(EditTest, MouseSetsCaretDragsSelectionAndDoubleClickTakesAWord)
{
    ParentSpy spy;
    const Font font;
    HWND e = make(spy, ES_AUTOHSCROLL, u"one two three");
    // Client x of the boundary before the given character, counting the one-pixel margin.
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
    // The press at 4 stays the anchor; dragging to the other side of it turns 4 to 7 into 0 to 4.
    EXPECT_EQ(sel(e), std::make_pair(0, 4));
    EXPECT_EQ(GetCapture(), nullptr);
    // After the release, moves must no longer extend the selection.
    uitest::mouseMove(e, xAt(10), y);
    EXPECT_EQ(sel(e), std::make_pair(0, 4));
    uitest::withKey(VK_SHIFT, [&] { uitest::click(e, xAt(9), y); }); // from the anchor
    EXPECT_EQ(sel(e), std::make_pair(4, 9));
    // Position 9 lies inside "three", which runs from 8 to 13.
    uitest::doubleClick(e, xAt(9), y);
    EXPECT_EQ(sel(e), std::make_pair(8, 13));
    EXPECT_TRUE(spy.reportsOf({EN_CHANGE}).empty());
}

// A character beyond the basic plane is two UTF-16 units; the field never keeps one of them alone.
TEST_F(EditTest, TypedSurrogatePairsGoInWholeOrNotAtAll)
{
    const QString kichi = QString::fromUtf16(u"\U00020BB7"); // 𠮷, as in family names
    // Sends each UTF-16 unit as its own WM_CHAR, so the field sees the halves of a pair one after
    // the other.
    auto typeUnits = [](HWND e, const QString& units) {
        for (QChar u : units)
            SendMessage(e, WM_CHAR, u.unicode(), 1);
    };
    struct Case
    {
        const char* name;
        DWORD style;
        int limit;
        std::function<void(HWND)> act;
        QString text;
        std::vector<Report> reports;
        std::size_t beeps = 0;
    };
    using namespace uitest;
    // The limit counts units. "ab" under a limit of 3 has room for one unit but the pair needs
    // two, so nothing goes in and EN_MAXTEXT comes once. A lone half vanishes silently, and a
    // refused pair beeps once, not once for each half.
    const Case cases[] = {
        {"room for the pair", ES_AUTOHSCROLL, 4, [&](HWND e) { typeUnits(e, kichi); }, "ab" + kichi,
         changes(1)},
        {"room for half of it",
         ES_AUTOHSCROLL,
         3,
         [&](HWND e) { typeUnits(e, kichi); },
         "ab",
         {command(kId, EN_MAXTEXT)}},
        {"committed by the input method", ES_AUTOHSCROLL, 30, [&](HWND) { typeText(kichi + "x"); },
         "ab" + kichi + "x", changes(2)},
        {"a low half alone", ES_AUTOHSCROLL, 30, [&](HWND e) { typeUnits(e, kichi.mid(1)); }, "ab", {}},
        {"a high half alone", ES_AUTOHSCROLL, 30, [&](HWND e) { typeUnits(e, kichi.left(1) + "x"); }, "abx",
         changes(1)},
        {"not a digit", ES_AUTOHSCROLL | ES_NUMBER, 30, [&](HWND e) { typeUnits(e, kichi); }, "ab", {}, 1},
    };
    for (const Case& c : cases) {
        ParentSpy spy;
        HWND e = make(spy, c.style, u"ab");
        SendMessage(e, EM_LIMITTEXT, WPARAM(c.limit));
        SetFocus(e);
        uitest::pressKey(VK_END);
        spy.clear();
        clearBeeps();
        c.act(e);
        EXPECT_EQ(windowText(e), c.text) << c.name;
        EXPECT_EQ(sel(e), std::make_pair(int(c.text.size()), int(c.text.size()))) << c.name;
        EXPECT_EQ(spy.reports(), c.reports) << c.name;
        EXPECT_EQ(beeps().size(), c.beeps) << c.name;
    }
}

// The parent may answer the notice of a full field by changing the field; the change the field
// was making must not then land at places that no longer exist.
TEST_F(EditTest, ParentChangingTheFieldOnMaxTextKeepsItWhole)
{
    struct Case
    {
        const char* name;
        std::function<void(HWND)> onMaxText;
        QString text;
        std::pair<int, int> selection;
    };
    // "abc" with a limit of 5 takes only "12" of the five digits. The expected results show the
    // cut text already in place when the parent is told: selecting all covers five units, and undo
    // returns to "abc".
    const Case cases[] = {
        {"text set anew", [](HWND e) { setText(e, u"x"); }, "x", {0, 0}},
        {"all selected", [](HWND e) { SendMessage(e, EM_SETSEL, 0, -1); }, "abc12", {0, 5}},
        {"undone", [](HWND e) { SendMessage(e, EM_UNDO); }, "abc", {3, 3}},
        {"nothing", [](HWND) {}, "abc12", {5, 5}},
    };
    for (const Case& c : cases) {
        ParentSpy spy;
        HWND e = make(spy, ES_AUTOHSCROLL, u"abc");
        SendMessage(e, EM_LIMITTEXT, 5);
        SendMessage(e, EM_SETSEL, 3, 3);
        spy.other = [&](UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
            if (msg == WM_COMMAND && HIWORD(wParam) == EN_MAXTEXT)
                c.onMaxText(e);
            return false;
        };
        replaceSel(e, u"12345");
        EXPECT_EQ(windowText(e), c.text) << c.name;
        EXPECT_EQ(sel(e), c.selection) << c.name;
        SetFocus(e);
        uitest::pressKey(VK_BACK); // works on what is there
        // Works out what backspace should remove: a selection goes as it is, a bare caret takes
        // the unit before it. With the caret at 5, "abc12" becomes "abc1"; at 0 the start would be
        // -1, so it is held at 0 and nothing goes.
        const int at = c.selection.first == c.selection.second ? c.selection.first - 1 : c.selection.first;
        EXPECT_EQ(windowText(e), c.text.left(std::max(0, at)) + c.text.mid(c.selection.second)) << c.name;
    }
    ParentSpy spy;
    HWND e = make(spy, ES_AUTOHSCROLL, u"abc");
    SendMessage(e, EM_LIMITTEXT, 3);
    spy.other = [&](UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
        // The harshest answer: the parent destroys the field inside the notification, and the
        // replacement under way must still return without touching it.
        if (msg == WM_COMMAND && HIWORD(wParam) == EN_MAXTEXT)
            DestroyWindow(e);
        return false;
    };
    // Frees one unit of the full field, so "12" is cut to "1" and EN_MAXTEXT is sent.
    SendMessage(e, EM_SETSEL, 0, 1);
    replaceSel(e, u"12");
    EXPECT_FALSE(IsWindow(e));
}

TEST_F(EditTest, ClicksPlaceTheCaretBesideSurrogatePairsNeverInside)
{
    ParentSpy spy;
    const Font font;
    const QString kichi = QString::fromUtf16(u"\U00020BB7");
    const int w = font.textWidth(kichi);
    // Keeps w / 4 at one pixel or more, so the clicks below fall clearly to one side of a
    // boundary.
    ASSERT_GT(w, 3);
    HWND e = make(spy, ES_AUTOHSCROLL, u"\U00020BB7\U00020BB7\U00020BB7");
    struct Case
    {
        int x;
        int pos;
    };
    // The field's text starts at client x 1.
    const Case cases[] = {{1, 0},
                          {1 + w / 4, 0},
                          {1 + w - w / 4, 2},
                          {1 + w + w / 4, 2},
                          {1 + 2 * w + w / 4, 4},
                          {1 + 2 * w + w - w / 4, 6},
                          {1 + 5 * w, 6}};
    for (const Case c : cases) {
        uitest::click(e, c.x, 5);
        EXPECT_EQ(sel(e), std::make_pair(c.pos, c.pos)) << c.x;
        // Two units make one character, so position 4 puts the caret behind two of them.
        EXPECT_EQ(caretState().rect.left(), 1 + font.textWidth(QString(kichi).repeated(c.pos / 2))) << c.x;
    }
}

} // namespace editcases
