#pragma once
#include "platform/system/Types.h"

#include <QLocale>

#include <vector>

namespace plat {

constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_JAPANESE = 0x0411;
constexpr LCID LOCALE_ENGLISH_US = 0x0409;

// A full-width digit, which a Japanese input method types by default, as the digit it is; any
// other character as it is.
constexpr char16_t halfWidthDigit(char16_t c)
{
    return c >= 0xFF10 && c <= 0xFF19 ? char16_t(u'0' + (c - 0xFF10)) : c;
}

// Locale queries; day names count Monday as 1 and Sunday as 7.
constexpr LCTYPE LOCALE_SDAYNAME1 = 0x2A;
constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 0x31;
constexpr LCTYPE LOCALE_SMONTHNAME1 = 0x38;
constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 0x44;

constexpr LCTYPE dayNameType(int mondayBasedDay)
{
    return LOCALE_SDAYNAME1 + LCTYPE(mondayBasedDay - 1);
}
constexpr LCTYPE abbrevDayNameType(int mondayBasedDay)
{
    return LOCALE_SABBREVDAYNAME1 + LCTYPE(mondayBasedDay - 1);
}
constexpr LCTYPE monthNameType(int month)
{
    return LOCALE_SMONTHNAME1 + LCTYPE(month - 1);
}
constexpr LCTYPE abbrevMonthNameType(int month)
{
    return LOCALE_SABBREVMONTHNAME1 + LCTYPE(month - 1);
}

// The Qt locale a locale id stands for. Ids this system does not know fall back to Japanese,
// the locale the system is made for.
QLocale localeForId(LCID lcid);

// The locale ids this system knows, and a locale's language as lists show it ("日本語 (日本)").
std::vector<LCID> supportedLocales();
QString localeLanguageName(LCID lcid);

// Copies the requested locale text with its terminating zero into buffer and returns the number
// of characters written, terminator included. With size 0 it returns the size needed. Returns 0
// with ERROR_INSUFFICIENT_BUFFER when the text does not fit and ERROR_INVALID_PARAMETER for an
// unknown query.
int GetLocaleInfo(LCID lcid, LCTYPE type, char16_t* buffer, int size);

} // namespace plat
