/*
 * Words a day mask by trying an exact match among fixed phrases before spelling out single days.
 * Bits 0 to 6 are Sunday to Saturday, and the bits of 0x7F00 stand for holidays.
 */
#include "core/service/WeekMaskText.h"

namespace {

struct Phrase
{
    WeekMask mask;
    const char16_t* text;
};
constexpr Phrase kPhrases[] = {
    {0x0000, u"全ての日が対象外"},
    {0x003E, u"平日"},
    {0x007E, u"月～土"},
    {0x7F41, u"土日祝"},
    {0x7F01, u"日祝"},
    {0x7F00, u"祝"},
    {0x10000, u"振替を除く祝日"},
    {0x20000, u"振替を除く祝日 以外"},
};
constexpr char16_t kDayLetters[7] = {u'日', u'月', u'火', u'水', u'木', u'金', u'土'};
constexpr WeekMask kOrdinaryDays = 0x7F;
constexpr WeekMask kHolidays = 0x7F00;

QString dayLetters(WeekMask mask)
{
    QString letters;
    for (int bit = 0; bit < 7; ++bit) {
        if (mask & (1u << bit))
            letters += QChar(kDayLetters[bit]);
    }
    return letters;
}

} // namespace

QString DescribeWeekMask(WeekMask mask)
{
    if (mask == weekmask::kEveryDay)
        return QString();
    for (const Phrase& phrase : kPhrases) {
        if (phrase.mask == mask)
            return QString::fromUtf16(phrase.text);
    }
    const bool allHolidays = (mask & kHolidays) == kHolidays;
    // The holidays get their own suffix, so only weekdays are left to spell: 0x7F06 becomes 0x06
    // and reads 月火祝.
    if (allHolidays)
        mask &= kOrdinaryDays;
    if (mask & kHolidays) {
        // Some holidays only: letters can say this just when both halves name the same days.
        if ((mask >> weekmask::kHolidayShift) != (mask & kOrdinaryDays))
            return QStringLiteral("特殊な設定");
        return QStringLiteral("祝日に関わらず、") + dayLetters(mask);
    }
    return dayLetters(mask) + (allHolidays ? QStringLiteral("祝") : QString());
}
