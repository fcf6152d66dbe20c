/*
 * Implements the text field window class: windowProc turns messages into edits, selection moves,
 * scrolling and drawing. Positions are UTF-16 indices shared by text_, layout_, the selection and
 * the undo state. Typing, pasting, deleting and EM_REPLACESEL go through replaceSelection, which
 * limits the new text, records undo, lays out, stores and notifies; WM_SETTEXT and undo() replace
 * the text by shorter routes. After a change of text, font or size relayout() has to run before
 * scrolling and painting, which read the line table. Notifications may destroy the window, so
 * notify() answers whether it still exists.
 */
#include "platform/Edit.h"

#include "platform/Beep.h"
#include "platform/Clipboard.h"
#include "platform/EditLayout.h"
#include "platform/Hooks.h"
#include "platform/Ime.h"
#include "platform/Input.h"
#include "platform/Paint.h"
#include "platform/ScrollBar.h"
#include "platform/SysColors.h"
#include "platform/WindowObject.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace plat {

namespace {

constexpr int kDefaultLimit = 30000;
// One below the largest int, so a limit still fits the int limit_. EM_LIMITTEXT falls back to it
// for zero and for anything larger.
constexpr int kLargestLimit = 0x7FFFFFFE;
constexpr int kWheelLines = 3;

const Font& systemFont()
{
    // Built on first use and kept until the program ends, so font() can hand out a reference to
    // it.
    static const Font f;
    return f;
}

bool isWordChar(QChar c)
{
    // Anything but white space counts, punctuation included: "a,b c" has the two words "a,b" and
    // "c".
    return !c.isSpace();
}

class Edit : public WindowObject
{
  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    // Who changes the text: typing runs share one undo step; the program's changes need not be
    // undoable.
    enum class Change { Typing, User, Program };

    // Read from the window at every use and not cached, so a style bit changed from outside takes
    // effect with the next call.
    DWORD style() const { return DWORD(GetWindowLong(hwnd(), GWL_STYLE)); }
    bool multiLine() const { return style() & ES_MULTILINE; }
    bool readOnly() const { return style() & ES_READONLY; }
    bool wraps() const { return multiLine() && !(style() & ES_AUTOHSCROLL); }
    const Font& font() const { return font_ ? *font_ : systemFont(); }
    // At least 1, because visibleLines() and posAt() divide by it.
    int lineHeight() const { return std::max(1, int(font().metrics().tmHeight)); }
    RECT formatRect() const;
    int visibleLines() const;
    int textLength() const { return int(text_.size()); }
    // The caret may lie before or after the anchor. selMin() and selMax() put the two in order,
    // and the character at selMax() is not part of the selection.
    int selMin() const { return std::min(anchor_, caret_); }
    int selMax() const { return std::max(anchor_, caret_); }
    QString shown(const QString& text) const;
    QString cased(QString text) const;

    void relayout();
    int alignOffset(int line) const;
    int lineX(int line) const;
    POINT pointOf(int pos) const;
    int posAt(POINT p) const;
    int prevPos(int pos) const;
    int nextPos(int pos) const;
    int wordLeft(int pos) const;
    int wordRight(int pos) const;

    void select(int anchor, int caret);
    void moveCaret(int pos, bool extend);
    void scrollToCaret();
    void scrollTo(int topLine);
    void updateCaret();
    void updateScrollBar();
    void refresh();

    bool fits(const QString& text) const;
    bool replaceSelection(QString text, Change change, bool undoable = true);
    bool notify(WORD code);
    void storeText();
    void setText(const QString& text);
    bool undo();
    void copy();
    void cut();
    void paste();
    void clear();
    void typeChar(char16_t ch);
    void keyDown(UINT vk);
    void vscroll(WORD request, int thumb);
    void paint(Dc& dc) override;

