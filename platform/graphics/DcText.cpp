// Text output of the device context.
#include "platform/graphics/Dc.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

// Thin bars whose outline the full hinting of some faces drops at some sizes (the low line of the
// monospaced IPA faces at 12 pixels, the one the dialogs use): a path would show a space for it.
constexpr char16_t kThinBars[] = {u'_', u'\u203E'};

// Whether the font as hinted draws no ink for `c`, which it has.
bool hintingDrops(const QFont& font, QChar c)
{
    thread_local QHash<QString, bool> known;
    const QString key = font.key() + c;
    if (const auto it = known.constFind(key); it != known.constEnd())
        return *it;
    const QFontMetrics fm(font);
    const int side = 2 * (fm.ascent() + fm.descent()) + 8;
    QImage probe(side, side, QImage::Format_Grayscale8);
    probe.fill(255);
    {
        QPainter p(&probe);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPoint(4, 4 + fm.ascent()), QString(c));
    }
    bool ink = false;
    for (int y = 0; y < side && !ink; ++y) {
        const uchar* row = probe.constScanLine(y);
        ink = std::any_of(row, row + side, [](uchar v) { return v < 224; });
    }
    const bool dropped = !ink && fm.inFont(c);
    known.insert(key, dropped);
    return dropped;
}

// The bars the hinting dropped, drawn where they stand as the line their outline is, at least a
// pixel high and inside the character cell, which ends at `cellBottom`: the lighter hinting that
// keeps them draws them too faint to read.
void drawDroppedBars(QPainter& p, const Font& font, int x, int baseline, int cellBottom, const QString& text)
{
    for (const char16_t bar : kThinBars) {
        if (!text.contains(QChar(bar)) || !hintingDrops(font.qfont(), QChar(bar)))
            continue;
        const QRawFont raw = QRawFont::fromFont(font.qfont());
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(bar)));
        if (glyphs.isEmpty())
            continue;
        const QRectF outline = raw.pathForGlyph(glyphs.front()).boundingRect();
        const int height = std::max(1, int(std::lround(outline.height())));
        const int top = std::min(baseline + int(std::floor(outline.top())), cellBottom - height);
        const int left = int(std::lround(outline.left()));
        const int width = std::max(1, int(std::lround(outline.width())));
        for (qsizetype i = text.indexOf(QChar(bar)); i >= 0; i = text.indexOf(QChar(bar), i + 1))
            p.fillRect(QRect(x + font.textWidth(text.left(i)) + left, top, width, height), p.pen().color());
    }
}

} // namespace

SIZE Dc::textExtent(const QString& text) const
{
    return {s_.font.textWidth(text), s_.font.metrics().tmHeight};
}

void Dc::drawTextLine(int x, int y, const QString& text, int underlineIndex)
{
    const TEXTMETRIC& tm = s_.font.metrics();
    const int width = s_.font.textWidth(text);
    if (s_.bkMode == OPAQUE) {
        const int rop = std::exchange(s_.rop2, R2_COPYPEN);
        fillShape(QRegion(x, y, width, tm.tmHeight), Brush(s_.bkColor));
        s_.rop2 = rop;
    }
    QPainter p;
    if (!beginPainter(p))
        return;
    // Text ignores the pen's mix mode.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Greys would not survive in a monochrome bitmap.
    p.setRenderHint(QPainter::TextAntialiasing, !(memory_ && bitmap_.isMonochrome()));
    p.setFont(s_.font.qfont());
    p.setPen(QColor::fromRgb(deviceColor(s_.textColor)));
    p.drawText(QPoint(x, y + tm.tmAscent), text);
    drawDroppedBars(p, s_.font, x, y + tm.tmAscent, y + tm.tmHeight, text);
    if (underlineIndex >= 0 && underlineIndex < text.size()) {
        const int ux = x + s_.font.textWidth(text.left(underlineIndex));
        const int uw = s_.font.textWidth(text.mid(underlineIndex, 1));
        p.fillRect(QRect(ux, y + tm.tmAscent + 1, uw, 1), QColor::fromRgb(deviceColor(s_.textColor)));
    }
}

