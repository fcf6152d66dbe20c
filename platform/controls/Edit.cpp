/*
 * Runs the edit field: windowProc takes its messages and turns them into changes of text,
 * selection, scroll position and caret. Positions count UTF-16 units, and layout_ holds the lines
 * that tie them to pixels; the drawing, mouse and caret code all read it together with xOffset_
 * and topLine_. After a change of text, font, size or style, relayout must come first, then
 * scrollToCaret, then the scroll bar, caret and repaint that refresh handles, since each step
 * reads what the one before left. Handlers that call out to other windows check that this window
 * still exists before going on.
 */
#include "platform/controls/EditControl.h"

#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Hooks.h"
#include "platform/windows/Ime.h"
#include "platform/windows/Input.h"
#include "platform/windows/ScrollBar.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace detail {

namespace {

constexpr int kWheelLines = 3;

const Font& systemFont()
{
    // Built on the first call and kept until the program ends, so the reference that font() hands
    // out stays valid.
    static const Font f;
    return f;
}

bool isWordChar(QChar c)
{
    // A word is any run without spaces, punctuation included: from the start of "a-b c", wordRight
    // goes to 4.
    return !c.isSpace();
}

} // namespace

const Font& EditControl::font() const
{
    return font_ ? *font_ : systemFont();
}

RECT EditControl::formatRect() const
{
    // Margins wider than the field give an empty rectangle, never a negative one: a client width
    // of 10 with margins of 6 gives left 7 and right 3, and right is raised to 7.
    RECT r;
    GetClientRect(hwnd(), &r);
    InflateRect(&r, -1, -1);
    r.left += leftMargin_;
    r.right -= rightMargin_;
    r.right = std::max(r.left, r.right);
    r.bottom = std::max(r.top, r.bottom);
    return r;
}

int EditControl::visibleLines() const
{
    // Counts whole lines only, and at least one, so that paging moves even in a field lower than a
    // line.
    return std::max(1, rectHeight(formatRect()) / lineHeight());
}

QString EditControl::shown(const QString& text) const
{
    // The mask has one character for each UTF-16 unit, so a position in the masked text is the
    // same position in the real one.
    if (passwordChar_ && !multiLine())
        return QString(text.size(), QChar(passwordChar_));
    return text;
}

QString EditControl::cased(QString text) const
{
    // Upper case wins when both styles are set. The length can change, as "ß" becomes "SS", so
    // lengths must be measured after this call.
    if (style() & ES_UPPERCASE)
        return text.toUpper();
    if (style() & ES_LOWERCASE)
        return text.toLower();
    return text;
}

void EditControl::relayout()
{
    layout_.layout(shown(displayed()), font(), multiLine(), wraps() ? rectWidth(formatRect()) : 0);
}

int EditControl::alignOffset(int line) const
{
    // In a field 100 wide, a line of 60 leaves 40: centred it starts at 20, right-aligned at 40. A
    // line that fills the field or is wider starts at 0, and xOffset_ alone decides which part is
    // seen.
    const int room = rectWidth(formatRect()) - layout_.lineWidth(line);
    if (room <= 0)
        return 0;
    switch (style() & (ES_CENTER | ES_RIGHT)) {
    case ES_CENTER:
        return room / 2;
    case ES_RIGHT:
        return room;
    default:
        return 0;
    }
}

int EditControl::lineX(int line) const
{
    // Left of the field when the line is scrolled sideways; paint relies on its clipping for that.
    return formatRect().left + alignOffset(line) - xOffset_;
}

POINT EditControl::pointOf(int pos) const
{
    const int line = layout_.lineOf(pos);
    return POINT{lineX(line) + layout_.xOf(pos), formatRect().top + (line - topLine_) * lineHeight()};
}

int EditControl::posAt(POINT p) const
{
    const int dy = p.y - formatRect().top;
    // Division rounds towards zero, so 5 pixels above the field would still count as the top line.
    // The explicit -1 picks the line above instead, which lets a drag past the upper edge scroll
    // through select.
    const int line = std::clamp(topLine_ + (dy < 0 ? -1 : dy / lineHeight()), 0, layout_.lineCount() - 1);
    return layout_.posAt(line, p.x - lineX(line));
}

// Steps over a line break and a surrogate pair as one character.
int EditControl::prevPos(int pos) const
{
    if (pos <= 0)
        return 0;
    --pos;
    // In "a\r\n" position 3 goes to 1, never to 2 between the two halves of the break.
    if (pos > 0 && ((text_[pos] == u'\n' && text_[pos - 1] == u'\r') ||
                    (text_[pos].isLowSurrogate() && text_[pos - 1].isHighSurrogate())))
        --pos;
    return pos;
}