    // The real text, also in a password field; the mask is put on by shown() for layout and
    // drawing.
    QString text_;
    EditLayout layout_;
    int anchor_ = 0;
    int caret_ = 0;
    // Null stands for systemFont(). The handle is kept as given and is not freed here.
    HFONT font_ = nullptr;
    int limit_ = kDefaultLimit;
    char16_t passwordChar_ = 0;
    bool modified_ = false;
    bool focused_ = false;
    bool dragging_ = false;
    bool updatingBar_ = false;
    // One level of undo: the text and selection before the last change.
    bool canUndo_ = false;
    bool typingRun_ = false; // the undo state covers the typing still going on
    QString undoText_;
    int undoAnchor_ = 0;
    int undoCaret_ = 0;
    int xOffset_ = 0; // pixels scrolled to the left
    int topLine_ = 0;
    // In pixels from the left edge of the format rectangle, alignment included and horizontal
    // scrolling left out; -1 means no goal. Edits and other caret moves reset it.
    int goalX_ = -1; // where Up and Down keep the caret
};

RECT Edit::formatRect() const
{
    RECT r;
    GetClientRect(hwnd(), &r);
    InflateRect(&r, -1, -1);
    // A client area narrower or lower than the two margin pixels would turn the rectangle inside
    // out, so it is held at zero size.
    r.right = std::max(r.left, r.right);
    r.bottom = std::max(r.top, r.bottom);
    return r;
}

int Edit::visibleLines() const
{
    // A field lower than one line still counts as showing one, so paging moves on. With lines of
    // 16 pixels, a height of 50 gives 3 and a height of 10 gives 1.
    return std::max(1, rectHeight(formatRect()) / lineHeight());
}

QString Edit::shown(const QString& text) const
{
    // One mask character for each UTF-16 unit, so positions in the layout remain valid positions
    // in text_.
    if (passwordChar_ && !multiLine())
        return QString(text.size(), QChar(passwordChar_));
    return text;
}

QString Edit::cased(QString text) const
{
    if (style() & ES_UPPERCASE)
        return text.toUpper();
    if (style() & ES_LOWERCASE)
        return text.toLower();
    return text;
}

void Edit::relayout()
{
    layout_.layout(shown(text_), font(), multiLine(), wraps() ? rectWidth(formatRect()) : 0);
}

int Edit::alignOffset(int line) const
{
    // In a field 200 wide, a line of 60 leaves 140: centred text starts at 70 and right-aligned
    // text at 140. A line that fills the field or exceeds it starts at 0, so the scroll offset
    // counts from its beginning.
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

int Edit::lineX(int line) const
{
    return formatRect().left + alignOffset(line) - xOffset_;
}

POINT Edit::pointOf(int pos) const
{
    const int line = layout_.lineOf(pos);
    return POINT{lineX(line) + layout_.xOf(pos), formatRect().top + (line - topLine_) * lineHeight()};
}

int Edit::posAt(POINT p) const
{
    const int dy = p.y - formatRect().top;
    // A point above the field has to be told apart, because a dy of -5 divided by 16 gives 0 and
    // would stay on the top line. With -1 a drag above the field reaches the line before topLine_,
    // and select() then scrolls to it.
    const int line = std::clamp(topLine_ + (dy < 0 ? -1 : dy / lineHeight()), 0, layout_.lineCount() - 1);
    return layout_.posAt(line, p.x - lineX(line));
}

// Steps over a line break and a surrogate pair as one character.
int Edit::prevPos(int pos) const
{
    if (pos <= 0)
        return 0;
    --pos;
    // In "a\r\nb" position 3 goes back to 1, so the caret does not stop between the two characters
    // of a line break.
    if (pos > 0 && ((text_[pos] == u'\n' && text_[pos - 1] == u'\r') ||
                    (text_[pos].isLowSurrogate() && text_[pos - 1].isHighSurrogate())))
        --pos;
    return pos;
}

int Edit::nextPos(int pos) const
{
    if (pos >= textLength())
        return textLength();
    ++pos;
    if (pos < textLength() && ((text_[pos] == u'\n' && text_[pos - 1] == u'\r') ||
                               (text_[pos].isLowSurrogate() && text_[pos - 1].isHighSurrogate())))
        ++pos;
    return pos;
}

int Edit::wordLeft(int pos) const
{
    // Blanks first, then the word before them: in "ab cd" position 3 goes to 0. wordRight() takes
    // the word first and then the blanks, from 0 to 3.
    while (pos > 0 && !isWordChar(text_[pos - 1]))
        --pos;
    while (pos > 0 && isWordChar(text_[pos - 1]))
        --pos;
    return pos;
}

int Edit::wordRight(int pos) const
{
    while (pos < textLength() && isWordChar(text_[pos]))
        ++pos;
    while (pos < textLength() && !isWordChar(text_[pos]))
        ++pos;
    return pos;
}

// ---- selection, scrolling, caret ----

void Edit::select(int anchor, int caret)
{
    // Clamped here so that callers can pass positions from outside, as EM_SETSEL does. goalX_ is
    // left alone, which the Up and Down handling relies on.
    anchor_ = std::clamp(anchor, 0, textLength());
    caret_ = std::clamp(caret, 0, textLength());
    // A moved selection ends the typing run, so the next typed character starts an undo step of
    // its own.
    typingRun_ = false;
    scrollToCaret();
    refresh();
}

void Edit::moveCaret(int pos, bool extend)
{
    goalX_ = -1;
    select(extend ? anchor_ : pos, pos);
}

void Edit::scrollToCaret()
{
    const int line = layout_.lineOf(caret_);
    if (!wraps()) {
        // The furthest offset used below is the line width minus the field width plus 1, which
        // leaves one pixel column for a caret behind the last character.
        const int width = rectWidth(formatRect());
        // Text that became shorter slides back into the field.
        xOffset_ = std::min(xOffset_, std::max(0, layout_.lineWidth(line) - width + 1));
        // The caret is brought a quarter of the width into the field, so that not every further
        // step scrolls. With a width of 100 and offset 0, x = 130 sets the offset to 55 and shows
        // the caret at 75; from there x = 40 sets it to 15 and shows the caret at 25.
        const int x = alignOffset(line) + layout_.xOf(caret_);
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
        // The last page stays full: with 10 lines and 4 showing, the top line goes no further than
        // 6, also after lines were deleted.
        topLine_ = std::clamp(topLine_, 0, std::max(0, layout_.lineCount() - shown));
    }
}

void Edit::scrollTo(int topLine)
{
    // Scrolling leaves the caret where it is, possibly out of view; the next caret move or edit
    // brings it back through scrollToCaret().
    topLine = std::clamp(topLine, 0, std::max(0, layout_.lineCount() - visibleLines()));
    if (topLine == topLine_)
        return;
    topLine_ = topLine;
    refresh();
}

void Edit::updateCaret()
{
    // The caret may belong to another window by now, and moving it from here would misplace that
    // window's caret.
    if (!focused_ || caretState().owner != hwnd())
        return;
    const POINT p = pointOf(caret_);
    SetCaretPos(p.x, p.y);
}

void Edit::updateScrollBar()
{
    if (!multiLine() || !(style() & WS_VSCROLL) || updatingBar_)
        return;
    // Showing or hiding the bar resizes the client area (WM_SIZE relayouts but does not come
    // back here); the new wrapping width may give other lines, so once more then.
    updatingBar_ = true;
    for (int pass = 0; pass < 2; ++pass) {
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // The range includes its end, so 10 lines give 0 to 9.
        si.nMax = layout_.lineCount() - 1;
        si.nPage = UINT(visibleLines());
        si.nPos = topLine_;
        SetScrollInfo(hwnd(), SB_VERT, &si, TRUE);
        // If line count and page size still match what was sent, the bar did not change the layout
        // and the values hold. Two passes at most keep a bar that comes and goes with the wrapping
        // from looping.
        if (si.nMax == layout_.lineCount() - 1 && si.nPage == UINT(visibleLines()))
            break;
    }
    updatingBar_ = false;
}

void Edit::refresh()
{
    // The scroll bar goes first because it can change the width and with it the lines, from which
    // updateCaret() works out the position.
    updateScrollBar();
    updateCaret();
    InvalidateRect(hwnd(), nullptr, TRUE);
}

// ---- changes ----

// Without automatic scrolling the text must fit into the field.
bool Edit::fits(const QString& text) const
{
    const RECT r = formatRect();
    if (!multiLine())
        return (style() & ES_AUTOHSCROLL) || font().textWidth(shown(text)) <= rectWidth(r);
    if (style() & ES_AUTOVSCROLL)
        return true;
    // A layout apart from layout_, since the text is on trial and the change may yet be shortened
    // or dropped.
    EditLayout trial;
    trial.layout(text, font(), true, wraps() ? rectWidth(r) : 0);
    return trial.lineCount() <= visibleLines();
}

bool Edit::notify(WORD code)
{
    // The receiver of the notification may destroy this window. On false the caller must return
    // without touching the members again.
    sendCommand(hwnd(), code);
    return IsWindow(hwnd());
}

void Edit::storeText()
{
    // Goes to defaultProc directly: sent as a message, WM_SETTEXT would come back to setText() and
    // reset the selection, the scroll position and the undo state.
    defaultProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text_.utf16()));
}