bool Dc::textOut(int x, int y, const QString& text)
{
    const TEXTMETRIC& tm = s_.font.metrics();
    const bool updateCp = s_.textAlign & TA_UPDATECP;
    if (updateCp) {
        x = s_.pos.x;
        y = s_.pos.y;
    }
    const int width = s_.font.textWidth(text);
    int left = x;
    switch (s_.textAlign & TA_CENTER) {
    case TA_RIGHT:
        left = x - width;
        break;
    case TA_CENTER:
        left = x - width / 2;
        break;
    default:
        break;
    }
    int top = y;
    if ((s_.textAlign & TA_BASELINE) == TA_BASELINE)
        top = y - tm.tmAscent;
    else if (s_.textAlign & TA_BOTTOM)
        top = y - tm.tmHeight;
    drawTextLine(left, top, text, -1);
    if (updateCp && (s_.textAlign & TA_CENTER) == TA_LEFT)
        s_.pos.x = left + width;
    return true;
}

bool Dc::extTextOut(int x, int y, UINT options, const RECT* rect, const QString& text)
{
    if (rect && (options & ETO_OPAQUE))
        fillRect(*rect, Brush(s_.bkColor));
    if (text.isEmpty())
        return true;
    const bool clipped = rect && (options & ETO_CLIPPED);
    if (clipped) {
        save();
        intersectClipRect(rect->left, rect->top, rect->right, rect->bottom);
    }
    // The rectangle has been painted already; the text itself goes over it.
    const int mode = (rect && (options & ETO_OPAQUE)) ? setBkMode(TRANSPARENT) : 0;
    textOut(x, y, text);
    if (mode)
        setBkMode(mode);
    if (clipped)
        restore(-1);
    return true;
}

namespace {

struct Line
{
    QString text;
    int underline = -1;
};

// Removes prefix marks: "&x" underlines x, "&&" is a literal ampersand.
Line stripPrefix(const QString& s, bool hide)
{
    Line l;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == u'&' && i + 1 < s.size()) {
            ++i;
            if (s[i] != u'&' && !hide)
                l.underline = int(l.text.size());
        }
        l.text += s[i];
    }
    return l;
}

// The underlined character moves with the spaces put in before it.
Line expandTabs(const Line& line, const Font& font)
{
    if (!line.text.contains(u'\t'))
        return line;
    const int stop = 8 * std::max<LONG>(1, font.metrics().tmAveCharWidth);
    const int space = std::max(1, font.textWidth(QStringLiteral(" ")));
    Line out;
    for (int i = 0; i < line.text.size(); ++i) {
        if (i == line.underline)
            out.underline = int(out.text.size());
        if (line.text[i] == u'\t') {
            const int w = font.textWidth(out.text);
            const int next = (w / stop + 1) * stop;
            out.text += QString((next - w + space - 1) / space, u' ');
        } else {
            out.text += line.text[i];
        }
    }
    return out;
}