int EditControl::nextPos(int pos) const
{
    if (pos >= textLength())
        return textLength();
    ++pos;
    if (pos < textLength() && ((text_[pos] == u'\n' && text_[pos - 1] == u'\r') ||
                               (text_[pos].isLowSurrogate() && text_[pos - 1].isHighSurrogate())))
        ++pos;
    return pos;
}

int EditControl::wordLeft(int pos) const
{
    // Spaces go first here and last in wordRight, so both stop at the start of a word: in "ab cd"
    // position 3 goes to 0. Line breaks count as spaces, so both cross lines.
    while (pos > 0 && !isWordChar(text_[pos - 1]))
        --pos;
    while (pos > 0 && isWordChar(text_[pos - 1]))
        --pos;
    return pos;
}

int EditControl::wordRight(int pos) const
{
    while (pos < textLength() && isWordChar(text_[pos]))
        ++pos;
    while (pos < textLength() && !isWordChar(text_[pos]))
        ++pos;
    return pos;
}

// ---- selection, scrolling, caret ----

void EditControl::select(int anchor, int caret)
{
    // Out-of-range values are clamped, so callers may pass any numbers. The anchor may lie after
    // the caret; selMin and selMax give the ordered ends.
    anchor_ = std::clamp(anchor, 0, textLength());
    caret_ = std::clamp(caret, 0, textLength());
    // Ends the run of typing, so the next typed character starts a new undo step.
    typingRun_ = false;
    scrollToCaret();
    refresh();
}

void EditControl::moveCaret(int pos, bool extend)
{
    // A move of this kind drops the column that Up and Down keep; those keys call select directly
    // for that reason.
    goalX_ = -1;
    select(extend ? anchor_ : pos, pos);
}

void EditControl::scrollToCaret()
{
    const int caret = caretShown();
    const int line = layout_.lineOf(caret);
    if (!wraps()) {
        // The extra pixel keeps the caret visible behind the last character: a line of 300 in a
        // field of 100 is drawn back to an offset of 201 at most, which puts its end at 99.
        const int width = rectWidth(formatRect());
        // Text that became shorter slides back into the field.
        xOffset_ = std::min(xOffset_, std::max(0, layout_.lineWidth(line) - width + 1));
        // Leaving the field moves the view by more than the caret needs, so that typing does not
        // scroll at each character. With a width of 100, a caret at 300 gives offset 225 and
        // stands three quarters in; going left past the edge it ends up one quarter in.
        const int x = alignOffset(line) + layout_.xOf(caret);
        if (x < xOffset_)
            xOffset_ = std::max(0, x - width / 4);
        else if (x >= xOffset_ + width)
            xOffset_ = x - width * 3 / 4;
    }
    if (multiLine()) {
        const int shown = visibleLines();
        if (line < topLine_)
            topLine_ = line;
        else if (line >= topLine_ + shown)
            topLine_ = line - shown + 1;
        // Lines may have gone since the last call: with 10 lines and 4 visible the top line is at
        // most 6.
        topLine_ = std::clamp(topLine_, 0, std::max(0, layout_.lineCount() - shown));
    }
}

void EditControl::scrollTo(int topLine)
{
    // Moves the view only. The caret keeps its place in the text and may leave the visible part
    // until the next scrollToCaret.
    topLine = std::clamp(topLine, 0, std::max(0, layout_.lineCount() - visibleLines()));
    if (topLine == topLine_)
        return;
    topLine_ = topLine;
    refresh();
}

void EditControl::updateCaret()
{
    // The caret may belong to another window by now, and moving it would disturb that one.
    if (!focused_ || caretState().owner != hwnd())
        return;
    const POINT p = pointOf(caretShown());
    SetCaretPos(p.x, p.y);
}

void EditControl::updateScrollBar()
{
    if (!multiLine() || !(style() & WS_VSCROLL) || updatingBar_)
        return;
    // Showing or hiding the bar resizes the client area (WM_SIZE relayouts but does not come
    // back here); the new wrapping width may give other lines, so once more then.
    updatingBar_ = true;
    for (int pass = 0; pass < 2; ++pass) {
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // The range includes its last value, so 10 lines give 0 to 9.
        si.nMax = layout_.lineCount() - 1;
        si.nPage = UINT(visibleLines());
        si.nPos = topLine_;
        SetScrollInfo(hwnd(), SB_VERT, &si, TRUE);
        // Stops when the figures just sent still hold. The limit of two passes ends the case where
        // the bar's coming and going would each call for the other.
        if (si.nMax == layout_.lineCount() - 1 && si.nPage == UINT(visibleLines()))
            break;
    }
    updatingBar_ = false;
}