// Replaces the selection, cutting the text at the limit (EN_MAXTEXT). Answers whether the
// text changed.
bool Edit::replaceSelection(QString text, Change change, bool undoable)
{
    // A single-line field takes the text up to the first line break: "ab\r\ncd" inserts "ab".
    if (!multiLine()) {
        const auto end =
            std::find_if(text.begin(), text.end(), [](QChar c) { return c == u'\r' || c == u'\n'; });
        text.truncate(end - text.begin());
    }
    // Done before counting, because upper-casing can lengthen a text ("ß" becomes "SS") and the
    // limit applies to the result.
    text = cased(text);
    const int from = selMin(), to = selMax();
    // The selected characters make room for new ones: with limit 10, 8 characters and 3 of them
    // selected, there is room for 10 - (8 - 3) = 5. The text can already exceed the limit, as
    // setText() does not check it; the room is then 0.
    const int room = std::max(0, limit_ - (textLength() - (to - from)));
    bool cut = false;
    // Cuts to n units and drops one more if the cut would leave half a surrogate pair or a
    // carriage return parted from its line feed.
    auto shorten = [&](qsizetype n) {
        text.truncate(n);
        if (!text.isEmpty() && (text.back().isHighSurrogate() || text.back() == u'\r'))
            text.chop(1);
        cut = true;
    };
    if (text.size() > room)
        shorten(room);
    auto fitsWith = [&](qsizetype n) { return fits(QString(text_).replace(from, to - from, text.left(n))); };
    if (!text.isEmpty() && !fitsWith(text.size())) {
        // The longest part that fits, found by halving.
        qsizetype good = 0, bad = text.size();
        // The length in bad is known not to fit, and good fits or is 0. For 8 characters of which
        // 5 fit, the tries are 4 (fits), 6 (does not) and 5 (fits), which ends the loop with good
        // = 5.
        while (bad - good > 1) {
            const qsizetype mid = (good + bad) / 2;
            (fitsWith(mid) ? good : bad) = mid;
        }
        shorten(good);
    }
    if (cut && !notify(EN_MAXTEXT))
        return false;
    // Nothing to insert and nothing to remove. With a selection the code goes on, so text cut down
    // to nothing still deletes the selected part.
    if (text.isEmpty() && from == to)
        return false;

    // The older undo state goes as well, since restoring it later would also wipe out this
    // unrecorded change.
    if (!undoable) {
        canUndo_ = false;
    } else if (change != Change::Typing || !typingRun_ || !canUndo_) {
        // Skipped while a typing run goes on: for "abc" the state is saved before the "a" and kept
        // for "b" and "c", so one undo takes back all three.
        undoText_ = text_;
        undoAnchor_ = anchor_;
        undoCaret_ = caret_;
        canUndo_ = true;
    }
    text_.replace(from, to - from, text);
    // Set directly and not through select(), which would clamp and scroll against the old layout.
    anchor_ = caret_ = from + int(text.size());
    modified_ = true;
    goalX_ = -1;
    relayout();
    scrollToCaret();
    typingRun_ = change == Change::Typing && undoable;
    // Stored before the notifications, so a handler that asks for the window text gets the new
    // one.
    storeText();
    refresh();
    return notify(EN_UPDATE) && notify(EN_CHANGE);
}

