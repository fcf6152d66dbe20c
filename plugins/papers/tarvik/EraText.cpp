/*
 * Turns a date into Japanese era text by scanning a small table of era start days. Both public
 * functions share one lookup and give an empty string when it finds no era.
 */
#include "plugins/papers/tarvik/EraText.h"

namespace tarvik {

namespace {

struct Era
{
    int year, month, day;
    const char16_t* name;
};

// Latest first.
constexpr Era kEras[] = {
    {2019, 5, 1, u"令和"},  {1989, 1, 8, u"平成"},   {1926, 12, 25, u"昭和"},
    {1912, 7, 30, u"大正"}, {1868, 10, 23, u"明治"},
};

const Era* eraOf(const CoDate& date)
{
    if (date.IsEmpty())
        return nullptr;
    // The table runs from latest to earliest, so the first start not after the date is the right
    // era.
    for (const Era& era : kEras) {
        if (!date.IsBefore(CoDate(era.year, era.month, era.day)))
            return &era;
    }
    return nullptr;
}

} // namespace

QString eraYearText(const CoDate& date)
{
    const Era* era = eraOf(date);
    // An era's first calendar year counts as 1: for 2024 in the era begun in 2019, 2024 - 2019 + 1
    // = 6.
    return era ? QStringLiteral("%1%2年").arg(QString::fromUtf16(era->name)).arg(date.Year - era->year + 1)
               : QString();
}

QString eraName(const CoDate& date)
{
    const Era* era = eraOf(date);
    return era ? QString::fromUtf16(era->name) : QString();
}

} // namespace tarvik
