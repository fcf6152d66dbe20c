/*
 * Answers locale queries from a fixed table that pairs locale ids with Qt locales. GetLocaleInfo
 * finds the locale through localeForId, has localeText pick the day or month name, and copies that
 * out as UTF-16. Nothing is kept between calls except the error code set on a failure.
 */
#include "platform/system/Locale.h"

#include "platform/system/SysError.h"

#include <algorithm>

namespace plat {

namespace {

struct LocaleEntry
{
    LCID id;
    QLocale::Language language;
    QLocale::Territory territory;
};
const LocaleEntry kLocales[] = {
    {0x0411, QLocale::Japanese, QLocale::Japan},        {0x0409, QLocale::English, QLocale::UnitedStates},
    {0x0809, QLocale::English, QLocale::UnitedKingdom}, {0x0407, QLocale::German, QLocale::Germany},
    {0x040C, QLocale::French, QLocale::France},         {0x0804, QLocale::Chinese, QLocale::China},
    {0x0412, QLocale::Korean, QLocale::SouthKorea},
};

} // namespace

std::vector<LCID> supportedLocales()
{
    std::vector<LCID> ids;
    for (const LocaleEntry& e : kLocales)
        ids.push_back(e.id);
    return ids;
}

QString localeLanguageName(LCID lcid)
{
    const QLocale locale = localeForId(lcid);
    return QStringLiteral("%1 (%2)").arg(locale.nativeLanguageName(), locale.nativeTerritoryName());
}

// Only the low 16 bits are compared, so 0x00010411 finds the entry 0x0411. LOCALE_USER_DEFAULT and
// LOCALE_SYSTEM_DEFAULT have no entry and so end at the Japanese fallback.
QLocale localeForId(LCID lcid)
{
    for (const LocaleEntry& e : kLocales) {
        if (e.id == (lcid & 0xFFFF))
            return QLocale(e.language, e.territory);
    }
    return QLocale(QLocale::Japanese, QLocale::Japan);
}

// The four ranges lie back to back (0x2A + 7 is 0x31), so each upper bound matters. The offset
// plus one is Qt's number for the day or month: 0x2C gives 3, Wednesday. For any other type text
// stays as it was.
static bool localeText(const QLocale& locale, LCTYPE type, QString& text)
{
    if (type >= LOCALE_SDAYNAME1 && type < LOCALE_SDAYNAME1 + 7) {
        text = locale.dayName(int(type - LOCALE_SDAYNAME1) + 1, QLocale::LongFormat);
    } else if (type >= LOCALE_SABBREVDAYNAME1 && type < LOCALE_SABBREVDAYNAME1 + 7) {
        text = locale.dayName(int(type - LOCALE_SABBREVDAYNAME1) + 1, QLocale::ShortFormat);
    } else if (type >= LOCALE_SMONTHNAME1 && type < LOCALE_SMONTHNAME1 + 12) {
        text = locale.monthName(int(type - LOCALE_SMONTHNAME1) + 1, QLocale::LongFormat);
    } else if (type >= LOCALE_SABBREVMONTHNAME1 && type < LOCALE_SABBREVMONTHNAME1 + 12) {
        text = locale.monthName(int(type - LOCALE_SABBREVMONTHNAME1) + 1, QLocale::ShortFormat);
    } else {
        return false;
    }
    return true;
}

int GetLocaleInfo(LCID lcid, LCTYPE type, char16_t* buffer, int size)
{
    QString text;
    if (size < 0 || (size > 0 && !buffer) || !localeText(localeForId(lcid), type, text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Counted in UTF-16 units with the terminator: "Monday" needs 7, and a size of 6 fails with
    // the buffer untouched.
    const int needed = int(text.size()) + 1;
    if (size == 0)
        return needed;
    if (needed > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), buffer);
    buffer[text.size()] = 0;
    return needed;
}

} // namespace plat