// Neither the length limit nor fits() is applied here. The new text counts as unmodified and
// cannot be undone; the notifications are left to the WM_SETTEXT handler.
void Edit::setText(const QString& text)
{
    text_ = cased(text);
    anchor_ = caret_ = 0;
    xOffset_ = 0;
    topLine_ = 0;
    goalX_ = -1;
    modified_ = false;
    canUndo_ = false;
    typingRun_ = false;
    relayout();
    storeText();
    refresh();
}

// Undoing twice gives the change back.
bool Edit::undo()
{
    if (!canUndo_)
        return false;
    std::swap(text_, undoText_);
    std::swap(anchor_, undoAnchor_);
    std::swap(caret_, undoCaret_);
    typingRun_ = false;
    // Set even when the undo brings back the text the field started with, as nothing compares the
    // two.
    modified_ = true;
    relayout();
    scrollToCaret();
    storeText();
    refresh();
    return notify(EN_UPDATE) && notify(EN_CHANGE);
}

// A password never leaves the field.
void Edit::copy()
{
    if (selMin() == selMax() || (passwordChar_ && !multiLine()))
        return;
    const QString t = text_.mid(selMin(), selMax() - selMin());
    if (!OpenClipboard(hwnd()))
        return;
    EmptyClipboard();
    // The extra character is the terminating zero, which utf16() supplies behind the text.
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::size_t(t.size() + 1) * sizeof(char16_t))) {
        auto* p = static_cast<char16_t*>(GlobalLock(block));
        std::memcpy(p, t.utf16(), std::size_t(t.size() + 1) * sizeof(char16_t));
        GlobalUnlock(block);
        // As usual for this call, the block belongs to the clipboard once it is accepted, so it is
        // not freed here.
        SetClipboardData(CF_UNICODETEXT, block);
    }
    CloseClipboard();
}

