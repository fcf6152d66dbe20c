/*
 * Turns a date into text by walking a picture string from left to right, each run of one letter
 * choosing a form of the day, month, year or era. formatDate does the work, with the era found
 * first because it decides both the year shown and the default picture. GetDateFormat wraps it in
 * the caller-buffer convention, turning a missing result into an error code.
 */
#include "platform/system/DateFormat.h"

#include "platform/system/Locale.h"
#include "platform/system/SysError.h"

#include <QDate>

#include <algorithm>

namespace plat {

namespace {

struct Era
{
    int year, month, day;
    const char16_t* name;
};
// Newest first; each era runs from its first day to the day before the next one's.
constexpr Era kEras[] = {
    {2019, 5, 1, u"令和"}, {1989, 1, 8, u"平成"}, {1926, 12, 25, u"昭和"}, {1912, 7, 30, u"大正"}, {1868, 9, 8, u"明治"},
};

// The first era that began on or before the date is the right one only because the table is newest
// first: 2019-04-30 misses 2019-05-01 and falls to the 1989 entry. Null means a date before the
// oldest entry.
const Era* eraOf(const QDate& date)
{
    for (const Era& e : kEras)
        if (date >= QDate(e.year, e.month, e.day))
            return &e;
    return nullptr;
}

// How many times the character at `at` repeats.
qsizetype runLength(const QString& s, qsizetype at)
{
    qsizetype n = 1;
    while (at + n < s.size() && s[at + n] == s[at])
        ++n;
    return n;
}

} // namespace

std::optional<QString> formatDate(LCID lcid, DWORD flags, int year, int month, int day, const QString& format)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    const QLocale locale = localeForId(lcid);
    const bool japaneseEras = (flags & DATE_USE_ALT_CALENDAR) && locale.language() == QLocale::Japanese;
    const Era* era = japaneseEras ? eraOf(date) : nullptr;
    if (japaneseEras && !era)
        return std::nullopt;
    // An era's first year counts as 1, so 2024 in the era begun in 2019 is 2024 - 2019 + 1 = 6.
    const int shownYear = era ? year - era->year + 1 : year;
    QString picture = format;
    // An empty picture, which a null format also becomes, picks a default. With eras, 2024-05-03
    // gives 令和6年5月3日 in the long form and 令和06/05/03 in the short one.
    if (picture.isEmpty())
        picture = (flags & DATE_LONGDATE) ? (era ? QStringLiteral("ggy'年'M'月'd'日'") : locale.dateFormat(QLocale::LongFormat))
                                          : (era ? QStringLiteral("ggyy/MM/dd") : QStringLiteral("yyyy/MM/dd"));
    QString out;
    // The loop has no step of its own: the quote branch moves past the closing quote and the rest
    // past the whole run, so each path must advance i.
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture[i];
        if (c == u'\'') {
            // An unclosed quote takes everything to the end of the picture as literal text.
            const qsizetype end = picture.indexOf(u'\'', i + 1);
            if (end == i + 1) // '' stands for one quote
                out += u'\'';
            else
                out += picture.mid(i + 1, (end < 0 ? picture.size() : end) - i - 1);
            i = end < 0 ? picture.size() : end + 1;
            continue;
        }
        const qsizetype n = runLength(picture, i);
        switch (c.unicode()) {
        case u'd':
            // One letter gives the bare number, two pad it to two digits, three give the short
            // name and four or more the full name; months below follow the same scheme.
            out += n == 1   ? QString::number(day)
                   : n == 2 ? QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'))
                   : n == 3 ? locale.dayName(date.dayOfWeek(), QLocale::ShortFormat)
                            : locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            break;
        case u'M':
            out += n == 1   ? QString::number(month)
                   : n == 2 ? QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'))
                   : n == 3 ? locale.monthName(month, QLocale::ShortFormat)
                            : locale.monthName(month, QLocale::LongFormat);
            break;
        case u'y':
            // Era years are never cut to two digits: year 6 is "06" for yy and "6" for any other
            // length. Without an era, 2005 gives "5" for y, "05" for yy and "2005" for longer
            // runs.
            if (era)
                out += n == 2 ? QStringLiteral("%1").arg(shownYear, 2, 10, QLatin1Char('0')) : QString::number(shownYear);
            else
                out += n == 1   ? QString::number(year % 100)
                       : n == 2 ? QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'))
                                : QString::number(year);
            break;
        // The length of the run does not matter: g and gg both give the name once.
        case u'g':
            if (era)
                out += QString::fromUtf16(era->name);
            else if (locale.language() == QLocale::Japanese)
                out += QStringLiteral("西暦");
            else
                out += QStringLiteral("A.D.");
            break;
        default:
            // Separators and unknown letters pass through, repeated as often as they stood.
            out += QString(n, c);
            break;
        }
        i += n;
    }
    return out;
}

int GetDateFormat(LCID lcid, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR buffer, int size)
{
    if (!date || size < 0 || (size > 0 && !buffer)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The weekday comes from the date itself; wDayOfWeek is not read.
    const auto text = formatDate(lcid, flags, date->wYear, date->wMonth, date->wDay,
                                 format ? QString::fromUtf16(format) : QString());
    if (!text) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Counts UTF-16 units and the terminator, so a ten-character date needs 11.
    const int needed = int(text->size()) + 1;
    if (size == 0)
        return needed;
    // Checked before copying, so a buffer that is too small is left untouched.
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy_n(text->utf16(), text->size(), buffer);
    buffer[text->size()] = u'\0';
    return needed;
}

} // namespace plat
