#include "platform/dialogs/MessageText.h"

#include "platform/controls/EditLayout.h"

#include <QStringView>

#include <algorithm>
#include <vector>

namespace plat {

namespace {

// About as many full-width characters as a line of a Japanese message reads well at.
constexpr int kMeasure = 40;

bool endsPhrase(QChar c)
{
    return c == u' ' || QStringView(u"、。，．！？").contains(c);
}

bool opensPhrase(QChar c)
{
    return QStringView(u"「『（【").contains(c);
}

// What a line never starts with: closing punctuation and the marks that lean on what precedes.
bool leansBack(QChar c)
{
    return c == u' ' || QStringView(u"、。，．！？」』）】ー・").contains(c);
}

bool closesPhrase(QChar c)
{
    return QStringView(u"」』）】").contains(c);
}

// A paragraph cut where a reader pauses, or, with `after` closesPhrase, after a closing bracket.
// A space inside 「」 or 『』 is part of what they quote (a path, a name), no pause.
std::vector<QString> cut(const QString& paragraph, bool (*after)(QChar))
{
    std::vector<QString> pieces;
    int start = 0, quoted = 0;
    for (int i = 1; i < paragraph.size(); ++i) {
        const QChar before = paragraph[i - 1];
        if (before == u'「' || before == u'『')
            ++quoted;
        else if ((before == u'」' || before == u'』') && quoted > 0)
            --quoted;
        const bool pause = after(before) && !(before == u' ' && quoted > 0);
        if ((pause || (after == endsPhrase && opensPhrase(paragraph[i]))) && !leansBack(paragraph[i])) {
            pieces.push_back(paragraph.mid(start, i - start));
            start = i;
        }
    }
    pieces.push_back(paragraph.mid(start));
    return pieces;
}

QString withoutTrailingSpaces(QString line)
{
    while (line.endsWith(u' '))
        line.chop(1);
    return line;
}

// The lines of a paragraph's phrases at width, filled as they come.
class Filler
{
  public:
    Filler(const Font& font, int width) : font_(font), width_(width) {}

    // Whole phrases on each line while they fit; a phrase wider than a line is cut after its
    // closing brackets (a quoted path and what is said of it), and a piece still wider breaks as
    // the edit field breaks it.
    void add(const QString& phrase, int depth = 0)
    {
        if (fits(line_ + phrase)) {
            line_ += phrase;
            return;
        }
        if (fits(phrase)) {
            endLine();
            line_ = phrase;
            return;
        }
        if (depth == 0) {
            for (const QString& piece : cut(phrase, closesPhrase))
                add(piece, 1);
            return;
        }
        EditLayout pieces;
        pieces.layout(line_ + phrase, font_, true, width_);
        for (int i = 0; i + 1 < pieces.lineCount(); ++i)
            lines_.push_back(
                withoutTrailingSpaces((line_ + phrase).mid(pieces.line(i).start, pieces.line(i).length)));
        const EditLayout::Line& last = pieces.line(pieces.lineCount() - 1);
        line_ = (line_ + phrase).mid(last.start, last.length);
    }
    void endLine()
    {
        lines_.push_back(withoutTrailingSpaces(line_));
        line_.clear();
    }
    const QStringList& lines() const { return lines_; }

  private:
    bool fits(const QString& text) const { return font_.textWidth(withoutTrailingSpaces(text)) <= width_; }

    const Font& font_;
    int width_;
    QString line_;
    QStringList lines_;
};

QStringList fill(const std::vector<std::vector<QString>>& paragraphs, const Font& font, int width)
{
    Filler filler(font, width);
    for (const std::vector<QString>& phrases : paragraphs) {
        for (const QString& phrase : phrases)
            filler.add(phrase);
        filler.endLine();
    }
    return filler.lines();
}

} // namespace

QStringList MessageBoxLines(const QString& text, const Font& font, int widest)
{
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::vector<std::vector<QString>> paragraphs;
    for (const QString& paragraph : normal.split(u'\n'))
        paragraphs.push_back(cut(paragraph, endsPhrase));
    const int measure = std::max(1, std::min(widest, kMeasure * font.textWidth(QStringLiteral("国"))));
    const QStringList lines = fill(paragraphs, font, measure);
    // As narrow as keeps the number of lines, never so narrow that a phrase which fits a line is
    // broken, nor that a piece of a path forced apart leaves closing punctuation to start a line.
    const auto narrowEnough = [&](const QStringList& narrower) {
        return narrower.size() <= lines.size() &&
               std::none_of(narrower.begin(), narrower.end(),
                            [](const QString& line) { return !line.isEmpty() && leansBack(line.front()); });
    };
    // What the lines at the measure keep whole: the phrases that fit, and the pieces of a longer
    // one cut after its closing brackets (a quoted path) that fit.
    int low = 1, high = measure;
    const auto keepWhole = [&](const QString& piece) {
        if (const int w = font.textWidth(withoutTrailingSpaces(piece)); w <= measure) {
            low = std::max(low, w);
            return true;
        }
        return false;
    };
    for (const std::vector<QString>& phrases : paragraphs)
        for (const QString& phrase : phrases)
            if (!keepWhole(phrase))
                for (const QString& piece : cut(phrase, closesPhrase))
                    keepWhole(piece);
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (narrowEnough(fill(paragraphs, font, mid)))
            high = mid;
        else
            low = mid + 1;
    }
    const QStringList narrow = fill(paragraphs, font, high);
    return narrowEnough(narrow) ? narrow : lines;
}

} // namespace plat
