#pragma once
// The lines of an edit control's text: line breaks end lines in multi-line controls, which also
// wrap at a width when they do not scroll sideways.
#include "platform/graphics/Gdi.h"

#include <QString>

#include <vector>

namespace plat {

// The pitch of a multi-line field's lines: the face's own line spacing, so that lines of kanji
// keep apart; never less than the character cell.
int lineSpacing(const Font& font);

class EditLayout
{
  public:
    struct Line
    {
        int start = 0;
        int length = 0; // without the line break
        int next = 0;   // where the following line starts
    };

    // `text` as it is shown (password characters already in place). A width of 0 or less
    // never wraps.
    void layout(const QString& text, const Font& font, bool multiLine, int wrapWidth);

    int lineCount() const { return int(lines_.size()); }
    const Line& line(int i) const { return lines_[std::size_t(i)]; }
    // The line a caret position shows on; at a wrap the following line.
    int lineOf(int pos) const;
    int lineWidth(int i) const;
    // Pixels from the start of its line to the caret position.
    int xOf(int pos) const;
    // The caret position on the line nearest to x pixels from the line's start.
    int posAt(int line, int x) const;

  private:
    void wrap(int start, int end, int width);
    // A surrogate pair is one character: measured and stepped over whole.
    int charLength(int pos) const;
    int charWidth(int pos) const { return font_.textWidth(text_.mid(pos, charLength(pos))); }

    QString text_;
    Font font_;
    std::vector<Line> lines_{Line{}};
};

} // namespace plat