void Edit::cut()
{
    // copy() does nothing for a password, so without this check clear() would delete the text with
    // no copy of it anywhere.
    if (passwordChar_ && !multiLine())
        return;
    copy();
    clear();
}

void Edit::clear()
{
    if (selMin() != selMax())
        replaceSelection(QString(), Change::User);
}

void Edit::paste()
{
    if (!OpenClipboard(hwnd()))
        return;
    QString t;
    if (auto* block = static_cast<HGLOBAL>(GetClipboardData(CF_UNICODETEXT))) {
        if (const auto* p = static_cast<const char16_t*>(GlobalLock(block))) {
            // The block may be larger than its text and may lack a terminator, so the search stops
            // at the first zero or at the end of the block.
            const std::size_t n = GlobalSize(block) / sizeof(char16_t);
            t = QString::fromUtf16(p, qsizetype(std::find(p, p + n, u'\0') - p));
            GlobalUnlock(block);
        }
    }
    // Closed before the text is inserted, because the notifications sent from there run the
    // program's code, which may want the clipboard itself.
    CloseClipboard();
    if (t.isEmpty())
        return;
    // One character other than 0 to 9 refuses the whole paste, a line break at the end included:
    // "12\r\n" is not taken.
    if ((style() & ES_NUMBER) &&
        std::any_of(t.begin(), t.end(), [](QChar c) { return c < u'0' || c > u'9'; })) {
        MessageBeep(0);
        return;
    }
    replaceSelection(t, Change::User);
}

// ---- keyboard ----

