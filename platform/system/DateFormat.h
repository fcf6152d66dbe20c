#pragma once
// Dates formatted by a picture, as the system formats them: d dd ddd dddd, M MM MMM MMMM,
// y yy yyyy, gg (the era) and 'quoted text'. With DATE_USE_ALT_CALENDAR a Japanese locale
// counts years by the Japanese eras (明治, 大正, 昭和, 平成, 令和); other locales, and the
// Gregorian calendar, give "西暦" for gg in Japanese.
#include "platform/system/Types.h"

#include <QString>

#include <optional>

namespace plat {

constexpr DWORD DATE_SHORTDATE = 0x00000001;
constexpr DWORD DATE_LONGDATE = 0x00000002;
constexpr DWORD DATE_USE_ALT_CALENDAR = 0x00000004;

struct SYSTEMTIME
{
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

// Copies the text with its terminator into buffer and returns the characters written,
// terminator included; with size 0 the size needed. 0 with ERROR_INVALID_PARAMETER for a date
// that is not one (or before the first era with the Japanese calendar), ERROR_INSUFFICIENT_BUFFER
// when the text does not fit. A null format takes the locale's short or long date format.
int GetDateFormat(LCID lcid, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR buffer, int size);

// The same as a string; empty when the date cannot be formatted.
std::optional<QString> formatDate(LCID lcid, DWORD flags, int year, int month, int day, const QString& format);

} // namespace plat
