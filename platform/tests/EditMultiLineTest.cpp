/*
 * Drives edit fields with window messages, simulated keys and Qt input method events, then checks
 * text, selection, line layout, scroll position and input method state. Keys go to the window with
 * the focus, so a field has to get it before a key is pressed. Character positions count UTF-16
 * units, including both characters of a line break. Field sizes are mostly computed from the
 * font's measurements plus the 6 pixels that the client edges and the format rectangle take, so
 * the expected wrapping holds for different fonts. Notifications are collected by ParentSpy, or by
 * the dialog procedure in the dialog test.
 */
#include "EditTestFixture.h"

#include "platform/dialogs/Dialog.h"
#include "platform/windows/Ime.h"
#include "platform/windows/ScrollBar.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QWidget>

#include <algorithm>

// A namespace of its own: the test files of an area compile together as one unit.
namespace editmultilinetest {

using namespace edittest;

TEST_F(EditTest, MultiLineBreaksWrapsAndReportsLines)
{
    ParentSpy spy;
    const Font font;
    // The text occupies positions 0 to 8, with the breaks at 2-3 and 7-8. The lines start at 0, 4
    // and 9, because the final break opens an empty third line.
    HWND e = make(spy, ES_MULTILINE | ES_AUTOVSCROLL, u"ab\r\ncde\r\n", 200, 100);
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT), 3);
    struct Case
    {
        int line;
        LRESULT index;
    };
    for (const Case c : {Case{0, 0}, Case{1, 4}, Case{2, 9}, Case{3, -1}})
        EXPECT_EQ(SendMessage(e, EM_LINEINDEX, c.line), c.index) << c.line;
    // EM_LINELENGTH takes a character position, not a line number: 5 lies in "cde", and 9 is the
    // empty last line.
    EXPECT_EQ(SendMessage(e, EM_LINELENGTH, 5), 3);
    EXPECT_EQ(SendMessage(e, EM_LINELENGTH, 9), 0);
    char16_t buf[8] = {};
    // The first element tells EM_GETLINE how many characters fit. The copied text overwrites it,
    // so it is set again before each call.
    buf[0] = 8;
    EXPECT_EQ(SendMessage(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf)), 3);
    EXPECT_EQ(QString::fromUtf16(buf, 3), "cde");
    // With room for two characters, "cde" is cut and the return value is the number copied.
    buf[0] = 2;
    EXPECT_EQ(SendMessage(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf)), 2);
    buf[0] = 8;
    EXPECT_EQ(SendMessage(e, EM_GETLINE, 2, reinterpret_cast<LPARAM>(buf)), 0); // the empty last line
    buf[0] = 8;
    EXPECT_EQ(SendMessage(e, EM_GETLINE, 3, reinterpret_cast<LPARAM>(buf)), 0); // no such line
    SendMessage(e, EM_SETSEL, 1, 5);
    EXPECT_EQ(SendMessage(e, EM_GETSEL), MAKELRESULT(1, 5)); // start low, end high
    SendMessage(e, EM_SETSEL, 5, 5);
    // A position of -1 asks about the caret's line. The caret is at 5, so the line starts at 4 and
    // has length 3.
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, WPARAM(-1)), 4);
    EXPECT_EQ(SendMessage(e, EM_LINELENGTH, WPARAM(-1)), 3);

    // Up and Down keep the column; Backspace joins lines; Enter makes one.
    SetFocus(e);
    // The caret goes from 5, column 1 of "cde", to column 1 of "ab".
    uitest::pressKey(VK_UP);
    EXPECT_EQ(sel(e), std::make_pair(1, 1));
    // The first Down returns to 5. The second reaches the empty last line, where position 9 is the
    // only place to stand.
    uitest::pressKey(VK_DOWN);
    uitest::pressKey(VK_DOWN);
    EXPECT_EQ(sel(e), std::make_pair(9, 9));
    // Backspace at the start of a line removes both characters of the break, never half of it.
    uitest::pressKey(VK_BACK);
    EXPECT_EQ(windowText(e), "ab\r\ncde");
    // Home puts the caret at 4, before "cde", so Enter leaves an empty line between the two words.
    uitest::pressKey(VK_HOME);
    uitest::pressKey(VK_RETURN);
    EXPECT_EQ(windowText(e), "ab\r\n\r\ncde");
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT), 3);

    // Wrapping: at the last space that fits; Japanese text anywhere; no line wider than the field.
    const int width = font.textWidth("aaaa bbbb") + 4 + 2 + 2;
    // The width leaves room for "aaaa bbbb" and 2 spare pixels. The space after it stays with the
    // first line, so the second one starts at 10, at "cccc".
    HWND w = make(spy, ES_MULTILINE, u"aaaa bbbb cccc", width, 100);
    EXPECT_EQ(SendMessage(w, EM_GETLINECOUNT), 2);
    EXPECT_EQ(SendMessage(w, EM_LINEINDEX, 1), 10);
    const QString jp = QStringLiteral("あいうえおかきくけこさしすせそ");
    HWND j = make(spy, ES_MULTILINE, reinterpret_cast<const char16_t*>(jp.utf16()),
                  font.textWidth(jp) / 3 + 8, 100);
    const int lines = int(SendMessage(j, EM_GETLINECOUNT));
    EXPECT_GE(lines, 3);
    // Each wrapped line must hold some text and fit the inner width, which is the window width
    // less 6 pixels.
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
    // Lines keep the face's own line spacing, never less than the character cell.
    const Font font;
    const int h = std::max(int(font.metrics().tmHeight + font.metrics().tmExternalLeading),
                           QFontMetrics(font.qfont()).lineSpacing());
    HWND e = make(spy, ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL,
                  reinterpret_cast<const char16_t*>(text.utf16()), 200, 5 * h + 6);
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(e, SB_VERT, &si));
    EXPECT_EQ(si.nPos, 0);
    // Twenty texts, each ending in a break, make 21 lines. The range is the last line's index, and
    // the page is the 5 lines the height was computed for.
    EXPECT_EQ(si.nMax, 20);
    EXPECT_EQ(si.nPage, 5u);
    SetFocus(e);
    ctrl(VK_END);
    GetScrollInfo(e, SB_VERT, &si);
    // The last line, 20, is the lowest of five visible ones, so the top line is 20 - 4 = 16. The
    // caret then sits four line heights down, plus the format rectangle's one pixel.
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
    // The first Enter makes the second line, which fills the field. The next two are refused with
    // EN_MAXTEXT each, so the last two letters end up side by side.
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
    // The dialog procedure must be a plain function pointer, so its lambda cannot capture and the
    // list is static. Clearing it keeps commands from an earlier run out of this one.
    static std::vector<int> commands;
    commands.clear();
    auto proc = [](HWND, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
        // The notification code is kept in the high half, so an entry equal to IDOK alone has code
        // 0. Edit updates are left out as noise.
        if (msg == WM_COMMAND && HIWORD(wParam) != EN_UPDATE && HIWORD(wParam) != EN_CHANGE)
            commands.push_back(LOWORD(wParam) | (HIWORD(wParam) << 16));
        // Returning true for WM_INITDIALOG lets the dialog set the focus itself, which goes to the
        // first tab stop.
        return msg == WM_INITDIALOG;
    };
    HWND dlg = CreateDialogIndirectParam(nullptr, &tmpl, nullptr, proc, 0);
    ASSERT_TRUE(dlg);
    HWND first = GetDlgItem(dlg, 100), notes = GetDlgItem(dlg, 101);
    EXPECT_EQ(GetFocus(), first);
    EXPECT_EQ(sel(first), std::make_pair(0, 5)); // typing replaces what the field held
    EXPECT_EQ(SendMessage(first, WM_GETFONT), SendMessage(dlg, WM_GETFONT));
    uitest::pressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), notes);
    EXPECT_EQ(sel(notes), std::make_pair(0, 5));
    // End drops the selection made by Tab; otherwise Enter would replace "notes" instead of adding
    // a break after it.
    uitest::pressKey(VK_END);
    uitest::pressKey(VK_RETURN);
    EXPECT_EQ(windowText(notes), "notes\r\n");
    uitest::withKey(VK_SHIFT, [] { uitest::pressKey(VK_TAB); });
    EXPECT_EQ(GetFocus(), first);
    EXPECT_EQ(sel(first), std::make_pair(0, 5));
    uitest::pressKey(VK_RETURN); // the single-line field leaves Enter to the dialog
    EXPECT_EQ(windowText(first), "first");
    // Enter in the single-line field reaches the dialog, which answers with the default button's
    // command.
    EXPECT_NE(std::find(commands.begin(), commands.end(), IDOK), commands.end());
    DestroyWindow(dlg);
}

