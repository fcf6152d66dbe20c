/*
 * Converts between the text of the dialogs' boxes and numbers or ranges. Reading first brings
 * full-width characters to half-width, then parses; a limit of -1 means that side is open.
 * rangeText and parseRange share one notation, so a range within the limits reads back as it was
 * shown.
 */
#include "plugins/conditions/common/RangeText.h"

#include "platform/system/Locale.h"

#include <limits>

namespace cond {

namespace {

// A whole decimal number of 0 or more; -1 for anything else.
int wholeNumber(const QString& part)
{
    if (part.isEmpty())
        return -1;
    long long value = 0;
    for (const QChar c : part) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
        // Checked after each digit, so the next step cannot overflow the long long. 2147483647
        // passes and 2147483648 gives -1.
        if (value > std::numeric_limits<int>::max())
            return -1;
    }
    return int(value);
}

} // namespace

std::optional<int> boxNumber(const QString& text)
{
    bool read = false;
    const int value = halfWidth(text).trimmed().toInt(&read);
    return read ? std::optional<int>(value) : std::nullopt;
}

QString outOfRange(int least, int most)
{
    return QStringLiteral("%1 以上 %2 以下の数を入力して下さい。").arg(least).arg(most);
}

QString rangeText(int min, int max)
{
    // Both sides open must be tested first, or the next case would print the -1. After that 3 and
    // -1 give "3-", -1 and 5 give "-5", 4 and 4 give "4".
    if (min < 0 && max < 0)
        return QString();
    if (max < 0)
        return QString::number(min) + u'-';
    if (min < 0)
        return u'-' + QString::number(max);
    if (min == max)
        return QString::number(min);
    return QString::number(min) + u'-' + QString::number(max);
}

QString halfWidth(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        c = QChar(plat::halfWidthDigit(c.unicode()));
        // U+FF0D and U+2212 both become the plain minus that parseRange splits at.
        if (c == QChar(0xFF0D) || c == QChar(0x2212))
            c = u'-';
        else if (c == QChar(0x3000))
            c = u' ';
    }
    return out;
}

ParsedRange parseRange(const QString& text)
{
    ParsedRange out;
    const QString t = halfWidth(text).trimmed();
    if (t.isEmpty())
        return out;
    bool bad = false;
    // The first minus splits the text, so a leading one means no lower limit: "-5" gives min -1
    // and max 5. In "3-5-7" the upper part is "5-7", which is no whole number and is refused.
    const qsizetype dash = t.indexOf(u'-');
    if (dash < 0) {
        const int n = wholeNumber(t);
        bad = n < 0;
        out.range = {n, n};
    } else {
        const QString low = t.left(dash), high = t.mid(dash + 1);
        if (!low.isEmpty()) {
            out.range.min = wholeNumber(low);
            bad = bad || out.range.min < 0;
        }
        if (!high.isEmpty()) {
            out.range.max = wholeNumber(high);
            bad = bad || out.range.max < 0;
        }
    }
    // One error is reported, the unreadable part before the limit and the limit before the order:
    // "120-3" names the range 0 to 99, "5-3" the wrong order.
    if (bad)
        out.error = QStringLiteral("無効な入力です");
    else if (out.range.min > kMostInTwoDigits || out.range.max > kMostInTwoDigits)
        out.error = outOfRange(0, kMostInTwoDigits);
    else if (out.range.min > 0 && out.range.max > 0 && out.range.max < out.range.min)
        out.error = QStringLiteral("最小 > 最大です");
    return out;
}

} // namespace cond
