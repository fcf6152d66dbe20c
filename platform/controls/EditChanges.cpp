// The edit control's changes of text and its keys: typing, deleting, the clipboard, undo,
// moving the caret and scrolling.
#include "platform/controls/EditControl.h"

#include "platform/system/Beep.h"
#include "platform/system/Clipboard.h"
#include "platform/system/Locale.h"
#include "platform/windows/Input.h"
#include "platform/windows/ScrollBar.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace plat::detail {

// ---- changes ----

// Without automatic scrolling the text must fit into the field.
bool EditControl::fits(const QString& text) const
{
    // A single line is measured as shown, so a password by its mask. Several lines are laid out in
    // a trial object, which leaves layout_ as it is.
    const RECT r = formatRect();
    if (!multiLine())
        return (style() & ES_AUTOHSCROLL) || font().textWidth(shown(text)) <= rectWidth(r);
    if (style() & ES_AUTOVSCROLL)
        return true;
    EditLayout trial;
    trial.layout(text, font(), true, wraps() ? rectWidth(r) : 0);
    return trial.lineCount() <= visibleLines();
}

bool EditControl::notify(WORD code)
{
    // The parent may destroy the window in answer. False tells the caller to stop and send nothing
    // more.
    sendCommand(hwnd(), code);
    return IsWindow(hwnd());
}

void EditControl::storeText()
{
    // Goes straight to the default procedure: sent as a message, WM_SETTEXT would run setText and
    // wipe the caret and the undo state.
    defaultProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text_.utf16()));
}

// Replaces the selection, cutting the text at the limit (EN_MAXTEXT). Answers whether the
// text changed.
bool EditControl::replaceSelection(QString text, Change change, bool undoable)
{
    // A single-line field takes only what comes before the first break: "ab\r\ncd" gives "ab".
    if (!multiLine()) {
        const auto end =
            std::find_if(text.begin(), text.end(), [](QChar c) { return c == u'\r' || c == u'\n'; });
        text.truncate(end - text.begin());
    }
    text = cased(text);
    const int from = selMin(), to = selMax();
    // Selected characters are about to go, so they count as free: limit 10, length 8 and 3
    // selected leave room for 5. The text may already exceed the limit, hence the floor of 0.
    const int room = std::max(0, limit_ - (textLength() - (to - from)));
    bool cut = false;
    // A cut must not leave half a surrogate pair or a lone "\r" at the end: "ab\r\n" cut to 3
    // becomes "ab".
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
        // good is taken to fit and bad is known not to. If 3 of 5 characters fit, the pair goes
        // from 0 and 5 to 2 and 5, 3 and 5, then 3 and 4, and 3 is kept.
        while (bad - good > 1) {
            const qsizetype mid = (good + bad) / 2;
            (fitsWith(mid) ? good : bad) = mid;
        }
        shorten(good);
    }
    // Nothing to insert or delete, so the undo state and the modified flag stay untouched. With a
    // selection the work goes on even if the new text was cut to nothing, and the selection is
    // deleted.
    if (text.isEmpty() && from == to) {
        if (cut)
            notify(EN_MAXTEXT);
        return false;
    }

    if (!undoable) {
        // The saved text predates this change, so undoing to it would lose the change as well.
        canUndo_ = false;
    } else if (change != Change::Typing || !typingRun_ || !canUndo_) {
        // Taken before the change, and not again while a run of typing lasts: "abc" typed into an
        // empty field is undone in one step.
        undoText_ = text_;
        undoAnchor_ = anchor_;
        undoCaret_ = caret_;
        canUndo_ = true;
    }
    text_.replace(from, to - from, text);
    anchor_ = caret_ = from + int(text.size());
    modified_ = true;
    goalX_ = -1;
    relayout();
    scrollToCaret();
    typingRun_ = change == Change::Typing && undoable;
    storeText();
    refresh();
    // Told once the change is in place: the parent may change the field in answer.
    if (cut && !notify(EN_MAXTEXT))
        return false;
    return notify(EN_UPDATE) && notify(EN_CHANGE);
}

void EditControl::setText(const QString& text)
{
    // The limit is not applied and nobody is notified; the WM_SETTEXT handler does the notifying.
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
bool EditControl::undo()
{
    if (!canUndo_)
        return false;
    // The old state stays in the undo fields and canUndo_ stays true, which is what lets a second
    // call bring the change back.
    std::swap(text_, undoText_);
    std::swap(anchor_, undoAnchor_);
    std::swap(caret_, undoCaret_);
    typingRun_ = false;
    modified_ = true;
    relayout();
    scrollToCaret();
    storeText();
    refresh();
    return notify(EN_UPDATE) && notify(EN_CHANGE);
}

// A password never leaves the field.
void EditControl::copy()
{
    if (selMin() == selMax() || (passwordChar_ && !multiLine()))
        return;
    const QString t = text_.mid(selMin(), selMax() - selMin());
    if (!OpenClipboard(hwnd()))
        return;
    EmptyClipboard();
    // One unit more than the text, for the closing zero that the copy takes along.
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::size_t(t.size() + 1) * sizeof(char16_t))) {
        auto* p = static_cast<char16_t*>(GlobalLock(block));
        std::memcpy(p, t.utf16(), std::size_t(t.size() + 1) * sizeof(char16_t));
        GlobalUnlock(block);
        // The clipboard owns the block once it is accepted, so it is not freed here.
        SetClipboardData(CF_UNICODETEXT, block);
    }
    CloseClipboard();
}