TEST_F(EditTest, InputMethodStateFollowsTheFocusWindowAndCommitsType)
{
    ParentSpy spy;
    HWND name = make(spy, ES_AUTOHSCROLL, u"");
    HWND number = make(spy, ES_AUTOHSCROLL | ES_NUMBER, u"", 200, 24, 8);
    // The fields have no Qt widget of their own here: the attribute and hints are read from the
    // top-level widget and change with the focused field.
    QWidget* root = windowWidget(spy);
    HIMC context = ImmGetContext(name);
    ASSERT_TRUE(context);
    EXPECT_EQ(ImmGetContext(number), context); // windows share the default context
    // Associating returns the previous context. Passing null leaves the number field without one,
    // which is why focusing it switches the input method off further down.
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
    // Closing the input method keeps it enabled on the widget but asks for Latin input through the
    // hints.
    ImmSetOpenStatus(context, FALSE);
    EXPECT_TRUE(root->inputMethodHints() & Qt::ImhLatinOnly);
    ImmSetOpenStatus(context, TRUE);
    SetFocus(number);
    EXPECT_FALSE(root->testAttribute(Qt::WA_InputMethodEnabled));
    SetFocus(name);
    EXPECT_TRUE(root->testAttribute(Qt::WA_InputMethodEnabled));

    // Committed text arrives as typed characters.
    spy.clear();
    // An event with only a composition must leave the field's text alone; the commit string in the
    // next event is what changes it.
    QInputMethodEvent pre(QStringLiteral("にほんご"), {});
    QCoreApplication::sendEvent(root, &pre);
    EXPECT_EQ(windowText(name), "");
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("日本語"));
    QCoreApplication::sendEvent(root, &commit);
    EXPECT_EQ(windowText(name), "日本語");
    EXPECT_EQ(sel(name), std::make_pair(3, 3));
    // Three committed characters give the same notifications as three typed ones.
    EXPECT_EQ(spy.reports(), changes(3));

    // Number and password fields add hints of their own.
    ImmAssociateContext(number, context);
    // With its context back, the number field can have the input method enabled again, now with
    // the digits hint.
    SetFocus(number);
    EXPECT_TRUE(root->inputMethodHints() & Qt::ImhDigitsOnly);
    HWND password = make(spy, ES_AUTOHSCROLL | ES_PASSWORD, u"", 200, 24, 9);
    SetFocus(password);
    EXPECT_TRUE(root->inputMethodHints() & Qt::ImhSensitiveData);
    EXPECT_TRUE(root->inputMethodHints() & Qt::ImhHiddenText);
    // The hints are worked out anew for each focused field, so the number field's hint must not
    // linger.
    EXPECT_FALSE(root->inputMethodHints() & Qt::ImhDigitsOnly);
    // Without a password character the field shows plain text, and the hints follow at once, with
    // no change of focus.
    SendMessage(password, EM_SETPASSWORDCHAR, 0);
    EXPECT_FALSE(root->inputMethodHints() & Qt::ImhSensitiveData);
    ImmSetOpenStatus(context, FALSE);
}