void EditControl::refresh()
{
    // The bar comes first: showing or hiding it can change the client area and the lines, and with
    // them the caret's place.
    updateScrollBar();
    updateCaret();
    InvalidateRect(hwnd(), nullptr, TRUE);
}

// ---- drawing ----

void EditControl::paint(Dc& dc)
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    const bool enabled = IsWindowEnabled(hwnd());
    // Fields the user cannot change look like the dialog around them.
    const bool inert = readOnly() || !enabled;
    dc.selectFont(font());
    // These are defaults, set before the parent is asked, because it is handed the Dc and may
    // choose other colours.
    dc.setTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc.setBkColor(GetSysColor(inert ? COLOR_3DFACE : COLOR_WINDOW));
    HWND parent = GetParent(hwnd());
    auto brush = parent ? reinterpret_cast<HBRUSH>(
                              SendMessage(parent, inert ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                          reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(hwnd())))
                        : nullptr;
    dc.fillRect(rc, brush ? *brush : *GetSysColorBrush(inert ? COLOR_3DFACE : COLOR_WINDOW));
    // Set after the parent's answer, so a disabled field is grey whatever text colour the parent
    // chose.
    if (!enabled)
        dc.setTextColor(GetSysColor(COLOR_GRAYTEXT));
    dc.setBkMode(TRANSPARENT);
    const RECT fr = formatRect();
    // A scrolled line starts left of the field and the last line may reach below it; without the
    // clip they would run into the margins.
    dc.intersectClipRect(fr.left, fr.top, fr.right, fr.bottom);
    const QString text = shown(displayed());
    // The selection counts in text_, but what is drawn here is displayed(), so no highlight is
    // drawn during a composition.
    const bool showSelection = !composing() && selMin() != selMax() && (focused_ || (style() & ES_NOHIDESEL));
    const int h = lineHeight();
    for (int i = topLine_; i < layout_.lineCount(); ++i) {
        const int y = fr.top + (i - topLine_) * h;
        if (y >= fr.bottom)
            break;
        const auto& l = layout_.line(i);
        const int x = lineX(i);
        dc.textOut(x, y, text.mid(l.start, l.length));
        paintComposition(dc, i, x, y, text);
        // The part of the selection on this line: 3 to 12 on a line of 4 starting at 5 gives 5 to
        // 9. An empty part is skipped.
        const int a = std::max(selMin(), l.start), b = std::min(selMax(), l.start + l.length);
        if (!showSelection || a >= b)
            continue;
        const int xa = x + font().textWidth(text.mid(l.start, a - l.start));
        const int xb = xa + font().textWidth(text.mid(a, b - a));
        // The selected part is drawn a second time over the line already there, on a filled
        // background.
        dc.fillRect(RECT{xa, y, xb, y + h}, *GetSysColorBrush(COLOR_HIGHLIGHT));
        const COLORREF old = dc.setTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        dc.textOut(xa, y, text.mid(a, b - a));
        dc.setTextColor(old);
    }
}

// ---- messages ----