// The lines a line wraps into; the underline goes with its character to the line that holds it.
std::vector<Line> wrapLine(const Line& line, const Font& font, int width)
{
    const QString& text = line.text;
    std::vector<Line> out;
    // Characters [from, to) of the text as one line.
    const auto take = [&](int from, int to) {
        const int underline = line.underline >= from && line.underline < to ? line.underline - from : -1;
        out.push_back({text.mid(from, to - from), underline});
    };
    int at = 0;
    while (at < text.size()) {
        const QString rest = text.mid(at);
        if (font.textWidth(rest) <= width) {
            take(at, int(text.size()));
            break;
        }
        // Line-break positions: after spaces and between ideographs, never before closing
        // punctuation or small kana.
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, rest);
        int fit = 0, lastBreak = -1;
        while (fit < rest.size() && font.textWidth(rest.left(fit + 1)) <= width) {
            breaks.setPosition(fit + 1);
            if (fit + 1 < rest.size() && breaks.isAtBoundary())
                lastBreak = fit + 1;
            ++fit;
        }
        const int cut = lastBreak > 0 ? lastBreak : std::max(1, fit);
        // The broken line loses the white space at its ends.
        int from = at, to = at + cut;
        while (from < to && text[from].isSpace())
            ++from;
        while (to > from && text[to - 1].isSpace())
            --to;
        take(from, to);
        at += cut;
        while (at < text.size() && text[at] == u' ')
            ++at;
    }
    if (out.empty())
        out.push_back({QString(), -1});
    return out;
}

QString endEllipsis(const QString& text, const Font& font, int width)
{
    if (font.textWidth(text) <= width)
        return text;
    const QString dots = QStringLiteral("...");
    // The longest start that fits beside the dots, found by halving: a name of a thousand
    // letters is measured a dozen times, not a thousand.
    qsizetype fits = 0, over = text.size();
    while (over - fits > 1) {
        const qsizetype mid = (fits + over) / 2;
        if (font.textWidth(text.left(mid) + dots) <= width)
            fits = mid;
        else
            over = mid;
    }
    // Never between the halves of a surrogate pair, and after a letter, not the space between
    // family and given names.
    if (fits > 0 && text.at(fits - 1).isHighSurrogate())
        --fits;
    while (fits > 0 && text.at(fits - 1).isSpace())
        --fits;
    return text.left(fits) + dots;
}

} // namespace

int Dc::drawText(const QString& input, RECT* rect, UINT format)
{
    if (!rect)
        return 0;
    const Font& font = s_.font;
    const int lineHeight = font.metrics().tmHeight;
    const int width = rectWidth(*rect);

    QStringList raw;
    if (format & DT_SINGLELINE) {
        QString one = input;
        one.replace(u'\r', u' ').replace(u'\n', u' ');
        raw << one;
    } else {
        QString t = input;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        raw = t.split(u'\n');
    }

    std::vector<Line> lines;
    for (const QString& r : raw) {
        Line l = (format & DT_NOPREFIX) ? Line{r, -1} : stripPrefix(r, format & DT_HIDEPREFIX);
        if (format & DT_EXPANDTABS)
            l = expandTabs(l, font);
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE) && !(format & DT_CALCRECT && width <= 0)) {
            const std::vector<Line> parts = wrapLine(l, font, std::max(1, width));
            lines.insert(lines.end(), parts.begin(), parts.end());
        } else {
            lines.push_back(l);
        }
    }
    if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
        for (Line& l : lines) {
            const QString e = endEllipsis(l.text, font, width);
            if (e != l.text) {
                l.text = e;
                l.underline = -1;
            }
        }

    int maxWidth = 0;
    for (const Line& l : lines)
        maxWidth = std::max(maxWidth, font.textWidth(l.text));
    const int total = lineHeight * int(lines.size());

    if (format & DT_CALCRECT) {
        rect->right = rect->left + maxWidth;
        rect->bottom = rect->top + total;
        return total;
    }

    int y = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rectHeight(*rect) - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    const bool clip = !(format & DT_NOCLIP);
    if (clip) {
        save();
        intersectClipRect(rect->left, rect->top, rect->right, rect->bottom);
    }
    for (const Line& l : lines) {
        const int w = font.textWidth(l.text);
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (width - w) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - w;
        drawTextLine(x, y, l.text, l.underline);
        y += lineHeight;
    }
    if (clip)
        restore(-1);
    if (format & DT_SINGLELINE)
        return (format & (DT_VCENTER | DT_BOTTOM)) ? (y - rect->top) : lineHeight;
    return total;
}

} // namespace plat
