#pragma once
// Internal: the edit control's window object, shared by the sources of the edit class.
#include "platform/controls/Edit.h"
#include "platform/controls/EditLayout.h"
#include "platform/windows/WindowObject.h"

#include <vector>

namespace plat::detail {

class EditControl : public WindowObject
{
  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    static constexpr int kDefaultLimit = 30000;
    static constexpr int kLargestLimit = 0x7FFFFFFE;

    // Who changes the text: typing runs share one undo step; the program's changes need not be
    // undoable.
    enum class Change { Typing, User, Program };

    DWORD style() const { return DWORD(GetWindowLong(hwnd(), GWL_STYLE)); }
    bool multiLine() const { return style() & ES_MULTILINE; }
    bool readOnly() const { return style() & ES_READONLY; }
    bool wraps() const { return multiLine() && !(style() & ES_AUTOHSCROLL); }
    const Font& font() const;
    // Lines of a multi-line field keep the face's line spacing; a single line is a cell high.
    int lineHeight() const
    {
        return multiLine() ? lineSpacing(font()) : std::max(1, int(font().metrics().tmHeight));
    }
    RECT formatRect() const;
    int visibleLines() const;
    int textLength() const { return int(text_.size()); }
    int selMin() const { return std::min(anchor_, caret_); }
    int selMax() const { return std::max(anchor_, caret_); }
    QString shown(const QString& text) const;
    // The input method's composition shows in place of the selection until it is committed: the
    // layout holds the text as displayed, the caret stands in the composition.
    bool composing() const { return !composition_.isEmpty(); }
    QString displayed() const;
    int caretShown() const { return composing() ? selMin() + compositionCursor_ : caret_; }
    void compositionChanged();
    void endComposition();
    void paintComposition(Dc& dc, int line, int x, int y, const QString& text);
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

    QString text_;
    EditLayout layout_;
    int anchor_ = 0;
    int caret_ = 0;
    HFONT font_ = nullptr;
    int limit_ = kDefaultLimit;
    int leftMargin_ = 0;
    int rightMargin_ = 0;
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
    int goalX_ = -1;             // where Up and Down keep the caret
    char16_t highSurrogate_ = 0; // the first half of a typed pair, waiting for the second
    QString composition_;
    std::vector<BYTE> compositionAttributes_; // ATTR_ per UTF-16 unit
    int compositionCursor_ = 0;
};

} // namespace plat::detail