LRESULT EditControl::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NCCREATE: {
        // The default procedure goes first; storeText then hands it the text in its final case.
        // Creation sends no EN_UPDATE or EN_CHANGE.
        const LRESULT r = defaultProc(msg, wParam, lParam);
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if ((style() & ES_PASSWORD) && !multiLine())
            passwordChar_ = u'*';
        text_ = cased(cs && cs->lpszName ? QString::fromUtf16(cs->lpszName) : QString());
        relayout();
        storeText();
        return r;
    }
    case WM_SIZE:
    case WM_STYLECHANGED:
        relayout();
        scrollToCaret();
        refresh();
        if (msg == WM_STYLECHANGED && focused_)
            detail::syncInputMethod(); // a password or number field asks for other hints
        return defaultProc(msg, wParam, lParam);
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
        const auto* m = reinterpret_cast<const MSG*>(lParam);
        // Claims Enter only for a multi-line field with ES_WANTRETURN; otherwise the dialog may
        // use it for its default button. The message pointer is null when the question is about no
        // particular key.
        if (m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN && multiLine() &&
            (style() & ES_WANTRETURN))
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_SETTEXT:
        setText(lParam ? QString::fromUtf16(reinterpret_cast<LPCWSTR>(lParam)) : QString());
        // EN_CHANGE goes out only if the window outlived the parent's answer to EN_UPDATE.
        if (notify(EN_UPDATE))
            notify(EN_CHANGE);
        return TRUE;
    case WM_SETFONT:
        // Only the handle is kept and nothing here deletes the font. Null brings back the system
        // font.
        font_ = reinterpret_cast<HFONT>(wParam);
        relayout();
        scrollToCaret();
        // The caret is as high as a line, so a new font needs a new caret.
        if (focused_) {
            CreateCaret(hwnd(), nullptr, 1, lineHeight());
            ShowCaret(hwnd());
        }
        updateScrollBar();
        updateCaret();
        if (LOWORD(std::uintptr_t(lParam)))
            InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case EM_GETSEL:
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = DWORD(selMin());
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = DWORD(selMax());
        // The packed result has 16 bits for each end: position 70000 comes back as 4464. The
        // pointers receive the full values.
        return MAKELRESULT(WORD(selMin()), WORD(selMax()));
    case EM_SETSEL: {
        const int from = int(std::intptr_t(wParam)), to = int(lParam);
        goalX_ = -1;
        // A negative start drops the selection at the caret; a negative end means the end of the
        // text, so 0 and -1 select everything.
        if (from < 0)
            select(caret_, caret_);
        else
            select(from, to < 0 ? textLength() : to);
        return 0;
    }
    case EM_REPLACESEL:
        replaceSelection(lParam ? QString::fromUtf16(reinterpret_cast<LPCWSTR>(lParam)) : QString(),
                         Change::Program, wParam != 0);
        return 0;
    case EM_GETMODIFY:
        return modified_;
    case EM_SETMODIFY:
        modified_ = wParam != 0;
        return 0;
    case EM_CANUNDO:
        return canUndo_;
    case EM_UNDO:
    case WM_UNDO:
        return !readOnly() && undo();
    case EM_EMPTYUNDOBUFFER:
        canUndo_ = false;
        typingRun_ = false;
        return 0;
    case EM_GETLINECOUNT:
        return layout_.lineCount();
    case EM_LINEINDEX: {
        // A negative line number asks for the line with the caret.
        const int line = int(std::intptr_t(wParam)) < 0 ? layout_.lineOf(caret_) : int(wParam);
        return line < layout_.lineCount() ? layout_.line(line).start : -1;
    }
    case EM_LINELENGTH: {
        const int pos = int(std::intptr_t(wParam));
        if (pos >= 0)
            return layout_.line(layout_.lineOf(std::min(pos, textLength()))).length;
        // The characters on the selection's lines that are not selected.
        const auto& first = layout_.line(layout_.lineOf(selMin()));
        const auto& last = layout_.line(layout_.lineOf(selMax()));
        // With 3 to 7 selected on a line of 10 starting at 0 this gives 3 + 3 = 6. The maximum
        // covers a selection that ends inside the line break, past the line's counted length.
        return (selMin() - first.start) + std::max(0, last.start + last.length - selMax());
    }
    case EM_GETLINE: {
        auto* buffer = reinterpret_cast<char16_t*>(lParam);
        const int line = multiLine() ? int(wParam) : 0;
        if (!buffer || line < 0 || line >= layout_.lineCount())
            return 0;
        const auto& l = layout_.line(line);
        // The size must be read before the copy overwrites it. No closing zero is written, so the
        // caller has to go by the returned count.
        const int n = std::min<int>(l.length, *reinterpret_cast<const WORD*>(buffer));
        std::memcpy(buffer, text_.utf16() + l.start, std::size_t(n) * sizeof(char16_t));
        return n;
    }
    case EM_LIMITTEXT:
        // Zero asks for the largest limit. Text already longer is not cut; replaceSelection
        // applies the limit to what is inserted.
        limit_ = wParam ? int(std::min<WPARAM>(wParam, kLargestLimit)) : kLargestLimit;
        return 0;
    case EM_GETLIMITTEXT:
        return limit_;
    case EM_SETMARGINS:
        if (wParam & EC_LEFTMARGIN)
            leftMargin_ = LOWORD(lParam);
        if (wParam & EC_RIGHTMARGIN)
            rightMargin_ = HIWORD(lParam);
        relayout();
        refresh();
        return 0;
    case EM_GETMARGINS:
        return LRESULT(MAKELONG(WORD(leftMargin_), WORD(rightMargin_)));
    case EM_SETREADONLY: {
        const LONG s = GetWindowLong(hwnd(), GWL_STYLE);
        SetWindowLong(hwnd(), GWL_STYLE, wParam ? (s | LONG(ES_READONLY)) : (s & ~LONG(ES_READONLY)));
        InvalidateRect(hwnd(), nullptr, TRUE);
        return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
        if (multiLine())
            return 0;
        // Zero removes the mask. The style bit follows the character, and the layout is redone
        // because masked and plain text differ in width.
        passwordChar_ = char16_t(wParam);
        const LONG s = GetWindowLong(hwnd(), GWL_STYLE);
        SetWindowLong(hwnd(), GWL_STYLE, passwordChar_ ? (s | LONG(ES_PASSWORD)) : (s & ~LONG(ES_PASSWORD)));
        relayout();
        scrollToCaret();
        refresh();
        return 0;
    }
    case EM_GETPASSWORDCHAR:
        return passwordChar_;
    case WM_CUT:
        // Checked here because cut, paste and clear do not look at the read-only state themselves.
        if (!readOnly())
            cut();
        return 0;
    case WM_COPY:
        copy();
        return 0;
    case WM_PASTE:
        if (!readOnly())
            paste();
        return 0;
    case WM_CLEAR:
        if (!readOnly())
            clear();
        return 0;
    case WM_CHAR:
        typeChar(char16_t(wParam));
        return 0;
    case WM_KEYDOWN:
        keyDown(UINT(wParam));
        return 0;
    case WM_SETFOCUS:
        focused_ = true;
        CreateCaret(hwnd(), nullptr, 1, lineHeight());
        // updateCaret does nothing unless this window owns the caret, so it must follow
        // CreateCaret; ShowCaret comes last so that the caret first appears in its right place.
        updateCaret();
        ShowCaret(hwnd());
        InvalidateRect(hwnd(), nullptr, TRUE);
        notify(EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        focused_ = false;
        // The window gaining the focus may already have made its own caret, which must not be
        // destroyed.
        if (caretState().owner == hwnd())
            DestroyCaret();
        if (dragging_)
            ReleaseCapture();
        InvalidateRect(hwnd(), nullptr, TRUE);
        notify(EN_KILLFOCUS);
        return 0;
    case WM_IME_STARTCOMPOSITION:
        return 0; // shown in the field, not in a window of the input method's
    case WM_IME_COMPOSITION:
        compositionChanged();
        return 0;
    case WM_IME_ENDCOMPOSITION:
        endComposition();
        return 0;
    case WM_LBUTTONDOWN: {
        // A click commits what is being composed, where it is shown.
        detail::completeComposition();
        // Completing the composition and taking the focus both let other code run, which may
        // destroy this window or move the focus on; then no drag may start.
        if (!IsWindow(hwnd()))
            return 0;
        SetFocus(hwnd());
        if (!IsWindow(hwnd()) || GetFocus() != hwnd())
            return 0;
        SetCapture(hwnd());
        dragging_ = true;
        moveCaret(posAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), wParam & MK_SHIFT);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (dragging_ && GetCapture() == hwnd())
            moveCaret(posAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), true);
        return 0;
    case WM_LBUTTONUP:
        // dragging_ is cleared by WM_CAPTURECHANGED, so a drag ends the same way whether the
        // button is released or the capture is lost.
        if (dragging_)
            ReleaseCapture();
        return 0;
    case WM_CAPTURECHANGED:
        dragging_ = false;
        return 0;
    case WM_LBUTTONDBLCLK: {
        const int pos = posAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // Grows both ways from the click to the nearest spaces: a click at 1 in "ab cd" selects 0
        // to 2.
        int from = pos, to = pos;
        while (from > 0 && isWordChar(text_[from - 1]))
            --from;
        while (to < textLength() && isWordChar(text_[to]))
            ++to;
        goalX_ = -1;
        select(from, to);
        return 0;
    }
    case WM_VSCROLL:
        if (multiLine())
            vscroll(LOWORD(wParam), short(HIWORD(wParam)));
        return 0;
    case WM_MOUSEWHEEL:
        if (!multiLine())
            break;
        // One notch up moves three lines back. Multiplying before dividing lets a third of a notch
        // still count as one line.
        scrollTo(topLine_ - kWheelLines * short(HIWORD(wParam)) / WHEEL_DELTA);
        return 0;
    default:
        break;
    }
    return selfDrawnDefault(msg, wParam, lParam);
}

} // namespace detail

void registerEditClass()
{
    WNDCLASS wc;
    // Without CS_DBLCLKS the second click would arrive as a plain WM_LBUTTONDOWN and no word would
    // be selected.
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS | CS_PARENTDC;
    wc.lpfnWndProc = bootstrapProc<detail::EditControl>;
    wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    wc.lpszClassName = WC_EDIT;
    RegisterClass(&wc);
}

} // namespace plat