void Edit::typeChar(char16_t ch)
{
    switch (ch) {
    case 0x01: // Ctrl+A
        select(0, textLength());
        return;
    case 0x03: // Ctrl+C
        copy();
        return;
    case 0x08: // Backspace
    case 0x16: // Ctrl+V
    case 0x18: // Ctrl+X
    case 0x1A: // Ctrl+Z
        // Backspace, paste, cut and undo share this check; selecting all and copying stay possible
        // in a read-only field.
        if (readOnly()) {
            MessageBeep(0);
            return;
        }
        if (ch == 0x16)
            paste();
        else if (ch == 0x18)
            cut();
        else if (ch == 0x1A)
            undo();
        else if (selMin() != selMax())
            clear();
        else if (caret_ > 0) {
            // The character before the caret is selected and then replaced by nothing. The anchor
            // moves before the undo state is saved, so undoing a Backspace brings the character
            // back selected.
            anchor_ = prevPos(caret_);
            replaceSelection(QString(), Change::User);
        }
        return;
    case u'\r':
    case u'\n':
    case u'\t':
        if (!multiLine())
            return;
        if (readOnly())
            MessageBeep(0);
        else
            replaceSelection(ch == u'\t' ? QStringLiteral("\t") : QStringLiteral("\r\n"), Change::Typing);
        return;
    default:
        break;
    }
    // The remaining control characters do not enter the text and give no beep either.
    if (ch < 0x20 || ch == 0x7F)
        return;
    if (readOnly() || ((style() & ES_NUMBER) && (ch < u'0' || ch > u'9'))) {
        MessageBeep(0);
        return;
    }
    replaceSelection(QString(QChar(ch)), Change::Typing);
}

void Edit::keyDown(UINT vk)
{
    const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    const bool ctrl = GetKeyState(VK_CONTROL) & 0x8000;
    const int line = layout_.lineOf(caret_);
    const auto& l = layout_.line(line);
    // Up and Down keep to the column where they started.
    auto toLine = [&](int target) {
        const int goal = goalX_ >= 0 ? goalX_ : layout_.xOf(caret_) + alignOffset(line);
        const int t = std::clamp(target, 0, layout_.lineCount() - 1);
        const int pos = layout_.posAt(t, goal - alignOffset(t));
        // moveCaret() would reset goalX_, so the selection is set directly.
        select(shift ? anchor_ : pos, pos);
        goalX_ = goal;
    };
    switch (vk) {
    case VK_LEFT:
        moveCaret(ctrl ? wordLeft(caret_) : prevPos(caret_), shift);
        break;
    case VK_RIGHT:
        moveCaret(ctrl ? wordRight(caret_) : nextPos(caret_), shift);
        break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        // With a single line there is nothing above or below: Up and Down step one character like
        // Left and Right, and the page keys do nothing.
        if (!multiLine()) {
            if (vk == VK_UP || vk == VK_DOWN)
                moveCaret(vk == VK_UP ? prevPos(caret_) : nextPos(caret_), shift);
            break;
        }
        const int step = (vk == VK_UP || vk == VK_DOWN) ? 1 : visibleLines();
        toLine(line + ((vk == VK_UP || vk == VK_PRIOR) ? -step : step));
        break;
    }
    case VK_HOME:
        moveCaret(ctrl || !multiLine() ? 0 : l.start, shift);
        break;
    case VK_END:
        moveCaret(ctrl || !multiLine() ? textLength() : layout_.posAt(line, INT_MAX), shift);
        break;
    case VK_DELETE:
        if (readOnly()) {
            MessageBeep(0);
        } else if (shift) {
            cut();
        } else if (selMin() != selMax()) {
            clear();
        } else if (caret_ < textLength()) {
            // The caret moves and the anchor stays, so the next character becomes the selection
            // that replaceSelection() removes.
            caret_ = nextPos(caret_);
            replaceSelection(QString(), Change::User);
        }
        break;
    case VK_INSERT:
        if (ctrl)
            copy();
        else if (shift && !readOnly())
            paste();
        break;
    default:
        break;
    }
}