void EditControl::cut()
{
    // copy refuses a password, so going on to clear would delete text that was never copied.
    if (passwordChar_ && !multiLine())
        return;
    copy();
    clear();
}

void EditControl::clear()
{
    if (selMin() != selMax())
        replaceSelection(QString(), Change::User);
}

void EditControl::paste()
{
    if (!OpenClipboard(hwnd()))
        return;
    QString t;
    if (auto* block = static_cast<HGLOBAL>(GetClipboardData(CF_UNICODETEXT))) {
        if (const auto* p = static_cast<const char16_t*>(GlobalLock(block))) {
            // The block may be larger than its text, so reading stops at the first zero, or at the
            // block's end if there is none.
            const std::size_t n = GlobalSize(block) / sizeof(char16_t);
            t = QString::fromUtf16(p, qsizetype(std::find(p, p + n, u'\0') - p));
            GlobalUnlock(block);
        }
    }
    // Closed before the text changes, because the parent may want the clipboard itself when it is
    // notified.
    CloseClipboard();
    if (t.isEmpty())
        return;
    if (style() & ES_NUMBER)
        for (QChar& c : t)
            c = QChar(halfWidthDigit(c.unicode()));
    // One other character refuses the whole paste, a space or line break included: "12a" inserts
    // nothing.
    if ((style() & ES_NUMBER) &&
        std::any_of(t.begin(), t.end(), [](QChar c) { return c < u'0' || c > u'9'; })) {
        MessageBeep(0);
        return;
    }
    replaceSelection(t, Change::User);
}

// ---- keyboard ----

void EditControl::typeChar(char16_t ch)
{
    // A pair arrives as two characters; it goes in whole, or not at all when it does not fit.
    const char16_t high = std::exchange(highSurrogate_, 0);
    // The first half waits for the next character. If that is not a second half, the stored one is
    // dropped, as is a second half that comes alone.
    if (QChar::isHighSurrogate(ch)) {
        highSurrogate_ = ch;
        return;
    }
    if (QChar::isLowSurrogate(ch) && !high)
        return;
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
        // One check for all four keys, since the methods they call do not test for read-only.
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
            // Stretches the selection back over one character and then deletes it, so a line break
            // or a surrogate pair goes as a whole.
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
    // Drops the control characters that have no case above, such as Escape.
    if (ch < 0x20 || ch == 0x7F)
        return;
    // The IME types full-width digits by default: a number box takes them as the digits they are.
    if (style() & ES_NUMBER)
        ch = halfWidthDigit(ch);
    if (readOnly() || ((style() & ES_NUMBER) && (ch < u'0' || ch > u'9'))) {
        MessageBeep(0);
        return;
    }
    // Both halves go in as one string; with room for only one unit, replaceSelection cuts the pair
    // away entirely.
    replaceSelection(QChar::isLowSurrogate(ch) ? QString(QChar(high)) + QChar(ch) : QString(QChar(ch)),
                     Change::Typing);
}

void EditControl::keyDown(UINT vk)
{
    const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    const bool ctrl = GetKeyState(VK_CONTROL) & 0x8000;
    const int line = layout_.lineOf(caret_);
    const auto& l = layout_.line(line);
    // Up and Down keep to the column where they started.
    auto toLine = [&](int target) {
        // The goal is measured from the field's edge, not the line's, so the caret keeps its
        // column across centred lines. From x 80 through a line only 30 wide, it returns to 80 on
        // the next long one.
        const int goal = goalX_ >= 0 ? goalX_ : layout_.xOf(caret_) + alignOffset(line);
        const int t = std::clamp(target, 0, layout_.lineCount() - 1);
        const int pos = layout_.posAt(t, goal - alignOffset(t));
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
        // In a single line Up and Down act as Left and Right, and the page keys do nothing.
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
        // An x beyond any text asks the layout for the last position on this line.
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
            // Puts the next character between anchor and caret, so that replacing the selection
            // deletes it.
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

void EditControl::vscroll(WORD request, int thumb)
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
        // Deliberately too far, as scrollTo clamps it: with 10 lines and 4 visible the top line
        // becomes 6.
        scrollTo(layout_.lineCount());
        break;
    default:
        break;
    }
}

} // namespace plat::detail