// A Latin word before Japanese text keeps the text beside it: the line breaks between the
// ideographs that fill it, not at the space, and no line starts with closing punctuation or a
// small kana.
TEST_F(EditTest, WrappingBreaksJapaneseTextWhereALineEndsNotAtTheSpaceBeforeIt)
{
    ParentSpy spy;
    const Font font;
    const QString text = QStringLiteral("Dorvane は病棟の勤務表を作り、保存し、条件に合っているか調べるためのプログラムです。");
    // The width fits the Latin word, the space and nine Japanese characters, with 8 pixels added:
    // 6 for the edges and 2 to spare.
    const int width = font.textWidth(QStringLiteral("Dorvane は病棟の勤務表を作")) + 8;
    HWND e = make(spy, ES_MULTILINE, reinterpret_cast<const char16_t*>(text.utf16()), width, 200);
    const int lines = int(SendMessage(e, EM_GETLINECOUNT));
    ASSERT_GE(lines, 3);
    // Up to 17 characters fit on the first line. A break at the space would leave about 8, while
    // 14 allows for a break a little earlier than the full width.
    EXPECT_GE(SendMessage(e, EM_LINELENGTH, 0), 14) << "the first line ends at the space";
    for (int i = 1; i < lines; ++i) {
        const int start = int(SendMessage(e, EM_LINEINDEX, i));
        const QChar first = text.at(start);
        EXPECT_FALSE(QStringLiteral("、。っゃゅょ）」").contains(first)) << i;
        EXPECT_LE(font.textWidth(text.mid(start, SendMessage(e, EM_LINELENGTH, start))), width - 6) << i;
    }
}