void Edit::vscroll(WORD request, int thumb)
{
    switch (request) {
    case SB_LINEUP:
        scrollTo(topLine_ - 1);
        break;
    case SB_LINEDOWN:
        scrollTo(topLine_ + 1);
        break;
    case SB_PAGEUP:
        scrollTo(topLine_ - visibleLines());
        break;
    case SB_PAGEDOWN:
        scrollTo(topLine_ + visibleLines());
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        scrollTo(thumb);
        break;
    case SB_TOP:
        scrollTo(0);
        break;
    case SB_BOTTOM:
        // One past the last line on purpose simple: scrollTo() limits it to the top line of the
        // last full page.
        scrollTo(layout_.lineCount());
        break;
    default:
        break;
    }
}

// ---- drawing ----

void Edit::paint(Dc& dc)
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    const bool enabled = IsWindowEnabled(hwnd());
    // Fields the user cannot change look like the dialog around them.
    const bool inert = readOnly() || !enabled;
    dc.selectFont(font());
    // Colours are set before the parent is asked, so that its handler for the colour message can
    // change them on this device context.
    dc.setTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc.setBkColor(GetSysColor(inert ? COLOR_3DFACE : COLOR_WINDOW));
    HWND parent = GetParent(hwnd());
    auto brush = parent ? reinterpret_cast<HBRUSH>(
                              SendMessage(parent, inert ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                          reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(hwnd())))
                        : nullptr;
    dc.fillRect(rc, brush ? *brush : *GetSysColorBrush(inert ? COLOR_3DFACE : COLOR_WINDOW));
    // Comes after the parent's answer, so a disabled field is grey whatever text colour the parent
    // chose.
    if (!enabled)
        dc.setTextColor(GetSysColor(COLOR_GRAYTEXT));
    dc.setBkMode(TRANSPARENT);
    const RECT fr = formatRect();
    // Set after the background is filled: the fill has to cover the margin too, while the text
    // must stay inside it.
    dc.intersectClipRect(fr.left, fr.top, fr.right, fr.bottom);
    const QString text = shown(text_);
    const bool showSelection = selMin() != selMax() && (focused_ || (style() & ES_NOHIDESEL));
    const int h = lineHeight();
    for (int i = topLine_; i < layout_.lineCount(); ++i) {
        const int y = fr.top + (i - topLine_) * h;
        if (y >= fr.bottom)
            break;
        const auto& l = layout_.line(i);
        const int x = lineX(i);
        dc.textOut(x, y, text.mid(l.start, l.length));
        // The part of the selection on this line: a line from 10 to 20 and a selection from 15 to
        // 40 give 15 to 20. Without overlap a is not below b, and the line stays as drawn.
        const int a = std::max(selMin(), l.start), b = std::min(selMax(), l.start + l.length);
        if (!showSelection || a >= b)
            continue;
        const int xa = x + font().textWidth(text.mid(l.start, a - l.start));
        const int xb = xa + font().textWidth(text.mid(a, b - a));
        // The line is already drawn in full; the selected part is painted over it and written
        // again in the highlight colour.
        dc.fillRect(RECT{xa, y, xb, y + h}, *GetSysColorBrush(COLOR_HIGHLIGHT));
        const COLORREF old = dc.setTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        dc.textOut(xa, y, text.mid(a, b - a));
        dc.setTextColor(old);
    }
}

// ---- messages ----

