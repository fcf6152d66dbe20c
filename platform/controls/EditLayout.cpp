/*
 * Splits a text into lines and converts between character positions, lines and pixel offsets.
 * layout() keeps its own text and font, rebuilds lines_ and hands each stretch between line breaks
 * to wrap(), which appends at least one line for it. The queries measure against that stored
 * state, so layout() has to run again after a change of text, font or width. Positions count
 * UTF-16 units.
 */
#include "platform/controls/EditLayout.h"

#include <QFontMetrics>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace plat {

namespace {

bool isBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

int lineSpacing(const Font& font)
{
    const TEXTMETRIC& tm = font.metrics();
    return std::max({1, int(tm.tmHeight + tm.tmExternalLeading), QFontMetrics(font.qfont()).lineSpacing()});
}

void EditLayout::layout(const QString& text, const Font& font, bool multiLine, int wrapWidth)
{
    text_ = text;
    font_ = font;
    lines_.clear();
    const int n = int(text.size());
    if (!multiLine) {
        lines_.push_back(Line{0, n, n});
        return;
    }
    int pos = 0;
    for (;;) {
        int end = pos;
        while (end < n && !isBreak(text[end]))
            ++end;
        // CR LF is one break of two units: "a\r\nb" gives the lines {0,1,3} and {3,1,4}.
        const int breakLength = end >= n                                                        ? 0
                                : (text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n') ? 2
                                                                                                : 1;
        wrap(pos, end, wrapWidth);
        lines_.back().next = end + breakLength;
        // Testing end after the line is added gives a text ending in a break an empty last line:
        // "a\n" makes {0,1,2} and {2,0,2}.
        if (end >= n)
            break;
        pos = end + breakLength;
    }
}

// Greedy: a line ends at the last line-break position that fits (after a space, between two
// ideographs, never before small kana or closing punctuation), or, without one, before the
// first character that does not fit. Spaces at the edge hang.
void EditLayout::wrap(int start, int end, int width)
{
    if (width <= 0) {
        lines_.push_back(Line{start, end - start, end});
        return;
    }
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text_);
    const auto breakable = [&](int at) {
        breaks.setPosition(at);
        return breaks.isAtBoundary();
    };
    int pos = start;
    do {
        int w = 0, i = pos, lastBreak = -1;
        while (i < end) {
            const int cw = charWidth(i);
            // The first character is taken even when wider than the line; otherwise pos would not
            // advance and the loop would not end.
            if (w + cw > width && i > pos)
                break;
            w += cw;
            i += charLength(i);
            if (i < end && breakable(i))
                lastBreak = i;
        }
        int cut = i;
        if (i < end) {
            if (text_[i] == u' ') {
                while (cut < end && text_[cut] == u' ')
                    ++cut;
            } else if (lastBreak > pos) {
                cut = lastBreak;
            }
        }
        lines_.push_back(Line{pos, cut - pos, cut});
        pos = cut;
    } while (pos < end);
}

int EditLayout::lineOf(int pos) const
{
    auto it =
        std::upper_bound(lines_.begin(), lines_.end(), pos, [](int p, const Line& l) { return p < l.start; });
    return it == lines_.begin() ? 0 : int(it - lines_.begin()) - 1;
}

int EditLayout::lineWidth(int i) const
{
    const Line& l = line(i);
    return font_.textWidth(text_.mid(l.start, l.length));
}

int EditLayout::xOf(int pos) const
{
    const Line& l = line(lineOf(pos));
    return font_.textWidth(text_.mid(l.start, std::clamp(pos - l.start, 0, l.length)));
}

int EditLayout::posAt(int lineIndex, int x) const
{
    const Line& l = line(std::clamp(lineIndex, 0, lineCount() - 1));
    // The end of a wrapped line is the start of the next one; stay on this line.
    const bool wrapped = l.next == l.start + l.length && lineIndex + 1 < lineCount();
    int last = l.start + l.length;
    // The last caret position here is before the last character, which takes two units if it is a
    // surrogate pair.
    if (wrapped && l.length > 0)
        last -= l.length > 1 && charLength(last - 2) == 2 ? 2 : 1;
    int w = 0;
    for (int i = l.start; i < last; i += charLength(i)) {
        const int cw = charWidth(i);
        // The nearer edge wins: on a character 10 pixels wide, offsets 0 to 4 answer its start and
        // 5 or more go on.
        if (x < w + (cw + 1) / 2)
            return i;
        w += cw;
    }
    return last;
}

int EditLayout::charLength(int pos) const
{
    return pos + 1 < text_.size() && text_[pos].isHighSurrogate() && text_[pos + 1].isLowSurrogate() ? 2 : 1;
}

} // namespace plat