TEST_F(EditTest, WrappingKeepsSurrogatePairsOnOneLine)
{
    ParentSpy spy;
    const Font font;
    const QString kichi = QString::fromUtf16(u"\U00020BB7");
    // Each character is a surrogate pair of two UTF-16 units, so the text is 20 units long.
    const QString text = kichi.repeated(10);
    const int w = font.textWidth(kichi);
    // Room for three and a half of them: client edges and the format rectangle take 6 pixels.
    HWND e = make(spy, ES_MULTILINE, reinterpret_cast<const char16_t*>(text.utf16()), 3 * w + w / 2 + 6, 200);
    // Three whole pairs fit on a line, so ten need four lines, starting at 0, 6, 12 and 18. The
    // last holds one pair, which is 2 units.
    ASSERT_EQ(SendMessage(e, EM_GETLINECOUNT), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(SendMessage(e, EM_LINEINDEX, i), 6 * i) << i;
        EXPECT_EQ(SendMessage(e, EM_LINELENGTH, 6 * i), i < 3 ? 6 : 2) << i;
    }
    // Down from the end of a full line stays beside the pairs.
    SetFocus(e);
    // Position 6 is the start of the second line. That line has no break at its end, so 12 already
    // belongs to the next line and End stops before the last pair, at 10.
    SendMessage(e, EM_SETSEL, 6, 6);
    uitest::pressKey(VK_END);
    EXPECT_EQ(sel(e), std::make_pair(10, 10));
    // Position 10 is 4 units into its line, and 12 + 4 = 16 on the next. Landing on 15 or 17 would
    // split a pair.
    uitest::pressKey(VK_DOWN);
    EXPECT_EQ(sel(e), std::make_pair(16, 16));
}

// The input method opens its window where the caret is, and hears of every move.
TEST_F(EditTest, InputMethodWindowFollowsTheCaret)
{
    ParentSpy spy;
    const Font font;
    HWND e = make(spy, ES_AUTOHSCROLL, u"");
    QWidget* root = windowWidget(spy);
    // Qt's input method follows the widget that has Qt's own focus, so the top-level window must
    // be shown, active and focused before the field's caret can be reported.
    ShowWindow(spy, SW_SHOW);
    root->activateWindow();
    QCoreApplication::processEvents();
    root->setFocus();
    ASSERT_TRUE(root->hasFocus());
    SetFocus(e);
    QInputMethod* im = QGuiApplication::inputMethod();
    QRectF told;
    // The handler writes to a local variable by reference, so it has to be disconnected before the
    // test returns.
    const auto connection =
        QObject::connect(im, &QInputMethod::cursorRectangleChanged, [&] { told = im->cursorRectangle(); });
    // The field sits at 10, 10 with a two-pixel edge; its text starts one pixel further in.
    for (const QString& typed : {QStringLiteral("ab"), QStringLiteral("日本")}) {
        // Typing adds to what is there, so the second round expects the caret after "ab日本", not
        // after "日本" alone.
        uitest::typeText(typed);
        EXPECT_EQ(told.topLeft(), QPointF(13 + font.textWidth(windowText(e)), 13)) << typed.toStdString();
    }
    // Home changes no text, so this shows that a move of the caret alone is reported too.
    uitest::pressKey(VK_HOME);
    EXPECT_EQ(told.topLeft(), QPointF(13, 13));
    QObject::disconnect(connection);
}

} // namespace editmultilinetest