LRESULT Edit::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NCCREATE: {
        const LRESULT r = defaultProc(msg, wParam, lParam);
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // The mask has to be known before relayout(), which measures the text as it is shown.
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
        // Enter is claimed for a multi-line field with ES_WANTRETURN; otherwise it is left to the
        // dialog.
        if (m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN && multiLine() &&
            (style() & ES_WANTRETURN))
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_SETTEXT:
        setText(lParam ? QString::fromUtf16(reinterpret_cast<LPCWSTR>(lParam)) : QString());
        if (notify(EN_UPDATE))
            notify(EN_CHANGE);
        return TRUE;
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        relayout();
        scrollToCaret();
        if (focused_) {
            // The caret gets its height when it is created, so another font needs another caret.
            CreateCaret(hwnd(), nullptr, 1, lineHeight());
            ShowCaret(hwnd());
        }
        // The steps of refresh() are written out here because lParam decides whether the field is
        // repainted.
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
        // The two DWORDs receive the full positions; the return value has 16 bits for each.
        return MAKELRESULT(WORD(selMin()), WORD(selMax()));
    case EM_SETSEL: {
        const int from = int(std::intptr_t(wParam)), to = int(lParam);
        goalX_ = -1;
        // A negative start collapses the selection at the caret, and a negative end stands for the
        // end of the text, so 0 and -1 select everything.
        if (from < 0)
            select(caret_, caret_);
        else
            select(from, to < 0 ? textLength() : to);
        return 0;
    }
    // Read-only is not checked, so the program can still change such a field; wParam says whether
    // the change can be undone.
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
        // With a line of 10 characters and 3 to 5 selected this gives 3 + 5 = 8. The maximum
        // guards against a selection that ends behind the line's last character, inside its line
        // break.
        return (selMin() - first.start) + std::max(0, last.start + last.length - selMax());
    }
    case EM_GETLINE: {
        auto* buffer = reinterpret_cast<char16_t*>(lParam);
        const int line = multiLine() ? int(wParam) : 0;
        if (!buffer || line < 0 || line >= layout_.lineCount())
            return 0;
        const auto& l = layout_.line(line);
        // The caller puts the room, in characters, into the first WORD of the buffer. It is read
        // before the copy overwrites it, and no terminator is added.
        const int n = std::min<int>(l.length, *reinterpret_cast<const WORD*>(buffer));
        std::memcpy(buffer, text_.utf16() + l.start, std::size_t(n) * sizeof(char16_t));
        return n;
    }
    case EM_LIMITTEXT:
        limit_ = wParam ? int(std::min<WPARAM>(wParam, kLargestLimit)) : kLargestLimit;
        return 0;
    case EM_GETLIMITTEXT:
        return limit_;
    case EM_SETREADONLY: {
        const LONG s = GetWindowLong(hwnd(), GWL_STYLE);
        SetWindowLong(hwnd(), GWL_STYLE, wParam ? (s | LONG(ES_READONLY)) : (s & ~LONG(ES_READONLY)));
        InvalidateRect(hwnd(), nullptr, TRUE);
        return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
        if (multiLine())
            return 0;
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
        updateCaret();
        ShowCaret(hwnd());
        InvalidateRect(hwnd(), nullptr, TRUE);
        // Sent last, since the handler may move the focus on or destroy the window.
        notify(EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        focused_ = false;
        if (caretState().owner == hwnd())
            DestroyCaret();
        if (dragging_)
            ReleaseCapture();
        InvalidateRect(hwnd(), nullptr, TRUE);
        notify(EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd());
        // SetFocus() sends notifications, and a handler may have destroyed this window or passed
        // the focus on; no drag may start then.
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
        // dragging_ is cleared in WM_CAPTURECHANGED, so a drag ends the same way whether the
        // button is released or the capture is lost.
        if (dragging_)
            ReleaseCapture();
        return 0;
    case WM_CAPTURECHANGED:
        dragging_ = false;
        return 0;
    case WM_LBUTTONDBLCLK: {
        const int pos = posAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // Grows in both directions from the clicked position over characters that are not blank.
        // Between two blanks the selection stays empty.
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
        // Multiplied before dividing, so a part of a notch still counts: a delta of 40 out of 120
        // moves 3 * 40 / 120 = 1 line. A positive delta scrolls towards the top.
        scrollTo(topLine_ - kWheelLines * short(HIWORD(wParam)) / WHEEL_DELTA);
        return 0;
    default:
        break;
    }
    LRESULT result = 0;
    if (selfDrawnMessage(msg, wParam, lParam, result))
        return result;
    return defaultProc(msg, wParam, lParam);
}

} // namespace

void registerEditClass()
{
    WNDCLASS wc;
    // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and selecting a word by double
    // click would not work.
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS | CS_PARENTDC;
    wc.lpfnWndProc = bootstrapProc<Edit>;
    wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    wc.lpszClassName = WC_EDIT;
    RegisterClass(&wc);
}

} // namespace plat
